// The Caixa CNAB 400 return importers: the file's account from its last header, the details at
// Caixa's positions, the title found by the number without its modality, the reason code, and a
// real Caixa file of another project with the values its test asserts.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// A header naming the account: at 6-10 for the first version, the seven-digit code at 31-37 for the
// second.
QString header(const QString &conta5, const QString &codigo7) {
    return record({{1, "0"},
                   {6, conta5},
                   {27, "3337"},
                   {31, codigo7},
                   {77, "104C ECON FEDERAL"},
                   {95, "010221"},
                   {395, "000001"}});
}

QString detail(const Fields &changes = {}) {
    Fields fields{{1, "102"},
                  {4, "18727053000174"},
                  {21, "1103388"},
                  {28, "20"},
                  {57, "14000000073110483"},
                  {80, "X09"},
                  {107, "01"},
                  {109, "21"},
                  {111, "010221"},
                  {117, "73110483"},
                  {147, "080221"},
                  {153, "0000000000113"},
                  {176, "0000000000115"},
                  {241, "0000000000007"},
                  {254, "0000000000113"},
                  {294, "020221"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

const ImporterLayout &layout(const char *name) {
    const ImporterLayout *l = findLayout(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return *l;
}

} // namespace

TEST(CaixaLayout, aDetailReadsAtCaixasPositions) {
    const struct {
        const char *importer;
        const char *identificacao;
        bool dataOperacao;
    } cases[] = {
        {"ex_importa_retorno_cobranca_caixa", "103388", false},
        {"ex_importa_retorno_cobranca_caixav2", "1103388", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.importer);
        const LeituraRetorno file = readRecords(layout(c.importer), {header("12345", "1103388"), detail()});
        EXPECT_EQ(file.cabecalho.banco, "104");
        EXPECT_EQ(file.cabecalho.nomeBanco, "C ECON FEDERAL");
        ASSERT_EQ(file.linhas.size(), 1u);
        const LinhaRetorno &l = file.linhas[0];
        EXPECT_EQ(l.SEU_NUMERO, "73110483");
        EXPECT_EQ(l.NOSSO_NUMERO, "14000000073110483");
        EXPECT_EQ(l.titulo.banco, 104);
        EXPECT_EQ(l.titulo.chave, 73110483);
        EXPECT_EQ(l.titulo.nossoNumero, "14000000073110483");
        EXPECT_EQ(l.titulo.outrosNossosNumeros, QStringList{"000000073110483"});
        EXPECT_EQ(l.conta.banco, 104);
        EXPECT_EQ(l.conta.chave, 0) << "Caixa's details carry no account key";
        EXPECT_EQ(l.conta.identificacao, c.identificacao);
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 21);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2021, 2, 1));
        EXPECT_EQ(l.DATA_OPERACAO.isValid(), c.dataOperacao);
        EXPECT_EQ(l.DATA_CREDITO, QDate(2021, 2, 2));
        EXPECT_FALSE(l.DATA_CREDITO_CAUCIONADA.has_value());
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 1.15);
        EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, 0.07);
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 1.13);
        EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8("Nosso Número não pertence ao Beneficiário"))
            << "positions 81-82 alone";
        EXPECT_EQ(l.LINHA, 2);
        EXPECT_EQ(l.liquidacao.bancoInstrucao, 104);
    }
}

TEST(CaixaLayout, theLastHeaderOfTheFileNamesTheAccountOfEveryDetail) {
    const struct {
        const char *importer;
        QStringList records;
        double conta;
    } cases[] = {
        {"ex_importa_retorno_cobranca_caixa",
         {detail(), header("00012", "1103388"), detail(), header("00034", "2204499"), detail()},
         34},
        {"ex_importa_retorno_cobranca_caixav2",
         {detail(), header("00012", "1103388"), detail(), header("00034", "2204499"), detail()},
         2204499},
        {"ex_importa_retorno_cobranca_caixa", {header("RETORNO", "1103388"), detail()}, 0},
        {"ex_importa_retorno_cobranca_caixav2", {detail(), detail()}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.importer);
        const LeituraRetorno file = readRecords(layout(c.importer), c.records);
        ASSERT_EQ(file.linhas.size(), std::size_t(c.records.count(detail())));
        EXPECT_EQ(file.detalhes, int(file.linhas.size()));
        for (const LinhaRetorno &l : file.linhas)
            EXPECT_EQ(l.conta.numeroConta, c.conta);
    }
}

TEST(CaixaLayout, badFieldsReadAsZerosNullDatesAndEmptyTexts) {
    const LeituraRetorno file =
        readRecords(layout("ex_importa_retorno_cobranca_caixav2"),
                    {detail({{117, "NF77/1    "}, {254, "00000000001l3"}, {111, "300221"}, {294, "000000"}}),
                     detail().left(100)});
    ASSERT_EQ(file.linhas.size(), 2u);
    EXPECT_EQ(file.linhas[0].titulo.chave, 0);
    EXPECT_EQ(file.linhas[0].SEU_NUMERO, "NF77/1");
    EXPECT_EQ(file.linhas[0].VALOR_PAGO, 0);
    EXPECT_FALSE(file.linhas[0].DATA_MOVIMENTO.isValid());
    EXPECT_FALSE(file.linhas[0].DATA_OPERACAO.isValid());
    EXPECT_FALSE(file.linhas[0].DATA_CREDITO.isValid());
    const LinhaRetorno &cut = file.linhas[1];
    EXPECT_EQ(cut.NOSSO_NUMERO, "14000000073110483");
    EXPECT_EQ(cut.CODIGO_OCORRENCIA, 0);
    EXPECT_EQ(cut.SEU_NUMERO, "");
    EXPECT_EQ(cut.MOTIVO_REJEICAO, QString::fromUtf8("Nosso Número não pertence ao Beneficiário"));
    EXPECT_EQ(cut.LINHA, 0);
}

TEST(CaixaImport, theTitleIsLookedUpByTheNumberWithoutItsModalityWhenTheFullOneFindsNone) {
    FakeTarget target;
    Files files;
    target.titlesByNossoNumero.insert(QStringLiteral("000000073110483"), 501);
    target.liquida[{21, 104}] = 1;
    target.ArquivoImportado = files.write(QStringLiteral("CX.RET"), {header("00000", "1103388"), detail()});
    runImport(layouts::ex_importa_retorno_cobranca_caixav2, target);
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 501);
    EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    ASSERT_EQ(target.titleCalls.size(), 2u);
    EXPECT_EQ(target.titleCalls[0].key, 73110483);
    EXPECT_EQ(target.titleCalls[0].nossoNumero, "14000000073110483");
    EXPECT_EQ(target.titleCalls[1].key, 0);
    EXPECT_EQ(target.titleCalls[1].nossoNumero, "000000073110483");
    ASSERT_EQ(target.accountCalls.size(), 1u);
    EXPECT_EQ(target.accountCalls[0].bank, 104);
    EXPECT_EQ(target.accountCalls[0].numeroConta, 1103388);
    EXPECT_EQ(target.accountCalls[0].identificacao, "1103388");
    EXPECT_EQ(target.accountCalls[0].titulo, 501);
    EXPECT_EQ(target.accountCalls[0].chaveConta, 0);
    EXPECT_EQ(target.nameChecks, std::vector<double>{104});
}

TEST(CaixaImport, messagesNameCaixa) {
    Files files;
    const QString path = files.write(QStringLiteral("CX.RET"), {header("00000", "1103388"), detail()});
    for (auto importer :
         {layouts::ex_importa_retorno_cobranca_caixa, layouts::ex_importa_retorno_cobranca_caixav2}) {
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(importer, refused), platform::SilentAbort);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(
            refused.messages[0].text,
            QString::fromUtf8("Nome do arquivo fora do padrão para o Banco Caixa.\rVerifique os prefixos e "
                              "extensões de retorno, cadastrados no Banco."));
        FakeTarget cnab240;
        cnab240.ArquivoImportado = path;
        cnab240.rgLayout.setItemIndex(0);
        runImport(importer, cnab240);
        ASSERT_EQ(cnab240.messages.size(), 1u);
        EXPECT_EQ(cnab240.messages[0].text,
                  QString::fromUtf8("Layout \"CNAB240\" não disponível para o banco Caixa."));
        EXPECT_EQ(cnab240.cdsRetorno.RecordCount(), 0);
    }
}

// node-boleto's Caixa return, with the values its test asserts for its two boletos.
TEST(CaixaRealFiles, nodeBoletoReturnReadsAsItsProjectAsserts) {
    const QString path = peerFixture(QStringLiteral("node-boleto/caixa_edi.spec__ediFileContent.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    t.liquida[{21, 104}] = 1;
    runImport(layouts::ex_importa_retorno_cobranca_caixav2, t);
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(t.ProgressaoImportacao.Max(), 5); // no final line end
    EXPECT_EQ(t.leitura.cabecalho.banco, "104");
    EXPECT_EQ(t.leitura.cabecalho.dataArquivo, QDate(2021, 2, 1));
    EXPECT_EQ(t.accountCalls[0].numeroConta, 1103388);

    const QVariantMap &paid = lines[0];
    EXPECT_EQ(paid["CODIGO_OCORRENCIA"].toDouble(), 21);
    EXPECT_TRUE(paid["NOSSO_NUMERO"].toString().endsWith("73110483"));
    EXPECT_EQ(t.titleCalls[1].nossoNumero, "000000073110483");
    EXPECT_DOUBLE_EQ(paid["VALOR_PAGO"].toDouble(), 1.13);
    EXPECT_EQ(dateOf(paid["DATA_MOVIMENTO"]), QDate(2021, 2, 1));
    EXPECT_EQ(dateOf(paid["DATA_CREDITO"]), QDate(2021, 2, 2));
    EXPECT_EQ(paid["EXECUTA_MOV_BANCARIO"].toDouble(), 1);

    const QVariantMap &registered = lines[1];
    EXPECT_EQ(registered["CODIGO_OCORRENCIA"].toDouble(), 1);
    EXPECT_DOUBLE_EQ(registered["VALOR_PAGO"].toDouble(), 0);
    EXPECT_TRUE(registered["DATA_CREDITO"].isNull());
    EXPECT_EQ(lines[2]["CODIGO_OCORRENCIA"].toDouble(), 34);
}
