// `cobranca retorno ler`: a return read with no database, as text, JSON and CSV.

#include "HostRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using hosttest::cobranca;
using hosttest::Execucao;

namespace {

// A record of blanks with the texts at their 1-based positions.
QByteArray registro(std::initializer_list<std::pair<int, const char *>> campos, int largura = 400) {
    // The record starts as all blanks at the layout width, so any field not given reads as blank.
    QByteArray r(largura, ' ');
    for (const auto &[pos, texto] : campos)
        r.replace(pos - 1, int(qstrlen(texto)), texto);
    return r;
}

// A Bradesco return: a paid title, a rejected entry with its reasons, a second payment.
QString bradesco(const QTemporaryDir &pasta, const char *banco = "237") {
    // Header, three details and trailer; the bank code written at column 77 is what the reader
    // uses to recognise the importer, and money fields are in cents, so "0000000145000" reads as
    // 1450.00.
    const QByteArray linhas[] = {
        registro({{1, "02RETORNO01COBRANCA"},
                  {27, "00000000000004540691"},
                  {77, banco},
                  {80, "BRADESCO"},
                  {95, "150515"},
                  {395, "000001"}}),
        registro({{1, "1"},
                  {71, "00000000030"},
                  {109, "06"},
                  {111, "150515"},
                  {176, "0000000000160"},
                  {254, "0000000145000"},
                  {296, "160515"},
                  {395, "000002"}}),
        registro(
            {{1, "1"}, {71, "00000000041"}, {109, "03"}, {111, "150515"}, {319, "0824"}, {395, "000003"}}),
        registro({{1, "1"},
                  {71, "00000000052"},
                  {109, "06"},
                  {111, "150515"},
                  {176, "0000000000160"},
                  {254, "0000000000550"},
                  {296, "160515"},
                  {395, "000004"}}),
        registro({{1, "9201237"}, {395, "000005"}}),
    };
    const QString caminho = pasta.filePath(QStringLiteral("CB150515.RET"));
    QFile f(caminho);
    // An empty path comes back when the file cannot be created.
    if (!f.open(QIODevice::WriteOnly)) return QString();
    // Each record ends with CRLF, as a bank file would.
    for (const QByteArray &l : linhas)
        f.write(l + "\r\n");
    return caminho;
}

} // namespace

// The same file is read three ways with no database: plain text, JSON and CSV, each checked for
// the values the details carry.
TEST(RetornoLer, readsTheFileByTheBankItsHeaderNamesInEachForm) {
    QTemporaryDir pasta;
    const QString arquivo = bradesco(pasta);

    const Execucao texto = cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), arquivo});
    ASSERT_EQ(texto.code, 0) << texto.err.toStdString();
    EXPECT_TRUE(
        texto.out.contains(u"Importador: ex_importa_retorno_cobranca_bradesco (reconhecido pelo arquivo: "
                           u"banco 237, registros de 400 posições, layout 1)"))
        << texto.out.toStdString();
    EXPECT_TRUE(texto.out.contains(u"06 Liquidação")) << texto.out.toStdString();
    EXPECT_TRUE(texto.out.contains(u"1.450,00"));
    // Totals are per occurrence: the two 06 details give 1450.00 + 5.50 = 1455.50 paid and 1.60 +
    // 1.60 = 3.20 in expenses, printed with Brazilian separators.
    EXPECT_TRUE(texto.out.contains(QRegularExpression(u"06 Liquidação +2 linha\\(s\\) +valor pago +1.455,50 "
                                                      u"+despesas +3,20"_qs)))
        << texto.out.toStdString();

    const Execucao json =
        cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), arquivo, QStringLiteral("--json")});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc[u"codigo_banco"].toInt(), 237);
    EXPECT_EQ(doc[u"cabecalho"].toObject()[u"data_arquivo"].toString(), "2015-05-15");
    const QJsonArray linhas = doc[u"linhas"].toArray();
    // Only details become lines; the header and the trailer do not.
    ASSERT_EQ(linhas.size(), 3);
    // The second detail carries occurrence 03 and the reasons "0824" at column 319.
    const QJsonObject rejeitada = linhas[1].toObject();
    EXPECT_EQ(rejeitada[u"ocorrencia"].toInt(), 3);
    EXPECT_EQ(rejeitada[u"descricao_ocorrencia"].toString(), "Entrada Rejeitada");
    EXPECT_FALSE(rejeitada[u"motivos"].toString().isEmpty()); // reasons 08 and 24, described
    // The credit date comes from column 296, "160515", read as 2015-05-16.
    EXPECT_EQ(linhas[0].toObject()[u"data_credito"].toString(), "2015-05-16");
    // One total for occurrence 06 and one for 03.
    EXPECT_EQ(doc[u"totais"].toArray().size(), 2);

    const Execucao csv = cobranca({QStringLiteral("retorno"), QStringLiteral("ler"),
                                   QStringLiteral("--arquivo"), arquivo, QStringLiteral("--csv")});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.trimmed().split(u'\n');
    // One heading row plus the three details.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(u"linha;ocorrencia;descricao_ocorrencia;nosso_numero"));
    EXPECT_TRUE(rows[1].startsWith(u"2;6;Liquidação;00000000030;"));
    // CSV writes amounts with a dot and two decimals: 1450.00 paid and 1.60 in expenses.
    EXPECT_TRUE(rows[1].contains(u";1450.00;1.60;")) << rows[1].toStdString();
}

// The header names bank 999, which no importer claims, so reading fails until an importer is
// chosen by hand.
TEST(RetornoLer, aFileNoImporterReadsIsRefusedUnlessOneIsForced) {
    QTemporaryDir pasta;
    const QString arquivo = bradesco(pasta, "999");
    const Execucao recusado = cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), arquivo});
    EXPECT_EQ(recusado.code, 1);
    EXPECT_TRUE(recusado.err.contains(
        u"Nenhum importador reconhece o arquivo: banco 999, registros de 400 posições."))
        << recusado.err.toStdString();
    // Forcing bank 237 reads the same file with the Bradesco importer; detectado false records
    // that the file itself did not select it.
    const Execucao forcado =
        cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), arquivo, QStringLiteral("--banco"),
                  QStringLiteral("237"), QStringLiteral("--json")});
    ASSERT_EQ(forcado.code, 0) << forcado.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(forcado.out.toUtf8()).object();
    EXPECT_EQ(doc[u"importador"].toString(), "ex_importa_retorno_cobranca_bradesco");
    EXPECT_FALSE(doc[u"detectado"].toBool());
    EXPECT_EQ(doc[u"linhas"].toArray().size(), 3);

    // An importer name that does not exist fails with code 1 instead of falling back to detection.
    const Execucao desconhecido = cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), arquivo,
                                            QStringLiteral("--importador"), QStringLiteral("ex_nenhum")});
    EXPECT_EQ(desconhecido.code, 1);
    EXPECT_TRUE(desconhecido.err.contains(u"Importador desconhecido: ex_nenhum"));
    // A path with no file behind it fails the same way, with its own message.
    const Execucao ausente = cobranca(
        {QStringLiteral("retorno"), QStringLiteral("ler"), pasta.filePath(QStringLiteral("nada.ret"))});
    EXPECT_EQ(ausente.code, 1);
    EXPECT_TRUE(ausente.err.contains(u"Arquivo de retorno não encontrado"));
}

// A detail shorter or longer than the 400-column layout is still read, with a remark in its
// problems list.
TEST(RetornoLer, aDetailOfAnotherWidthThanItsLayoutIsRemarkedShorterOrLonger) {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("CB150516.RET"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray detalhe = registro({{1, "1"},
                                         {71, "00000000030"},
                                         {109, "06"},
                                         {111, "150515"},
                                         {254, "0000000145000"},
                                         {395, "000002"}});
    // The header carries only the bank fields; the details are the full record, the same cut to
    // 300 columns, and the same grown to 400 + 19 + 1 = 420 columns.
    const QByteArray linhas[] = {
        registro({{1, "02RETORNO01COBRANCA"}, {77, "237"}, {80, "BRADESCO"}, {395, "000001"}}),
        detalhe,
        detalhe.left(300),
        detalhe + QByteArray(19, ' ') + "X",
    };
    for (const QByteArray &l : linhas)
        f.write(l + "\r\n");
    f.close();

    const Execucao json =
        cobranca({QStringLiteral("retorno"), QStringLiteral("ler"), caminho, QStringLiteral("--json")});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonArray lidas = QJsonDocument::fromJson(json.out.toUtf8()).object()[u"linhas"].toArray();
    ASSERT_EQ(lidas.size(), 3);
    const struct {
        int largura;
        const char *observacao; // "" none
    } casos[] = {
        {400, ""},
        {300, "Registro com 300 caracteres; o layout tem 400: os campos após a posição 300 ficam em branco."},
        {420, "Registro com 420 caracteres; o layout tem 400."},
    };
    // Each case is matched by index with the three details in file order.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(casos[i].largura);
        const QJsonArray problemas = lidas[i].toObject()[u"problemas"].toArray();
        // An empty observation means the record is expected to have no problems.
        if (*casos[i].observacao == 0) {
            EXPECT_TRUE(problemas.isEmpty());
        } else {
            ASSERT_FALSE(problemas.isEmpty());
            EXPECT_EQ(problemas[0].toString(), QString::fromUtf8(casos[i].observacao));
        }
        // The paid amount sits at columns 254 to 266, inside the first 300, so even the cut record
        // reads 1450.00.
        EXPECT_DOUBLE_EQ(lidas[i].toObject()[u"valor_pago"].toDouble(), 1450.00); // read all the same
    }
}
