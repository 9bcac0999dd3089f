// The `cobranca` command line as an operator meets it: usage errors, help and version, secrets
// kept out of its output, settings that are not there, no display, folders named with accents.

#include "HostRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using hosttest::Ambiente;
using hosttest::cobranca;
using hosttest::Execucao;

namespace {
// The command words and the first line of their usage.
const char *const kComandos[] = {"init-db",          "info",          "remessa",           "simular-banco",
                                 "retorno importar", "retorno ler",   "retorno relatorio", "ciclo",
                                 "retorno",          "capturar-telas"};

QStringList palavras(const char *comando) {
    return QString::fromUtf8(comando).split(u' ');
}
} // namespace

TEST(CommandLine, usageErrorsExitTwoWithTheUsageOfThatCommandAndDoNothing) {
    QTemporaryDir pasta;
    const struct {
        QStringList args;
        const char *erro;
        const char *uso; // the usage shown after it
    } cases[] = {
        {{QStringLiteral("voar")}, "Comando desconhecido: voar", "uso: cobranca <comando>"},
        {{QStringLiteral("init-db")}, "informe --db", "uso: cobranca init-db"},
        {{QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("--demo")},
         "falta o valor de --db",
         "uso: cobranca init-db"},
        {{QStringLiteral("init-db"), QStringLiteral("--db")},
         "falta o valor de --db",
         "uso: cobranca init-db"},
        {{QStringLiteral("init-db"), QStringLiteral("--db"), QStringLiteral("erp"),
          QStringLiteral("--demonstracao")},
         "opção desconhecida para init-db: --demonstracao",
         "uso: cobranca init-db"},
        {{QStringLiteral("init-db"), QStringLiteral("erp")},
         "argumento inesperado: erp",
         "uso: cobranca init-db"},
        {{QStringLiteral("info"), QStringLiteral("--db=erp"), QStringLiteral("--json=sim")},
         "--json não leva valor",
         "uso: cobranca info"},
        {{QStringLiteral("remessa"), QStringLiteral("--db"), QStringLiteral("erp"),
          QStringLiteral("--todas")},
         "informe --pasta",
         "uso: cobranca remessa"},
        {{QStringLiteral("remessa"), QStringLiteral("--contexto"), QStringLiteral("c.json"),
          QStringLiteral("--saida"), QStringLiteral("r.rem")},
         "informe --gerador",
         "uso: cobranca remessa"},
        {{QStringLiteral("remessa"), QStringLiteral("--db"), QStringLiteral("erp"),
          QStringLiteral("--remessa"), QStringLiteral("1"), QStringLiteral("--saida"),
          QStringLiteral("r.rem"), QStringLiteral("--layout"), QStringLiteral("7")},
         "--layout deve ser 0, 1, 2 ou 3",
         "uso: cobranca remessa"},
        {{QStringLiteral("simular-banco"), QStringLiteral("--remessa"), QStringLiteral("r.rem"),
          QStringLiteral("--saida"), QStringLiteral("r.ret"), QStringLiteral("--data"),
          QStringLiteral("31/02/2026")},
         "--data deve ser uma data",
         "uso: cobranca simular-banco"},
        {{QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--empresa"), QStringLiteral("um")},
         "--empresa deve ser o código numérico da empresa",
         "uso: cobranca retorno importar"},
        {{QStringLiteral("ciclo"), QStringLiteral("--db"), QStringLiteral("erp")},
         "informe --pasta",
         "uso: cobranca ciclo"},
        {{QStringLiteral("ciclo"), QStringLiteral("--db"), QStringLiteral("erp"), QStringLiteral("--pasta"),
          QStringLiteral("ciclo"), QStringLiteral("--liquidar"), QStringLiteral("150")},
         "--liquidar deve ser um percentual entre 0 e 100",
         "uso: cobranca ciclo"},
        {{QStringLiteral("simular-banco"), QStringLiteral("--remessa"), QStringLiteral("r.rem"),
          QStringLiteral("--saida"), QStringLiteral("r.ret"), QStringLiteral("--liquidar=-1")},
         "--liquidar deve ser um percentual entre 0 e 100",
         "uso: cobranca simular-banco"},
        {{QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--pasta"),
          QStringLiteral("entrada"), QStringLiteral("--sim")},
         "--pasta não se combina com --sim",
         "uso: cobranca retorno importar"},
        {{QStringLiteral("retorno"), QStringLiteral("--db"), QStringLiteral("erp"),
          QStringLiteral("--modal")},
         "opção desconhecida para retorno: --modal",
         "uso: cobranca retorno --db"},
        {{QStringLiteral("retorno"), QStringLiteral("ler")},
         "informe --arquivo",
         "uso: cobranca retorno ler"},
        {{QStringLiteral("retorno"), QStringLiteral("ler"), QStringLiteral("a.ret"), QStringLiteral("b.ret")},
         "argumento inesperado: b.ret",
         "uso: cobranca retorno ler"},
        {{QStringLiteral("retorno"), QStringLiteral("ler"), QStringLiteral("a.ret"), QStringLiteral("--json"),
          QStringLiteral("--csv")},
         "use --json ou --csv, não ambos",
         "uso: cobranca retorno ler"},
        {{QStringLiteral("retorno"), QStringLiteral("relatorio"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--retorno"), QStringLiteral("um")},
         "--retorno deve ser a chave numérica do retorno",
         "uso: cobranca retorno relatorio"},
        // Keys beyond what a 64-bit key holds are no key at all.
        {{QStringLiteral("retorno"), QStringLiteral("relatorio"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--retorno"), QStringLiteral("1e308")},
         "--retorno deve ser a chave numérica do retorno",
         "uso: cobranca retorno relatorio"},
        {{QStringLiteral("retorno"), QStringLiteral("relatorio"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--retorno=-1e19")},
         "--retorno deve ser a chave numérica do retorno",
         "uso: cobranca retorno relatorio"},
        {{QStringLiteral("remessa"), QStringLiteral("--db"), QStringLiteral("erp"),
          QStringLiteral("--remessa"), QStringLiteral("9.3e18"), QStringLiteral("--saida"),
          QStringLiteral("r.rem")},
         "--remessa deve ser a chave numérica da remessa",
         "uso: cobranca remessa"},
        {{QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"),
          QStringLiteral("erp"), QStringLiteral("--empresa"), QStringLiteral("1e300"),
          QStringLiteral("--arquivo"), QStringLiteral("a.ret")},
         "--empresa deve ser o código numérico da empresa",
         "uso: cobranca retorno importar"},
        {{QStringLiteral("validar"), QStringLiteral("a.rem"), QStringLiteral("--gerador"),
          QStringLiteral("x")},
         "--gerador pede --db",
         "uso: cobranca validar"},
        {{}, "uso: cobranca <comando>", "uso: cobranca <comando>"},
    };
    for (const auto &c : cases) {
        const Execucao r = cobranca(c.args, Ambiente{{}, {}, pasta.path()});
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.erro))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.uso))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Nothing was made: no folder named after an option, no database, no file.
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST(CommandLine, helpForTheCommandAndEverySubcommandAndTheVersion) {
    for (const QStringList &geral : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                     QStringList{QStringLiteral("help")}}) {
        const Execucao r = cobranca(geral);
        EXPECT_EQ(r.code, 0) << geral.join(u' ').toStdString();
        for (const char *comando : kComandos)
            EXPECT_TRUE(r.out.contains(QStringLiteral("cobranca ") + QString::fromUtf8(comando) + u' '))
                << comando;
    }
    for (const char *comando : kComandos) {
        const QString uso = QStringLiteral("uso: cobranca ") + QString::fromUtf8(comando) + u' ';
        for (const QStringList &args :
             {palavras(comando) << QStringLiteral("--help"),
              palavras(comando) << QStringLiteral("--db") << QStringLiteral("x") << QStringLiteral("-h"),
              QStringList{QStringLiteral("help")} + palavras(comando)}) {
            const Execucao r = cobranca(args);
            SCOPED_TRACE(args.join(u' ').toStdString());
            EXPECT_EQ(r.code, 0);
            EXPECT_TRUE(r.out.startsWith(uso)) << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
    }
    const Execucao versao = cobranca({QStringLiteral("--version")});
    EXPECT_EQ(versao.code, 0);
    EXPECT_EQ(versao.out.trimmed(), QStringLiteral("cobranca " COBRANCA_VERSION));
}

TEST(CommandLine, settingsNamedButMissingAndScreensWithoutADisplayAreClearErrors) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("erp"));
    ASSERT_EQ(cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), db}).code, 0);
    const QString semArquivo = QDir(pasta.path()).filePath(QStringLiteral("nao-existe.ini"));
    // A display nobody serves, as a stale SSH session leaves behind: Qt would end the process.
    int numero = 99;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numero)))
        ++numero;
    const QString telaMorta = QStringLiteral(":%1").arg(numero);
    const struct {
        QStringList args;
        Ambiente ambiente;
        const char *erro;
    } cases[] = {
        {{QStringLiteral("info"), QStringLiteral("--db"), db},
         {{}, {{QStringLiteral("COBRANCA_CONFIG"), semArquivo}}, {}},
         "O arquivo de configuração "},
        {{QStringLiteral("retorno"), QStringLiteral("--db"), db},
         {{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")},
          {},
          {}},
         "Não há tela gráfica para abrir as telas do módulo"},
        {{QStringLiteral("retorno"), QStringLiteral("--db"), db},
         {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")},
          {{QStringLiteral("DISPLAY"), telaMorta}},
          {}},
         "Não há tela gráfica para abrir as telas do módulo: DISPLAY=:"},
        {{QStringLiteral("retorno"), QStringLiteral("--db"), db},
         {{QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")},
          {{QStringLiteral("WAYLAND_DISPLAY"), QDir(pasta.path()).filePath(QStringLiteral("wayland-morto"))}},
          {}},
         "Não há tela gráfica para abrir as telas do módulo: WAYLAND_DISPLAY="},
        {{QStringLiteral("capturar-telas"), QStringLiteral("--db"), db, QStringLiteral("--saida"),
          QDir(pasta.path()).filePath(QStringLiteral("telas"))},
         {{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")},
          {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
          {}},
         "Não há tela gráfica para abrir as telas do módulo"},
    };
    for (const auto &c : cases) {
        const Execucao r = cobranca(c.args, c.ambiente);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.erro))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("erro: "))) << r.err.toStdString();
    }
}

// A bank file is read whole: a folder or a pipe in its place is named for what it is, at once (a
// pipe nobody writes to would hold the command forever).
TEST(CommandLine, aFolderOrAPipeWhereABankFileGoesIsRefusedSayingWhatItIs) {
    QTemporaryDir pasta;
    const QString fifo = QDir(pasta.path()).filePath(QStringLiteral("CB0101A.RET"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString saida = QDir(pasta.path()).filePath(QStringLiteral("saida.ret"));
    const QStringList comandos[] = {
        {QStringLiteral("validar"), QStringLiteral("%1")},
        {QStringLiteral("validar"), QStringLiteral("%1"), QStringLiteral("--db"), QStringLiteral("erp")},
        {QStringLiteral("retorno"), QStringLiteral("ler"), QStringLiteral("%1")},
        {QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"), QStringLiteral("erp"),
         QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--arquivo"), QStringLiteral("%1")},
        {QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"), QStringLiteral("erp"),
         QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--conta"), QStringLiteral("1"),
         QStringLiteral("--arquivo"), QStringLiteral("%1")},
        {QStringLiteral("simular-banco"), QStringLiteral("--remessa"), QStringLiteral("%1"),
         QStringLiteral("--saida"), saida},
    };
    const struct {
        QString caminho;
        const char *oQueE;
    } caminhos[] = {{pasta.path(), "é uma pasta"}, {fifo, "é um pipe (FIFO)"}};
    for (const auto &c : caminhos)
        for (QStringList args : comandos) {
            args.replaceInStrings(QStringLiteral("%1"), c.caminho);
            SCOPED_TRACE(args.join(u' ').toStdString());
            Ambiente ambiente;
            ambiente.pasta = pasta.path();
            ambiente.limiteMs = 20000;
            const Execucao r = cobranca(args, ambiente);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(
                r.err.contains(QStringLiteral("não é um arquivo comum: ") + QString::fromUtf8(c.oQueE)))
                << r.err.toStdString();
        }
    EXPECT_FALSE(QFileInfo::exists(saida));
}

TEST(CommandLine, aDatabaseFolderNamedWithAccentsWorksThroughTheWholeCycle) {
    QTemporaryDir pasta;
    const QString db = QDir(pasta.path()).filePath(QStringLiteral("cobrança"));
    const QList<QStringList> comandos = {
        {QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")},
        {QStringLiteral("info"), QStringLiteral("--db"), db},
        {QStringLiteral("ciclo"), QStringLiteral("--db"), db, QStringLiteral("--pasta"),
         QDir(pasta.path()).filePath(QStringLiteral("ciclo")), QStringLiteral("--liquidar"),
         QStringLiteral("50")},
    };
    for (const QStringList &args : comandos) {
        const Execucao r = cobranca(args);
        EXPECT_EQ(r.code, 0) << args.join(u' ').toStdString() << "\n"
                             << r.err.toStdString() << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("falha:"))) << r.out.toStdString();
    }
}

class Secrets : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(Secrets);

TEST_P(Secrets, initDbShowsTheConnectionWithoutItsPassword) {
    if (GetParam() != platform::DialectKind::PostgreSQL)
        GTEST_SKIP() << "the embedded database has no password";
    // The test server trusts its socket: the password is carried, never checked.
    const Execucao r = cobranca({QStringLiteral("init-db"), QStringLiteral("--db"),
                                 target() + QStringLiteral(" password='s3gr3do do teste'")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Banco de dados criado em pg:"))) << r.out.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("s3gr3do"))) << r.out.toStdString();
}

TEST(ShownConnection, leavesEveryFormOfPasswordOut) {
    const std::pair<const char *, const char *> cases[] = {
        {"pg:host=/tmp/pg password=abc dbname=erp", "pg:host=/tmp/pg dbname=erp"},
        {"pg:password = 'a b\\' c' host=h", "pg:host=h"},
        {"pg:postgresql://ana:abc@db.local/erp?sslmode=require&password=abc",
         "pg:postgresql://ana@db.local/erp?sslmode=require"},
        {"pg:host=h dbname=erp", "pg:host=h dbname=erp"},
        {"/srv/erp/password=abc", "/srv/erp/password=abc"}, // a SQLite folder is shown as it is
    };
    for (const auto &[db, shown] : cases)
        EXPECT_EQ(host::semSenha(QString::fromUtf8(db)), QString::fromUtf8(shown)) << db;
}
