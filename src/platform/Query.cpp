#include "platform/Query.h"

#include "platform/Errors.h"
#include "platform/Values.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace platform {

ParsedSql parseParameters(const QString &sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') { // literal or quoted name: copied as it stands
            int j = i + 1;
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += (sql[j] == c) ? 2 : 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = sql.indexOf(u'\n', i);
            if (j < 0) j = n - 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') { // a cast, not a parameter
            out.sql += QStringLiteral("::");
            ++i;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            i = j - 1;
        } else {
            out.sql += c;
        }
    }
    return out;
}

QString Param::AsString() const {
    return VarToStr(Value);
}
double Param::AsFloat() const {
    return VarToFloat(Value);
}

Query::Query(Connection &connection, const QString &sql) : connection_(connection) {
    if (!sql.isEmpty()) setSQL(sql);
}

Query::~Query() = default;

void Query::setSQL(const QString &sql) {
    if (Active()) Close();
    sql_ = sql;
    parsed_ = parseParameters(sql);
    prepared_.reset();
    std::vector<std::unique_ptr<Param>> params;
    for (const QString &name : parsed_.names) {
        bool seen = false;
        for (const auto &p : params)
            seen = seen || p->Name() == name;
        if (seen) continue;
        auto param = std::make_unique<Param>(name);
        for (const auto &old : params_) // values survive a text change, as the screens expect
            if (old->Name() == name) param->Value = old->Value;
        params.push_back(std::move(param));
    }
    params_ = std::move(params);
    slots_.clear();
    for (const QString &name : parsed_.names)
        for (int i = 0; i < int(params_.size()); ++i)
            if (params_[i]->Name() == name) {
                slots_.push_back(i);
                break;
            }
}

Param *Query::FindParam(const QString &name) {
    const QString n = name.toUpper();
    for (auto &p : params_)
        if (p->Name() == n) return p.get();
    return nullptr;
}

Param &Query::ParamByName(const QString &name) {
    Param *p = FindParam(name);
    if (!p) fail(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

void Query::checkCanModify() const {
    fail(QStringLiteral("Cannot modify a read-only dataset"));
}

QVariant Query::toDatabase(const QVariant &value) const {
    if (VarIsNull(value)) return QVariant();
    // A byte-sized value is a number here (VarIsNumber); the drivers would bind it as a character.
    if (value.typeId() == QMetaType::Char || value.typeId() == QMetaType::SChar ||
        value.typeId() == QMetaType::UChar)
        return QVariant(value.toLongLong());
    if (connection_.kind() == DialectKind::SQLite) {
        // Dates as "yyyy-mm-dd hh:mm:ss" text, the one form the embedded database compares right.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (value.typeId() == QMetaType::Bool) return value.toBool() ? 1 : 0;
    } else if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    }
    return value;
}

void Query::prepare() {
    if (!connection_.isOpen()) fail(QStringLiteral("Conexão com o banco de dados não está aberta."));
    if (prepared_) return;
    prepared_.emplace(connection_.database());
    prepared_->setForwardOnly(true);
    prepared_->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!prepared_->prepare(parsed_.sql)) {
        const QString reason = databaseRefusal(prepared_->lastError());
        prepared_.reset();
        throw DatabaseError(reason);
    }
}

void Query::bindAndExec() {
    prepare();
    for (int i = 0; i < int(slots_.size()); ++i)
        prepared_->bindValue(i, toDatabase(params_[slots_[i]]->Value));
    if (!prepared_->exec()) {
        const QString reason = databaseRefusal(prepared_->lastError());
        // A connection that dropped cannot reuse its prepared statement.
        prepared_.reset();
        throw DatabaseError(reason);
    }
}

namespace {
FieldType fieldTypeOf(const QSqlQuery &q, int column, DialectKind kind) {
    if (kind == DialectKind::SQLite) {
        // The declared column type says what the stored text means (dates are text there).
        const QVariant handle = q.result()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
            sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
            if (stmt) {
                const char *decl = sqlite3_column_decltype(stmt, column);
                const QString d = decl ? QString::fromLatin1(decl).toUpper() : QString();
                if (d.startsWith(u"DATE") || d.startsWith(u"TIMESTAMP")) return FieldType::DateTime;
                if (d.startsWith(u"NUMERIC") || d.startsWith(u"REAL") || d.startsWith(u"DOUBLE"))
                    return FieldType::Float;
                if (d.contains(u"INT")) return FieldType::Integer;
                if (d.startsWith(u"BLOB")) return FieldType::Blob;
                if (!d.isEmpty()) return FieldType::String;
            }
        }
    }
    switch (q.record().field(column).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::Bool:
        return FieldType::Boolean;
    default:
        return FieldType::String;
    }
}
} // namespace

void Query::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    bindAndExec();
    QSqlQuery &q = *prepared_;
    const QSqlRecord record = q.record();
    QVector<FieldDef> defs;
    QVector<FieldType> types;
    std::vector<Row> rows;
    bool typed = false;
    const int columns = record.count();
    while (q.next()) {
        if (!typed) {
            for (int c = 0; c < columns; ++c)
                types << fieldTypeOf(q, c, connection_.kind());
            typed = true;
        }
        Row row(columns);
        for (int c = 0; c < columns; ++c) {
            QVariant v = q.value(c);
            if (types[c] == FieldType::DateTime && v.typeId() == QMetaType::QString &&
                !v.toString().isEmpty())
                v = VarToDateTime(v);
            else if (types[c] == FieldType::DateTime && v.typeId() == QMetaType::QDate)
                v = QDateTime(v.toDate(), QTime(0, 0));
            if (v.isNull()) v = QVariant();
            row[c] = std::move(v);
        }
        rows.push_back(std::move(row));
    }
    if (!typed)
        for (int c = 0; c < columns; ++c)
            types << fieldTypeOf(q, c, connection_.kind());
    for (int c = 0; c < columns; ++c)
        defs.push_back({record.fieldName(c).toUpper(), types[c], 0});
    q.finish();
    setFields(defs);
    setRows(std::move(rows));
    state_ = DataSetState::Browse;
    notify();
    if (AfterOpen) AfterOpen(*this);
    scrolled();
}

void Query::Refresh() {
    Close();
    Open();
}

void Query::ExecSQL() {
    if (Active()) Close();
    bindAndExec();
    rowsAffected_ = prepared_->numRowsAffected();
    prepared_->finish();
}

} // namespace platform
