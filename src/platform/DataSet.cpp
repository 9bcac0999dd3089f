#include "platform/DataSet.h"

#include "platform/Errors.h"
#include "platform/Values.h"

#include <cmath>

namespace platform {

// ---- Field -------------------------------------------------------------------------------------

QVariant Field::Value() const {
    return dataSet_->currentValue(index_);
}
bool Field::IsNull() const {
    return VarIsNull(Value());
}

QString Field::AsString() const {
    const QVariant v = Value();
    if (type_ == FieldType::DateTime && !VarIsNull(v)) return DateTimeToStr(VarToDateTime(v));
    return VarToStr(v);
}

double Field::AsFloat() const {
    return VarToFloat(Value());
}
qint64 Field::AsInteger() const {
    return VarToInt(Value());
}
QDateTime Field::AsDateTime() const {
    return VarToDateTime(Value());
}
QByteArray Field::AsBytes() const {
    const QVariant v = Value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

bool Field::AsBoolean() const {
    const QVariant v = Value();
    if (VarIsNull(v)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == u"TRUE" || t == u"S" || t == u"1" || t == u"T";
    }
    return v.toDouble() != 0;
}

void Field::setValue(const QVariant &value) {
    QVariant v = value;
    if (!VarIsNull(v)) {
        switch (type_) {
        case FieldType::Float:
            if (v.typeId() == QMetaType::QString) v = StrToFloat(v.toString());
            break;
        case FieldType::Integer:
            if (v.typeId() == QMetaType::QString) v = StrToInt(v.toString());
            break;
        case FieldType::DateTime:
            if (v.typeId() != QMetaType::QDateTime) v = VarToDateTime(v);
            break;
        default:
            break;
        }
    }
    dataSet_->setCurrentValue(index_, v);
}

void Field::setAsString(const QString &value) {
    if (value.isEmpty() && type_ != FieldType::String) return setValue(QVariant());
    setValue(value);
}
void Field::setAsFloat(double value) {
    setValue(value);
}
void Field::setAsInteger(qint64 value) {
    setValue(value);
}
void Field::setAsDateTime(const QDateTime &value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

// ---- DataSet -----------------------------------------------------------------------------------

void DataSet::fail(const QString &message) const {
    throw Error(Name.isEmpty() ? message : Name + QStringLiteral(": ") + message);
}

void DataSet::setFields(const QVector<FieldDef> &defs) {
    fields_.clear();
    fieldIndex_.clear();
    for (int i = 0; i < defs.size(); ++i) {
        fields_.push_back(std::make_unique<Field>(this, i, defs[i].name, defs[i].type, defs[i].size));
        fieldIndex_.insert(defs[i].name.toUpper(), i);
    }
}

void DataSet::setRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
}

Field *DataSet::FindField(const QString &name) {
    auto it = fieldIndex_.constFind(name.toUpper());
    return it == fieldIndex_.constEnd() ? nullptr : fields_[*it].get();
}

Field &DataSet::FieldByName(const QString &name) {
    Field *f = FindField(name);
    // In the operator's words, with the dataset that lacks the column when it has a name (a host's
    // remittance context names each of its datasets).
    if (!f)
        throw Error(
            Name.isEmpty()
                ? QStringLiteral("Campo \"%1\" não encontrado.").arg(name)
                : QStringLiteral("Campo \"%1\" não encontrado no conjunto de dados \"%2\".").arg(name, Name));
    return *f;
}

QStringList DataSet::FieldNames() const {
    QStringList names;
    for (const auto &f : fields_)
        names << f->FieldName();
    return names;
}

void DataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    state_ = DataSetState::Browse;
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    notify();
    if (AfterOpen) AfterOpen(*this);
    scrolled();
}

void DataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    state_ = DataSetState::Inactive;
    rows_.clear();
    editBuffer_.clear();
    cursor_ = 0;
    eof_ = bof_ = true;
    notify();
}

QVariant DataSet::currentValue(int column) const {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return editBuffer_.value(column);
    if (rows_.empty() || cursor_ < 0 || cursor_ >= int(rows_.size())) return QVariant();
    return rows_[cursor_][column];
}

void DataSet::setCurrentValue(int column, const QVariant &value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    editBuffer_[column] = value;
    notify();
}

void DataSet::checkCanModify() const {
    if (!Active()) fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::CheckBrowseMode() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

void DataSet::First() {
    CheckBrowseMode();
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    scrolled();
}

void DataSet::Next() {
    CheckBrowseMode();
    if (cursor_ + 1 < int(rows_.size())) {
        ++cursor_;
        bof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void DataSet::Prior() {
    CheckBrowseMode();
    if (cursor_ > 0) {
        --cursor_;
        eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void DataSet::Last() {
    CheckBrowseMode();
    cursor_ = rows_.empty() ? 0 : int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    scrolled();
}

void DataSet::setRecNo(int recNo) {
    CheckBrowseMode();
    if (recNo < 1 || recNo > int(rows_.size())) return;
    cursor_ = recNo - 1;
    eof_ = bof_ = false;
    scrolled();
}

static bool sameValue(const QVariant &a, const QVariant &b, bool caseInsensitive) {
    const bool an = VarIsNull(a), bn = VarIsNull(b);
    if (an || bn) return an && bn;
    if (VarIsNumber(a) || VarIsNumber(b)) {
        const double x = VarIsNumber(a) ? a.toDouble() : StrToFloatDef(a.toString(), NAN);
        const double y = VarIsNumber(b) ? b.toDouble() : StrToFloatDef(b.toString(), NAN);
        return x == y;
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime ||
        a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return VarToDateTime(a) == VarToDateTime(b);
    return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool DataSet::Locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive) {
    CheckBrowseMode();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size()) fail(QStringLiteral("Locate: number of fields and values differ"));
    QVector<int> cols;
    for (const QString &n : names)
        cols << FieldByName(n.trimmed()).Index();
    for (int r = 0; r < int(rows_.size()); ++r) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i)
            match = sameValue(rows_[r][cols[i]], values[i], caseInsensitive);
        if (match) {
            cursor_ = r;
            eof_ = bof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

QVariant DataSet::Lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) {
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    QVector<int> cols;
    for (const QString &n : names)
        cols << FieldByName(n.trimmed()).Index();
    const int result = FieldByName(resultField).Index();
    for (const Row &row : rows_) {
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i)
            match = sameValue(row[cols[i]], values.value(i), false);
        if (match) return row[result];
    }
    return QVariant();
}

void DataSet::Append() {
    checkCanModify();
    CheckBrowseMode();
    editBuffer_ = Row(FieldCount());
    rows_.push_back(editBuffer_);
    insertAt_ = int(rows_.size()) - 1;
    cursor_ = insertAt_;
    eof_ = bof_ = false;
    state_ = DataSetState::Insert;
    notify();
    if (AfterInsert) AfterInsert(*this);
}

void DataSet::Edit() {
    checkCanModify();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (rows_.empty()) return Append();
    if (BeforeEdit) BeforeEdit(*this);
    editBuffer_ = rows_[cursor_];
    state_ = DataSetState::Edit;
    notify();
}

void DataSet::Post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforePost) BeforePost(*this);
    const bool inserted = state_ == DataSetState::Insert;
    rows_[cursor_] = editBuffer_;
    state_ = DataSetState::Browse;
    editBuffer_.clear();
    rowPosted(cursor_, inserted);
    notify();
    if (AfterPost) AfterPost(*this);
}

void DataSet::Cancel() {
    if (state_ == DataSetState::Insert) {
        rows_.erase(rows_.begin() + cursor_);
        if (cursor_ >= int(rows_.size())) cursor_ = int(rows_.size()) - 1;
        if (cursor_ < 0) cursor_ = 0;
        eof_ = rows_.empty();
    }
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        state_ = DataSetState::Browse;
        editBuffer_.clear();
        notify();
        if (AfterCancel) AfterCancel(*this);
    }
}

void DataSet::Delete() {
    checkCanModify();
    if (state_ == DataSetState::Insert) return Cancel();
    if (state_ == DataSetState::Edit) Cancel();
    if (rows_.empty()) fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (BeforeDelete) BeforeDelete(*this);
    rowDeleting(cursor_);
    rows_.erase(rows_.begin() + cursor_);
    if (cursor_ >= int(rows_.size())) cursor_ = int(rows_.size()) - 1;
    if (cursor_ < 0) cursor_ = 0;
    eof_ = rows_.empty();
    notify();
    if (AfterDelete) AfterDelete(*this);
    scrolled();
}

void DataSet::scrolled() {
    notify();
    if (AfterScroll && !rows_.empty()) AfterScroll(*this);
}

int DataSet::addObserver(Observer observer) {
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void DataSet::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto &o) { return o.first == id; });
}

void DataSet::EnableControls() {
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        notify();
    }
}

void DataSet::notify() {
    if (controlsDisabled_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    for (auto &o : observers_)
        o.second();
}

} // namespace platform
