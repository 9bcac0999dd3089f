#pragma once
// A screen in a window: the window follows the form (caption, shown, closed, the active control)
// and the form follows the window (the close box asks the form, Esc closes it). The tool bar, the
// menu items with their shortcuts and Enter moving to the next control are common to every
// screen; each screen lays out its own controls.

#include "platform/Components.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QMenu;
class QToolBar;

namespace widgets {

class GridView;

class FormWindow : public QDialog {
public:
    explicit FormWindow(platform::Form &form, QWidget *parent = nullptr);
    ~FormWindow() override;

    platform::Form &form() const { return form_; }
    // The widget that shows a component (nullptr: none).
    QWidget *widgetOf(const platform::Component &component) const;
    // The window's grids, in the order they were added.
    const QList<GridView *> &grids() const { return grids_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    // A row of tool buttons for the buttons below `panel`, in their order.
    QToolBar *toolBar(platform::Component &panel);
    // Every menu item of the form (at any depth) as a window action with its shortcut.
    void addMenuActions();
    // The form's menu items that are shown, for a grid's context menu.
    QMenu *contextMenu(QWidget *parent);
    GridView *addGrid(platform::Grid &grid);
    // Remembers which widget shows which component (the focus follows the active control).
    template <class W> W *track(W *widget);
    void trackTree(QWidget *root);

    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void formChanged();
    void focusActiveControl();

    platform::Form &form_;
    int observer_ = 0, destroyWatch_ = 0;
    bool formAlive_ = true;
    QHash<const platform::Component *, QWidget *> widgets_;
    QList<GridView *> grids_;
    QList<QAction *> actions_;
};

template <class W> W *FormWindow::track(W *widget) {
    trackTree(widget);
    return widget;
}

// The window of a screen, by the screen's class; a screen without its own layout gets the
// generic one (tool bar, then every other control in order).
std::unique_ptr<FormWindow> createWindow(platform::Form &form, QWidget *parent = nullptr);

// Runs a modal form in its window until the form closes or has a modal result.
void runModal(platform::Form &form);
// Called with each modal window right after it is shown (tests play the person here); when the
// form is closed by then, the window's event loop does not run.
std::function<void(FormWindow &)> &modalShownHook();

} // namespace widgets
