#include "platform/Components.h"

#include <algorithm>

namespace platform {

Component::Component(QString name, Component *parent) : Name(std::move(name)) { setParent(parent); }

Component::~Component() {
    setParent(nullptr);
    for (Component *child : children_) child->parent_ = nullptr;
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

void Component::changed() {
    for (auto &o : observers_) o.second(*this);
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

} // namespace platform
