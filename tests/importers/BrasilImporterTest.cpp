// The Banco do Brasil CNAB 400 return importer (type 7 details) and the FIDCS Exodus importer (type 1
// details): the layouts on strings, the reason table, the guaranteed-collection credit date and the
// settling rules through the frame, bad input, and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

QString header(const QString &date = QStringLiteral("200109")) {
    return record({{1, "02RETORNO01COBRANCA"},
                   {77, "001BANCO DO BRASIL"},
                   {95, date},
                   {150, "1622420"},
                   {395, "000001"}});
}

// A type 7 detail; `changes` replace the defaults.
QString detail7(const Fields &changes = {}) {
    Fields fields{{1, "7"},
                  {18, "33251000289353"}, // agency, digit, account 00028935, digit
                  {32, "1622420"},
                  {39, "0000000007"},      // account key
                  {49, "000000000001234"}, // title key
                  {64, "16224200000000003"},
                  {81, "10"},
                  {87, "02"},
                  {109, "06"},
                  {111, "200109"},
                  {176, "220109"},
                  {182, "0000280"}, // the bank's fee, which the layout does not read
                  {189, "0000000000150"},
                  {254, "0000000009064"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

// A FIDCS Exodus detail (type 1).
QString detail1(const Fields &changes = {}) {
    Fields fields{{1, "1"},
                  {18, "33251000289"},
                  {38, "0000000007"},
                  {48, "000000000001234"},
                  {63, "000000000012345"},
                  {87, "02"},
                  {109, "33"},
                  {111, "200109"},
                  {176, "220109"},
                  {189, "0000000000150"},
                  {254, "0000000009064"},
                  {395, "000003"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

QString trailer() {
    return record({{1, "9201001"}, {395, "000009"}});
}

const ImporterLayout &layout(const char *name) {
    const ImporterLayout *l = findLayout(QString::fromLatin1(name));
    EXPECT_NE(l, nullptr) << name;
    return *l;
}

} // namespace

TEST(BrasilLayout, aType7DetailReadsIntoALineAndOtherRecordsAreSkipped) {
    const LeituraRetorno file = readRecords(layout("ex_importa_retorno_cobranca_brasil"),
                                            {header(), detail7(), detail1(), trailer()});
    EXPECT_EQ(file.cabecalho.banco, "001");
    EXPECT_EQ(file.cabecalho.nomeBanco, "BANCO DO BRASIL");
    EXPECT_EQ(file.cabecalho.empresa, "1622420");
    EXPECT_EQ(file.cabecalho.dataCredito, "200109");
    ASSERT_EQ(file.linhas.size(), 1u);
    const LinhaRetorno &l = file.linhas[0];
    EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
    EXPECT_EQ(l.NOSSO_NUMERO, "16224200000000003");
    EXPECT_EQ(l.titulo.banco, 1);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.titulo.nossoNumero, "16224200000000003");
    EXPECT_EQ(l.conta.banco, 1);
    EXPECT_EQ(l.conta.numeroConta, 28935);
    EXPECT_EQ(l.conta.identificacao, "0000000007000000000001234");
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.carteira, 0);
    EXPECT_EQ(l.TIPO_COBRANCA1.toDouble(), 1);
    EXPECT_EQ(l.TIPO_COBRANCA2.toDouble(), 0);
    EXPECT_FALSE(l.TIPO_COBRANCA2.isNull());
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2009, 1, 20));
    EXPECT_EQ(l.DATA_OPERACAO, QDate(2009, 1, 20));
    EXPECT_EQ(l.DATA_CREDITO, QDate(2009, 1, 22));
    EXPECT_EQ(l.DATA_CREDITO_CAUCIONADA, QDate(2009, 1, 20));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 1.50);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 90.64);
    EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8("Liquidação por Conta"));
    EXPECT_EQ(l.LINHA, 2);
    EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull());
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 1);
}

TEST(BrasilLayout, theReasonIsDescribedByTheOccurrenceItComesWith) {
    const struct {
        const char *occurrence, *reason, *description;
    } cases[] = {
        {"06", "02", "Liquidação por Conta"},
        {"03", "02", "Variacao da carteira invalida"},
        {"02", "00", "Por meio Magnético/Teletransmissao"},
        {"15", "09", "Liquidação em Cartório"},
        {"20", "90", "Automática"},
        {"72", "52", "Reembolso de titulo Vendor ou Descontado"},
        {"03", "66", ""}, // not in the bank's list
        {"06", "  ", ""},
        {"28", "01", ""}, // an occurrence without reasons
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.occurrence) + "/" + c.reason);
        const LeituraRetorno file = readRecords(layout("ex_importa_retorno_cobranca_brasil"),
                                                {detail7({{87, c.reason}, {109, c.occurrence}})});
        ASSERT_EQ(file.linhas.size(), 1u);
        EXPECT_EQ(file.linhas[0].MOTIVO_REJEICAO, QString::fromUtf8(c.description));
    }
}

TEST(BrasilLayout, badFieldsReadAsZerosNullDatesAndEmptyTexts) {
    const struct {
        const char *name;
        QString record;
        double despesa, pago;
        bool dates; // occurrence and credit dates read
        double linha;
    } cases[] = {
        {"letters in amounts", detail7({{189, "00000000001X0"}, {254, "0000000O09064"}}), 0, 0, true, 2},
        {"impossible and zero dates", detail7({{111, "310209"}, {176, "000000"}}), 1.50, 90.64, false, 2},
        {"line cut after the occurrence code", detail7().left(110), 0, 0, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LeituraRetorno file = readRecords(layout("ex_importa_retorno_cobranca_brasil"),
                                                {header(QStringLiteral("000000")), c.record});
        ASSERT_EQ(file.linhas.size(), 1u);
        const LinhaRetorno &l = file.linhas[0];
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
        EXPECT_EQ(l.NOSSO_NUMERO, "16224200000000003");
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, c.despesa);
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, c.pago);
        EXPECT_EQ(l.DATA_MOVIMENTO.isValid(), c.dates);
        EXPECT_EQ(l.DATA_OPERACAO.isValid(), c.dates);
        EXPECT_EQ(l.DATA_CREDITO.isValid(), c.dates);
        EXPECT_EQ(l.DATA_CREDITO_CAUCIONADA->isValid(), c.dates) << "a header date of zeros is no fallback";
        EXPECT_EQ(l.LINHA, c.linha);
    }
}

TEST(BrasilImport, aGuaranteedCollectionAccountIsCreditedOnTheOccurrenceOrTheFilesDate) {
    FakeTarget target;
    Files files;
    target.accountsByKey.insert(7, {70, 70, 1});
    target.liquida[{6, 1}] = 1;
    target.ArquivoImportado =
        files.write(QStringLiteral("CBR.RET"), {header(QStringLiteral("230109")), detail7(),
                                                detail7({{111, "000000"}, {395, "000003"}}), trailer()});
    runImport(layouts::ex_importa_retorno_cobranca_brasil, target);
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2009, 1, 20));
    EXPECT_EQ(dateOf(lines[1]["DATA_CREDITO"]), QDate(2009, 1, 23));
    EXPECT_TRUE(lines[1]["DATA_MOVIMENTO"].isNull());
    EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    EXPECT_EQ(target.nameChecks, std::vector<double>{1});
}

TEST(FidcsExodusLayout, aType1DetailReadsAtItsOwnPositionsWithoutReasonsOrCollectionTypes) {
    const LeituraRetorno file = readRecords(layout("ex_importa_retorno_cobranca_fidcs_exodus"),
                                            {header(), detail7(), detail1(), trailer()});
    ASSERT_EQ(file.linhas.size(), 1u);
    const LinhaRetorno &l = file.linhas[0];
    EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.numeroConta, 33251000289);
    EXPECT_EQ(l.conta.identificacao, "0000000007000000000001234");
    EXPECT_EQ(l.NOSSO_NUMERO, "000000000012345");
    EXPECT_TRUE(l.TIPO_COBRANCA1.isNull());
    EXPECT_TRUE(l.TIPO_COBRANCA2.isNull());
    EXPECT_FALSE(l.DATA_OPERACAO.isValid());
    EXPECT_TRUE(l.MOTIVO_REJEICAO.isEmpty());
    EXPECT_FALSE(l.MOTIVO_REJEICAO.isNull()) << "the reasons are cleared";
    EXPECT_EQ(l.DATA_CREDITO, QDate(2009, 1, 22));
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 90.64);
    EXPECT_EQ(l.LINHA, 3);
}

TEST(FidcsExodusImport, itsOwnOccurrencesSettleWithoutAskingTheDatabase) {
    const struct {
        const char *occurrence;
        bool settles;
    } cases[] = {{"01", true}, {"06", true},  {"07", false}, {"33", true},  {"34", false},
                 {"67", true}, {"78", false}, {"84", true},  {"85", false}, {"AB", false}};
    FakeTarget target;
    Files files;
    QStringList records{header()};
    for (const auto &c : cases)
        records << detail1({{109, c.occurrence}});
    target.ArquivoImportado = files.write(QStringLiteral("CBR.RET"), records);
    runImport(layouts::ex_importa_retorno_cobranca_fidcs_exodus, target);
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["EXECUTA_MOV_BANCARIO"].toDouble(), cases[i].settles ? 1 : 0)
            << cases[i].occurrence;
    EXPECT_TRUE(target.settlingCalls.empty());
}

TEST(BrasilImport, messagesNameTheBankOrTheFund) {
    Files files;
    const QString path = files.write(QStringLiteral("CBR.RET"), {header(), detail7(), trailer()});
    const struct {
        ImportadorRetorno importer;
        const char *layoutMessage;
    } cases[] = {
        {layouts::ex_importa_retorno_cobranca_brasil,
         "Layout \"CNAB240\" não disponível para o Banco do Brasil."},
        {layouts::ex_importa_retorno_cobranca_fidcs_exodus,
         "Layout \"CNAB240\" não disponível para a Factoring FIDCS EXODUS."},
    };
    for (const auto &c : cases) {
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(c.importer, refused), platform::SilentAbort);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text,
                  QString::fromUtf8(
                      "Nome do arquivo fora do padrão para o Banco do Brasil.\rVerifique os prefixos e "
                      "extensões de retorno, cadastrados no Banco."));

        FakeTarget cnab240;
        cnab240.ArquivoImportado = path;
        cnab240.rgLayout.setItemIndex(0);
        runImport(c.importer, cnab240);
        ASSERT_EQ(cnab240.messages.size(), 1u);
        EXPECT_EQ(cnab240.messages[0].text, QString::fromUtf8(c.layoutMessage));
        EXPECT_EQ(cnab240.cdsRetorno.RecordCount(), 0);

        FakeTarget cnab444;
        cnab444.ArquivoImportado = path;
        cnab444.rgLayout.setItemIndex(2);
        runImport(c.importer, cnab444);
        EXPECT_TRUE(cnab444.messages.empty());
        EXPECT_EQ(cnab444.cdsRetorno.RecordCount(), 0);
    }
}

// Real files of other public CNAB projects, with the values their own tests assert. The fee those
// projects read is the bank's fee at 182-188; the layout here reads the other expenses at 189-201.
TEST(BrasilRealFiles, returnsOfSevenDigitAgreementsReadAsTheirProjectsAssert) {
    const QString brcobranca = peerFixture(QStringLiteral("brcobranca/retorno/CBR64310.RET"));
    const QString oca = peerFixture(QStringLiteral("OCA-l10n-brazil/CNAB400BANCOBRASIL_tarifa.RET"));
    if (brcobranca.isEmpty() && oca.isEmpty()) GTEST_SKIP() << "real bank files not present";
    if (!brcobranca.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = brcobranca;
        runImport(layouts::ex_importa_retorno_cobranca_brasil, t);
        const auto lines = t.lines();
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(t.leitura.cabecalho.empresa, "1622420");
        EXPECT_EQ(lines[0]["NOSSO_NUMERO"].toString(), "16224200000000003");
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), 90.64);
        EXPECT_EQ(dateOf(lines[0]["DATA_MOVIMENTO"]), QDate(2009, 1, 20));
        EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2009, 1, 22));
        EXPECT_EQ(lines[0]["CODIGO_OCORRENCIA"].toDouble(), 6);
        EXPECT_EQ(lines[0]["MOTIVO_REJEICAO"].toString(), QString::fromUtf8("Liquidação Normal"));
        EXPECT_EQ(lines[0]["LINHA"].toDouble(), 2);
    }
    if (!oca.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = oca;
        runImport(layouts::ex_importa_retorno_cobranca_brasil, t);
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["CODIGO_OCORRENCIA"].toDouble(), 2);
        EXPECT_EQ(dateOf(lines[0]["DATA_MOVIMENTO"]), QDate(2024, 2, 6));
        EXPECT_EQ(lines[0]["NOSSO_NUMERO"].toString(), "24171430000000015");
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), 0);
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_DESPESA"].toDouble(), 0);
        EXPECT_TRUE(lines[0]["DATA_CREDITO"].isNull());
    }
}

// ACBr's file is of a six-digit agreement: its details are of type 1, which the Banco do Brasil
// importer skips and the FIDCS Exodus importer reads.
TEST(BrasilRealFiles, sixDigitAgreementDetailsAreSkippedByTheBankAndReadByTheFund) {
    const QString path = peerFixture(QStringLiteral("ACBr/retorno/RetBB400.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget bank;
    bank.ArquivoImportado = path;
    runImport(layouts::ex_importa_retorno_cobranca_brasil, bank);
    EXPECT_EQ(bank.cdsRetorno.RecordCount(), 0);

    FakeTarget fund;
    fund.ArquivoImportado = path;
    runImport(layouts::ex_importa_retorno_cobranca_fidcs_exodus, fund);
    const auto lines = fund.lines();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0]["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), 957.15);
    EXPECT_EQ(dateOf(lines[0]["DATA_MOVIMENTO"]), QDate(2014, 9, 4));
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2014, 9, 5));
    EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
}
