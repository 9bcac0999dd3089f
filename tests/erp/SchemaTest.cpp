// The references and checks of the ERP tables: a receipt of a title that does not exist, a movement
// on no account, a line of no return, a log item of no log, a receipt of nothing or a flag that is
// neither 0 nor 1 is refused by the database itself, and the rows stay as they were.

#include "erp/Schema.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using testsupport::DatabaseTest;

// Exercises the ERP schema's own references and checks by running SQL directly on a test database.
// SetUp seeds one account (10), one title (20), one return (30) and one log (40) of that return.
// Each case can then point either at an existing parent or at a missing one (999 or 0).
// expectRefused runs a statement that must throw platform::Error and confirms that the table's row
// count did not change. One test tries rows the schema must reject; the other inserts valid
// children and checks that deleting their parents is refused or cascades to them.
class SchemaRules : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skipped database test has no connection to seed.
        if (IsSkipped()) return;
        for (const char *sql : {
                 "INSERT INTO ORBIS_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE) VALUES (10)",
                 "INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (20, 100)",
                 "INSERT INTO ORBIS_FIN.RETORNO (SEQUENCIAL_RETORNO) VALUES (30)",
                 "INSERT INTO ORBIS_FIN.LOG_RETORNO (ID_LOG_RETORNO, SEQUENCIAL_RETORNO) VALUES (40, 30)",
             })
            connection().execute(QString::fromLatin1(sql));
    }

    // The table name is appended to ORBIS_FIN. exactly as given.
    double count(const char *table) {
        platform::Query q(connection(),
                          QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.") + QLatin1String(table));
        q.Open();
        return q.Fields(0).AsFloat();
    }

    void expectRefused(const char *sql, const char *table) {
        // Counting before and after shows the refused statement left no partial change in that
        // table.
        const double before = count(table);
        EXPECT_THROW(connection().execute(QString::fromLatin1(sql)), platform::Error) << sql;
        EXPECT_EQ(count(table), before) << sql;
    }
};

TEST_P(SchemaRules, rowsThatCannotBeAreRefused) {
    // Each case names the table whose count must stay the same: missing parents (999, account 0),
    // zero or negative amounts, and flags outside 0 and 1.
    const struct {
        const char *table;
        const char *sql;
    } refused[] = {
        {"RECEBIMENTO_TITULO", "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                               "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO) VALUES (1, 999, 10)"},
        {"RECEBIMENTO_TITULO", "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                               "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO) VALUES (1, 20, 0)"},
        {"RECEBIMENTO_TITULO", "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, "
                               "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO) VALUES (1, 20, -2047.74)"},
        {"RECEBIMENTO_FATURA", "INSERT INTO ORBIS_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                               "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO) VALUES (1, 999, 10)"},
        {"RECEBIMENTO_FATURA", "INSERT INTO ORBIS_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                               "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO) VALUES (1, 20, 0)"},
        {"MOVIMENTO_BANCARIO", "INSERT INTO ORBIS_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                               "SEQUENCIAL_CONTA_CORRENTE, VALOR) VALUES (1, 0, 10)"},
        {"MOVIMENTO_BANCARIO", "INSERT INTO ORBIS_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                               "SEQUENCIAL_CONTA_CORRENTE, VALOR) VALUES (1, 10, 0)"},
        {"ARQUIVO_RETORNO", "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO) "
                            "VALUES (1, 999)"},
        {"ARQUIVO_RETORNO", "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, "
                            "PROCESSADO) VALUES (1, 30, 2)"},
        {"ARQUIVO_RETORNO", "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, "
                            "SELECIONA) VALUES (1, 30, -1)"},
        {"LOG_RETORNO_ITEM", "INSERT INTO ORBIS_FIN.LOG_RETORNO_ITEM (ID_LOG_RETORNO_ITEM, ID_LOG_RETORNO) "
                             "VALUES (1, 999)"},
        {"LOG_RETORNO_ERRO", "INSERT INTO ORBIS_FIN.LOG_RETORNO_ERRO (ID_LOG_RETORNO_ERRO, ID_LOG_RETORNO) "
                             "VALUES (1, 999)"},
    };
    // Every case reuses ID 1; each one must be refused, so ID 1 is still free for the next.
    for (const auto &c : refused)
        expectRefused(c.sql, c.table);
}

TEST_P(SchemaRules, rowsThatBelongAreKeptAndGoWithTheirParent) {
    // Valid children of every seed: a movement on account 10, a receipt of title 20 through that
    // movement, a line of return 30 with flags 1 and 0, and an item of log 40.
    for (const char *sql : {
             "INSERT INTO ORBIS_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
             "SEQUENCIAL_CONTA_CORRENTE, VALOR) VALUES (1, 10, 60)",
             "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
             "SEQUENCIAL_MOVIMENTO_BANCARIO, VALOR_BRUTO) VALUES (1, 20, 1, 60)",
             "INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (ID_ARQUIVO_RETORNO, SEQUENCIAL_RETORNO, PROCESSADO, "
             "SELECIONA, EXCLUIDO) VALUES (1, 30, 1, 0, NULL)",
             "INSERT INTO ORBIS_FIN.LOG_RETORNO_ITEM (ID_LOG_RETORNO_ITEM, ID_LOG_RETORNO, LIQUIDADO) "
             "VALUES (1, 40, 1)",
         })
        EXPECT_NO_THROW(connection().execute(QString::fromLatin1(sql))) << sql;

    // A title with receipts, or an account with movements, is not deleted from under them.
    expectRefused("DELETE FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 20",
                  "TITULO_RECEBER");
    // Both deletes must throw and leave their parent in place, because rows inserted above still
    // refer to it.
    expectRefused("DELETE FROM ORBIS_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 10",
                  "CONTA_CORRENTE");

    // A return's lines and a log's items are its own: they go with it.
    connection().execute(QStringLiteral("DELETE FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = 30"));
    // Deleting return 30 and log 40 succeeds and removes their child rows, so both child counts
    // drop to zero.
    connection().execute(QStringLiteral("DELETE FROM ORBIS_FIN.LOG_RETORNO WHERE ID_LOG_RETORNO = 40"));
    EXPECT_EQ(count("ARQUIVO_RETORNO"), 0);
    EXPECT_EQ(count("LOG_RETORNO_ITEM"), 0);
}

// Registers the TEST_P cases above through the shared suite macro.
COBRANCA_DATABASE_TEST_SUITE(SchemaRules);

} // namespace
