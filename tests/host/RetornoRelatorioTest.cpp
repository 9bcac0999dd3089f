// A return imported with its bank and account found from the file, processed, and reported: what
// it did on the terminal, in a PDF that renders and in a spreadsheet LibreOffice reads back.

#include "HostRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

int pagos(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    for (const QByteArray &raw : f.readAll().split('\n'))
        if (raw.startsWith('1') && raw.mid(108, 2) == "06") ++n;
    return n;
}

// A copy of the file with its records changed.
QString copia(const QString &origem, const QString &destino,
              const std::function<void(QList<QByteArray> &)> &muda) {
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QList<QByteArray> registros = f.readAll().split('\n');
    muda(registros);
    QFile out(destino);
    if (!out.open(QIODevice::WriteOnly)) return QString();
    out.write(registros.join('\n'));
    return destino;
}

} // namespace

class RetornoRelatorio : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(RetornoRelatorio);

TEST_P(RetornoRelatorio, theAccountIsFoundFromTheFileAndTheReportSaysWhatTheReturnDid) {
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
            .code,
        0);
    hosttest::permiteEmpresas(target(), {1});
    const hosttest::ContaDoDemo demo = hosttest::contaBradescoDoDemo(target());
    const QJsonObject conta = demo.conta;
    ASSERT_FALSE(conta.isEmpty());
    const double remessa = demo.remessa;
    const QDir pasta(db->folder());
    const QString rem = pasta.filePath(QStringLiteral("bradesco.rem"));
    const QString ret = pasta.filePath(QStringLiteral("CB1501A1.RET"));
    ASSERT_EQ(
        cobranca({QStringLiteral("remessa"), QStringLiteral("--db"), target(), QStringLiteral("--remessa"),
                  QString::number(qint64(remessa)), QStringLiteral("--saida"), rem})
            .code,
        0);
    ASSERT_EQ(cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                        QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), QStringLiteral("50")})
                  .code,
              0);
    const int liquidados = pagos(ret);
    ASSERT_GT(liquidados, 0);

    const QStringList importar = {QStringLiteral("retorno"),   QStringLiteral("importar"),
                                  QStringLiteral("--db"),      target(),
                                  QStringLiteral("--empresa"), QStringLiteral("1"),
                                  QStringLiteral("--sim"),     QStringLiteral("--processar"),
                                  QStringLiteral("--arquivo")};
    const QString numero = conta[QStringLiteral("numero_conta")].toString();

    // The demo company has several Bradesco accounts: a file that names none of them is not
    // guessed, and nothing is imported.
    const QString anonimo =
        copia(ret, pasta.filePath(QStringLiteral("CB1501A0.RET")), [](QList<QByteArray> &r) {
            r[0].replace(26, 20, QByteArray(20, '0'));
            for (QByteArray &d : r)
                if (d.startsWith('1')) d.replace(37, 10, QByteArray(10, '0'));
        });
    Execucao r = cobranca(importar + QStringList{anonimo});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(
        u"O arquivo é do banco 237, mas nenhuma conta da empresa 1 nesse banco é a do arquivo"))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(u"Retorno:"));

    // A title the ERP does not know will reject the run of a second return (copied now: a processed
    // file is renamed).
    const QString estranho =
        copia(ret, pasta.filePath(QStringLiteral("CB1501A2.RET")), [](QList<QByteArray> &r) {
            r[1].replace(47, 15, QByteArray(15, '9')).replace(70, 12, QByteArray(12, '9'));
        });
    r = cobranca(importar + QStringList{ret});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Banco 237 e conta %1 escolhidos pelo arquivo (pelo cabeçalho).").arg(numero)))
        << r.out.toStdString();
    const QString chave = r.out.section(u"Retorno: "_qs, 1).section(u'\n', 0, 0).trimmed();

    r = cobranca(importar + QStringList{estranho});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QString rejeitado = r.out.section(u"Retorno: "_qs, 1).section(u'\n', 0, 0).trimmed();

    const QStringList relatorio = {QStringLiteral("retorno"), QStringLiteral("relatorio"),
                                   QStringLiteral("--db"), target(), QStringLiteral("--retorno")};
    r = cobranca(relatorio + QStringList{chave});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("títulos liquidados: %1  linhas rejeitadas: 0").arg(liquidados)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("06 LIQUIDACAO +%1 linha").arg(liquidados))))
        << r.out.toStdString();
    r = cobranca(relatorio + QStringList{rejeitado});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"títulos liquidados: 0  linhas rejeitadas: 1")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(u"linha +2 +nosso número 9+ +.*Título não encontrado"_qs)))
        << r.out.toStdString();
    r = cobranca(relatorio + QStringList{QStringLiteral("999999")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"Retorno 999999 não encontrado."));

    // The PDF renders; the spreadsheet reads back with the settled titles.
    const QString pdf = pasta.filePath(QStringLiteral("retorno.pdf"));
    r = cobranca(relatorio + QStringList{chave, QStringLiteral("--pdf"), pdf},
                 {{QStringLiteral("QT_QPA_PLATFORM")}, {}, {}});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                           pasta.filePath(QStringLiteral("pagina"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_FALSE(pasta.entryList({QStringLiteral("pagina*.png")}).isEmpty());
    }
    const QString xls = pasta.filePath(QStringLiteral("retorno.xls"));
    r = cobranca(relatorio + QStringList{chave, QStringLiteral("--xls"), xls});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + pasta.filePath(QStringLiteral("lo")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"), QStringLiteral("--outdir"),
                      pasta.path(), xls});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(pasta.filePath(QStringLiteral("retorno.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    const QString texto = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(texto.contains(u"Ocorrência;Descrição;Linhas;Valor pago;Despesas")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("6;LIQUIDACAO;%1;").arg(liquidados))) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral(";00000000")), liquidados) << texto.toStdString();
}
