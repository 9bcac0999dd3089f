#include "ui/RecError.h"

#include "platform/Values.h"

namespace ui {

using namespace platform;

TReconcileErrorForm::TReconcileErrorForm() : Form(QStringLiteral("ReconcileErrorForm")) {
    setCaption(QStringLiteral("Erro"));
    UpdateTypeLabel.setCaption(QStringLiteral("Tipo de Atualização:"));
    ErrorMsgLabel.setCaption(QStringLiteral("Mensagem de Erro:"));
    ConflictsOnly.setCaption(QStringLiteral("Mostrar somente campos conflitantes"));
    ChangedOnly.setCaption(QStringLiteral("Mostrar todos campos alterados"));
    ChangedOnly.setChecked(true);
    ActionGroup.setCaption(QStringLiteral("Ação"));
    IgnoreButton.setCaption(QStringLiteral("OK"));
    CancelButton.setCaption(QStringLiteral("Cancelar"));
    IgnoreButton.OnClick = [this] { setModalResult(ModalResult::Ok); };
    CancelButton.OnClick = [this] { setModalResult(ModalResult::Cancel); };
    const QString columns[][2] = {{QStringLiteral("FieldName"), QStringLiteral("Campo")},
                                  {QStringLiteral("NewValue"), QStringLiteral("Valor Novo")},
                                  {QStringLiteral("OldValue"), QStringLiteral("Valor Antigo")},
                                  {QStringLiteral("CurValue"), QStringLiteral("Valor Atual")}};
    for (const auto &c : columns) {
        GridColumn column;
        column.field = c[0];
        column.caption = c[1];
        UpdateData.Columns.push_back(column);
    }
}

static QString kindText(UpdateKind kind) {
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modificado");
    case UpdateKind::Insert:
        return QStringLiteral("Inserido");
    case UpdateKind::Delete:
        break;
    }
    return QStringLiteral("Excluído");
}

static QString actionText(ReconcileAction action) {
    switch (action) {
    case ReconcileAction::Skip:
        return QStringLiteral("Ignorar");
    case ReconcileAction::Abort:
        return QStringLiteral("Abortar");
    case ReconcileAction::Merge:
        return QStringLiteral("Mesclar");
    case ReconcileAction::Correct:
        return QStringLiteral("Corrigir");
    case ReconcileAction::Cancel:
        return QStringLiteral("Cancelar");
    case ReconcileAction::Refresh:
        break;
    }
    return QStringLiteral("Atualizar");
}

void TReconcileErrorForm::Setup(ClientDataSet &DataSet, const UpdateError &E) {
    UpdateType.setCaption(kindText(E.kind));
    ErrorMsg.setCaption(E.message);
    Fields.clear();
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        TReconcileField f;
        f.FieldName = DataSet.Fields(i).FieldName();
        f.NewValue = i < E.values.size() ? E.values[i] : QVariant();
        f.OldValue = i < E.original.size() ? E.original[i] : QVariant();
        f.NewSent = E.kind == UpdateKind::Insert ||
                    (E.kind == UpdateKind::Modify && (VarIsNull(f.NewValue) != VarIsNull(f.OldValue) ||
                                                      VarToStr(f.NewValue) != VarToStr(f.OldValue)));
        Fields.push_back(f);
    }
    // A deleted record has nothing to correct or merge.
    Actions = {ReconcileAction::Skip, ReconcileAction::Cancel, ReconcileAction::Correct,
               ReconcileAction::Refresh, ReconcileAction::Merge};
    if (E.kind == UpdateKind::Delete)
        std::erase_if(Actions, [](ReconcileAction a) {
            return a == ReconcileAction::Correct || a == ReconcileAction::Merge;
        });
    ActionGroup.Items.clear();
    for (ReconcileAction a : Actions)
        ActionGroup.Items << actionText(a);
    ActionGroup.setItemIndex(0);
}

std::vector<const TReconcileField *> TReconcileErrorForm::VisibleFields() const {
    std::vector<const TReconcileField *> out;
    for (const TReconcileField &f : Fields) {
        const bool conflict = f.CurValue.isValid() && VarToStr(f.CurValue) != VarToStr(f.OldValue);
        if (ConflictsOnly.Checked() ? conflict : (f.NewSent || f.Edited || conflict)) out.push_back(&f);
    }
    return out;
}

QString TReconcileErrorForm::DisplayValue(const QVariant &value, bool sent) {
    if (!sent) return QStringLiteral("<Inalterado>");
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("(Binary)");
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("(Array)");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("(ADT)");
    default:
        return VarToStr(value);
    }
}

void TReconcileErrorForm::EditValue(const QString &fieldName, const QVariant &value) {
    for (TReconcileField &f : Fields)
        if (f.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
            f.NewValue = value;
            f.Edited = true;
            changed();
            return;
        }
}

ReconcileAction TReconcileErrorForm::ChosenAction() const {
    const int i = ActionGroup.ItemIndex();
    return i >= 0 && i < int(Actions.size()) ? Actions[i] : ReconcileAction::Skip;
}

ReconcileAction HandleReconcileError(ClientDataSet &DataSet, const UpdateError &E) {
    TReconcileErrorForm form;
    form.Setup(DataSet, E);
    if (form.ShowModal() != ModalResult::Ok) return ReconcileAction::Abort;
    const ReconcileAction action = form.ChosenAction();
    if (action == ReconcileAction::Correct) {
        // The record is the row holding the refused values.
        for (int r = 0; r < DataSet.RecordCount(); ++r) {
            if (DataSet.rowAt(r) != E.values) continue;
            DataSet.setRecNo(r + 1);
            DataSet.Edit();
            for (const TReconcileField &f : form.Fields)
                if (f.Edited) DataSet.FieldByName(f.FieldName).setValue(f.NewValue);
            DataSet.Post();
            break;
        }
    }
    return action;
}

} // namespace ui
