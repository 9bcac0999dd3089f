#include "support/TestDatabase.h"

#include "erp/Schema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace testsupport {

using platform::DialectKind;

namespace {
QString pgServer() {
    return QString::fromLocal8Bit(qgetenv("COBRANCA_TEST_PG"));
}
std::atomic<int> counter{0};

void pgAdmin(const QString &sql) {
    const QString name = QStringLiteral("test-admin-%1").arg(counter++);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setConnectOptions(pgServer());
        if (!admin.open()) throw std::runtime_error("PostgreSQL de teste inacessível");
        QSqlQuery q(admin);
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

// Both always: the test list stays the same whatever the environment (ctest keeps it between
// runs), and the PostgreSQL cases skip when no server is named.
std::vector<DialectKind> testDialects() {
    return {DialectKind::SQLite, DialectKind::PostgreSQL};
}

bool dialectAvailable(DialectKind kind) {
    return kind == DialectKind::SQLite || !pgServer().isEmpty();
}

std::string dialectName(const ::testing::TestParamInfo<DialectKind> &info) {
    return info.param == DialectKind::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(DialectKind kind, bool withSchema) : kind_(kind) {
    platform::ConnectionParams params;
    params.driver = kind;
    if (kind == DialectKind::SQLite) {
        params.server = dir_.path();
        params.create = true;
    } else {
        pgDatabase_ =
            QStringLiteral("cobranca_teste_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter++);
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_);
        pgAdmin(QStringLiteral("CREATE DATABASE ") + pgDatabase_);
        params.server = pgServer() + QStringLiteral(" dbname=") + pgDatabase_;
    }
    connection_ = std::make_unique<platform::Connection>(QStringLiteral("test-%1").arg(counter++));
    connection_->setParams(params);
    connection_->open();
    if (withSchema) erp::createSchema(*connection_);
}

TestDatabase::~TestDatabase() {
    connection_.reset();
    if (!pgDatabase_.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ +
                    QStringLiteral(" WITH (FORCE)"));
        } catch (...) {
        }
    }
}

QString TestDatabase::connectionText(const QString &company) const {
    if (kind_ == DialectKind::SQLite)
        return QStringLiteral("DRIVER NAME=SQLite\r\nSERVER NAME=%1\r\nUSER NAME=ORBIS\r\nDEFAULT COMPANY=%2")
            .arg(dir_.path(), company);
    return QStringLiteral("DRIVER NAME=PG\r\nSERVER NAME=%1 dbname=%2\r\nDEFAULT COMPANY=%3")
        .arg(pgServer(), pgDatabase_, company);
}

QString TestDatabase::dbArgument() const {
    if (kind_ == DialectKind::SQLite) return dir_.path();
    return QStringLiteral("pg:") + pgServer() + QStringLiteral(" dbname=") + pgDatabase_;
}

} // namespace testsupport
