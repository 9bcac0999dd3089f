#include "platform/ClientDataSet.h"

#include "platform/Errors.h"
#include "platform/Values.h"

namespace platform {

void ClientDataSet::resetLog() {
    status_.assign(rows_.size(), RowStatus::Unmodified);
    original_.assign(rows_.size(), Row());
    deleted_.clear();
}

void ClientDataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    if (!provider_) fail(QStringLiteral("Missing data provider or data packet"));
    Query &q = provider_->query();
    q.Close();
    q.Open();
    QVector<FieldDef> defs;
    for (int i = 0; i < q.FieldCount(); ++i)
        defs.push_back({q.Fields(i).FieldName(), q.Fields(i).DataType(), q.Fields(i).Size()});
    std::vector<Row> rows;
    rows.reserve(q.RecordCount());
    for (int r = 0; r < q.RecordCount(); ++r)
        rows.push_back(q.rowAt(r));
    q.Close();
    setFields(defs);
    setRows(std::move(rows));
    resetLog();
    state_ = DataSetState::Browse;
    notify();
    if (AfterOpen) AfterOpen(*this);
    scrolled();
}

void ClientDataSet::CreateDataSet(const QVector<FieldDef> &defs) {
    Close();
    setFields(defs);
    setRows({});
    resetLog();
    state_ = DataSetState::Browse;
    notify();
}

void ClientDataSet::LoadData(const QVector<FieldDef> &defs, std::vector<Row> rows) {
    Close();
    setFields(defs);
    setRows(std::move(rows));
    resetLog();
    state_ = DataSetState::Browse;
    notify();
    if (AfterOpen) AfterOpen(*this);
    scrolled();
}

void ClientDataSet::Refresh() {
    const int recNo = RecNo();
    Close();
    Open();
    if (recNo > 0) setRecNo(recNo);
}

void ClientDataSet::Edit() {
    checkCanModify();
    if (State() == DataSetState::Browse && !rows_.empty() && status_[cursor_] == RowStatus::Unmodified &&
        original_[cursor_].isEmpty())
        original_[cursor_] = rows_[cursor_];
    DataSet::Edit();
}

void ClientDataSet::Append() {
    checkCanModify();
    CheckBrowseMode();
    status_.push_back(RowStatus::Inserted);
    original_.push_back(Row());
    DataSet::Append();
}

void ClientDataSet::Cancel() {
    if (State() == DataSetState::Insert) {
        status_.erase(status_.begin() + cursor_);
        original_.erase(original_.begin() + cursor_);
    }
    DataSet::Cancel();
}

void ClientDataSet::rowPosted(int index, bool inserted) {
    if (!inserted && status_[index] == RowStatus::Unmodified) status_[index] = RowStatus::Modified;
}

void ClientDataSet::rowDeleting(int index) {
    if (status_[index] != RowStatus::Inserted)
        deleted_.push_back(original_[index].isEmpty() ? rows_[index] : original_[index]);
    status_.erase(status_.begin() + index);
    original_.erase(original_.begin() + index);
}

int ClientDataSet::ChangeCount() const {
    int n = int(deleted_.size());
    for (RowStatus s : status_)
        n += s != RowStatus::Unmodified;
    return n;
}

void ClientDataSet::MergeChangeLog() {
    resetLog();
}

void ClientDataSet::CancelUpdates() {
    CheckBrowseMode();
    std::vector<Row> rows;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (status_[i] == RowStatus::Inserted) continue;
        rows.push_back(status_[i] == RowStatus::Modified && !original_[i].isEmpty() ? original_[i]
                                                                                    : rows_[i]);
    }
    for (const Row &d : deleted_)
        rows.push_back(d);
    setRows(std::move(rows));
    resetLog();
    notify();
}

void ClientDataSet::SetFlagKey(const QStringList &keys) {
    for (auto &f : fields_) {
        const bool key = keys.contains(f->FieldName(), Qt::CaseInsensitive);
        if (key)
            f->ProviderFlags |= pfInUpdate | pfInWhere | pfInKey;
        else
            f->ProviderFlags &= ~(pfInWhere | pfInKey);
    }
}

QStringList ClientDataSet::keyFieldNames() const {
    QStringList keys;
    for (const auto &f : fields_)
        if (f->ProviderFlags & pfInKey) keys << f->FieldName();
    if (keys.isEmpty() && provider_) keys = provider_->keyFields;
    return keys;
}

void ClientDataSet::applyRow(UpdateKind kind, const Row &values, const Row &original) {
    Connection &connection = provider_->query().connection();
    const QString table = checkedIdentifier(provider_->updateTable());
    const QStringList tableColumns = connection.tableColumns(table);
    if (tableColumns.isEmpty()) fail(QStringLiteral("Tabela %1 não existe").arg(table));
    const QStringList keys = keyFieldNames();
    if (keys.isEmpty() && kind != UpdateKind::Insert)
        fail(QStringLiteral("Unable to find record. No key specified"));

    QStringList sets, names, where;
    QVariantList setValues, whereValues;
    for (const auto &f : fields_) {
        const QString column = f->FieldName().toUpper();
        if (!tableColumns.contains(column)) continue; // joined or computed: never written
        const int i = f->Index();
        if (kind == UpdateKind::Insert && (f->ProviderFlags & pfInUpdate) && !VarIsNull(values[i])) {
            names << column;
            setValues << values[i];
        } else if (kind == UpdateKind::Modify && (f->ProviderFlags & pfInUpdate)) {
            const QVariant &before = original[i];
            const bool changed =
                VarIsNull(before) != VarIsNull(values[i]) ||
                (!VarIsNull(before) && before != values[i] && VarToStr(before) != VarToStr(values[i]));
            if (changed) {
                sets << column;
                setValues << values[i];
            }
        }
    }
    for (const QString &k : keys) {
        const int i = FieldByName(k).Index();
        where << checkedIdentifier(k, false).toUpper();
        whereValues << (kind == UpdateKind::Insert ? values[i] : original[i]);
    }
    if (kind == UpdateKind::Modify && sets.isEmpty()) return;

    QString sql;
    QVariantList binds;
    const auto placeholder = [](int n) { return QStringLiteral(":P%1").arg(n); };
    int n = 0;
    QStringList whereParts;
    if (kind == UpdateKind::Insert) {
        QStringList marks;
        for (int j = 0; j < names.size(); ++j)
            marks << placeholder(n++);
        sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
        binds = setValues;
    } else {
        QStringList assignments;
        if (kind == UpdateKind::Modify)
            for (const QString &c : sets)
                assignments << c + QStringLiteral(" = ") + placeholder(n++);
        for (int j = 0; j < where.size(); ++j) {
            if (VarIsNull(whereValues[j]))
                whereParts << where[j] + QStringLiteral(" IS NULL");
            else
                whereParts << where[j] + QStringLiteral(" = ") + placeholder(n++);
        }
        sql = kind == UpdateKind::Modify
                  ? QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(table, assignments.join(u", "), whereParts.join(u" AND "))
                  : QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereParts.join(u" AND "));
        if (kind == UpdateKind::Modify) binds = setValues;
        for (const QVariant &v : whereValues)
            if (!VarIsNull(v)) binds << v;
    }

    auto &stmt = statements_[sql];
    if (!stmt) stmt = std::make_unique<Query>(connection, sql);
    for (int j = 0; j < binds.size(); ++j)
        stmt->ParamByName(QStringLiteral("P%1").arg(j)).setValue(binds[j]);
    stmt->ExecSQL();
    if (kind != UpdateKind::Insert && stmt->RowsAffected() == 0)
        throw DatabaseError(QStringLiteral("Record not found or changed by another user"));
}

int ClientDataSet::ApplyUpdates(int maxErrors) {
    CheckBrowseMode();
    if (!provider_) fail(QStringLiteral("Missing data provider or data packet"));
    Connection &connection = provider_->query().connection();
    const bool ownTransaction = !connection.inTransaction();
    if (ownTransaction) connection.startTransaction();
    int errors = 0;
    std::vector<bool> failedRows(rows_.size(), false);
    std::vector<Row> failedDeletes;
    try {
        const auto attempt = [&](UpdateKind kind, const Row &values, const Row &original) -> bool {
            try {
                applyRow(kind, values, original);
                return true;
            } catch (const Error &e) {
                ++errors;
                const UpdateError error{kind, e.message(), values, original};
                const ReconcileAction action = OnReconcileError ? OnReconcileError(*this, error)
                                               : (maxErrors >= 0 && errors > maxErrors)
                                                   ? ReconcileAction::Abort
                                                   : ReconcileAction::Skip;
                if (action == ReconcileAction::Abort) throw;
                return false;
            }
        };
        for (const Row &d : deleted_)
            if (!attempt(UpdateKind::Delete, d, d)) failedDeletes.push_back(d);
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (status_[i] == RowStatus::Inserted)
                failedRows[i] = !attempt(UpdateKind::Insert, rows_[i], Row());
            else if (status_[i] == RowStatus::Modified)
                failedRows[i] =
                    !attempt(UpdateKind::Modify, rows_[i], original_[i].isEmpty() ? rows_[i] : original_[i]);
        }
        if (ownTransaction) connection.commit();
    } catch (...) {
        if (ownTransaction) connection.rollback();
        throw;
    }
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!failedRows[i]) {
            status_[i] = RowStatus::Unmodified;
            original_[i] = Row();
        }
    deleted_ = std::move(failedDeletes);
    return errors;
}

} // namespace platform
