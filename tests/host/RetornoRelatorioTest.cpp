// A return imported with its bank and account found from the file, processed, and reported: what
// it did on the terminal, in a PDF that renders and in a spreadsheet LibreOffice reads back.

#include "HostRun.h"
#include "platform/Values.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// Counts the detail records (lines starting with '1') whose two characters at offset 108 read
// "06", the occurrence the report later prints as "06 LIQUIDACAO", so the result is the number of
// titles the simulated return settles. A file that cannot be opened gives -1, which the caller's
// ASSERT_GT then rejects.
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
    // Records are split on '\n' and joined back the same way, so the copy keeps the original line
    // layout. `muda` edits the list in place by index: entry 0 is the header and the entries after
    // it are the details.
    QList<QByteArray> registros = f.readAll().split('\n');
    muda(registros);
    QFile out(destino);
    // Either open failing gives an empty string instead of a path.
    if (!out.open(QIODevice::WriteOnly)) return QString();
    out.write(registros.join('\n'));
    return destino;
}

// A program's standard output, or an empty text when it cannot be run.
QString saidaDe(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    // A start failure, a run longer than two minutes or a nonzero exit all give an empty string,
    // so callers read an empty result as "the tool could not be used".
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text a PDF shows, page by page (form feeds between pages), as poppler's pdftotext reads it.
QString textoDoPdf(const QString &pdf) {
    // findExecutable searches PATH; when pdftotext is absent the text is empty, and the test
    // counts that as a failure rather than a skip.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    return pdftotext.isEmpty() ? QString()
                               : saidaDe(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// The cells of the first sheet of an .xls as an independent reader (xlrd) sees them: one row per
// cell, "row;column;kind;value;number format" (kind: text, number, date).
QStringList celulasDoXls(const QString &xls) {
    // The script prints one "row;column;kind;value;format" line per text, number or date cell and
    // skips blank and other cell kinds. formatting_info=True is what lets it reach each cell's
    // format string through xf_list and format_map.
    static const char *const leitor = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date'}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype not in kinds: continue
        fmt = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
        print('%d;%d;%s;%s;%s' % (r, c, kinds[cell.ctype], cell.value, fmt))
)";
    // The system interpreter is tried first and then whatever python3 is on PATH. The first
    // non-empty output wins; an empty list means neither could read the file with xlrd.
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        const QString saida = saidaDe(python, {QStringLiteral("-c"), QString::fromUtf8(leitor), xls});
        if (!saida.isEmpty()) return saida.split(u'\n', Qt::SkipEmptyParts);
    }
    return {};
}

// The cells of the row whose first cell reads `primeira`, after the row `depois` (-1: any).
QStringList linhaDoXls(const QStringList &celulas, const QString &primeira, int depois = -1) {
    // Fields follow celulasDoXls: 0 row, 1 column, 3 value. Cells are printed row by row, so the
    // first column-0 match past `depois` is the next such row. For example, with "Total" in column
    // 0 of rows 8 and 14, depois=-1 finds 8 and depois=8 finds 14.
    int linha = -1;
    for (const QString &c : celulas) {
        const QStringList campos = c.split(u';');
        if (campos[1] == u"0" && campos[3] == primeira && campos[0].toInt() > depois) {
            linha = campos[0].toInt();
            break;
        }
    }
    // With no match, linha stays -1, which no cell's row equals, so the result is empty and
    // callers assert on that.
    QStringList resultado;
    for (const QString &c : celulas)
        if (c.section(u';', 0, 0).toInt() == linha) resultado << c;
    return resultado;
}

} // namespace

class RetornoRelatorio : public hosttest::HostDatabaseTest {};
COBRANCA_DATABASE_TEST_SUITE(RetornoRelatorio);

// The keys `chave` (the processed return) and `rejeitado` (the undone one) are taken from the
// import's terminal output. Every later report, PDF and spreadsheet call depends on them.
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
    // The number of settled titles is not taken from the --liquidar argument; pagos reads it back
    // from the written file.
    ASSERT_EQ(cobranca({QStringLiteral("simular-banco"), QStringLiteral("--remessa"), rem,
                        QStringLiteral("--saida"), ret, QStringLiteral("--liquidar"), QStringLiteral("50")})
                  .code,
              0);
    const int liquidados = pagos(ret);
    ASSERT_GT(liquidados, 0);

    // The list ends with --arquivo, so each import call only appends the file path.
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
            // Zeroes 20 header characters at offset 26 and 10 characters at offset 37 of every
            // detail. The expected error shows that, without them, the import knows the bank but
            // matches none of the company's accounts.
            r[0].replace(26, 20, QByteArray(20, '0'));
            for (QByteArray &d : r)
                if (d.startsWith('1')) d.replace(37, 10, QByteArray(10, '0'));
        });
    // Exit code 1 and no "Retorno:" line show that the import stopped before it created a return.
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
            // r[1] is the first detail. The field at offset 70 is the nosso número, as the report
            // later shows "linha 2 … nosso número 9…" with "Título não encontrado" for it.
            r[1].replace(47, 15, QByteArray(15, '9')).replace(70, 12, QByteArray(12, '9'));
        });
    r = cobranca(importar + QStringList{ret});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Banco 237 e conta %1 escolhidos pelo arquivo (pelo cabeçalho).").arg(numero)))
        << r.out.toStdString();
    // section(…, 1) keeps the text after the first "Retorno: ", and the second section cuts it at
    // the line end. If that line is missing, the key is empty and the report call below fails.
    const QString chave = r.out.section(u"Retorno: "_qs, 1).section(u'\n', 0, 0).trimmed();

    // The run exits 1, yet a return is still created. Its key is read the same way, and its report
    // later shows the processing undone.
    r = cobranca(importar + QStringList{estranho});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QString rejeitado = r.out.section(u"Retorno: "_qs, 1).section(u'\n', 0, 0).trimmed();

    const QStringList relatorio = {QStringLiteral("retorno"), QStringLiteral("relatorio"),
                                   QStringLiteral("--db"), target(), QStringLiteral("--retorno")};
    r = cobranca(relatorio + QStringList{chave});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(
        QRegularExpression(u"Situação: Processado em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d por \\S+\\."_qs)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"nenhuma linha rejeitada")) << r.out.toStdString();
    // The settled titles' sum, as the terminal gives it, is the one the PDF and the .xls carry.
    const QRegularExpressionMatch soma =
        QRegularExpression(u"total: (\\d+) título\\(s\\)  valor pago ([\\d.,]+)  despesas ([\\d.,]+)"_qs)
            .match(r.out);
    // The count must equal the titles settled in the file. The paid sum is kept as text so the PDF
    // and the .xls can be compared against the terminal's formatting.
    ASSERT_TRUE(soma.hasMatch()) << r.out.toStdString();
    EXPECT_EQ(soma.captured(1).toInt(), liquidados);
    const QString somaPaga = soma.captured(2);
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("títulos liquidados: %1  linhas rejeitadas: 0").arg(liquidados)))
        << r.out.toStdString();
    // Ties the per-occurrence breakdown to the same count: the liquidation occurrence must list
    // exactly `liquidados` lines.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("06 LIQUIDACAO +%1 linha").arg(liquidados))))
        << r.out.toStdString();
    r = cobranca(relatorio + QStringList{rejeitado});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"títulos liquidados: 0  linhas rejeitadas: 1")) << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(u"Situação: Último processamento desfeito com 1 erro: nenhum título foi liquidado."))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"nenhum título liquidado")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(u"linha +2 +nosso número 9+ +.*Título não encontrado"_qs)))
        << r.out.toStdString();
    // An unknown return key is an error with exit code 1, not an empty report.
    r = cobranca(relatorio + QStringList{QStringLiteral("999999")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"Retorno 999999 não encontrado."));

    // The PDF renders; the spreadsheet reads back with the settled titles.
    const QString pdf = pasta.filePath(QStringLiteral("retorno.pdf"));
    r = cobranca(relatorio + QStringList{chave, QStringLiteral("--pdf"), pdf},
                 {{QStringLiteral("QT_QPA_PLATFORM")}, {}, {}});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The PNG render at 40 dpi only runs when pdftoppm is installed. At least one pagina*.png is
    // enough to show that the PDF renders.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                           pasta.filePath(QStringLiteral("pagina"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_FALSE(pasta.entryList({QStringLiteral("pagina*.png")}).isEmpty());
    }
    // Read back: the state, the totals, the empty section said in words, the heading and the
    // page count on the page.
    const QString textoPdf = textoDoPdf(pdf);
    // Unlike pdftoppm, a missing pdftotext fails the test instead of skipping the check.
    EXPECT_FALSE(textoPdf.isEmpty()) << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
    {
        // Checks the state, the empty rejections section in words, the return and account keys,
        // the page heading, the title count, and the paid sum exactly as the terminal printed it.
        for (const QString &esperado :
             {QStringLiteral("Processado em "), QStringLiteral("nenhuma linha rejeitada"),
              QStringLiteral("retorno %1").arg(chave), QStringLiteral("conta %1").arg(numero),
              QStringLiteral("Página 1 de "), QStringLiteral("%1 título(s)").arg(liquidados), somaPaga})
            EXPECT_TRUE(textoPdf.contains(esperado)) << esperado.toStdString() << "\n"
                                                     << textoPdf.toStdString();
        EXPECT_TRUE(textoPdf.contains(QRegularExpression(u"Total +\\d+ +[\\d.,]+ +[\\d.,]+"_qs)))
            << textoPdf.toStdString();
    }
    // The undone return's PDF must carry its error state and the empty settled section.
    const QString pdfDesfeito = pasta.filePath(QStringLiteral("desfeito.pdf"));
    r = cobranca(relatorio + QStringList{rejeitado, QStringLiteral("--pdf"), pdfDesfeito},
                 {{QStringLiteral("QT_QPA_PLATFORM")}, {}, {}});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        const QString texto = textoDoPdf(pdfDesfeito);
        EXPECT_TRUE(texto.contains(u"Último processamento desfeito com 1 erro")) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"nenhum título liquidado")) << texto.toStdString();
    }

    const QString xls = pasta.filePath(QStringLiteral("retorno.xls"));
    r = cobranca(relatorio + QStringList{chave, QStringLiteral("--xls"), xls});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList celulas = celulasDoXls(xls);
    if (!celulas.isEmpty()) {
        // Row 1, column 0 holds the state text, and it must appear exactly once.
        EXPECT_TRUE(celulas.filter(QRegularExpression(u"^1;0;text;Processado em "_qs)).size() == 1)
            << celulas.join(u'\n').toStdString();
        EXPECT_FALSE(celulas.filter(u";text;nenhuma linha rejeitada;"_qs).isEmpty())
            << celulas.join(u'\n').toStdString();
        // Amounts are numbers with two decimals shown; the credit date is a date.
        const QStringList pagos = celulas.filter(QRegularExpression(u"^\\d+;3;number;"_qs));
        // Column 3 holds the paid amounts; each must be stored as a number with the two-decimal
        // format, not as text.
        ASSERT_FALSE(pagos.isEmpty());
        for (const QString &c : pagos)
            EXPECT_EQ(c.section(u';', 4), QStringLiteral("#,##0.00")) << c.toStdString();
        EXPECT_FALSE(celulas.filter(QRegularExpression(u"^\\d+;5;date;"_qs)).isEmpty())
            << celulas.join(u'\n').toStdString();
        // Two total rows: the lines by occurrence, then the titles settled with their sum.
        const QStringList totalOcorrencias = linhaDoXls(celulas, QStringLiteral("Total"));
        ASSERT_FALSE(totalOcorrencias.isEmpty()) << celulas.join(u'\n').toStdString();
        // The second "Total" row is searched only after the first one's row number, so the
        // occurrence totals and the settled-title totals are told apart.
        const QStringList totalLiquidados =
            linhaDoXls(celulas, QStringLiteral("Total"), totalOcorrencias[0].section(u';', 0, 0).toInt());
        ASSERT_FALSE(totalLiquidados.isEmpty()) << celulas.join(u'\n').toStdString();
        // value(0) gives an empty string when the row has no amount cell, which converts to 0 and
        // fails the comparison.
        const QString valorTotal = totalLiquidados.filter(QRegularExpression(u"^\\d+;3;number;"_qs)).value(0);
        // FormatMoney turns the stored number back into terminal formatting, so the spreadsheet
        // total must match the terminal sum to the cent.
        EXPECT_EQ(platform::FormatMoney(valorTotal.section(u';', 3, 3).toDouble()), somaPaga)
            << valorTotal.toStdString();
    } else {
        ADD_FAILURE() << "xlrd (python3-xlrd) could not read " << xls.toStdString();
    }
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice the remaining check is skipped, but failures recorded earlier still count.
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QProcess p;
    // A user profile inside the test folder keeps the conversion away from any existing
    // LibreOffice profile. The checks below read the CSV as semicolon-separated.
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
    // The ";00000000" field must occur once per settled title.
    EXPECT_EQ(texto.count(QStringLiteral(";00000000")), liquidados) << texto.toStdString();
}
