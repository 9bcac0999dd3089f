#include "ui/sgDataControl.h"

#include "platform/Dialogs.h"
#include "session/Utilities.h"

namespace ui {

using namespace platform;

TsgDataControl::~TsgDataControl() {
    for (int r = 0; r < RoleCount; ++r)
        release(Role(r));
    setFirstTabField(nullptr);
}

void TsgDataControl::release(Role role) {
    Slot &slot = buttons_[role];
    if (!slot.button) return;
    slot.button->OnClick = std::move(slot.own);
    slot.button->removeDestroyObserver(slot.watch);
    slot = Slot();
}

void TsgDataControl::assign(Role role, Button *button) {
    release(role);
    if (!button) return;
    Slot &slot = buttons_[role];
    slot.button = button;
    slot.own = std::move(button->OnClick);
    button->OnClick = [this, role] { clicked(role); };
    slot.watch = button->addDestroyObserver([this, role] { buttons_[role] = Slot(); });
}

void TsgDataControl::clicked(Role role) {
    const std::function<void()> own = buttons_[role].own;
    const auto runOwn = [&] {
        if (own) own();
    };
    switch (role) {
    case Insert_:
        runOwn();
        Insert(true);
        break;
    case Edit_:
        Edit();
        runOwn();
        break;
    case Delete_:
        Delete();
        runOwn();
        break;
    case Post_:
        runOwn();
        Post();
        if (formDetail_ && formDetail_->Showing()) formDetail_->Close();
        break;
    case PostInsert_:
        if (editing()) Post();
        Insert(false);
        runOwn();
        break;
    case RoleCount:
        break;
    }
}

void TsgDataControl::setFirstTabField(Component *c) {
    if (firstTabField_) firstTabField_->removeDestroyObserver(firstTabWatch_);
    firstTabField_ = c;
    if (c) firstTabWatch_ = c->addDestroyObserver([this] { firstTabField_ = nullptr; });
}

bool TsgDataControl::editing() const {
    return MainTable &&
           (MainTable->State() == DataSetState::Edit || MainTable->State() == DataSetState::Insert);
}

void TsgDataControl::OpenDataSet() {
    if (MainTable && !MainTable->Active()) MainTable->Open();
}

void TsgDataControl::Insert(bool showForm) {
    if (!MainTable) return;
    OpenDataSet();
    MainTable->Append();
    if (showForm)
        CreateFormDetail();
    else if (firstTabField_)
        firstTabField_->SetFocus();
}

void TsgDataControl::Edit() {
    if (MainTable && MainTable->Active() && !MainTable->IsEmpty()) CreateFormDetail();
}

void TsgDataControl::Delete() {
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty()) return;
    if (dialogs().messageBox(msgExcluirRegistro, QStringLiteral("Confirmação"), MsgIcon::Question,
                             mbYes | mbNo) != ModalResult::Yes)
        return;
    if (BeforeDeleteCheck) BeforeDeleteCheck();
    // The connection the dataset's changes are written through (the module's connection).
    Connection &connection =
        MainTable->provider() ? MainTable->provider()->query().connection() : session::mainConnection();
    try {
        Transaction t(connection);
        MainTable->Delete();
        MainTable->ApplyUpdates();
        t.commit();
    } catch (...) { // rolled back as the guard left its scope
        MainTable->CancelUpdates();
        throw;
    }
}

void TsgDataControl::Post() {
    if (!editing()) return;
    MainTable->Post();
    MainTable->ApplyUpdates();
}

void TsgDataControl::FirstFucus() {
    if (formDetail_ && firstTabField_) formDetail_->ActiveControl = firstTabField_;
}

void TsgDataControl::detailClosing(CloseAction &action) {
    if (!editing()) {
        action = CloseAction::Hide;
    } else {
        switch (dialogs().messageBox(msgGravarAlterados, QStringLiteral("Confirmação"), MsgIcon::Question,
                                     mbYes | mbNo | mbCancel)) {
        case ModalResult::Yes:
            Post();
            break;
        case ModalResult::No:
            MainTable->Cancel();
            break;
        default:
            action = CloseAction::None;
            break;
        }
    }
    if (ownClose_) ownClose_(action);
}

void TsgDataControl::CreateFormDetail() {
    if (!formDetail_) {
        if (!FormDetail) return;
        formDetail_ = FormDetail();
        if (!formDetail_) return;
        ownClose_ = std::move(formDetail_->OnClose);
        formDetail_->OnClose = [this](CloseAction &action) { detailClosing(action); };
    }
    FirstFucus();
    formDetail_->ShowModal();
}

} // namespace ui
