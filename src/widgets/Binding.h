#pragma once
// Widgets drawn from screen components and bound both ways: the component's state (caption,
// enabled, visible, text, checked, item index, date, position) is pushed into the widget whenever
// it changes, and what the person does in the widget (clicks, typing, leaving a control) reaches
// the component and its handlers. Each widget carries the component's name as its object name.

#include "platform/Components.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ui {
class TNumEdit;
class TsgDBEdit;
} // namespace ui

namespace widgets {

// Keeps one widget in step with one component. Lives as a child of the widget; forgets the
// component when the component goes first.
class Binding : public QObject {
public:
    Binding(platform::Component &component, QWidget *widget, std::function<void()> refresh);
    ~Binding() override;

    platform::Component *component() const { return component_; }
    QWidget *widget() const { return widget_; }
    // Pushes the component's state into the widget.
    void refresh();
    // True while the widget is being updated from the component: widget signals raised then are
    // not echoed back.
    bool updating() const { return updating_; }
    // Shows or hides the widget; a tool bar does it through the widget's action instead.
    std::function<void(bool visible)> showHide;

    // Forgets the component: the widget then neither shows nor reaches it (a window being torn down).
    void detach();

    // The binding of a widget, if it has one.
    static Binding *of(const QWidget *widget);

private:
    platform::Component *component_;
    QPointer<QWidget> widget_;
    std::function<void()> refresh_;
    int observer_ = 0, destroyWatch_ = 0;
    bool updating_ = false;
};

// Runs a screen's handler from a widget's event, as the desktop's message loop does: an abort ends
// it quietly, any other error is shown in an error box, and the window goes on.
void runHandler(const std::function<void()> &handler);

// Pushes every bound component below `window` into its widget again.
void refreshAll(QWidget *window);

// The component a widget shows (nullptr: none).
platform::Component *componentOf(const QWidget *widget);

// Menu captions and shortcuts as Qt writes them ("Alt+Enter" is "Alt+Return").
QString qtShortcut(const QString &shortCut);

// `text`, when given, is what the button always shows (the lookup button's "...", whose component
// has no caption of its own); otherwise it shows the component's caption.
QAbstractButton *bindButton(platform::Button &button, QAbstractButton *widget, const QString &text = {});
QPushButton *makeButton(platform::Button &button, QWidget *parent = nullptr);
QToolButton *makeToolButton(platform::Button &button, QWidget *parent = nullptr, const QString &text = {});
QLabel *makeLabel(platform::Component &label, QWidget *parent = nullptr);
// A plain or data-aware edit: typing sets the text, leaving it runs the exit (which may take the
// focus back), keys without text (F3) reach the component's key handler.
QLineEdit *makeEdit(platform::Edit &edit, QWidget *parent = nullptr);
// The data-aware edit with options: numbers-only typing through the component's key filter, the
// document check when leaving it.
QLineEdit *makeSgDBEdit(ui::TsgDBEdit &edit, QWidget *parent = nullptr);
// The numeric edit: every typed key goes through the component's key rules; unfocused it shows
// the value formatted with thousands separators.
QLineEdit *makeNumEdit(ui::TNumEdit &edit, QWidget *parent = nullptr);
QCheckBox *makeCheckBox(platform::CheckBox &check, QWidget *parent = nullptr);
// A radio group as a group box of radio buttons, `columns` per row.
QGroupBox *makeRadioGroup(platform::RadioGroup &group, int columns = 1, QWidget *parent = nullptr);
QComboBox *makeComboBox(platform::ComboBox &combo, QWidget *parent = nullptr);
QDateEdit *makeDateEdit(platform::DateEdit &date, QWidget *parent = nullptr);
QProgressBar *makeProgressBar(platform::ProgressBar &bar, QWidget *parent = nullptr);
// Follows only caption (as a group box title when it has one), enabled and visible.
void bindContainer(platform::Component &component, QWidget *widget);

} // namespace widgets
