// The `cobranca` command as an operator runs it.

#include "HostRun.h"
#include "RemessaContexto.h"
#include "erp/DemoCatalogue.h"
#include "erp/DemoData.h"
#include "importers/Importers.h"
#include "remittance/Generators.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

using CommandRun = hosttest::Execucao;
// Each call starts the built host program with the test's own environment, its working folder and
// the ten-minute limit, and returns the exit code with standard output and standard error as text.
const auto runCobranca = [](const QStringList &args) { return hosttest::cobranca(args); };

// target() comes from HostDatabaseTest and names a database that does not exist yet, so `init-db`
// below creates it, as a new SQLite folder or inside the empty PostgreSQL database, depending on
// the dialect parameter.
class HostCommands : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(HostCommands);

// One demo database is created and then read back in several ways: the account and remittance
// lists of `info --json`, a refusal to create it a second time, the permitted companies, and the
// text form of `info` after a company rename.
TEST_P(HostCommands, demoDatabaseListsOneAccountPerGeneratorWithItsImporter) {
    const CommandRun init =
        runCobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")});
    // ASSERT rather than EXPECT, because every later step reads the database this run creates.
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    const CommandRun info =
        runCobranca({QStringLiteral("info"), QStringLiteral("--db"), target(), QStringLiteral("--json")});
    ASSERT_EQ(info.code, 0) << info.err.toStdString();
    // Output that does not parse gives an empty object, so the counts below fail instead of
    // reading missing members.
    const QJsonObject json = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(json[QStringLiteral("empresas")].toArray().size(), 2);

    QSet<QString> generators;
    for (const QJsonValue &v : json[QStringLiteral("contas")].toArray()) {
        const QJsonObject conta = v.toObject();
        // Every account must carry all ten members, whether or not its generator or importer
        // exists.
        for (const char *member :
             {"sequencial_conta_corrente", "codigo_banco", "numero_conta", "gerador", "importador",
              "layout_remessa", "layout_retorno", "tipo_remessa", "tem_gerador", "tem_importador"})
            EXPECT_TRUE(conta.contains(QString::fromLatin1(member))) << member;
        const QString gerador = conta[QStringLiteral("gerador")].toString();
        const QString importador = conta[QStringLiteral("importador")].toString();
        // Marked by the module's exports, which its catalogues make.
        EXPECT_EQ(conta[QStringLiteral("tem_gerador")].toBool(),
                  remittance::findGenerator(gerador) != nullptr)
            << gerador.toStdString();
        // An account with an empty importer name must report tem_importador false without any
        // lookup; otherwise the flag must match whether importers::findImporter resolves that
        // name.
        EXPECT_EQ(conta[QStringLiteral("tem_importador")].toBool(),
                  !importador.isEmpty() && importers::findImporter(importador) != nullptr)
            << importador.toStdString();
        // A set, so accounts that share a generator count once; the size check and the contains
        // loop together require it to hold exactly the demo's export names.
        generators.insert(gerador);
    }
    EXPECT_EQ(generators.size(), int(erp::demoGenerators().size()));
    for (const auto &g : erp::demoGenerators())
        EXPECT_TRUE(generators.contains(QString::fromLatin1(g.exportName))) << g.exportName;

    const QJsonArray remessas = json[QStringLiteral("remessas")].toArray();
    // One per account: the generators' and the boleto web service's.
    EXPECT_EQ(remessas.size(), int(erp::demoGenerators().size()) + 1);
    // Each remittance must list at least one instruction; a missing instrucoes member reads as 0
    // and fails as well.
    for (const QJsonValue &v : remessas)
        EXPECT_GT(v.toObject()[QStringLiteral("instrucoes")].toDouble(), 0);

    // A database that already exists is refused and left as it was.
    const CommandRun again = runCobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target()});
    // Exit code 1 with "já contém" in the error, and a second `info --json` whose output is byte
    // for byte the first run's shows that nothing was changed.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("já contém"))) << again.err.toStdString();
    EXPECT_EQ(
        runCobranca({QStringLiteral("info"), QStringLiteral("--db"), target(), QStringLiteral("--json")}).out,
        info.out);

    {
        // The database is opened directly, outside the command, in its own block so this
        // connection is closed before the command runs again.
        auto c = host::openDatabase(target());
        // The login that made the database may work for the demo companies (on PostgreSQL the
        // role of the connection, not the ERP's user ORBIS).
        platform::Query permitidas(*c, QStringLiteral("SELECT COUNT(*) FROM ORBIS.EMPRESAS_PERMITIDAS WHERE "
                                                      "USUARIO = ") +
                                           c->dialect().currentUser());
        permitidas.Open();
        // Two rows for the current login, the same count as the two demo companies checked above.
        EXPECT_EQ(permitidas.Fields(0).AsInteger(), 2);
        // A value holding a "%3" is printed as it is, not as another column.
        platform::Query nome(*c, QStringLiteral("UPDATE ORBIS_FIS.EMPRESA SET RAZAO_SOCIAL = 'Loja 100%3 %1' "
                                                "WHERE CODIGO_EMPRESA = 1"));
        // Only RAZAO_SOCIAL of company 1 changes, so the CNPJ read from the earlier JSON still
        // applies.
        nome.ExecSQL();
    }
    const CommandRun text = runCobranca({QStringLiteral("info"), QStringLiteral("--db"), target()});
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    const QString cnpj =
        json[QStringLiteral("empresas")].toArray()[0].toObject()[QStringLiteral("cnpj")].toString();
    // The text line is two spaces, the code 1, two spaces, the name exactly as stored, two spaces
    // and then the CNPJ of the first company in the JSON array, which is expected to be company 1
    // here.
    EXPECT_TRUE(text.out.contains(QStringLiteral("  1  Loja 100%3 %1  ") + cnpj)) << text.out.toStdString();
}

// Runs without a database parameter: each case must give its exit code and message, and the
// temporary folder must hold nothing afterwards but the file made here.
TEST(HostCommandsFailures, badInputIsAClearErrorAndLeavesNothingBehind) {
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty regular file, so a --db that names it, or a path beneath it, cannot be a folder.
    file.close();
    // Exit code 2 for a missing --db or an unknown command, and 1 for a path under a file, a path
    // that is a file, a missing database and an unreachable PostgreSQL socket.
    const struct {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{QStringLiteral("init-db"), QStringLiteral("--db"), file.fileName() + QStringLiteral("/erp")},
         1,
         "erro:"},
        {{QStringLiteral("init-db"), QStringLiteral("--db"), file.fileName()}, 1, "não é uma pasta"},
        {{QStringLiteral("init-db")}, 2, "informe --db"},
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
        const CommandRun r = runCobranca(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        // The message is matched as a substring of standard error, decoded from UTF-8 because the
        // texts carry accents.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // No failing case may have created a folder or a file beside the one made above.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("arquivo")});
}

namespace {
// The context the database gives, as the JSON a host would hand over instead.
QByteArray contextAsJson(platform::Connection &c, double remessa) {
    cobranca::TF_ArquivoRemessaDetalhe form;
    // Fills the form's qryRemessaCNAB400 from the database; the rows and Params read next are what
    // it loaded.
    host::carregarRemessa(c, remessa, form);
    QJsonArray rows;
    const cobranca::HostDataSet &q = form.qryRemessaCNAB400;
    for (const cobranca::Row &values : q.Rows()) {
        QJsonObject row;
        // Value i of each row is stored under the name of field i, so every row becomes an object
        // keyed by column name.
        for (int i = 0; i < q.Fields().size(); ++i)
            row.insert(q.Fields()[i].name, QJsonValue::fromVariant(values.value(i)));
        rows.append(row);
    }
    QJsonObject params;
    for (auto it = form.qryRemessaCNAB400.Params.begin(); it != form.qryRemessaCNAB400.Params.end(); ++it)
        params.insert(it.key(), QJsonValue::fromVariant(it.value()));
    // Two top-level keys: "parametros" holds the query's parameters and "qryRemessaCNAB400" holds
    // its rows.
    return QJsonDocument(QJsonObject{{QStringLiteral("parametros"), params},
                                     {QStringLiteral("qryRemessaCNAB400"), rows}})
        .toJson();
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Does not override withSchema, so the database is prepared the way DatabaseTest does it by
// default, and the demo data is then loaded through connection().
class RemessaCommand : public testsupport::DatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(RemessaCommand);

// Remittance 1 is written from the database; the same context is then saved as JSON and run with
// --contexto and --gerador, and the two files must be identical.
TEST_P(RemessaCommand, writesTheAccountsFileFromTheDatabaseOrTheSameFromJson) {
    erp::loadDemoData(connection());
    QTemporaryDir out;
    const QString fromDb = QDir(out.path()).filePath(QStringLiteral("db.rem"));
    const CommandRun run =
        runCobranca({QStringLiteral("remessa"), QStringLiteral("--db"), db->dbArgument(),
                     QStringLiteral("--remessa"), QStringLiteral("1"), QStringLiteral("--saida"), fromDb});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // Standard output names the generator that the database's account selected.
    EXPECT_TRUE(run.out.contains(QStringLiteral("ex_gera_remessa_cobranca_bradesco")))
        << run.out.toStdString();
    // Splitting on '\n' leaves an empty element after the final newline, so the trailer is
    // records[size - 2]; at least 4 elements means a header, one detail, a trailer and that empty
    // tail.
    const QList<QByteArray> records = readAll(fromDb).split('\n');
    ASSERT_GE(records.size(), 4);
    EXPECT_TRUE(records.front().startsWith("01REMESSA01COBRANCA"));
    // Header bytes 76 to 86 must carry the bank's code and name.
    EXPECT_EQ(records.front().mid(76, 11), QByteArray("237BRADESCO"));
    EXPECT_TRUE(records[records.size() - 2].startsWith('9'));

    QFile json(QDir(out.path()).filePath(QStringLiteral("contexto.json")));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(contextAsJson(connection(), 1));
    json.close();
    const QString fromJson = QDir(out.path()).filePath(QStringLiteral("json.rem"));
    // Neither --db nor --remessa is given: the JSON file and the generator name stand in for what
    // the database supplied in the first run.
    const CommandRun viaJson =
        runCobranca({QStringLiteral("remessa"), QStringLiteral("--contexto"), json.fileName(),
                     QStringLiteral("--gerador"), QStringLiteral("ex_gera_remessa_cobranca_bradesco"),
                     QStringLiteral("--saida"), fromJson});
    ASSERT_EQ(viaJson.code, 0) << viaJson.err.toStdString();
    EXPECT_EQ(readAll(fromJson), readAll(fromDb));
}

// Each case must exit with 1, print its message and leave no file at the output path, which all
// cases share, so a file left by one case fails the next.
TEST_P(RemessaCommand, aRefusedOrImpossibleFileIsAnErrorAndNoFileIsLeft) {
    erp::loadDemoData(connection());
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("r.rem"));
    // A refused layout 0, a remittance that does not exist, and an export named LibExit that is
    // not a remittance generator.
    const struct {
        QStringList extra;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--remessa"), QStringLiteral("1"), QStringLiteral("--layout"), QStringLiteral("0")},
         "layout 0 recusado"},
        {{QStringLiteral("--remessa"), QStringLiteral("999")}, "Remessa 999 não encontrada."},
        {{QStringLiteral("--remessa"), QStringLiteral("1"), QStringLiteral("--gerador"),
          QStringLiteral("LibExit")},
         "não é um gerador de remessa"},
    };
    for (const auto &c : cases) {
        const CommandRun r = runCobranca(QStringList{QStringLiteral("remessa"), QStringLiteral("--db"),
                                                     db->dbArgument(), QStringLiteral("--saida"), path} +
                                         c.extra);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.message;
    }
}
