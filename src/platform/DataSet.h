#pragma once
// Datasets: rows with named fields and a cursor. A Query reads its rows from the database; a
// ClientDataSet keeps rows in memory, is edited through Append/Edit/Post, and writes its changes
// back through a Provider. Field access is by name, ignoring case; a missing field raises the
// field-not-found error.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob, Boolean };

// Provider flags: whether a field is written back, and whether it identifies the row.
enum ProviderFlag : int { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };

class DataSet;

class Field {
public:
    Field(DataSet *dataSet, int index, const QString &name, FieldType type, int size)
        : dataSet_(dataSet), index_(index), name_(name), type_(type), size_(size) {}

    const QString &FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Index() const { return index_; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    // Writing needs the dataset in edit or insert state.
    void setValue(const QVariant &value);
    void setAsString(const QString &value);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDateTime(const QDateTime &value);
    void Clear() { setValue(QVariant()); }

    int ProviderFlags = pfInUpdate | pfInWhere;
    bool Visible = true;
    bool ReadOnly = false;
    QString DisplayLabel;

private:
    DataSet *dataSet_;
    int index_;
    QString name_;
    FieldType type_;
    int size_;
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

class DataSet {
public:
    using Event = std::function<void(DataSet &)>;
    using Row = QVector<QVariant>;

    DataSet() = default;
    virtual ~DataSet() = default;
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    QString Name; // component name, shown in errors

    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }
    virtual void Open();
    virtual void Close();

    int FieldCount() const { return int(fields_.size()); }
    Field &Fields(int index) { return *fields_[index]; }
    Field &FieldByName(const QString &name);
    Field *FindField(const QString &name);
    QStringList FieldNames() const;

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecNo() const { return rows_.empty() ? 0 : cursor_ + 1; } // 1-based
    void setRecNo(int recNo);
    int RecordCount() const { return int(rows_.size()); }
    bool IsEmpty() const { return rows_.empty(); }
    // Moves to the first row whose fields (names separated by ";") equal the values; text is
    // compared as text, numbers as numbers.
    bool Locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive = false);
    // Value of a field in the row where the key fields equal the values (Null when none).
    QVariant Lookup(const QString &keyFields, const QVariantList &values, const QString &resultField);

    virtual void Append();
    virtual void Insert() { Append(); }
    virtual void Edit();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();
    void CheckBrowseMode(); // posts a pending edit

    Event BeforeOpen, AfterOpen, BeforeClose, AfterInsert, BeforeEdit, BeforePost, AfterPost, AfterCancel,
        BeforeDelete, AfterDelete, AfterScroll;

    // Renderers listen for changes: rows replaced, cursor moved, a value changed.
    using Observer = std::function<void()>;
    int addObserver(Observer observer);
    void removeObserver(int id);
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();

    // Direct row access for renderers and bulk readers.
    const Row &rowAt(int index) const { return rows_[index]; }
    const QVariant &valueAt(int row, int column) const { return rows_[row][column]; }
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);

protected:
    void setFields(const QVector<FieldDef> &defs);
    void setRows(std::vector<Row> rows);
    void scrolled();
    void notify();
    [[noreturn]] void fail(const QString &message) const;
    virtual void rowPosted(int index, bool inserted) { (void)index, (void)inserted; }
    virtual void rowDeleting(int index) { (void)index; }
    virtual void checkCanModify() const;

    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, int> fieldIndex_;
    std::vector<Row> rows_;
    int cursor_ = 0;
    bool eof_ = true, bof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    Row editBuffer_;
    int insertAt_ = -1;

private:
    std::vector<std::pair<int, Observer>> observers_;
    int nextObserver_ = 1;
    int controlsDisabled_ = 0;
    bool changedWhileDisabled_ = false;
};

} // namespace platform
