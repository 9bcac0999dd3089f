#pragma once
// One database connection (the ERP's main connection), its dialect, and transactions.
// SQLite: a folder holding one database file per ERP schema (ORBIS.db, ORBIS_FIN.db, ...), each
// attached under its schema's name, so statements keep their schema-qualified names. Every SQLite
// connection carries MAIUSCULAS(x) and MINUSCULAS(x), which fold the letters of every alphabet
// (the built-in UPPER and LOWER fold ASCII only).
// PostgreSQL: real schemas, reached with libpq keywords ("host=/tmp/s dbname=erp").

#include "platform/Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace platform {

// What the driver said about a failed statement, inside the module's own words: the driver's text
// never reaches a person alone.
QString databaseRefusal(const QSqlError &error);
// Another process held the database past the configured wait ("database/busy_timeout").
bool databaseBusy(const QSqlError &error);
inline const QString kBancoOcupado = QStringLiteral(
    "O banco de dados recusou o comando: banco de dados ocupado por outro processo. Tente novamente.");

struct ConnectionParams {
    DialectKind driver = DialectKind::SQLite;
    QString server;      // SQLite: the database folder; PostgreSQL: libpq keywords
    QString user;        // PostgreSQL user (added to the keywords when given)
    QString password;    // that user's password: never logged or shown
    bool create = false; // SQLite: create missing schema files (only when making a new database)
};

class Transaction;

class Connection {
public:
    explicit Connection(const QString &name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The ERP schemas, in the order they are attached.
    static const QStringList &schemas();

    void setParams(const ConnectionParams &params) { params_ = params; }
    const ConnectionParams &params() const { return params_; }
    // Extra parameters carried with the connection ("DEFAULT COMPANY").
    void setExtraParam(const QString &name, const QString &value) { extra_[name.toUpper()] = value; }
    QString extraParam(const QString &name) const { return extra_.value(name.toUpper()); }

    // Steps run every time the connection opens; an error in one ends the open with it.
    std::function<void(Connection &)> afterConnect;

    void open(); // raises DatabaseError with the driver's reason
    void close();
    bool isOpen() const;

    QSqlDatabase &database() { return db_; }
    const Dialect &dialect() const;
    DialectKind kind() const { return params_.driver; }
    const QString &name() const { return name_; }

    // Runs a statement without parameters or rows (session settings, DDL).
    void execute(const QString &sql);

    // Transactions with read-committed isolation (SQLite serialises writers, which is stricter),
    // opened and ended only through a Transaction guard.
    bool inTransaction() const { return inTransaction_; }

    // Next value of a sequence given as "SCHEMA.SQ_NAME".
    double nextValue(const QString &sequence);
    // The next `count` values of a sequence, drawn in one statement.
    QVector<double> nextValues(const QString &sequence, int count);

    // Column names of a table given as "SCHEMA.TABLE", upper case; empty when it does not exist.
    QStringList tableColumns(const QString &qualifiedTable);
    bool tableExists(const QString &qualifiedTable) { return !tableColumns(qualifiedTable).isEmpty(); }

private:
    friend class Transaction;
    void startTransaction();
    void commit();
    void rollback();
    void openSqlite();
    void openPostgres();

    QString name_;
    QString key_; // in Qt's registry of connections
    ConnectionParams params_;
    QHash<QString, QString> extra_;
    QSqlDatabase db_;
    std::unique_ptr<Dialect> dialect_;
    bool inTransaction_ = false;
    QHash<QString, QStringList> columnCache_;
};

// Rolls back on leaving the scope unless committed: an exception can never leave a
// transaction open.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &connection_;
    bool done_ = false;
};

// A savepoint inside the open transaction: rolled back to on leaving the scope unless released, so
// one failing step (a line of a file) is undone alone and the transaction goes on.
class Savepoint {
public:
    Savepoint(Connection &connection, const QString &name);
    ~Savepoint();
    void release();
    void rollback(); // undoes what was done since the savepoint, and ends it
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

private:
    Connection &connection_;
    QString name_;
    bool done_ = false;
};

// Keys of one sequence drawn in blocks: a run that inserts thousands of rows asks the database
// once per block, not once per row. Values not used are lost, as a sequence's are.
class KeyBlock {
public:
    KeyBlock(Connection &connection, const QString &sequence, int blockSize = 256)
        : connection_(connection), sequence_(sequence), blockSize_(blockSize) {}
    double next();

private:
    Connection &connection_;
    QString sequence_;
    int blockSize_;
    QVector<double> values_;
    int used_ = 0;
};

// Plain identifiers only ("ORBIS_FIN.TITULO_RECEBER", "VALOR"): for names a caller hands over
// that must become part of a statement. Anything else raises Error.
QString checkedIdentifier(const QString &name, bool allowQualified = true);

} // namespace platform
