// The `cobranca` command as an operator runs it.

#include "erp/DemoCatalogue.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {
struct CommandRun {
    int code;
    QString out, err;
};

CommandRun cobranca(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(COBRANCA_HOST_PATH), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

class HostCommands : public testsupport::DatabaseTest {
protected:
    bool withSchema() const override { return false; }
    // A new SQLite folder inside the test's own; the test's PostgreSQL database, still empty.
    QString target() const {
        return GetParam() == platform::DialectKind::SQLite ? db->folder() + QStringLiteral("/erp")
                                                           : db->dbArgument();
    }
};
COBRANCA_DATABASE_TEST_SUITE(HostCommands);

TEST_P(HostCommands, demoDatabaseListsOneAccountPerGeneratorWithItsImporter) {
    const CommandRun init =
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")});
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    const CommandRun info =
        cobranca({QStringLiteral("info"), QStringLiteral("--db"), target(), QStringLiteral("--json")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(json[QStringLiteral("empresas")].toArray().size(), 2);

    QSet<QString> generators;
    for (const QJsonValue &v : json[QStringLiteral("contas")].toArray()) {
        const QJsonObject conta = v.toObject();
        for (const char *member : {"sequencial_conta_corrente", "codigo_banco", "numero_conta", "gerador",
                                   "importador", "layout_remessa", "layout_retorno", "tipo_remessa"})
            EXPECT_TRUE(conta.contains(QString::fromLatin1(member))) << member;
        generators.insert(conta[QStringLiteral("gerador")].toString());
    }
    EXPECT_EQ(generators.size(), int(erp::demoGenerators().size()));
    for (const auto &g : erp::demoGenerators())
        EXPECT_TRUE(generators.contains(QString::fromLatin1(g.exportName))) << g.exportName;

    const QJsonArray remessas = json[QStringLiteral("remessas")].toArray();
    EXPECT_EQ(remessas.size(), int(erp::demoGenerators().size()));
    for (const QJsonValue &v : remessas)
        EXPECT_GT(v.toObject()[QStringLiteral("instrucoes")].toDouble(), 0);

    // A database that already exists is refused and left as it was.
    const CommandRun again = cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target()});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém"))) << again.err.toStdString();
    EXPECT_EQ(
        cobranca({QStringLiteral("info"), QStringLiteral("--db"), target(), QStringLiteral("--json")}).out,
        info.out);
}

TEST(HostCommandsFailures, badInputIsAClearErrorAndLeavesNothingBehind) {
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("init-db"), QStringLiteral("--db"), file.fileName() + QStringLiteral("/erp")},
         1,
         "erro:"},
        {{QStringLiteral("init-db"), QStringLiteral("--db"), file.fileName()}, 1, "não é uma pasta"},
        {{QStringLiteral("init-db")}, 1, "Informe --db"},
        {{QStringLiteral("info"), QStringLiteral("--db"), QDir(dir.path()).filePath(QStringLiteral("nada"))},
         1,
         "não existe"},
        {{QStringLiteral("info"), QStringLiteral("--db"),
          QStringLiteral("pg:host=/nonexistent-socket dbname=x")},
         1,
         "PostgreSQL"},
        {{QStringLiteral("voar")}, 2, "Comando desconhecido"},
    };
    for (const auto &c : cases) {
        const CommandRun r = cobranca(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("arquivo")});
}
