#pragma once
// Screen components as small state objects, without widgets: what a person sees of a control
// (caption, enabled, visible, checked, item index, text, position) and the events it raises. The
// screens drive them; the desktop renderer draws them and binds both ways through the change
// notification; tests and batch runs drive the same screens without any display.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

class DataSet;

class Component {
public:
    explicit Component(QString name = QString(), Component *parent = nullptr);
    virtual ~Component();
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;

    QString Name;
    const QString &Caption() const { return caption_; }
    void setCaption(const QString &caption);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    QString Hint;
    QString ShortCut; // "Ctrl+S", "F9"
    int TabOrder = 0;

    // Containment, for walks over a panel's controls and for the renderer's layout.
    Component *Parent() const { return parent_; }
    const std::vector<Component *> &Children() const { return children_; }
    void setParent(Component *parent);

    // Change notification for renderers: called after any visible state changed.
    using Observer = std::function<void(Component &)>;
    int addObserver(Observer observer);
    void removeObserver(int id);

protected:
    void changed();

private:
    QString caption_;
    bool enabled_ = true;
    bool visible_ = true;
    Component *parent_ = nullptr;
    std::vector<Component *> children_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
};

// A panel, tab sheet or group box: holds other components.
class Panel : public Component {
public:
    using Component::Component;
};

class Label : public Component {
public:
    using Component::Component;
};

class Button : public Component {
public:
    using Component::Component;
    std::function<void()> OnClick;
    // What a click does: nothing when disabled or hidden, as for a person.
    void Click();
};

class Edit : public Component {
public:
    using Component::Component;
    const QString &Text() const { return text_; }
    void setText(const QString &text); // raises OnChange
    bool ReadOnly = false;
    int MaxLength = 0;
    std::function<void()> OnChange;
    std::function<void()> OnExit; // the focus leaves the control
    void Exit() {
        if (OnExit) OnExit();
    }

private:
    QString text_;
};

class CheckBox : public Component {
public:
    using Component::Component;
    bool Checked() const { return checked_; }
    void setChecked(bool checked); // raises OnClick, as a click does
    std::function<void()> OnClick;

private:
    bool checked_ = false;
};

// Radio group and combo box: a list of items and the chosen one (-1: none).
class RadioGroup : public Component {
public:
    using Component::Component;
    QStringList Items;
    int ItemIndex() const { return itemIndex_; }
    void setItemIndex(int index); // raises OnClick
    std::function<void()> OnClick;

private:
    int itemIndex_ = -1;
};

class ComboBox : public RadioGroup {
public:
    using RadioGroup::RadioGroup;
    QString Text() const { return ItemIndex() >= 0 && ItemIndex() < Items.size() ? Items[ItemIndex()] : QString(); }
};

class DateEdit : public Component {
public:
    using Component::Component;
    QDate Date() const { return date_; }
    void setDate(const QDate &date);
    std::function<void()> OnChange;

private:
    QDate date_;
};

class ProgressBar : public Component {
public:
    using Component::Component;
    int Min = 0;
    int Max() const { return max_; }
    void setMax(int max);
    int Position() const { return position_; }
    void setPosition(int position);
    void StepBy(int delta) { setPosition(position_ + delta); }

private:
    int max_ = 100;
    int position_ = 0;
};

class PageControl : public Component {
public:
    using Component::Component;
    int ActivePageIndex() const { return active_; }
    void setActivePageIndex(int index);

private:
    int active_ = 0;
};

// A grid over a dataset: which dataset it shows, its visible columns with captions, and the
// colours the screen asks for per row (data the renderer reads).
struct GridColumn {
    QString field;
    QString caption;
    bool visible = true;
    int width = 0;
    QString band; // banded header above the column ("Registros")
};

class Grid : public Component {
public:
    using Component::Component;
    DataSet *DataSource = nullptr;
    std::vector<GridColumn> Columns;
    // Background colour of a row ("#rrggbb"; empty: the grid's own), asked per row by the renderer.
    std::function<QString(int row)> RowColor;
    QString SelectedRowColor;
};

} // namespace platform
