#pragma once
// Screen components as small state objects, without widgets: what a person sees of a control
// (caption, enabled, visible, checked, item index, text, position) and the events it raises. The
// screens drive them; the desktop renderer draws them and binds both ways through the change
// notification; tests and batch runs drive the same screens without any display.

#include "platform/Dialogs.h"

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
    // Called once when the component is destroyed, so holders of a reference can drop it.
    int addDestroyObserver(std::function<void()> observer);
    void removeDestroyObserver(int id);

    // Makes this control the active one of the form that holds it (no form: nothing happens).
    void SetFocus();
    bool Focused() const;

protected:
    void changed();

private:
    QString caption_;
    bool enabled_ = true;
    bool visible_ = true;
    Component *parent_ = nullptr;
    std::vector<Component *> children_;
    std::vector<std::pair<int, Observer>> observers_;
    std::vector<std::pair<int, std::function<void()>>> destroyObservers_;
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
    bool Flat = false;
    // What a click does: nothing when disabled or hidden, as for a person.
    virtual void Click();
};

// A menu item: a caption, a shortcut and a click, like a button.
class MenuItem : public Button {
public:
    using Button::Button;
};

class Edit : public Component {
public:
    using Component::Component;
    const QString &Text() const { return text_; }
    void setText(const QString &text); // raises OnChange
    bool ReadOnly = false;
    int MaxLength = 0;
    // Selection, as character positions in the text.
    int SelStart = 0;
    int SelLength = 0;
    void SelectAll() {
        SelStart = 0;
        SelLength = int(text_.size());
    }
    std::function<void()> OnChange;
    std::function<void()> OnExit; // the focus leaves the control
    // A key pressed in the control (Qt key code); the handler may set it to 0 to swallow it.
    std::function<void(int &key)> OnKeyDown;
    virtual void Exit() {
        if (OnExit) OnExit();
    }
    void KeyDown(int key) {
        if (OnKeyDown) OnKeyDown(key);
    }

private:
    QString text_;
};

// An edit bound to one field of a dataset: leaving it writes its text into the field.
class DBEdit : public Edit {
public:
    using Edit::Edit;
    DataSet *DataSource = nullptr;
    QString DataField;
    // Shows the field's value of the current row.
    void LoadFromField();
    // Writes the text into the field, putting the dataset in edit state when it is browsing.
    void UpdateRecord();
    // The field's value set directly (as a lookup does), the text following it.
    void setFieldValue(const QVariant &value);
    void Exit() override;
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

// One radio button among its siblings: checking it unchecks the other radio buttons of its parent.
class RadioButton : public CheckBox {
public:
    using CheckBox::CheckBox;
    void setChecked(bool checked);
};

class ComboBox : public RadioGroup {
public:
    using RadioGroup::RadioGroup;
    QString Text() const {
        return ItemIndex() >= 0 && ItemIndex() < Items.size() ? Items[ItemIndex()] : QString();
    }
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
    // The dataset rows the grid shows, in its order (the person may filter and sort them); set by
    // the renderer. Unset: every row in the dataset's order.
    std::function<std::vector<int>()> VisibleRows;
    std::vector<int> RowsShown() const;
};

// A form (window). Showing it modally hands it to the modal runner in force, which plays the person:
// the desktop runs the window until its ModalResult is set; tests script the clicks. Without a
// runner a modal form closes at once with Cancel, as if the person had pressed Esc.
enum class CloseAction { None, Hide, Free };

class Form : public Component {
public:
    using Component::Component;
    bool KeyPreview = false;
    int Width = 0;
    Component *ActiveControl = nullptr;

    std::function<void()> OnShow;
    // May change the action: None keeps the form open.
    std::function<void(CloseAction &action)> OnClose;

    void Show();
    ModalResult ShowModal();
    // Asks the form to close; false when its close handler kept it open.
    bool Close();
    bool Modal() const { return modal_; }
    bool Showing() const { return showing_; }

    ModalResult getModalResult() const { return modalResult_; }
    // A result other than None closes a modal form, as a dialog button does.
    void setModalResult(ModalResult result);

protected:
    // The form's own show and close handling; descendants extend these.
    virtual void DoShow() {
        if (OnShow) OnShow();
    }
    virtual void DoClose(CloseAction &action) {
        if (OnClose) OnClose(action);
    }

private:
    ModalResult modalResult_ = ModalResult::None;
    bool modal_ = false;
    bool showing_ = false;
};

// Runs a modal form: returns when the form's ModalResult is set or it was closed.
using ModalRunner = std::function<void(Form &form)>;
void setModalRunner(ModalRunner runner); // empty: modal forms close with Cancel
const ModalRunner &modalRunner();

// Installs a modal runner for the lifetime of a scope and puts the previous one back.
class ModalRunnerScope {
public:
    explicit ModalRunnerScope(ModalRunner runner);
    ~ModalRunnerScope();
    ModalRunnerScope(const ModalRunnerScope &) = delete;
    ModalRunnerScope &operator=(const ModalRunnerScope &) = delete;

private:
    ModalRunner previous_;
};

} // namespace platform
