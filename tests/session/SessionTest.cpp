// The module as a host sees it (loaded by file name, exports called), and the data module's
// utilities on every database.

#include "../../host/ModuleLibrary.h"
#include "erp/Routines.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "session/GlobalLibrary.h"
#include "session/Module.h"
#include "session/Utilities.h"
#include "support/ModuleSession.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

using namespace platform;

namespace {
// What the process writes to standard error while `work` runs: where the loaded module's error
// box goes when no screen is up.
template <typename Work> QString standardError(Work work) {
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    work();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    capture.seek(0);
    return QString::fromUtf8(capture.readAll());
}
} // namespace

TEST(ModuleExports, aDatabaseTheModuleCannotUseIsShownInItsErrorBoxAndAnsweredWithZero) {
    QTemporaryDir empty;
    const struct {
        QString text;
        const char *expected;
    } cases[] = {
        {QStringLiteral("SERVER NAME=/no/such/folder"), "não existe"},
        {QStringLiteral("SERVER NAME=") + empty.path(), "não contém um banco de dados"},
        {QStringLiteral("SERVER NAME =") + empty.path(), "não informada"},
        {QStringLiteral("DRIVER NAME=Oracle\nSERVER NAME=x"), "DRIVER NAME desconhecido"},
        {QStringLiteral("DRIVER NAME=PG\nSERVER NAME=host=/nonexistent-socket-dir dbname=x"),
         "Falha ao conectar ao PostgreSQL"},
    };
    for (const auto &c : cases) {
        host::ModuleLibrary module(QStringLiteral(COBRANCA_LIBRARY_PATH));
        const QString shown = standardError([&] {
            try {
                module.DBSyncXE(c.text);
                ADD_FAILURE() << "connected with " << c.text.toStdString();
            } catch (const host::ModuleAborted &e) {
                EXPECT_EQ(e.message(), QStringLiteral("O módulo não conectou ao banco de dados."));
            }
        });
        EXPECT_TRUE(shown.startsWith(QStringLiteral(".:: Erro ::. "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.expected))) << shown.toStdString();
    }
}

class Session : public testsupport::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        // The data module of this process, connected as a host would connect it.
        testsupport::conectaModulo(*db, logs.path());
    }
    void TearDown() override {
        session::libExit();
        DatabaseTest::TearDown();
    }
    Connection &main() { return session::mainConnection(); }
    void exec(const QString &sql) {
        Query q(main(), sql);
        q.ExecSQL();
    }
    QTemporaryDir logs;
};
COBRANCA_DATABASE_TEST_SUITE(Session);

TEST_P(Session, theLoadedModuleConnectsAndSetsTheCompany) {
    host::ModuleLibrary module(QStringLiteral(COBRANCA_LIBRARY_PATH));
    EXPECT_NO_THROW(module.DBSyncXE(db->connectionText(QStringLiteral("2"))));
    EXPECT_NO_THROW(module.SetEmpresa(5));
    module.LibExit();
    // In this process's own data module: the company from the text, 0 when the key is missing.
    EXPECT_EQ(session::EmpresaSessao(), 1);
    session::setEmpresa(42);
    EXPECT_EQ(session::EmpresaSessao(), 42);
    QString noCompany = db->connectionText();
    noCompany.replace(QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("FOO=1"));
    session::dbSync(noCompany.toUtf8().constData());
    EXPECT_EQ(session::EmpresaSessao(), 0);
}

TEST_P(Session, aCompanyThatIsNoNumberIsRefusedWithItsNameAndNothingConnects) {
    host::ModuleLibrary module(QStringLiteral(COBRANCA_LIBRARY_PATH));
    const QString shown = standardError([&] {
        EXPECT_THROW(module.DBSyncXE(db->connectionText(QStringLiteral("abc"))), host::ModuleAborted);
    });
    EXPECT_TRUE(shown.contains(QStringLiteral("DEFAULT COMPANY"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\"abc\""))) << shown.toStdString();
    module.LibExit();
}

// Another process writing the embedded database when the module connects: the operator reads the
// module's words, not the driver's. (The server database takes no lock to connect.)
TEST_P(Session, aDatabaseLockedWhenTheModuleConnectsIsBusyInTheModulesWords) {
    if (GetParam() != DialectKind::SQLite) GTEST_SKIP() << "connecting to PostgreSQL reads no table";
    const QString nome = QStringLiteral("trava-%1").arg(quintptr(this));
    {
        QSqlDatabase trava = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        trava.setDatabaseName(QDir(db->folder()).filePath(QStringLiteral("ORBIS_FIN.db")));
        ASSERT_TRUE(trava.open());
        QSqlQuery q(trava);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        qputenv("COBRANCA_DATABASE_BUSY_TIMEOUT", "200");
        host::ModuleLibrary module(QStringLiteral(COBRANCA_LIBRARY_PATH));
        const QString shown =
            standardError([&] { EXPECT_THROW(module.DBSyncXE(db->connectionText()), host::ModuleAborted); });
        qunsetenv("COBRANCA_DATABASE_BUSY_TIMEOUT");
        EXPECT_TRUE(shown.contains(QStringLiteral("banco de dados ocupado"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("locked"))) << shown.toStdString();
        q.exec(QStringLiteral("ROLLBACK"));
        module.LibExit();
        trava.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

TEST_P(Session, buscaValorCampoGivesTextOrNullAndTakesOnlyPlainNames) {
    exec(QStringLiteral("INSERT INTO ORBIS_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO')"));
    EXPECT_EQ(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QStringLiteral("NOME"),
                                       QStringLiteral("CODIGO_BANCO"), 237),
              QVariant(QStringLiteral("BRADESCO")));
    EXPECT_EQ(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                       QStringLiteral("NOME"), QStringLiteral("BRADESCO"))
                  .typeId(),
              QMetaType::QString);
    EXPECT_TRUE(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QStringLiteral("NOME"),
                                         QStringLiteral("CODIGO_BANCO"), 1)
                    .isNull());
    EXPECT_TRUE(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QStringLiteral("NOME"),
                                         QStringLiteral("CODIGO_BANCO"), 237, QStringLiteral("NOME = :nome"),
                                         {{QStringLiteral("nome"), QStringLiteral("ITAU")}})
                    .isNull());
    for (const char *bad : {"NOME FROM ORBIS_FIN.BANCO --", "NOME,(SELECT 1)", "", "A.B.C"})
        EXPECT_THROW(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QString::fromUtf8(bad),
                                              QStringLiteral("CODIGO_BANCO"), 237),
                     Error)
            << bad;
    EXPECT_THROW(session::LerConfiguracao(QStringLiteral("CALCULO_MORA FROM ORBIS.CONFIG_ORBIS; --")), Error);
}

TEST_P(Session, configurationAndAuditFollowTheErpSwitch) {
    EXPECT_TRUE(session::LerConfiguracao(QStringLiteral("CALCULO_MORA")).isNull()); // empty table: Null
    EXPECT_FALSE(session::GravaLogAuditoria(QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("O")));
    exec(QStringLiteral("INSERT INTO ORBIS.CONFIG_ORBIS (ID_CONFIG_ORBIS, CALCULO_MORA, ATIVA_LOG_AUDITORIA) "
                        "VALUES (1, 'METODO_C', 1)"));
    EXPECT_EQ(session::LerConfiguracao(QStringLiteral("calculo_mora")).toString(),
              QStringLiteral("METODO_C"));
    EXPECT_FALSE(session::GravaLogAuditoria(QStringLiteral("F"), QStringLiteral("A"), QStringLiteral("O")));
    exec(QStringLiteral("UPDATE ORBIS.CONFIG_ORBIS SET ATIVA_LOG_AUDITORIA = 0"));
    const QString longForm(80, u'F');
    EXPECT_TRUE(session::GravaLogAuditoria(longForm, QStringLiteral("Exclusão"), QStringLiteral("linha 3")));
    Query q(main(), QStringLiteral("SELECT USUARIO, FORM, ACTION, DATA FROM ORBIS.LOG_ORBIS"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("FORM")).AsString(), longForm.left(50));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ACTION")).AsString(), QStringLiteral("Exclusão"));
    EXPECT_FALSE(q.FieldByName(QStringLiteral("USUARIO")).AsString().isEmpty());
    EXPECT_LT(
        std::abs(q.FieldByName(QStringLiteral("DATA")).AsDateTime().secsTo(QDateTime::currentDateTime())),
        120);
}

TEST_P(Session, sequencesServerClockAndKeyLists) {
    EXPECT_EQ(session::ProximoSequencial(QStringLiteral(" ORBIS_FIN.SQ_RETORNO ")), 1);
    EXPECT_EQ(session::ProximoSequencial(QStringLiteral("ORBIS_FIN.SQ_RETORNO")), 2);
    try {
        session::ProximoSequencial(QStringLiteral(" ORBIS_FIN.SQ_NADA "));
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence ORBIS_FIN.SQ_NADA não existe!"));
    }
    EXPECT_LT(std::abs(session::DataHoraServidor().secsTo(QDateTime::currentDateTime())), 120);

    session::LimpaClausulaIn(1);
    session::InsereClausulaIn(1, 10);
    session::InsereClausulaIn(1, 2.5);
    session::InsereClausulaIn(1, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    session::InsereClausulaIn(1, QStringLiteral("abc"));
    try {
        session::InsereClausulaIn(1, true);
        ADD_FAILURE();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    Query q(main(),
            QStringLiteral("SELECT COUNT(NUMERO) AS N, COUNT(DATA) AS D, COUNT(CARACTER) AS C, COUNT(*) AS T "
                           "FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 1"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("D")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("C")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsInteger(), 4);
    session::LimpaClausulaIn(1);
    q.Refresh();
    EXPECT_EQ(q.FieldByName(QStringLiteral("T")).AsInteger(), 0);
}

TEST_P(Session, byteSizedValuesGoToTheKeyListAsNumbers) {
    session::LimpaClausulaIn(2);
    for (const QVariant &value : {QVariant::fromValue<uchar>(200), QVariant::fromValue<signed char>(-5),
                                  QVariant::fromValue<char>(7)})
        session::InsereClausulaIn(2, value);
    Query q(main(), QStringLiteral("SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO"));
    q.Open();
    QStringList numbers;
    for (; !q.Eof(); q.Next())
        numbers << q.Fields(0).AsString();
    EXPECT_EQ(numbers, (QStringList{"-5", "7", "200"}));
}

TEST_P(Session, aTitleSettlesWhenReceiptsCoverItsValueAndIsThenClosedToChanges) {
    exec(QStringLiteral("INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                        "VALOR) VALUES (1, '1/01', 100.10)"));
    erp::Routines routines(main());
    EXPECT_DOUBLE_EQ(routines.VALOR_ABERTO(1), 100.10);
    const auto receive = [&](int id, double bruto) {
        Query q(
            main(),
            QStringLiteral(
                "INSERT INTO ORBIS_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                "DATA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (:id, 1, :d, :v, :v)"));
        q.ParamByName(QStringLiteral("id")).setAsInteger(id);
        q.ParamByName(QStringLiteral("d")).setAsDate(QDate(2026, 12, 10 + id));
        q.ParamByName(QStringLiteral("v")).setAsFloat(bruto);
        q.ExecSQL();
    };
    const auto settled = [&]() {
        return session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.TITULO_RECEBER"),
                                        QStringLiteral("DATA_BAIXA"),
                                        QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 1);
    };
    receive(1, 40);
    EXPECT_EQ(settled().toString(), QString());
    EXPECT_DOUBLE_EQ(routines.VALOR_ABERTO(1), 60.10);
    receive(2, 60.10);
    EXPECT_EQ(settled().toString(), QStringLiteral("12/12/2026"));
    EXPECT_EQ(routines.VALOR_ABERTO(1), 0);
    EXPECT_THROW(exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '123' WHERE "
                                     "SEQUENCIAL_TITULO_RECEBER = 1")),
                 DatabaseError);
}

TEST_P(Session, rightsAreReadPerUserWithTheProgramRowFirst) {
    erp::Routines routines(main());
    EXPECT_EQ(routines.get_NO_DELETE(), 0); // no row: the right is there
    exec(QStringLiteral("INSERT INTO ORBIS.DIREITOS_USUARIO (USUARIO, PROGRAMA, NO_INSERT, NO_UPDATE, "
                        "NO_DELETE) VALUES ('ORBIS', NULL, 0, 1, 1)"));
    exec(QStringLiteral("INSERT INTO ORBIS.DIREITOS_USUARIO (USUARIO, PROGRAMA, NO_INSERT, NO_UPDATE, "
                        "NO_DELETE) VALUES ('ORBIS', 'TF_ArquivoRetorno', 1, 0, NULL)"));
    if (GetParam() == DialectKind::PostgreSQL) { // the PostgreSQL session user is the login
        exec(QStringLiteral("UPDATE ORBIS.DIREITOS_USUARIO SET USUARIO = ") + main().dialect().currentUser());
    }
    EXPECT_EQ(routines.get_NO_UPDATE(), 1);
    EXPECT_EQ(routines.get_NO_INSERT(QStringLiteral("TF_ArquivoRetorno")), 1);
    EXPECT_EQ(routines.get_NO_UPDATE(QStringLiteral("TF_ArquivoRetorno")), 0);
    EXPECT_EQ(routines.get_NO_DELETE(QStringLiteral("TF_ArquivoRetorno")), 0); // Null reads as 0
}

TEST_P(Session, saveLogWritesDatedFilesBelowTheHostFolder) {
    session::Global_Library->SaveLog(QStringLiteral("INICIO do processamento FIM"), QString());
    session::Global_Library->SaveLog(QStringLiteral("linha ação"), QStringLiteral("Retorno_"));
    session::Global_Library->SaveLog(QStringLiteral("FIM"), QStringLiteral("Retorno_"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    QFile plain(
        QDir(logs.path()).filePath(QStringLiteral("LogPDV/Notificacoes_") + day + QStringLiteral(".txt")));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), QByteArray("INICIO do processamento FIM\r\n"));
    QFile named(QDir(logs.path()).filePath(QStringLiteral("LogPDV/Retorno_") + day + QStringLiteral(".txt")));
    ASSERT_TRUE(named.open(QIODevice::ReadOnly));
    const QByteArray text = named.readAll();
    EXPECT_TRUE(text.endsWith(" - linha a\xE7\xE3o\r\nFIM\r\n\r\n")) << text.constData();
    EXPECT_EQ(text.indexOf(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toLatin1()), 0);
}

TEST(SubstituiTexto, replacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("AbAb"), QStringLiteral("b"), QStringLiteral("")),
              QStringLiteral("AA"));
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("x")),
              QStringLiteral("abc"));
    EXPECT_EQ(session::SubstituiTexto(QStringLiteral("ABab"), QStringLiteral("ab"), QStringLiteral("x")),
              QStringLiteral("ABx"));
}
