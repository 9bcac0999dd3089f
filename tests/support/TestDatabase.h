#pragma once
// One test body, every database: SQLite always, PostgreSQL too when COBRANCA_TEST_PG names a
// server (libpq keywords, e.g. "host=/tmp/pg dbname=postgres"). Each test gets a new, empty
// database of its own, with the ERP schema when asked.

#include "platform/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

std::vector<platform::DialectKind> testDialects();
bool dialectAvailable(platform::DialectKind kind);
std::string dialectName(const ::testing::TestParamInfo<platform::DialectKind> &info);

class TestDatabase {
public:
    TestDatabase(platform::DialectKind kind, bool withSchema);
    ~TestDatabase();
    platform::Connection &connection() { return *connection_; }
    // What the module's connection text names for this database (SERVER NAME and DRIVER NAME).
    QString connectionText(const QString &company = QStringLiteral("1")) const;
    // For the host's --db argument.
    QString dbArgument() const;
    QString folder() const { return dir_.path(); }

private:
    platform::DialectKind kind_;
    QTemporaryDir dir_;
    QString pgDatabase_;
    std::unique_ptr<platform::Connection> connection_;
};

// Base for database tests parameterised over the dialects.
class DatabaseTest : public ::testing::TestWithParam<platform::DialectKind> {
protected:
    void SetUp() override {
        if (!dialectAvailable(GetParam())) GTEST_SKIP() << "COBRANCA_TEST_PG names no PostgreSQL server";
        db = std::make_unique<TestDatabase>(GetParam(), withSchema());
    }
    void TearDown() override { db.reset(); }
    virtual bool withSchema() const { return true; }
    platform::Connection &connection() { return db->connection(); }
    std::unique_ptr<TestDatabase> db;
};

#define COBRANCA_DATABASE_TEST_SUITE(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Databases, Suite, ::testing::ValuesIn(testsupport::testDialects()),             \
                             testsupport::dialectName)

} // namespace testsupport
