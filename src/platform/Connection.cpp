#include "platform/Connection.h"

#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <sqlite3.h>

namespace platform {

namespace {
QString driverReason(const QSqlError &e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.driverText().trimmed();
    return text;
}
} // namespace

// A lock another process held past the wait (SQLite's BUSY and LOCKED, PostgreSQL's
// lock_not_available): the statement did nothing, and says so in the operator's words.
bool databaseBusy(const QSqlError &e) {
    bool numeric = false;
    const int code = e.nativeErrorCode().toInt(&numeric);
    if (numeric) return (code & 0xff) == 5 || (code & 0xff) == 6;
    return e.nativeErrorCode() == u"55P03";
}

QString databaseRefusal(const QSqlError &e) {
    if (databaseBusy(e)) return kBancoOcupado;
    return QStringLiteral("O banco de dados recusou o comando: ") + driverReason(e);
}

namespace {
// A database that cannot be opened, in the module's words; a lock another process held past the
// wait is the busy database the operator knows, never the driver's English.
QString openFailure(const QSqlError &e) {
    if (databaseBusy(e)) return kBancoOcupado;
    return QStringLiteral("Falha ao abrir o banco de dados: ") + driverReason(e);
}
} // namespace

int busyTimeoutMs() {
    bool ok = false;
    const int ms = Settings::value(QStringLiteral("database/busy_timeout")).trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : 10000;
}

QString checkedIdentifier(const QString &name, bool allowQualified) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    static const QRegularExpression qualified(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    const QString n = name.trimmed();
    if (!(allowQualified ? qualified : plain).match(n).hasMatch())
        throw Error(QStringLiteral("Identificador inválido: \"%1\"").arg(name));
    return n;
}

namespace {
// Qt keeps connections in one registry per process; the module and its host may both hold one
// with the same name, so each gets a registry key of its own.
QString registryKey(const QString &name) {
    static std::atomic<int> counter{0};
    return name + QStringLiteral("#") + QString::number(++counter) + QStringLiteral("@") +
           QString::number(reinterpret_cast<quintptr>(&counter), 16);
}
} // namespace

namespace {
// MAIUSCULAS(x) and MINUSCULAS(x): SQLite's UPPER and LOWER fold ASCII letters only, so an
// accented word never met its column. Same folding as the module applies to the typed word,
// whatever the locale (deterministic); Null stays Null, a number folds as its text, a blob is
// left as it is.
template <bool upper> void foldCase(sqlite3_context *context, int, sqlite3_value **argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_BLOB:
        sqlite3_result_value(context, argv[0]);
        return;
    default:
        break;
    }
    try {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const QString value = QString::fromUtf8(text, sqlite3_value_bytes(argv[0]));
        const QByteArray folded = (upper ? value.toUpper() : value.toLower()).toUtf8();
        sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
    } catch (...) { // nothing may cross back into SQLite
        sqlite3_result_error_nomem(context);
    }
}

void registerFunctions(QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    sqlite3 *sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(handle.constData())
                          : nullptr;
    if (!sqlite)
        throw DatabaseError(QStringLiteral("Falha ao abrir o banco de dados: conexão SQLite inacessível."));
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const struct {
        const char *name;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {{"MAIUSCULAS", foldCase<true>}, {"MINUSCULAS", foldCase<false>}};
    for (const auto &f : functions)
        if (sqlite3_create_function_v2(sqlite, f.name, 1, flags, nullptr, f.function, nullptr, nullptr,
                                       nullptr) != SQLITE_OK)
            throw DatabaseError(QStringLiteral("Falha ao abrir o banco de dados: ") +
                                QString::fromUtf8(sqlite3_errmsg(sqlite)));
}
} // namespace

Connection::Connection(const QString &name) : name_(name), key_(registryKey(name)) {}

Connection::~Connection() {
    close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(key_)) QSqlDatabase::removeDatabase(key_);
}

const QStringList &Connection::schemas() {
    static const QStringList list{QStringLiteral("ORBIS"), QStringLiteral("ORBIS_FIN"),
                                  QStringLiteral("ORBIS_FIS"), QStringLiteral("ORBIS_VEN"),
                                  QStringLiteral("ORBIS_MAT")};
    return list;
}

const Dialect &Connection::dialect() const {
    return dialectFor(params_.driver);
}

bool Connection::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

void Connection::open() {
    close();
    columnCache_.clear();
    if (params_.driver == DialectKind::SQLite)
        openSqlite();
    else
        openPostgres();
    try {
        if (afterConnect) afterConnect(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openSqlite() {
    const QString folder = params_.server.trimmed();
    if (folder.isEmpty()) throw DatabaseError(QStringLiteral("Pasta do banco de dados não informada."));
    QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        throw DatabaseError(QStringLiteral("Pasta do banco de dados não existe: %1").arg(folder));
    if (!params_.create && !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("ORBIS_FIN.db"))))
        throw DatabaseError(QStringLiteral("A pasta %1 não contém um banco de dados do ERP.").arg(folder));
    // The embedded database writes its journal beside the files: a folder it cannot write to
    // would fail at the first change, far from the cause.
    if (!info.isWritable())
        throw DatabaseError(
            QStringLiteral("Pasta do banco de dados sem permissão de escrita: %1").arg(folder));

    if (QSqlDatabase::contains(key_)) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(key_);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), key_);
    // The main file holds nothing of the ERP; the schemas are attached to it.
    db_.setDatabaseName(QDir(folder).filePath(QStringLiteral("SESSAO.db")));
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    if (!db_.open()) throw DatabaseError(openFailure(db_.lastError()));
    try {
        registerFunctions(db_);
    } catch (...) {
        close();
        throw;
    }
    for (const QString &schema : schemas()) {
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS ") + schema);
        q.addBindValue(QDir(folder).filePath(schema + QStringLiteral(".db")));
        if (!q.exec()) {
            const QString reason = openFailure(q.lastError());
            close();
            throw DatabaseError(reason);
        }
    }
    execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A return processed in one transaction changes many pages of the financial schema; a page
    // cache that holds them keeps SQLite from spilling them to its journal half way through.
    for (const QString &schema : schemas())
        execute(QStringLiteral("PRAGMA %1.cache_size = -32768").arg(schema));
    execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS SESSAO_ORBIS (EMPRESA NUMERIC, USUARIO TEXT)"));
    execute(QStringLiteral("DELETE FROM temp.SESSAO_ORBIS"));
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("INSERT INTO temp.SESSAO_ORBIS (EMPRESA, USUARIO) VALUES (0, ?)"));
    q.addBindValue(params_.user.trimmed().isEmpty() ? QStringLiteral("ORBIS")
                                                    : params_.user.trimmed().toUpper());
    if (!q.exec()) throw DatabaseError(databaseRefusal(q.lastError()));
}

void Connection::openPostgres() {
    if (QSqlDatabase::contains(key_)) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(key_);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), key_);
    if (!db_.isValid()) throw DatabaseError(QStringLiteral("Driver PostgreSQL não disponível."));
    // libpq reads the keywords itself; user and password go beside them, never into a log.
    QString options = params_.server.trimmed();
    if (!params_.user.isEmpty()) db_.setUserName(params_.user);
    if (!params_.password.isEmpty()) db_.setPassword(params_.password);
    db_.setConnectOptions(options + QStringLiteral(" connect_timeout=10"));
    if (!db_.open()) {
        const QString reason = driverReason(db_.lastError());
        close();
        throw DatabaseError(QStringLiteral("Falha ao conectar ao PostgreSQL: ") + reason);
    }
    execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    // A row another session keeps locked is waited for a bounded time, as SQLite's busy wait.
    execute(QStringLiteral("SET lock_timeout = %1").arg(busyTimeoutMs()));
}

void Connection::close() {
    if (db_.isValid() && db_.isOpen()) {
        if (inTransaction_) db_.rollback();
        db_.close();
    }
    inTransaction_ = false;
}

void Connection::execute(const QString &sql) {
    if (!isOpen()) throw DatabaseError(QStringLiteral("Conexão com o banco de dados não está aberta."));
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw DatabaseError(databaseRefusal(q.lastError()));
}

void Connection::startTransaction() {
    if (inTransaction_) throw DatabaseError(QStringLiteral("Já existe uma transação em andamento."));
    execute(kind() == DialectKind::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                          : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    if (isOpen()) {
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK")); // a dropped connection has rolled back already
    }
}

namespace {
// A counter that could not move because another process holds the database is not a missing one.
QString sequenceFailure(const QSqlQuery &q, const QString &sequence) {
    if (databaseBusy(q.lastError())) return kBancoOcupado;
    return QStringLiteral("Sequence %1 não existe!").arg(sequence);
}
} // namespace

double Connection::nextValue(const QString &sequence) {
    const QString qualified = checkedIdentifier(sequence);
    const int dot = qualified.indexOf(u'.');
    const QString schema = dot < 0 ? QStringLiteral("ORBIS_FIN") : qualified.left(dot).toUpper();
    const QString name = (dot < 0 ? qualified : qualified.mid(dot + 1)).toUpper();
    QSqlQuery q(db_);
    if (!q.exec(dialect().nextValueStatement(schema, name)) || !q.next())
        throw DatabaseError(sequenceFailure(q, qualified));
    return q.value(0).toDouble();
}

QVector<double> Connection::nextValues(const QString &sequence, int count) {
    const QString qualified = checkedIdentifier(sequence);
    const int dot = qualified.indexOf(u'.');
    const QString schema = dot < 0 ? QStringLiteral("ORBIS_FIN") : qualified.left(dot).toUpper();
    const QString name = (dot < 0 ? qualified : qualified.mid(dot + 1)).toUpper();
    QVector<double> values;
    if (count <= 0) return values;
    values.reserve(count);
    QSqlQuery q(db_);
    if (kind() == DialectKind::SQLite) {
        // One writer at a time: the block is the range the counter moved over.
        const QString sql = QStringLiteral("UPDATE %1.SEQUENCIAS SET VALOR = VALOR + %3 WHERE NOME = '%2' "
                                           "RETURNING VALOR")
                                .arg(schema, name)
                                .arg(count);
        if (!q.exec(sql) || !q.next()) throw DatabaseError(sequenceFailure(q, qualified));
        const double last = q.value(0).toDouble();
        q.finish();
        for (int i = count - 1; i >= 0; --i)
            values << last - i;
    } else {
        const QString sql = QStringLiteral("SELECT nextval('%1.%2') FROM generate_series(1, %3)")
                                .arg(schema.toLower(), name.toLower())
                                .arg(count);
        if (!q.exec(sql)) throw DatabaseError(sequenceFailure(q, qualified));
        while (q.next())
            values << q.value(0).toDouble();
        if (values.size() != count)
            throw DatabaseError(QStringLiteral("Sequence %1 não existe!").arg(qualified));
    }
    return values;
}

QStringList Connection::tableColumns(const QString &qualifiedTable) {
    const QString key = checkedIdentifier(qualifiedTable).toUpper();
    auto it = columnCache_.constFind(key);
    if (it != columnCache_.constEnd()) return *it;
    const int dot = key.indexOf(u'.');
    const QString schema = dot < 0 ? QString() : key.left(dot);
    const QString table = key.mid(dot + 1);
    QStringList columns;
    QSqlQuery q(db_);
    if (kind() == DialectKind::SQLite) {
        q.exec(QStringLiteral("PRAGMA %1table_info(%2)")
                   .arg(schema.isEmpty() ? QString() : schema + u'.', table));
        while (q.next())
            columns << q.value(1).toString().toUpper();
    } else {
        q.prepare(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = ? "
                                 "AND table_name = ? ORDER BY ordinal_position"));
        q.addBindValue(schema.isEmpty() ? QStringLiteral("public") : schema.toLower());
        q.addBindValue(table.toLower());
        q.exec();
        while (q.next())
            columns << q.value(0).toString().toUpper();
    }
    if (!columns.isEmpty()) columnCache_.insert(key, columns);
    return columns;
}

Transaction::Transaction(Connection &connection) : connection_(connection) {
    connection_.startTransaction();
}

Transaction::~Transaction() {
    if (!done_) connection_.rollback();
}

void Transaction::commit() {
    done_ = true;
    connection_.commit();
}

Savepoint::Savepoint(Connection &connection, const QString &name)
    : connection_(connection), name_(checkedIdentifier(name, false)) {
    connection_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint() {
    if (done_) return;
    try {
        rollback();
    } catch (...) { // a connection that is gone has undone everything already
    }
}

void Savepoint::release() {
    if (done_) return;
    done_ = true;
    connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback() {
    if (done_) return;
    done_ = true;
    connection_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    connection_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

double KeyBlock::next() {
    if (used_ >= values_.size()) {
        values_ = connection_.nextValues(sequence_, blockSize_);
        used_ = 0;
    }
    return values_[used_++];
}

} // namespace platform
