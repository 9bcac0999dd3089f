// Sicredi CNAB 400 return: the file checked against the screen's account before its lines are read,
// the detail's fields and reasons, fee records left out, and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/SicrediReasons.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

QString header() {
    return record(
        {{1, "02RETORNO01COBRANCA       12345"}, {77, "748BANSICREDI"}, {95, "20240314"}, {395, "000001"}});
}

QString detail(const Fields &changes = {}) {
    Fields fields{{1, "1"},
                  {48, "262000017"},
                  {109, "06"},
                  {111, "140324"},
                  {117, "0000000077"},
                  {176, "0000000000190"},
                  {241, "0000000000500"},
                  {254, "0000000010000"},
                  {319, "A109"},
                  {329, "20240315"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

QString trailer(const QString &account = QStringLiteral("12345")) {
    return record({{1, "92748"}, {6, account}, {395, "000009"}});
}

const ImporterLayout &layout() {
    const ImporterLayout *l = findLayout(QStringLiteral("ex_importa_retorno_cobranca_sicredi"));
    EXPECT_NE(l, nullptr);
    return *l;
}

const QString kQuestion =
    QStringLiteral("Conta Corrente Selecionada na Tela diferente de Conta Corrente do Arquivo que "
                   "esta: 12345! Deseja Continuar?");

} // namespace

TEST(SicrediLayout, detailReadsIntoALineOfTheFilesAccount) {
    LeituraRetorno preparada;
    preparada.conta = 70;
    preparada.numeroConta = 12345;
    const LeituraRetorno r = readRecords(layout(), {header(), detail(), trailer()}, 1, 748, preparada);
    EXPECT_EQ(r.cabecalho.banco, "748");
    EXPECT_EQ(r.cabecalho.nomeBanco, "BANSICREDI");
    EXPECT_EQ(r.cabecalho.empresa, "12345");
    EXPECT_EQ(r.cabecalho.dataArquivo, QDate(2024, 3, 14));
    ASSERT_EQ(r.linhas.size(), 1u);
    const LinhaRetorno &l = r.linhas[0];
    EXPECT_EQ(l.NOSSO_NUMERO, "262000017");
    EXPECT_EQ(l.titulo.banco, 748);
    EXPECT_EQ(l.titulo.chave, 77);
    EXPECT_EQ(l.titulo.nossoNumero, "262000017");
    EXPECT_EQ(l.titulo.conta, 70);
    EXPECT_EQ(l.titulo.outrosNossosNumeros, QStringList{"26200001"});
    EXPECT_EQ(l.SEU_NUMERO, "0000000077");
    EXPECT_EQ(l.conta.banco, 748);
    EXPECT_EQ(l.conta.numeroConta, 12345);
    EXPECT_EQ(l.conta.identificacao, "0");
    EXPECT_EQ(l.conta.chave, 0);
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2024, 3, 14));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 1.90);
    EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, 5.00);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 101.90); // the fee added to the amount paid
    EXPECT_EQ(l.DATA_CREDITO, QDate(2024, 3, 15));
    EXPECT_FALSE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(l.MOTIVO_REJEICAO,
              QString::fromUtf8("Praça do pagador não cadastrada., Nosso número duplicado"));
    EXPECT_EQ(l.LINHA, 2);
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 748);
    EXPECT_TRUE(l.erroLog.isEmpty());
    EXPECT_EQ(r.detalhes, 1);
}

TEST(SicrediLayout, detailFieldsFollowTheRecord) {
    const struct {
        const char *condition;
        Fields changes;
        std::function<void(const LinhaRetorno &)> check;
    } cases[] = {
        {"no fee: the amount paid alone",
         {{176, "0000000000000"}},
         [](const LinhaRetorno &l) { EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 100.00); }},
        {"credit date of zeros",
         {{329, "00000000"}},
         [](const LinhaRetorno &l) { EXPECT_FALSE(l.DATA_CREDITO.isValid()); }},
        {"no credit date",
         {{329, "        "}},
         [](const LinhaRetorno &l) { EXPECT_FALSE(l.DATA_CREDITO.isValid()); }},
        {"impossible occurrence date",
         {{111, "310224"}},
         [](const LinhaRetorno &l) { EXPECT_FALSE(l.DATA_MOVIMENTO.isValid()); }},
        {"letters in the amount",
         {{254, "00000000A0000"}, {176, "0000000000000"}},
         [](const LinhaRetorno &l) { EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 0); }},
        {"letter codes, a blank pair and an unknown one",
         {{319, "ZZ  D X9  "}},
         [](const LinhaRetorno &l) {
             EXPECT_EQ(l.MOTIVO_REJEICAO,
                       QString::fromUtf8("Desprezado, Pago com cheque – bloqueado 96 horas"));
         }},
        {"the same code on another occurrence",
         {{109, "03"}, {319, "09  "}},
         [](const LinhaRetorno &l) {
             EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8("Nosso número duplicado"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const LeituraRetorno r = readRecords(layout(), {header(), detail(c.changes), trailer()}, 1, 748);
        ASSERT_EQ(r.linhas.size(), 1u);
        c.check(r.linhas[0]);
    }
}

TEST(SicrediLayout, feeRecordsAreNotLinesAndTheReasonTableIsComplete) {
    const LeituraRetorno r = readRecords(
        layout(), {header(), detail({{109, "28"}}), detail({{395, "000003"}}), trailer()}, 1, 748);
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_EQ(r.linhas[0].LINHA, 3);
    EXPECT_EQ(reasons::sicredi().size(), 150);
}

class SicrediImport : public ::testing::Test {
protected:
    Files files;
    FakeTarget t;

    void SetUp() override {
        t.SeqConta = 70;
        t.titlesByKey.insert(77, 500);
    }
    void import(const QStringList &lines) {
        t.ArquivoImportado = files.write(QStringLiteral("SICREDI.CRT"), lines);
        runImport(layouts::ex_importa_retorno_cobranca_sicredi, t);
    }
};

TEST(SicrediImportAccount, fileOfTheScreensAccountReadsWithoutAQuestion) {
    Files files;
    const QString path = files.write(QStringLiteral("SICREDI.CRT"), {header(), detail(), trailer()});
    for (const bool byConfiguredNumber : {true, false}) {
        SCOPED_TRACE(byConfiguredNumber ? "the account configured with the number"
                                        : "the account found by its code");
        FakeTarget t;
        t.SeqConta = 70;
        t.titlesByKey.insert(77, 500);
        if (byConfiguredNumber)
            t.accountsByNumber.insert("12345", 70);
        else
            t.accountsByKey.insert(0, {70, 70, 0});
        t.ArquivoImportado = path;
        runImport(layouts::ex_importa_retorno_cobranca_sicredi, t);
        EXPECT_TRUE(t.messages.empty());
        ASSERT_EQ(t.importerAccountCalls.size(), 1u);
        EXPECT_EQ(t.importerAccountCalls[0], (std::pair<double, QString>{748, "12345"}));
        ASSERT_EQ(t.cdsRetorno.RecordCount(), 1);
        ASSERT_EQ(t.titleCalls.size(), 1u);
        EXPECT_EQ(t.titleCalls[0].seqConta, 70);
        EXPECT_EQ(t.lines()[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 500);
    }
}

TEST_F(SicrediImport, fileOfAnotherAccountAsksAndNoReadsNothing) {
    t.accountsByNumber.insert("12345", 90);
    t.confirma = false;
    import({header(), detail(), trailer()});
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].text, kQuestion);
    EXPECT_EQ(t.messages[0].kind, TtipoMensagem::confirmacao);
    EXPECT_EQ(t.cdsRetorno.RecordCount(), 0);
    EXPECT_TRUE(t.titleCalls.empty());
}

TEST_F(SicrediImport, fileOfAnotherAccountAskedYesReadsWithTheFilesAccount) {
    t.accountsByKey.insert(0, {90, 90, 0});
    t.titlesByKey.clear();
    t.titlesByNossoNumero.insert("26200001", 501); // found by the short number alone
    import({header(), detail(), detail({{ 109, "28" }}), trailer()});
    ASSERT_EQ(t.messages.size(), 1u);
    EXPECT_EQ(t.messages[0].text, kQuestion);
    ASSERT_EQ(t.cdsRetorno.RecordCount(), 1);
    ASSERT_EQ(t.titleCalls.size(), 2u);
    EXPECT_EQ(t.titleCalls[0].nossoNumero, "262000017");
    EXPECT_EQ(t.titleCalls[0].seqConta, 90);
    EXPECT_EQ(t.titleCalls[1].nossoNumero, "26200001");
    EXPECT_EQ(t.titleCalls[1].key, 0);
    EXPECT_EQ(t.titleCalls[1].seqConta, 90);
    const auto lines = t.lines();
    EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 501);
    EXPECT_EQ(lines[0]["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 90);
    EXPECT_EQ(t.accountCalls.back().numeroConta, 12345);
    EXPECT_EQ(t.accountCalls.back().identificacao, "0");
}

TEST_F(SicrediImport, fileWithoutATrailerLooksForAccountZeroAndLayoutZeroShowsItsMessage) {
    t.confirma = false;
    import({header(), detail()});
    ASSERT_EQ(t.importerAccountCalls.size(), 1u);
    EXPECT_EQ(t.importerAccountCalls[0].second, "0");
    EXPECT_EQ(t.cdsRetorno.RecordCount(), 0);

    FakeTarget cnab240;
    cnab240.ArquivoImportado = t.ArquivoImportado;
    cnab240.rgLayout.setItemIndex(0);
    runImport(layouts::ex_importa_retorno_cobranca_sicredi, cnab240);
    ASSERT_EQ(cnab240.messages.size(), 1u);
    EXPECT_EQ(cnab240.messages[0].text, QStringLiteral("Layout \"CNAB240\" não disponível para o Sicredi."));
    EXPECT_TRUE(cnab240.importerAccountCalls.empty());

    FakeTarget refused;
    refused.ArquivoImportado = t.ArquivoImportado;
    refused.nameFits = false;
    EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_sicredi, refused), platform::SilentAbort);
    EXPECT_EQ(refused.nameChecks, std::vector<double>{748});
    EXPECT_EQ(refused.messages[0].text, fileNameMessage(QStringLiteral("o Banco Sicredi.")));
}

TEST(SicrediRealFiles, readAsTheFilesSay) {
    const QString path = peerFixture(QStringLiteral("BoletoNet-boletonet/RetornoSicredi.txt"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    t.accountsByNumber.insert("81111", 70);
    t.SeqConta = 70;
    runImport(layouts::ex_importa_retorno_cobranca_sicredi, t);
    EXPECT_TRUE(t.messages.empty());
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 2u);
    const double paid[] = {792.42, 551.85};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[i]["NOSSO_NUMERO"].toString(), QStringLiteral("16200000%1").arg(i + 1));
        EXPECT_EQ(lines[i]["CODIGO_OCORRENCIA"].toDouble(), 6);
        EXPECT_EQ(dateOf(lines[i]["DATA_MOVIMENTO"]), QDate(2017, 2, 2));
        EXPECT_EQ(dateOf(lines[i]["DATA_CREDITO"]), QDate(2017, 2, 3));
        EXPECT_DOUBLE_EQ(lines[i]["VALOR_PAGO"].toDouble(), paid[i]);
        EXPECT_EQ(lines[i]["LINHA"].toDouble(), i + 2);
        EXPECT_EQ(lines[i]["MOTIVO_REJEICAO"].toString(), "");
    }
    EXPECT_EQ(t.leitura.cabecalho.banco, "748");
}
