#pragma once
// A dataset over one SQL statement with :NAME parameters. Open() reads the rows; ExecSQL() runs a
// statement that returns none. Every value reaches the database as a bound parameter; a name that
// appears twice is bound twice. The statement is prepared once and reused while its text stays.

#include "platform/Connection.h"
#include "platform/DataSet.h"

#include <QSqlQuery>
#include <optional>

namespace platform {

class Param {
public:
    explicit Param(const QString &name) : name_(name) {}
    const QString &Name() const { return name_; }
    QVariant Value;
    void setValue(const QVariant &v) { Value = v; }
    void setAsString(const QString &v) { Value = v; }
    void setAsFloat(double v) { Value = v; }
    void setAsInteger(qint64 v) { Value = v; }
    void setAsDateTime(const QDateTime &v) { Value = v.isValid() ? QVariant(v) : QVariant(); }
    void setAsDate(const QDate &v) { Value = v.isValid() ? QVariant(QDateTime(v, QTime(0, 0))) : QVariant(); }
    void setAsBlob(const QByteArray &v) { Value = v; }
    void Clear() { Value = QVariant(); }
    QString AsString() const;
    double AsFloat() const;

private:
    QString name_;
};

// The SQL with :NAME placeholders turned into positional ones, and the names in order.
struct ParsedSql {
    QString sql;
    QStringList names; // one entry per placeholder, in order, upper case
};
ParsedSql parseParameters(const QString &sql);

class Query : public DataSet {
public:
    explicit Query(Connection &connection, const QString &sql = QString());
    ~Query() override;

    Connection &connection() { return connection_; }
    void setSQL(const QString &sql);
    const QString &SQL() const { return sql_; }

    Param &ParamByName(const QString &name); // raises when the statement has no such parameter
    Param *FindParam(const QString &name);
    int ParamCount() const { return int(params_.size()); }
    Param &Params(int i) { return *params_[i]; }

    void Open() override;
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    // Re-reads the rows with the current parameter values.
    void Refresh();

protected:
    void checkCanModify() const override;

private:
    void prepare();
    void bindAndExec();
    QVariant toDatabase(const QVariant &value) const;

    Connection &connection_;
    QString sql_;
    ParsedSql parsed_;
    std::vector<std::unique_ptr<Param>> params_;
    std::vector<int> slots_; // for each placeholder, its parameter in params_
    std::optional<QSqlQuery> prepared_;
    int rowsAffected_ = 0;
};

} // namespace platform
