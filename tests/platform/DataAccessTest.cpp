// Queries, client datasets and transactions on every database the module runs on.

#include "platform/ClientDataSet.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "support/TestDatabase.h"

using namespace platform;

TEST(ParameterParsing, namesBecomePlaceholdersOutsideLiteralsCommentsAndCasts) {
    const struct {
        const char *sql;
        const char *parsed;
        QStringList names;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :a AND B = :B2", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "B2"}},
        {"SELECT ':x', \":y\" FROM T WHERE A = :x", "SELECT ':x', \":y\" FROM T WHERE A = ?", {"X"}},
        {"SELECT A::text FROM T -- :no\nWHERE B = :1 /* :nope */",
         "SELECT A::text FROM T -- :no\nWHERE B = ? /* :nope */",
         {"1"}},
        {"SELECT 'it''s :q' WHERE X = :p OR Y = :p", "SELECT 'it''s :q' WHERE X = ? OR Y = ?", {"P", "P"}},
    };
    for (const auto &c : cases) {
        const ParsedSql p = parseParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.parsed));
        EXPECT_EQ(p.names, c.names);
    }
}

class DataAccess : public testsupport::DatabaseTest {
protected:
    void insertBank(double code, const QString &name) {
        Query q(connection(),
                QStringLiteral("INSERT INTO ORBIS_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:c, :n)"));
        q.ParamByName(QStringLiteral("c")).setAsFloat(code);
        q.ParamByName(QStringLiteral("n")).setAsString(name);
        q.ExecSQL();
    }
    void insertAgency(double key, double bank, double agency) {
        Query q(connection(),
                QStringLiteral(
                    "INSERT INTO ORBIS_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
                    "VALUES (:k, :b, :a, 'Centro')"));
        q.ParamByName(QStringLiteral("k")).setAsFloat(key);
        q.ParamByName(QStringLiteral("b")).setAsFloat(bank);
        q.ParamByName(QStringLiteral("a")).setAsFloat(agency);
        q.ExecSQL();
    }
};
COBRANCA_DATABASE_TEST_SUITE(DataAccess);

TEST_P(DataAccess, valuesTravelBoundAndComeBackWithTheirTypes) {
    Query ins(connection(),
              QStringLiteral(
                  "INSERT INTO ORBIS.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (:k, :n, :d, :c)"));
    const QString tricky = QStringLiteral("O'Brien; DROP TABLE X -- São");
    ins.ParamByName(QStringLiteral("k")).setAsInteger(7);
    ins.ParamByName(QStringLiteral("n")).setAsFloat(1234.56);
    ins.ParamByName(QStringLiteral("d")).setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5)));
    ins.ParamByName(QStringLiteral("c")).setAsString(tricky);
    ins.ExecSQL();
    ins.ParamByName(QStringLiteral("n")).Clear(); // the prepared statement is reused with new values
    ins.ParamByName(QStringLiteral("d")).setAsDate(QDate(2026, 1, 2));
    ins.ParamByName(QStringLiteral("c")).Clear();
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);

    Query q(connection(),
            QStringLiteral(
                "SELECT NUMERO, DATA, CARACTER FROM ORBIS.CLAUSULA_IN WHERE CHAVE = :k ORDER BY DATA DESC"));
    q.ParamByName(QStringLiteral("K")).setAsInteger(7);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("numero")).AsFloat(), 1234.56);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).AsDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5)));
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("15/12/2026 10:30:05"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CARACTER")).AsString(), tricky);
    q.Next();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("NUMERO")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).AsString(), QStringLiteral("02/01/2026"));
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName(QStringLiteral("NO_SUCH")), Error);
    EXPECT_THROW(q.ParamByName(QStringLiteral("nope")), Error);
}

TEST_P(DataAccess, textPatternsMatchTheWordAsTypedAndCaseFoldsEveryAlphabet) {
    const Dialect &dialect = connection().dialect();
    const struct {
        const char *word;
        bool openStart, openEnd;
        const char *text;
        bool match;
    } cases[] = {
        {"ab", false, true, "abc", true},  {"ab", false, true, "Abc", false},
        {"bc", true, false, "abc", true},  {"ab", true, false, "abc", false},
        {"ab", false, false, "ab", true},  {"ab", false, false, "abc", false},
        {"ção", true, true, "ação", true}, {"ção", true, true, "AÇÃO", false},
        {"%", true, true, "100%", true},   {"%", true, true, "100", false},
        {"_", true, true, "a_b", true},    {"_", true, true, "ab", false},
        {"*", true, true, "a*b", true},    {"*", true, true, "ab", false},
        {"?", true, true, "a?", true},     {"?", true, true, "a", false},
        {"[a]", true, true, "x[a]", true}, {"[a]", true, true, "a", false},
        {"\\", true, true, "a\\b", true},  {"\\", true, true, "ab", false},
    };
    for (const auto &c : cases) {
        const TextPattern p =
            dialect.textPattern(QString::fromUtf8(c.word), c.openStart, c.openEnd, QStringLiteral("P"));
        Query q(connection(), QStringLiteral("SELECT CASE WHEN CAST(:T AS VARCHAR(100)) %1 THEN 1 ELSE 0 END")
                                  .arg(p.condition));
        q.ParamByName(QStringLiteral("T")).setAsString(QString::fromUtf8(c.text));
        q.ParamByName(QStringLiteral("P")).setAsString(p.value);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger() == 1, c.match) << c.word << " in " << c.text;
    }

    const auto folded = [&] {
        Query q(connection(), QStringLiteral("SELECT %1, %2, %3")
                                  .arg(dialect.upperText(QStringLiteral("CAST(:T AS VARCHAR(100))")),
                                       dialect.lowerText(QStringLiteral("CAST(:T AS VARCHAR(100))")),
                                       dialect.upperText(QStringLiteral("CAST(NULL AS VARCHAR(100))"))));
        q.ParamByName(QStringLiteral("T")).setAsString(QStringLiteral("Associação Éé"));
        q.Open();
        return QStringList{q.Fields(0).AsString(), q.Fields(1).AsString(),
                           q.Fields(2).IsNull() ? "null" : "?"};
    };
    const QStringList expected{QStringLiteral("ASSOCIAÇÃO ÉÉ"), QStringLiteral("associação éé"), "null"};
    EXPECT_EQ(folded(), expected);
    connection().close(); // the folding comes back with every connection
    connection().open();
    EXPECT_EQ(folded(), expected);

    if (GetParam() == DialectKind::SQLite) { // what else may reach the registered functions
        Query q(connection(), QStringLiteral("SELECT MAIUSCULAS(12.5), typeof(MINUSCULAS(x'41')), "
                                             "MINUSCULAS(x'41') = x'41'"));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("12.5"));
        EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("blob"));
        EXPECT_EQ(q.Fields(2).AsInteger(), 1);
    }
}

TEST_P(DataAccess, aRefusedStatementRaisesTheDatabaseReason) {
    Query q(connection(), QStringLiteral("SELECT NO_COLUMN FROM ORBIS_FIN.BANCO"));
    EXPECT_THROW(q.Open(), DatabaseError);
    EXPECT_THROW(connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_NO_SUCH")), DatabaseError);
    const double a = connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO"));
    EXPECT_EQ(connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO")), a + 1);
}

TEST_P(DataAccess, transactionGuardRollsBackUnlessCommitted) {
    try {
        Transaction t(connection());
        insertBank(1, QStringLiteral("BANCO DO BRASIL"));
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(connection().inTransaction());
    {
        Transaction t(connection());
        insertBank(237, QStringLiteral("BRADESCO"));
        t.commit();
    }
    Query q(connection(), QStringLiteral("SELECT CODIGO_BANCO FROM ORBIS_FIN.BANCO"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsInteger(), 237);
}

TEST_P(DataAccess, clientDataSetAppliesByKeyAndNeverWritesJoinedColumns) {
    insertBank(237, QStringLiteral("BRADESCO"));
    insertAgency(1, 237, 1234);
    insertAgency(2, 237, 5678);
    Query source(
        connection(),
        QStringLiteral(
            "SELECT a.*, b.NOME AS NOME_BANCO FROM ORBIS_FIN.AGENCIA a "
            "JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = a.CODIGO_BANCO ORDER BY a.SEQUENCIAL_AGENCIA"));
    Provider provider(source, QStringLiteral("ORBIS_FIN.AGENCIA"));
    ClientDataSet cds;
    cds.setProvider(&provider);
    int afterPost = 0;
    cds.AfterPost = [&](DataSet &) { ++afterPost; };
    cds.Open();
    cds.SetFlagKey({QStringLiteral("SEQUENCIAL_AGENCIA")});
    ASSERT_EQ(cds.RecordCount(), 2);

    ASSERT_TRUE(cds.Locate(QStringLiteral("CODIGO_AGENCIA"), {5678}));
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Agência Sé"));
    cds.FieldByName(QStringLiteral("NOME_BANCO")).setAsString(QStringLiteral("never written"));
    cds.Post();
    cds.Append();
    cds.FieldByName(QStringLiteral("SEQUENCIAL_AGENCIA")).setAsFloat(3);
    cds.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(237);
    cds.FieldByName(QStringLiteral("CODIGO_AGENCIA")).setAsString(QStringLiteral("9999"));
    cds.Post();
    ASSERT_TRUE(cds.Locate(QStringLiteral("SEQUENCIAL_AGENCIA"), {1}));
    cds.Delete();
    EXPECT_EQ(afterPost, 2);
    EXPECT_EQ(cds.ChangeCount(), 3);
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_EQ(cds.ChangeCount(), 0);

    Query check(
        connection(),
        QStringLiteral("SELECT a.SEQUENCIAL_AGENCIA, a.NOME, b.NOME AS NOME_BANCO FROM ORBIS_FIN.AGENCIA a "
                       "JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = a.CODIGO_BANCO ORDER BY 1"));
    check.Open();
    ASSERT_EQ(check.RecordCount(), 2);
    EXPECT_EQ(check.Fields(0).AsInteger(), 2);
    EXPECT_EQ(check.Fields(1).AsString(), QStringLiteral("Agência Sé"));
    EXPECT_EQ(check.Fields(2).AsString(), QStringLiteral("BRADESCO"));
    check.Next();
    EXPECT_EQ(check.Fields(0).AsInteger(), 3);
}

TEST_P(DataAccess, aRowChangedByAnotherUserIsAReconcileErrorAndNothingIsWritten) {
    insertBank(237, QStringLiteral("BRADESCO"));
    insertAgency(1, 237, 1234);
    insertAgency(2, 237, 5678);
    Query source(connection(), QStringLiteral("SELECT * FROM ORBIS_FIN.AGENCIA ORDER BY SEQUENCIAL_AGENCIA"));
    Provider provider(source, QStringLiteral("ORBIS_FIN.AGENCIA"));
    ClientDataSet cds;
    cds.setProvider(&provider);
    cds.Open();
    cds.SetFlagKey({QStringLiteral("SEQUENCIAL_AGENCIA")});
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Primeira"));
    cds.Post();
    cds.Next();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Segunda"));
    cds.Post();
    Query gone(connection(), QStringLiteral("DELETE FROM ORBIS_FIN.AGENCIA WHERE SEQUENCIAL_AGENCIA = 2"));
    gone.ExecSQL();

    EXPECT_THROW(cds.ApplyUpdates(0), DatabaseError);
    Query check(connection(),
                QStringLiteral("SELECT NOME FROM ORBIS_FIN.AGENCIA WHERE SEQUENCIAL_AGENCIA = 1"));
    check.Open();
    EXPECT_EQ(check.Fields(0).AsString(), QStringLiteral("Centro")); // the first change was rolled back too
    EXPECT_EQ(cds.ChangeCount(), 2);

    UpdateError seen{};
    cds.OnReconcileError = [&](ClientDataSet &, const UpdateError &e) {
        seen = e;
        return ReconcileAction::Skip;
    };
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    EXPECT_EQ(seen.message, QStringLiteral("Record not found or changed by another user"));
    EXPECT_EQ(cds.ChangeCount(), 1); // the refused row stays pending
    check.Close();
    check.Open();
    EXPECT_EQ(check.Fields(0).AsString(), QStringLiteral("Primeira"));
}

TEST_P(DataAccess, editingNeedsEditStateAndCancelRestores) {
    ClientDataSet cds;
    cds.CreateDataSet(
        {{QStringLiteral("A"), FieldType::Integer, 0}, {QStringLiteral("B"), FieldType::String, 10}});
    EXPECT_THROW(cds.FieldByName(QStringLiteral("A")).setAsInteger(1), Error);
    cds.Append();
    cds.FieldByName(QStringLiteral("a")).setAsInteger(1);
    cds.Post();
    cds.Edit();
    cds.FieldByName(QStringLiteral("B")).setAsString(QStringLiteral("x"));
    cds.Cancel();
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("B")).IsNull());
    cds.Append();
    cds.Cancel();
    EXPECT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.Lookup(QStringLiteral("A"), {1}, QStringLiteral("A")).toInt(), 1);
}
