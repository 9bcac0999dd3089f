#include "platform/Components.h"

#include "platform/DataSet.h"

#include <algorithm>

namespace platform {

Component::Component(QString name, Component *parent) : Name(std::move(name)) {
    setParent(parent);
}

Component::~Component() {
    const auto watchers = std::move(destroyObservers_);
    for (const auto &w : watchers)
        w.second();
    setParent(nullptr);
    for (Component *child : children_)
        child->parent_ = nullptr;
}

void Component::setParent(Component *parent) {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

void Component::setCaption(const QString &caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    changed();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Component::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    changed();
}

int Component::addObserver(Observer observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void Component::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto &o) { return o.first == id; });
}

int Component::addDestroyObserver(std::function<void()> observer) {
    destroyObservers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void Component::removeDestroyObserver(int id) {
    std::erase_if(destroyObservers_, [id](const auto &o) { return o.first == id; });
}

static Form *owningForm(const Component *c) {
    Form *form = nullptr;
    for (Component *p = c ? c->Parent() : nullptr; p; p = p->Parent())
        if (auto *f = dynamic_cast<Form *>(p)) form = f;
    return form;
}

void Component::SetFocus() {
    if (Form *form = owningForm(this); form && form->ActiveControl != this) {
        form->ActiveControl = this;
        form->changed();
    }
}

bool Component::Focused() const {
    const Form *form = owningForm(this);
    return form && form->ActiveControl == this;
}

void Component::changed() {
    for (auto &o : observers_)
        o.second(*this);
}

void Button::Click() {
    if (Enabled() && Visible() && OnClick) OnClick();
}

void Edit::setText(const QString &text) {
    if (text_ == text) return;
    text_ = text;
    changed();
    if (OnChange) OnChange();
}

void DBEdit::LoadFromField() {
    Field *field = DataSource && DataSource->Active() ? DataSource->FindField(DataField) : nullptr;
    setText(field ? field->AsString() : QString());
}

void DBEdit::UpdateRecord() {
    if (!DataSource || !DataSource->Active() || ReadOnly) return;
    Field &field = DataSource->FieldByName(DataField);
    if (field.AsString() == Text()) return;
    if (DataSource->State() == DataSetState::Browse) DataSource->Edit();
    field.setAsString(Text());
}

void DBEdit::setFieldValue(const QVariant &value) {
    if (!DataSource) {
        setText(value.toString());
        return;
    }
    if (DataSource->State() == DataSetState::Browse) DataSource->Edit();
    DataSource->FieldByName(DataField).setValue(value);
    LoadFromField();
}

void DBEdit::Exit() {
    UpdateRecord();
    Edit::Exit();
}

void RadioButton::setChecked(bool checked) {
    if (checked && Parent())
        for (Component *sibling : Parent()->Children())
            if (auto *radio = dynamic_cast<RadioButton *>(sibling); radio && radio != this)
                radio->CheckBox::setChecked(false);
    CheckBox::setChecked(checked);
}

void CheckBox::setChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    changed();
    if (OnClick) OnClick();
}

void RadioGroup::setItemIndex(int index) {
    if (itemIndex_ == index) return;
    itemIndex_ = index;
    changed();
    if (OnClick) OnClick();
}

void DateEdit::setDate(const QDate &date) {
    if (date_ == date) return;
    date_ = date;
    changed();
    if (OnChange) OnChange();
}

void ProgressBar::setMax(int max) {
    max_ = max;
    changed();
}

void ProgressBar::setPosition(int position) {
    position_ = std::clamp(position, Min, std::max(Min, max_));
    changed();
}

void PageControl::setActivePageIndex(int index) {
    if (active_ == index) return;
    active_ = index;
    changed();
}

std::vector<int> Grid::RowsShown() const {
    if (VisibleRows) return VisibleRows();
    std::vector<int> rows;
    const int count = DataSource && DataSource->Active() ? DataSource->RecordCount() : 0;
    for (int r = 0; r < count; ++r)
        rows.push_back(r);
    return rows;
}

static ModalRunner &runnerInForce() {
    static ModalRunner runner;
    return runner;
}

void setModalRunner(ModalRunner runner) {
    runnerInForce() = std::move(runner);
}

const ModalRunner &modalRunner() {
    return runnerInForce();
}

ModalRunnerScope::ModalRunnerScope(ModalRunner runner) : previous_(std::move(runnerInForce())) {
    runnerInForce() = std::move(runner);
}

ModalRunnerScope::~ModalRunnerScope() {
    runnerInForce() = std::move(previous_);
}

void Form::Show() {
    showing_ = true;
    setVisible(true);
    DoShow();
}

ModalResult Form::ShowModal() {
    modalResult_ = ModalResult::None;
    modal_ = true;
    Show();
    if (showing_ && modalResult_ == ModalResult::None) {
        if (modalRunner())
            modalRunner()(*this);
        else
            setModalResult(ModalResult::Cancel);
    }
    // A runner that returns with the form still open (its close was refused) ends the modal
    // loop and leaves the form showing.
    modal_ = false;
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    return modalResult_;
}

bool Form::Close() {
    CloseAction action = CloseAction::Hide;
    DoClose(action);
    if (action == CloseAction::None) {
        if (modal_) modalResult_ = ModalResult::None;
        return false;
    }
    showing_ = false;
    setVisible(false);
    if (modal_ && modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    return true;
}

void Form::setModalResult(ModalResult result) {
    modalResult_ = result;
    if (modal_ && showing_ && result != ModalResult::None) Close();
}

} // namespace platform
