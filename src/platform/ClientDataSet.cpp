#include "platform/ClientDataSet.h"

#include "platform/Errors.h"
#include "platform/Values.h"

#include <optional>

namespace platform {

struct ClientDataSet::Statement {
    std::unique_ptr<Query> query;
    std::vector<int> values;    // fields bound from the row as it is
    std::vector<int> originals; // key fields bound from the row as it was read
};

struct ClientDataSet::Columns {
    QString table;
    std::vector<bool> isColumn; // per field: a column of the target table
    std::vector<int> keys;      // key fields
};

ClientDataSet::ClientDataSet() = default;
ClientDataSet::~ClientDataSet() = default;

void ClientDataSet::resetLog() {
    status_.assign(rows_.size(), RowStatus::Unmodified);
    original_.assign(rows_.size(), Row());
    deleted_.clear();
    firstChanged_ = int(rows_.size());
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
    changedAt(int(status_.size()) - 1);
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
    changedAt(index);
}

void ClientDataSet::rowDeleting(int index) {
    if (status_[index] != RowStatus::Inserted)
        deleted_.push_back(original_[index].isEmpty() ? rows_[index] : original_[index]);
    status_.erase(status_.begin() + index);
    original_.erase(original_.begin() + index);
    if (index < firstChanged_) --firstChanged_;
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

void ClientDataSet::applyRow(const Columns &columns, UpdateKind kind, const Row &values,
                             const Row &original) {
    if (columns.keys.empty() && kind != UpdateKind::Insert)
        fail(QStringLiteral("Unable to find record. No key specified"));

    // Which fields this row writes: the statement for that set is prepared once and reused.
    QByteArray signature;
    signature.append(char('0' + int(kind)));
    std::vector<int> written;
    for (const auto &f : fields_) {
        const int i = f->Index();
        if (!columns.isColumn[i] || !(f->ProviderFlags & pfInUpdate)) continue; // joined or computed
        bool writes = false;
        if (kind == UpdateKind::Insert) {
            writes = !VarIsNull(values[i]);
        } else if (kind == UpdateKind::Modify) {
            const QVariant &before = original[i];
            writes = VarIsNull(before) != VarIsNull(values[i]) ||
                     (!VarIsNull(before) && before != values[i] && VarToStr(before) != VarToStr(values[i]));
        }
        if (!writes) continue;
        written.push_back(i);
        signature.append(reinterpret_cast<const char *>(&i), sizeof i);
    }
    if (kind == UpdateKind::Modify && written.empty()) return;
    std::vector<int> nullKeys;
    signature.append('|');
    for (int k : columns.keys) {
        const bool isNull = VarIsNull(kind == UpdateKind::Insert ? values[k] : original[k]);
        signature.append(isNull ? 'n' : 'v');
    }

    std::unique_ptr<Statement> &stmt = statements_[signature];
    if (!stmt) {
        stmt = std::make_unique<Statement>();
        QStringList names, assignments, whereParts;
        int n = 0;
        const auto placeholder = [&n] { return QStringLiteral(":P%1").arg(n++); };
        QString sql;
        if (kind == UpdateKind::Insert) {
            QStringList marks;
            for (int i : written) {
                names << fields_[i]->FieldName().toUpper();
                marks << placeholder();
            }
            stmt->values = written;
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(columns.table, names.join(u','), marks.join(u','));
        } else {
            if (kind == UpdateKind::Modify)
                for (int i : written)
                    assignments << fields_[i]->FieldName().toUpper() + QStringLiteral(" = ") + placeholder();
            stmt->values = kind == UpdateKind::Modify ? written : std::vector<int>();
            for (int k : columns.keys) {
                const QString column = checkedIdentifier(fields_[k]->FieldName(), false).toUpper();
                if (VarIsNull(original[k])) {
                    whereParts << column + QStringLiteral(" IS NULL");
                } else {
                    whereParts << column + QStringLiteral(" = ") + placeholder();
                    stmt->originals.push_back(k);
                }
            }
            sql =
                kind == UpdateKind::Modify
                    ? QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(columns.table, assignments.join(u", "), whereParts.join(u" AND "))
                    : QStringLiteral("DELETE FROM %1 WHERE %2").arg(columns.table, whereParts.join(u" AND "));
        }
        stmt->query = std::make_unique<Query>(provider_->query().connection(), sql);
    }
    Query &q = *stmt->query;
    int j = 0;
    for (int i : stmt->values)
        q.Params(j++).Value = values[i];
    for (int k : stmt->originals)
        q.Params(j++).Value = kind == UpdateKind::Insert ? values[k] : original[k];
    q.ExecSQL();
    if (kind != UpdateKind::Insert && q.RowsAffected() == 0)
        throw DatabaseError(QStringLiteral("Record not found or changed by another user"));
}

int ClientDataSet::ApplyUpdates(int maxErrors) {
    CheckBrowseMode();
    if (!provider_) fail(QStringLiteral("Missing data provider or data packet"));
    Connection &connection = provider_->query().connection();

    Columns columns;
    columns.table = checkedIdentifier(provider_->updateTable());
    const QStringList tableColumns = connection.tableColumns(columns.table);
    if (tableColumns.isEmpty()) fail(QStringLiteral("Tabela %1 não existe").arg(columns.table));
    columns.isColumn.resize(fields_.size());
    for (const auto &f : fields_)
        columns.isColumn[f->Index()] = tableColumns.contains(f->FieldName().toUpper());
    for (const QString &k : keyFieldNames())
        columns.keys.push_back(FieldByName(k).Index());

    const bool ownTransaction = !connection.inTransaction();
    std::optional<Transaction> own;
    if (ownTransaction) own.emplace(connection);
    int errors = 0;
    std::vector<int> failedRows;
    std::vector<Row> failedDeletes;
    // Inside a caller's transaction on a database where a failed statement spoils the transaction,
    // each change gets a savepoint so a refused row can be skipped.
    const bool guarded = !ownTransaction && connection.dialect().failedStatementAbortsTransaction();
    const int first = std::min(firstChanged_, int(rows_.size()));
    // A failure leaves through the guard, which rolls its own transaction back.
    const auto attempt = [&](UpdateKind kind, const Row &values, const Row &original) -> bool {
        try {
            if (guarded) {
                Savepoint row(connection, QStringLiteral("APLICA_LINHA"));
                applyRow(columns, kind, values, original);
                row.release();
            } else {
                applyRow(columns, kind, values, original);
            }
            return true;
        } catch (const Error &e) {
            ++errors;
            const UpdateError error{kind, e.message(), values, original};
            const ReconcileAction action = OnReconcileError ? OnReconcileError(*this, error)
                                           : (maxErrors >= 0 && errors > maxErrors) ? ReconcileAction::Abort
                                                                                    : ReconcileAction::Skip;
            if (action == ReconcileAction::Abort) throw;
            return false;
        }
    };
    for (const Row &d : deleted_)
        if (!attempt(UpdateKind::Delete, d, d)) failedDeletes.push_back(d);
    for (int i = first; i < int(rows_.size()); ++i) {
        bool failed = false;
        if (status_[i] == RowStatus::Inserted)
            failed = !attempt(UpdateKind::Insert, rows_[i], Row());
        else if (status_[i] == RowStatus::Modified)
            failed = !attempt(UpdateKind::Modify, rows_[i], original_[i].isEmpty() ? rows_[i] : original_[i]);
        if (failed) failedRows.push_back(i);
    }
    if (own) own->commit();
    std::size_t nextFailed = 0;
    for (int i = first; i < int(rows_.size()); ++i) {
        if (nextFailed < failedRows.size() && failedRows[nextFailed] == i) {
            ++nextFailed;
            continue;
        }
        status_[i] = RowStatus::Unmodified;
        original_[i] = Row();
    }
    firstChanged_ = failedRows.empty() ? int(rows_.size()) : failedRows.front();
    deleted_ = std::move(failedDeletes);
    return errors;
}

} // namespace platform
