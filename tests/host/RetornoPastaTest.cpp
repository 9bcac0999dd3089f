// A bank connection's drop folder imported by a nightly job: every return of the folder imported
// and processed once, whatever else lies there and however often (or how many at once) the job runs.

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// The remittance of the demo account written by `gerador`, as `cobranca info --json` lists them.
double remessaDoGerador(const QString &db, const QString &gerador) {
    const QJsonObject info = QJsonDocument::fromJson(cobranca({QStringLiteral("info"), QStringLiteral("--db"),
                                                               db, QStringLiteral("--json")})
                                                         .out.toUtf8())
                                 .object();
    double conta = 0;
    for (const QJsonValue &v : info[u"contas"].toArray())
        if (v[u"gerador"].toString() == gerador && v[u"tipo_remessa"].toString() == u"SM")
            conta = v[u"sequencial_conta_corrente"].toDouble();
    for (const QJsonValue &v : info[u"remessas"].toArray())
        if (conta > 0 && v[u"sequencial_conta_corrente"].toDouble() == conta)
            return v[u"sequencial_remessa"].toDouble();
    return 0;
}

// The bank's answer to a remittance: its file name in the folder, the titles paid, the day.
struct Resposta {
    const char *nome;
    const char *liquidar;
    const char *data;
};

// A demo database whose Bradesco and Itaú remittances were written, and the returns the banks
// answered them with in `pasta` (nothing in `pasta` when `pasta` is empty).
void preparaBase(const QString &db, const QString &trabalho, const QString &pasta) {
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), db, QStringLiteral("--demo")}).code, 0);
    hosttest::permiteEmpresas(db, {1});
    const struct {
        const char *gerador;
        std::vector<Resposta> respostas;
    } bancos[] = {
        // Three Bradesco returns of one remittance: two confirming the entries on different days,
        // one settling 60 % of the titles.
        {"ex_gera_remessa_cobranca_bradesco",
         {{"CB0112A1.RET", "0", "01/12/2026"},
          {"CB0212A1.RET", "0", "02/12/2026"},
          {"CB0312A1.RET", "60", "03/12/2026"}}},
        {"ex_gera_remessa_cobranca_itau", {{"CN0312A1.RET", "60", "03/12/2026"}}},
    };
    for (const auto &banco : bancos) {
        const double remessa = remessaDoGerador(db, QString::fromLatin1(banco.gerador));
        ASSERT_GT(remessa, 0) << banco.gerador;
        const QString rem = QDir(trabalho).filePath(QString::fromLatin1(banco.gerador) + QStringLiteral(".rem"));
        const Execucao r =
            cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), db, QStringLiteral("--remessa"),
                      QString::number(qint64(remessa)), QStringLiteral("--saida"), rem});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        if (pasta.isEmpty()) continue;
        for (const Resposta &resposta : banco.respostas) {
            const Execucao s =
                cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                          QStringLiteral("--saida"), QDir(pasta).filePath(QString::fromLatin1(resposta.nome)),
                          QStringLiteral("--liquidar"), QString::fromLatin1(resposta.liquidar),
                          QStringLiteral("--data"), QString::fromLatin1(resposta.data)});
            ASSERT_EQ(s.code, 0) << s.err.toStdString();
        }
    }
}

// What lies in the drop folder besides the banks' returns: a second copy of a return already there
// (same contents: already imported once its twin is) and a return of a bank the ERP does not have.
void acrescentaEstranhos(const QString &pasta) {
    const QDir dir(pasta);
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("CB0112A1.RET")),
                            dir.filePath(QStringLiteral("CB0112A2.RET"))));
    QFile original(dir.filePath(QStringLiteral("CB0312A1.RET")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray conteudo = original.readAll();
    conteudo.replace(76, 3, "999");
    QFile semBanco(dir.filePath(QStringLiteral("CB9999Z9.RET")));
    ASSERT_TRUE(semBanco.open(QIODevice::WriteOnly));
    semBanco.write(conteudo);
}

// What the returns left in the database: returns, their lines, title receipts and bank movements.
QString totais(const QString &db) {
    auto c = host::openDatabase(db);
    platform::Query q(
        *c, QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM ORBIS_FIN.RETORNO), "
                "(SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO), "
                "(SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO), "
                "(SELECT COALESCE(SUM(VALOR_LIQUIDO), 0) FROM ORBIS_FIN.RECEBIMENTO_TITULO), "
                "(SELECT COUNT(*) FROM ORBIS_FIN.MOVIMENTO_BANCARIO WHERE ORIGEM = 'R'), "
                "(SELECT COALESCE(SUM(VALOR), 0) FROM ORBIS_FIN.MOVIMENTO_BANCARIO WHERE ORIGEM = 'R'), "
                "(SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL)"));
    q.Open();
    return QStringLiteral("retornos %1, linhas %2, recebimentos %3 (%4), movimentos %5 (%6), em aberto %7")
        .arg(q.Fields(0).AsInteger())
        .arg(q.Fields(1).AsInteger())
        .arg(q.Fields(2).AsInteger())
        .arg(q.Fields(3).AsFloat(), 0, 'f', 2)
        .arg(q.Fields(4).AsInteger())
        .arg(q.Fields(5).AsFloat(), 0, 'f', 2)
        .arg(q.Fields(6).AsInteger());
}

QStringList trabalhoNoturno(const QString &db, const QString &pasta) {
    return {QStringLiteral("retorno"),     QStringLiteral("importar"), QStringLiteral("--db"),    db,
            QStringLiteral("--empresa"),   QStringLiteral("1"),        QStringLiteral("--pasta"), pasta,
            QStringLiteral("--processar"), QStringLiteral("--quiet")};
}

} // namespace

class RetornoPasta : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(RetornoPasta);

TEST_P(RetornoPasta, aNightlyJobImportsEachReturnOnceAndLeavesTheRestAlone) {
    const QDir trabalho(db->folder());
    ASSERT_TRUE(trabalho.mkpath(QStringLiteral("entrada")) && trabalho.mkpath(QStringLiteral("um-a-um")));
    const QString pasta = trabalho.filePath(QStringLiteral("entrada"));
    preparaBase(target(), db->folder(), pasta);
    if (HasFatalFailure()) return;
    // The four returns, imported one by one on a database of their own, are what the job must equal.
    const QStringList retornos = QDir(pasta).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(retornos.size(), 4);
    const QString umAUm = trabalho.filePath(QStringLiteral("um-a-um/erp"));
    preparaBase(umAUm, trabalho.filePath(QStringLiteral("um-a-um")), QString());
    if (HasFatalFailure()) return;
    for (const QString &nome : retornos) {
        const QString copia = trabalho.filePath(QStringLiteral("um-a-um/") + nome);
        ASSERT_TRUE(QFile::copy(QDir(pasta).filePath(nome), copia));
        const Execucao r =
            cobranca({QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"), umAUm,
                      QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--processar"),
                      QStringLiteral("--arquivo"), copia});
        ASSERT_EQ(r.code, 0) << nome.toStdString() << r.err.toStdString() << r.out.toStdString();
    }
    acrescentaEstranhos(pasta);
    if (HasFatalFailure()) return;

    Execucao r = cobranca(trabalhoNoturno(target(), pasta));
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    // Only the file of no bank reaches standard error, with its reason.
    const QStringList erros = r.err.trimmed().split(u'\n');
    ASSERT_EQ(erros.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(
        erros[0].startsWith(u"aviso: CB9999Z9.RET deixado de lado: Nenhum importador reconhece o arquivo"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QRegularExpression(u"CB0112A2.RET: já importado no retorno \\d+; deixado de lado."_qs)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        u"4 importado(s) e processado(s), 1 já importado(s), 1 deixado(s) de lado, 0 com falha."_qs))
        << r.out.toStdString();
    // Processed returns are renamed; what was left alone is untouched.
    EXPECT_EQ(QDir(pasta).entryList({QStringLiteral("*.BAK")}, QDir::Files).size(), 4);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("CB0112A2.RET"))));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("CB9999Z9.RET"))));
    const QString depoisDaPrimeira = totais(target());
    EXPECT_EQ(depoisDaPrimeira, totais(umAUm));

    r = cobranca(trabalhoNoturno(target(), pasta) + QStringList{QStringLiteral("--json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonObject segunda = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(segunda[u"importados"].toInt(), 0) << r.out.toStdString();
    EXPECT_EQ(segunda[u"ja_importados"].toInt(), 1);
    EXPECT_EQ(segunda[u"deixados_de_lado"].toInt(), 1);
    EXPECT_EQ(totais(target()), depoisDaPrimeira);
}

TEST_P(RetornoPasta, twoJobsAtOnceImportEachReturnOnce) {
    const QDir trabalho(db->folder());
    ASSERT_TRUE(trabalho.mkpath(QStringLiteral("entrada")));
    const QString pasta = trabalho.filePath(QStringLiteral("entrada"));
    preparaBase(target(), db->folder(), pasta);
    if (HasFatalFailure()) return;

    const auto retornos = [&] {
        auto c = host::openDatabase(target());
        platform::Query q(
            *c, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT HASH_ARQUIVO) FROM ORBIS_FIN.RETORNO"));
        q.Open();
        return std::pair(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    };
    const auto antes = retornos();
    QProcess jobs[2];
    for (QProcess &job : jobs)
        job.start(QStringLiteral(COBRANCA_HOST_PATH),
                  trabalhoNoturno(target(), pasta) + QStringList{QStringLiteral("--json")});
    int importados = 0;
    for (QProcess &job : jobs) {
        ASSERT_TRUE(job.waitForFinished(600000));
        EXPECT_EQ(job.exitCode(), 0) << job.readAllStandardError().toStdString();
        importados += QJsonDocument::fromJson(job.readAllStandardOutput()).object()[u"importados"].toInt();
    }
    EXPECT_EQ(importados, 4);
    const auto depois = retornos();
    EXPECT_EQ(depois.first - antes.first, 4);
    EXPECT_EQ(depois.second - antes.second, 4); // no contents twice
}
