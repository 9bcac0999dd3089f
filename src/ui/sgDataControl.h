#pragma once
// Binds a screen's insert, edit, delete and save buttons to its main client dataset and to a
// detail form: the buttons keep their own click handlers, chained before or after the component's.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"

#include <functional>
#include <memory>

namespace ui {

inline const QString msgGravarAlterados = QStringLiteral("Deseja gravar os dados alterados ?");
inline const QString msgExcluirRegistro = QStringLiteral("Deseja excluir registro?");

class TsgDataControl : public platform::Component {
public:
    using platform::Component::Component;
    ~TsgDataControl() override;

    platform::ClientDataSet *MainTable = nullptr;
    // Makes the detail form, on first use.
    std::function<std::unique_ptr<platform::Form>()> FormDetail;
    // The screen's refusals of deleting the current record, each after its message (a silent
    // abort): asked after the Yes and before the transaction, where no message may be shown.
    std::function<void()> BeforeDeleteCheck;

    platform::Button *ButtonInsert() const { return buttons_[Insert_].button; }
    platform::Button *ButtonEdit() const { return buttons_[Edit_].button; }
    platform::Button *ButtonDelete() const { return buttons_[Delete_].button; }
    platform::Button *ButtonPost() const { return buttons_[Post_].button; }
    platform::Button *ButtonPostInsert() const { return buttons_[PostInsert_].button; }
    void setButtonInsert(platform::Button *b) { assign(Insert_, b); }
    void setButtonEdit(platform::Button *b) { assign(Edit_, b); }
    void setButtonDelete(platform::Button *b) { assign(Delete_, b); }
    void setButtonPost(platform::Button *b) { assign(Post_, b); }
    void setButtonPostInsert(platform::Button *b) { assign(PostInsert_, b); }

    platform::Component *FirstTabField() const { return firstTabField_; }
    void setFirstTabField(platform::Component *c);

    // Opens MainTable, appends a record, shows the detail form when asked and focuses the first field.
    void Insert(bool showForm = true);
    // Shows the detail form when MainTable has a current record.
    void Edit();
    // After a Yes and the screen's checks: deletes the current record and applies it in a transaction; any
    // failure rolls back, cancels the pending updates and is raised again.
    void Delete();
    // Posts a pending edit or insert and applies the updates; otherwise nothing.
    void Post();
    void OpenDataSet();
    // Creates the detail form on first use and shows it modally with the first field focused.
    void CreateFormDetail();
    void FirstFucus();

    platform::Form *vFormDetail() const { return formDetail_.get(); }

private:
    enum Role { Insert_, Edit_, Delete_, Post_, PostInsert_, RoleCount };
    struct Slot {
        platform::Button *button = nullptr;
        std::function<void()> own;
        int watch = 0;
    };
    void assign(Role role, platform::Button *button);
    void release(Role role);
    void clicked(Role role);
    bool editing() const;
    void detailClosing(platform::CloseAction &action);

    Slot buttons_[RoleCount];
    platform::Component *firstTabField_ = nullptr;
    int firstTabWatch_ = 0;
    std::unique_ptr<platform::Form> formDetail_;
    std::function<void(platform::CloseAction &)> ownClose_;
};

} // namespace ui
