#pragma once
// The dialog a list screen shows when the database refuses one of its saved changes: what kind of
// change it was, the database's message, the record's fields with their new, old and current
// values, and the action the person chooses for the record.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"

#include <vector>

namespace ui {

struct TReconcileField {
    QString FieldName;
    QVariant NewValue;
    QVariant OldValue;
    QVariant CurValue;    // the database's value when known
    bool NewSent = false; // the change carries a new value for this field
    bool Edited = false;  // the person typed a corrected value
};

class TReconcileErrorForm : public platform::Form {
public:
    TReconcileErrorForm();

    platform::Label UpdateTypeLabel{QStringLiteral("UpdateTypeLabel"), this};
    platform::Label UpdateType{QStringLiteral("UpdateType"), this};
    platform::Label ErrorMsgLabel{QStringLiteral("ErrorMsgLabel"), this};
    platform::Label ErrorMsg{QStringLiteral("ErrorMsg"), this};
    platform::Grid UpdateData{QStringLiteral("UpdateData"), this};
    platform::RadioButton ConflictsOnly{QStringLiteral("ConflictsOnly"), this};
    platform::RadioButton ChangedOnly{QStringLiteral("ChangedOnly"), this};
    platform::RadioGroup ActionGroup{QStringLiteral("ActionGroup"), this};
    platform::Button IgnoreButton{QStringLiteral("IgnoreButton"), this}; // "OK"
    platform::Button CancelButton{QStringLiteral("CancelButton"), this};

    // Fills the dialog from the refused change.
    void Setup(platform::ClientDataSet &DataSet, const platform::UpdateError &E);

    std::vector<TReconcileField> Fields;
    // The fields the grid shows under the chosen filter.
    std::vector<const TReconcileField *> VisibleFields() const;
    // How a value reads in the grid.
    static QString DisplayValue(const QVariant &value, bool sent = true);
    // The person types a corrected new value.
    void EditValue(const QString &fieldName, const QVariant &value);

    // The actions offered, in the order of ActionGroup's items.
    std::vector<platform::ReconcileAction> Actions;
    platform::ReconcileAction ChosenAction() const;
};

// A list screen's reconcile handler: shows the dialog modally and returns the chosen action;
// cancelling the dialog aborts the whole apply. Choosing to correct copies the values the person
// edited into the record first, so the next apply sends them.
platform::ReconcileAction HandleReconcileError(platform::ClientDataSet &DataSet,
                                               const platform::UpdateError &E);

} // namespace ui
