// Every JSON document the command prints follows one convention and has the shape docs/json.md
// gives it: each command run on a demo database, its document parsed, its keys checked against the
// document's example and both against the convention (keys in lower case joined by "_", dates
// ISO 8601 or null, amounts rounded to the cent).

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// The examples of docs/json.md by their heading ("retorno ler --json").
QMap<QString, QJsonObject> exemplos() {
    // Each example is the first fenced json block after a heading of the form "## `title`"; the
    // lazy patterns keep each section to its own block.
    QFile f(QStringLiteral(COBRANCA_SOURCE_DIR "/docs/json.md"));
    // A missing document gives an empty map, so every command later fails its "has no example"
    // check.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString texto = QString::fromUtf8(f.readAll());
    QMap<QString, QJsonObject> porTitulo;
    static const QRegularExpression secao(QStringLiteral("^## `([^`]+)`\\n(.*?)^```json\\n(.*?)^```"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    for (auto it = secao.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(m.captured(3).toUtf8(), &erro);
        // An example that does not parse is recorded as a failure but still stored, as an empty
        // object.
        EXPECT_EQ(erro.error, QJsonParseError::NoError) << m.captured(1).toStdString();
        porTitulo.insert(m.captured(1), doc.object());
    }
    return porTitulo;
}

// Every key of the document with where it is: "linhas[].nosso_numero".
void caminhos(const QJsonValue &v, const QString &onde, QSet<QString> &todos) {
    // Object keys are joined with '.' and every path is recorded; an array only adds "[]" to the
    // path and records nothing itself, so {"linhas":[{"nosso_numero":1},{"nosso_numero":2}]} gives
    // "linhas" and "linhas[].nosso_numero" once each.
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QString aqui = onde.isEmpty() ? it.key() : onde + u'.' + it.key();
            todos.insert(aqui);
            caminhos(it.value(), aqui, todos);
        }
    } else if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            caminhos(e, onde + QStringLiteral("[]"), todos);
    }
}

// What breaks the convention in a document, one text per fault.
void convencao(const QJsonValue &v, const QString &onde, QStringList &faltas) {
    // Lower case, starting with a letter, with single underscores between parts: "valor_pago"
    // passes, while "valorPago", "valor__pago" and "_valor" fail.
    static const QRegularExpression nome(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
    // Only YYYY-MM-DD; a time part or a non-string value fails.
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            convencao(e, onde + QStringLiteral("[]"), faltas);
        return;
    }
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Paths start with '.', because the top call passes an empty place; the example's paths
        // are prefixed with "(exemplo)".
        const QString aqui = onde + u'.' + it.key();
        const QJsonValue valor = it.value();
        if (!nome.match(it.key()).hasMatch()) faltas << aqui + QStringLiteral(": nome");
        // A key starting with "data_" may be null; any other value must be a date string, and a
        // number turns into an empty string and fails.
        if (it.key().startsWith(u"data_") && !valor.isNull() && !data.match(valor.toString()).hasMatch())
            faltas << aqui + QStringLiteral(": data ") + valor.toVariant().toString();
        // Every key starting with "valor", longer words included, must be a number whose value
        // times 100 lies within 1e-6 of a whole number: 12.34 passes, while 12.345 gives 1234.5
        // and fails.
        if (it.key().startsWith(u"valor") &&
            (!valor.isDouble() ||
             std::abs(valor.toDouble() * 100 - std::round(valor.toDouble() * 100)) > 1e-6))
            faltas << aqui + QStringLiteral(": valor ") + valor.toVariant().toString();
        // Recursion into every value, so objects nested inside arrays are checked with the same
        // rules.
        convencao(valor, aqui, faltas);
    }
}

// Parses the run's output and returns it as an object; when python3 is on the PATH, Python's
// json.tool must also accept the same bytes, and the check is skipped otherwise.
QJsonObject documento(const Execucao &r, const char *comando) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << comando << ": " << r.out.toStdString();
    EXPECT_TRUE(doc.isObject()) << comando;
    // What an integrator's tools read: Python's own parser takes it too.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        QProcess p;
        p.start(python, {QStringLiteral("-m"), QStringLiteral("json.tool")});
        p.write(r.out.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << comando << ": " << p.readAllStandardError().toStdString();
    }
    return doc.object();
}

} // namespace

// Builds a demo database, writes one Bradesco remittance, simulates the bank's return for it and
// makes a damaged copy of the remittance; seven commands then run and each printed document is
// checked against its example in docs/json.md.
TEST(Json, everyCommandsDocumentHasTheShapeTheDocumentGivesAndOneConvention) {
    QTemporaryDir pasta;
    const QDir dir(pasta.path());
    const QString db = dir.filePath(QStringLiteral("erp"));
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")}).code, 0);
    // Company 1 must be permitted for this login before the `--empresa 1` imports below.
    hosttest::permiteEmpresas(db, {1});
    const double remessa = hosttest::contaBradescoDoDemo(db).remessa;
    ASSERT_GT(remessa, 0);
    const QString rem = dir.filePath(QStringLiteral("bradesco.rem"));
    ASSERT_EQ(cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), db, QStringLiteral("--remessa"),
                        QString::number(qint64(remessa)), QStringLiteral("--saida"), rem})
                  .code,
              0);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("entrada")));
    const QString ret = dir.filePath(QStringLiteral("entrada/CB1712A1.RET"));
    ASSERT_EQ(cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                        QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), QStringLiteral("50")})
                  .code,
              0);
    const QString unico = dir.filePath(QStringLiteral("CB1712A2.RET"));
    // The copy sits outside "entrada", so the single-file import runs first and the folder import
    // later finds the same contents already imported.
    ASSERT_TRUE(QFile::copy(ret, unico));
    // A remittance whose second record lost its sequence number: a problem for `validar`.
    const QString torto = dir.filePath(QStringLiteral("torto.rem"));
    {
        QFile f(rem);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray conteudo = f.readAll();
        // The second record starts right after the first newline, so this overwrites its bytes 395
        // to 400, counted from one, with 999999.
        conteudo.replace(conteudo.indexOf('\n') + 395, 6, "999999");
        QFile t(torto);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(conteudo);
    }

    const Execucao ler =
        cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), ret, QStringLiteral("--json")});
    const Execucao importar =
        cobranca({QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"), db,
                  QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--arquivo"), unico,
                  QStringLiteral("--processar"), QStringLiteral("--json")});
    // A document that does not parse gives 0 here, and the report then looks up return 0.
    const double retorno = QJsonDocument::fromJson(importar.out.toUtf8())[u"sequencial_retorno"].toDouble();
    const struct {
        const char *titulo;
        Execucao r;
        // The exit code each run must give; `validar` gives 1 because the damaged file has a
        // problem.
        int codigo;
    } comandos[] = {
        {"info --json",
         cobranca({QStringLiteral("info"), QStringLiteral("--db"), db, QStringLiteral("--json")}), 0},
        {"retorno ler --json", ler, 0},
        {"retorno importar --json", importar, 0},
        // The same contents again, in the folder: left alone as already imported.
        {"retorno importar --pasta --json",
         cobranca({QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"), db,
                   QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--pasta"),
                   dir.filePath(QStringLiteral("entrada")), QStringLiteral("--processar"),
                   QStringLiteral("--json")}),
         0},
        {"retorno relatorio --json",
         cobranca({QStringLiteral("retorno"), QStringLiteral("relatorio"), QStringLiteral("--db"), db,
                   QStringLiteral("--retorno"), QString::number(qint64(retorno)), QStringLiteral("--json")}),
         0},
        {"validar --json",
         cobranca({QStringLiteral("validar"), torto, QStringLiteral("--db"), db, QStringLiteral("--json")}),
         1},
        {"ciclo --json",
         cobranca({QStringLiteral("ciclo"), QStringLiteral("--db"), db, QStringLiteral("--pasta"),
                   dir.filePath(QStringLiteral("ciclo")), QStringLiteral("--json")}),
         0},
    };
    const QMap<QString, QJsonObject> doDocumento = exemplos();
    for (const auto &c : comandos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(c.r.code, c.codigo) << c.r.err.toStdString();
        const QJsonObject doc = documento(c.r, c.titulo);
        // ASSERT stops the whole test, so a missing example is reported once instead of failing
        // every check below.
        ASSERT_TRUE(doDocumento.contains(QString::fromUtf8(c.titulo))) << "docs/json.md has no example";
        const QJsonObject exemplo = doDocumento[QString::fromUtf8(c.titulo)];
        QStringList faltas;
        convencao(doc, QString(), faltas);
        // The example must follow the same convention as the output.
        convencao(exemplo, QStringLiteral("(exemplo)"), faltas);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(u'\n').toStdString();
        // The same keys at the top; nothing below them the document does not show.
        const QStringList chaves = doc.keys(), chavesDoExemplo = exemplo.keys();
        // The top-level keys must match in both directions; below the top, only printed paths
        // missing from the example fail, so an example may show members a particular run leaves
        // out.
        EXPECT_EQ(QSet<QString>(chaves.begin(), chaves.end()),
                  QSet<QString>(chavesDoExemplo.begin(), chavesDoExemplo.end()));
        QSet<QString> impressos, documentados;
        caminhos(doc, QString(), impressos);
        caminhos(exemplo, QString(), documentados);
        const QSet<QString> alem = impressos - documentados;
        EXPECT_TRUE(alem.isEmpty()) << QStringList(alem.begin(), alem.end()).join(u' ').toStdString();
    }
    // A return line has the same names in `retorno ler` and in `retorno relatorio`.
    const QJsonObject linhaLida = QJsonDocument::fromJson(ler.out.toUtf8())[u"linhas"][0].toObject();
    // Uses the example's first liquidated entry, not a run's output; every key of it except
    // sequencial_titulo_receber must appear in the first line printed by `retorno ler`.
    const QJsonObject liquidado =
        doDocumento[QStringLiteral("retorno relatorio --json")][u"liquidados"][0].toObject();
    const QStringList chavesDoLiquidado = liquidado.keys();
    for (const QString &chave : chavesDoLiquidado)
        if (chave != u"sequencial_titulo_receber") {
            EXPECT_TRUE(linhaLida.contains(chave)) << chave.toStdString();
        }
}
