#pragma once
// In-memory datasets edited by the screens, and the providers that write their changes back.
// A provider writes to one table, finds each row by its key fields alone, and writes only the
// fields flagged in-update that are columns of that table (joined and computed columns never).

#include "platform/DataSet.h"
#include "platform/Query.h"

#include <algorithm>
#include <map>

namespace platform {

class ClientDataSet;

enum class UpdateKind { Modify, Insert, Delete };
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };

struct UpdateError {
    UpdateKind kind;
    QString message;
    DataSet::Row values;   // the row as the dataset holds it
    DataSet::Row original; // the row as it was read
};

class Provider {
public:
    // `query` delivers the rows; `updateTable` ("ORBIS_FIN.ARQUIVO_RETORNO") receives the changes.
    Provider(Query &query, const QString &updateTable) : query_(query), updateTable_(updateTable) {}
    Query &query() { return query_; }
    const QString &updateTable() const { return updateTable_; }
    // Key fields used to find rows when no field carries the in-key flag.
    QStringList keyFields;

private:
    Query &query_;
    QString updateTable_;
};

class ClientDataSet : public DataSet {
public:
    ClientDataSet();
    ~ClientDataSet() override;

    void setProvider(Provider *provider) { provider_ = provider; }
    Provider *provider() const { return provider_; }

    // Rows come from the provider's query; without a provider, CreateDataSet() makes an empty
    // dataset with the field definitions given.
    void Open() override;
    void CreateDataSet(const QVector<FieldDef> &defs);
    // Opens the dataset on rows the caller already holds (a host's own data, a file read).
    void LoadData(const QVector<FieldDef> &defs, std::vector<Row> rows);
    void Refresh();

    // Writes the pending changes in one transaction of its own (or inside the caller's).
    // Returns the number of rows that failed; past `maxErrors` (-1: none tolerated beyond the
    // first when 0, any number when -1) the apply is rolled back and raises.
    int ApplyUpdates(int maxErrors = 0);
    int ChangeCount() const;
    void CancelUpdates();
    void MergeChangeLog();

    // Called for each row the database refused; the answer decides what happens to it.
    std::function<ReconcileAction(ClientDataSet &, const UpdateError &)> OnReconcileError;

    // Marks the fields named (";" separated) as the key, clearing in-where from the others.
    void SetFlagKey(const QStringList &keys);

    void Edit() override;
    void Append() override;
    void Cancel() override;

protected:
    void rowPosted(int index, bool inserted) override;
    void rowDeleting(int index) override;

private:
    enum class RowStatus { Unmodified, Modified, Inserted };
    struct Statement; // a prepared change statement and the fields it binds, in order
    struct Columns;   // what an apply knows of the target table
    void applyRow(const Columns &columns, UpdateKind kind, const Row &values, const Row &original);
    QStringList keyFieldNames() const;

    Provider *provider_ = nullptr;
    void resetLog();
    void changedAt(int index) { firstChanged_ = std::min(firstChanged_, index); }

    std::vector<RowStatus> status_; // parallel to the rows
    std::vector<Row> original_;     // parallel to the rows: as read, once modified
    // No row before this one has a change to apply: an apply after each posted line looks at that
    // line alone, so its cost does not grow with the rows already posted.
    int firstChanged_ = 0;
    std::map<QByteArray, std::unique_ptr<Statement>> statements_;
    std::vector<Row> deleted_; // originals of deleted rows that existed in the database
};

} // namespace platform
