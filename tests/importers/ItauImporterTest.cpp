// The Itaú family of CNAB 400 return importers (Itaú, Voiter, UBS Pactual, Pine, Cruzeiro do Sul,
// Prosper), the factoring returns of Kobold and TrendBank and Banco Safra's: each layout on records
// in memory, the frame's calls through a stand-in for the screen, and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

const ImporterLayout &layoutOf(const char *name) {
    const ImporterLayout *layout = findLayout(QString::fromLatin1(name));
    if (!layout) throw std::runtime_error(name);
    return *layout;
}

LinhaRetorno readOne(const char *importer, const QString &record) {
    const LeituraRetorno file = readRecords(layoutOf(importer), {record});
    if (file.linhas.size() != 1) throw std::runtime_error("no line read");
    return file.linhas[0];
}

// An Itaú detail: agency 0177, account 65373-0, the company's field with account key 7 and title key
// 1234, nosso número 00231327 (with its check digit at 86-94), settled on 20/06/13 with a fee of
// 3.33, a discount of 176.45 and 209.97 credited on 21/06/13; `changes` replace the defaults.
QString itau(const Fields &changes = {}) {
    Fields fields{{1, "102"},
                  {4, "09361352000321"},
                  {18, "017700653730"},
                  {38, "0000000007000000000001234"},
                  {63, "00231327"},
                  {83, "109002313270"},
                  {108, "I06200613"},
                  {117, "DOC4711/1"},
                  {176, "0000000000333"},
                  {241, "0000000017645"},
                  {254, "0000000020997"},
                  {296, "210613"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

// A lookup that compares bank numbers as the ERP does: by their digits, leading zeros aside.
struct TitlesByDigits : Localizador {
    QHash<QString, double> titles; // stored bank number → title
    static QString digits(const QString &text) {
        QString d;
        for (QChar c : text)
            if (c.isDigit()) d += c;
        while (d.size() > 1 && d.startsWith(u'0'))
            d.remove(0, 1);
        return d;
    }
    double LocalizaSequencialTitulo(double, double, const QString &nossoNumero, double) override {
        for (auto it = titles.cbegin(); it != titles.cend(); ++it)
            if (digits(it.key()) == digits(nossoNumero)) return it.value();
        return 0;
    }
    double LocalizaTituloFactoring(double, const QString &) override { return 0; }
    void LocalizaChaveConta(double, double, const QString &, double, double &, double &, double &,
                            double) override {}
};

} // namespace

TEST(ItauLayout, aDetailReadsGrossOfTheFeeWithItsKeysAndTheNumberInBothForms) {
    const LeituraRetorno file = readRecords(
        layoutOf("ex_importa_retorno_cobranca_itau_jan00"),
        {record(
             {{1, "02RETORNO01COBRANCA"}, {27, "017700653730"}, {77, "341BANCO ITAU S.A."}, {95, "220813"}}),
         itau(), record({{1, "9201341"}, {395, "000003"}})});
    EXPECT_EQ(file.cabecalho.banco, "341");
    EXPECT_EQ(file.cabecalho.nomeBanco, "BANCO ITAU S.A.");
    EXPECT_EQ(file.cabecalho.dataArquivo, QDate(2013, 8, 22));
    ASSERT_EQ(file.linhas.size(), 1u);
    const LinhaRetorno &l = file.linhas[0];
    EXPECT_EQ(l.SEU_NUMERO, "DOC4711/1");
    EXPECT_EQ(l.NOSSO_NUMERO, "00231327");
    EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull());
    EXPECT_EQ(l.titulo.modo, BuscaTitulo::Modo::Localiza);
    EXPECT_EQ(l.titulo.banco, 341);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.titulo.nossoNumero, "00231327");
    EXPECT_EQ(l.titulo.outrosNossosNumeros, QStringList{"002313270"});
    EXPECT_EQ(l.conta.banco, 341);
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.numeroConta, 65373);
    EXPECT_EQ(l.conta.identificacao, "017700653730");
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2013, 6, 20));
    EXPECT_EQ(l.DATA_OPERACAO, QDate(2013, 6, 20));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 3.33);
    EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, 176.45);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 213.30); // 209.97 credited and the 3.33 fee: what the payer paid
    EXPECT_EQ(l.DATA_CREDITO, QDate(2013, 6, 21));
    EXPECT_FALSE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(l.LINHA, 2);
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 341);
    EXPECT_TRUE(l.erroLog.isEmpty());

    // Without a fee the amount is taken as it stands.
    EXPECT_DOUBLE_EQ(
        readOne("ex_importa_retorno_cobranca_itau_jan00", itau({{176, "0000000000000"}})).VALOR_PAGO, 209.97);
}

// The title the bank knows as 00231327, whether the ERP stored it with its check digit or without.
TEST(ItauLayout, theNossoNumeroWithAndWithoutItsCheckDigitFindsTheSameTitle) {
    const LinhaRetorno l = readOne("ex_importa_retorno_cobranca_itau_jan00", itau({{38, QString(25, u' ')}}));
    for (const char *stored : {"231327", "00231327", "002313270", "231327-0"}) {
        SCOPED_TRACE(stored);
        TitlesByDigits titles;
        titles.titles.insert(QString::fromLatin1(stored), 501);
        titles.titles.insert(QStringLiteral("231328"), 502); // a neighbour that must not be taken
        double caucionada = 0;
        EXPECT_EQ(localizaChaves(l, titles, caucionada).titulo, 501);
    }
}

TEST(ItauLayout, reasonsAreDescribedByOccurrenceAndARefusedInstructionOnAnUnknownTitleIsLogged) {
    const struct {
        const char *importer;
        const char *occurrence, *codes;
        const char *motivo;
        bool logged;
    } cases[] = {
        {"ex_importa_retorno_cobranca_itau_jan00", "16", "2122",
         "TÍTULO NÃO REGISTRADO NO SISTEMA, TÍTULO BAIXADO OU LIQUIDADO", true},
        {"ex_importa_retorno_cobranca_itau_jan00", "16", "22", "TÍTULO BAIXADO OU LIQUIDADO", false},
        {"ex_importa_retorno_cobranca_itau_jan00", "16", "0221", "TÍTULO NÃO REGISTRADO NO SISTEMA", true},
        {"ex_importa_retorno_cobranca_itau_jan00", "03", "1402",
         "NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA", false},
        {"ex_importa_retorno_cobranca_itau_jan00", "06", "1421", "", false},
        {"ex_importa_retorno_cobranca_itau_jan00", "17", "  81", "ALTERAÇÃO BLOQUEADA - TÍTULO COM PROTESTO",
         false},
        {"ex_importa_retorno_cobranca_ubspactual", "16", "21", "TÍTULO NÃO REGISTRADO NO SISTEMA", false},
        {"ex_importa_retorno_cobranca_voiter", "03", "5971", "Nosso número inválido, Instrução inválida",
         false},
        {"ex_importa_retorno_cobranca_voiter", "16", "21", "", false},
        {"ex_importa_retorno_cobranca_prosper", "03", "1402  99", "-, -, -", false},
        {"ex_importa_retorno_cobranca_prosper", "06", "1402", "", false},
        {"ex_importa_retorno_cobranca_cruzeirodosul", "03", "1402", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.importer) + " " + c.occurrence + " " + c.codes);
        const LinhaRetorno l = readOne(c.importer, itau({{109, c.occurrence}, {378, c.codes}}));
        EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8(c.motivo));
        EXPECT_EQ(l.erroLog,
                  c.logged ? QStringLiteral(
                                 "Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso "
                                 "afirmativo, corrija antes de Processar! ")
                           : QString());
    }
    // Pine reads movement codes at 302-351 whatever the occurrence.
    EXPECT_EQ(readOne("ex_importa_retorno_cobranca_pine", itau({{109, "02"}, {302, "0619"}})).MOTIVO_REJEICAO,
              QString::fromUtf8("LIQUIDAÇÃO NORMAL, TARIFAS BANCÁRIAS"));
}

// What each member of the family reads differently, on one detail: the title paid on 20/06/13 with
// a credit date at 296-301 (21/06/13) and another at 386-391 (24/06/13).
TEST(ItauFamily, membersDifferOnlyAsTheirTableSays) {
    const struct {
        const char *importer;
        double bank;
        const char *fileNameLabel, *layoutLabel;
        const char *seuNumero, *nossoNumero, *identificacao;
        double numeroConta, despesa, pago, desconto;
        bool dataOperacao;
        QDate credit;
        std::optional<QDate> creditWhenGuaranteed;
        double settlesBank; // 0: fixed occurrences, which settle 06
        QVariant codigoEmpresa;
    } cases[] = {
        {"ex_importa_retorno_cobranca_itau_jan00", 341, "o Banco Itaú.", "o Itaú.", "DOC4711/1", "00231327",
         "017700653730", 65373, 3.33, 213.30, 176.45, true, QDate(2013, 6, 21), std::nullopt, 341,
         QVariant()},
        {"ex_importa_retorno_cobranca_voiter", 653, "o Banco Itaú.", "o Voiter.", "DOC4711/1", "00231327",
         "017700653730", 65373, 3.33, 213.30, 176.45, true, QDate(2013, 6, 21), std::nullopt, 653,
         QVariant()},
        {"ex_importa_retorno_cobranca_ubspactual", 208, "o Banco Ubs Pactual.", "o Ubs Pactual.", "DOC4711/1",
         "00231327", "017700653730", 0, 3.33, 209.97, 0, false, QDate(2013, 6, 21), QDate(2013, 6, 20), 0,
         QVariant()},
        {"ex_importa_retorno_cobranca_pine", 643, "o Banco Pine S/A.", "o Pine S/A.", "DOC4711/1",
         "00231327     X", "017700653730    PINE", 0, 1.25, 209.97, 0, false, QDate(2013, 6, 24),
         QDate(2013, 6, 20), 643, QVariant()},
        {"ex_importa_retorno_cobranca_cruzeirodosul", 229, "o Banco Cruzeiro do Sul.",
         "o Banco Cruzeiro do Sul.", "DOC4711/1", "00231327", "700653730    PINE", 0, 3.33, 209.97, 0, false,
         QDate(2013, 6, 20), std::nullopt, 229, QVariant()},
        {"ex_importa_retorno_cobranca_prosper", 638, "o Banco Prosper.", "o Prosper.",
         "0000000007000000000001234", "00231327", "017700653730", 0, 3.33, 209.97, 0, false,
         QDate(2013, 6, 20), std::nullopt, 638, QVariant(17700653730.0)},
    };
    Files files;
    const QString detail = itau({{34, "PINE"}, {76, "X"}, {189, "0000000000125"}, {386, "240613"}});
    const QString path = files.write(QStringLiteral("CN200613.RET"), {detail});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.importer);
        const ImportadorRetorno importer = findImporter(QString::fromLatin1(c.importer));
        ASSERT_NE(importer, nullptr);
        const LinhaRetorno l = readOne(c.importer, detail);
        EXPECT_EQ(l.SEU_NUMERO, c.seuNumero);
        EXPECT_EQ(l.NOSSO_NUMERO, QString::fromUtf8(c.nossoNumero).trimmed());
        EXPECT_EQ(l.conta.identificacao, c.identificacao);
        EXPECT_EQ(l.conta.numeroConta, c.numeroConta);
        EXPECT_EQ(l.titulo.banco, c.bank);
        EXPECT_EQ(l.conta.banco, c.bank);
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, c.despesa);
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, c.pago);
        EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, c.desconto);
        EXPECT_EQ(l.DATA_OPERACAO.isValid(), c.dataOperacao);
        EXPECT_EQ(l.DATA_CREDITO, c.credit);
        EXPECT_EQ(l.DATA_CREDITO_CAUCIONADA, c.creditWhenGuaranteed);
        EXPECT_EQ(l.CODIGO_EMPRESA_BANCO, c.codigoEmpresa);
        if (c.settlesBank > 0) {
            EXPECT_EQ(l.liquidacao.bancoInstrucao, c.settlesBank);
        } else {
            EXPECT_TRUE(l.liquidacao.liquida);
            EXPECT_FALSE(readOne(c.importer, itau({{109, "02"}})).liquidacao.liquida);
            EXPECT_TRUE(readOne(c.importer, itau({{109, "08"}})).liquidacao.liquida);
        }
        EXPECT_EQ(layoutOf(c.importer).recordWidth, 400);

        // The frame: the file-name check with the member's bank, the layout message, CNAB 444 refused.
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(importer, refused), platform::SilentAbort);
        EXPECT_EQ(refused.nameChecks, std::vector<double>{c.bank});
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text, fileNameMessage(QString::fromUtf8(c.fileNameLabel)));
        for (const int item : {0, 2}) {
            FakeTarget t;
            t.ArquivoImportado = path;
            t.rgLayout.setItemIndex(item);
            runImport(importer, t);
            EXPECT_EQ(t.cdsRetorno.RecordCount(), 0);
            ASSERT_EQ(t.messages.size(), item == 0 ? 1u : 0u);
            if (item == 0) {
                EXPECT_EQ(t.messages[0].text, layoutMessage(QString::fromUtf8(c.layoutLabel)));
            }
        }
    }
    // Cruzeiro do Sul credits only what was paid.
    EXPECT_FALSE(
        readOne("ex_importa_retorno_cobranca_cruzeirodosul", itau({{109, "02"}})).DATA_CREDITO.isValid());
    EXPECT_EQ(readOne("ex_importa_retorno_cobranca_cruzeirodosul", itau({{109, "07"}})).DATA_CREDITO,
              QDate(2013, 6, 20));
}

TEST(ItauFamily, theFrameLooksTheLineUpAndAsksTheBanksInstruction) {
    FakeTarget target;
    Files files;
    target.titlesByKey.insert(1234, 501);
    target.accountsByKey.insert(7, {70, 71, 0});
    target.liquida[{6, 341}] = 1;
    target.ArquivoImportado =
        files.write(QStringLiteral("CN200613.RET"),
                    {record({{1, "02RETORNO01COBRANCA"}, {77, "341"}}), itau(),
                     itau({{109, "16"}, {378, "21"}, {395, "000003"}}), record({{1, "9"}})});
    runImport(layouts::ex_importa_retorno_cobranca_itau_jan00, target);
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 501);
    EXPECT_EQ(lines[0]["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 70);
    EXPECT_EQ(lines[0]["SEQUENCIAL_CONTA_ORIGINAL"].toDouble(), 71);
    EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), 213.30);
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2013, 6, 21));
    EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    EXPECT_EQ(lines[1]["EXECUTA_MOV_BANCARIO"].toDouble(), 0);
    ASSERT_EQ(target.accountCalls.size(), 2u);
    EXPECT_EQ(target.accountCalls[0].numeroConta, 65373);
    EXPECT_EQ(target.accountCalls[0].identificacao, "017700653730");
    const std::vector<std::pair<double, double>> settling{{6, 341}, {16, 341}};
    EXPECT_EQ(target.settlingCalls, settling);
}

// The return screens offer Itaú's correction for a line of occurrence 16 whose reason text begins
// "TÍTULO NÃO REGISTRADO NO SISTEMA": a real Itaú detail carries exactly that into its columns.
TEST(ItauRealFiles, aRealDetailRefusedForAnUnknownTitleCarriesWhatTheCorrectionReads) {
    const QString path = peerFixture(QStringLiteral("CnabPHP/cnab400__retorno-cnab400-itau.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString real = QString::fromLatin1(file.readAll().split('\n').at(1)).trimmed().leftJustified(400);
    real.replace(108, 2, QStringLiteral("16")).replace(377, 8, QStringLiteral("21      "));
    const LinhaRetorno l = readOne("ex_importa_retorno_cobranca_itau_jan00", real);
    QVariantMap columns;
    colunasDaLinha(l, ChavesLinha{},
                   [&](const char *name, const QVariant &v) { columns[QLatin1String(name)] = v; });
    EXPECT_EQ(columns["CODIGO_OCORRENCIA"].toDouble(), 16);
    EXPECT_EQ(columns["MOTIVO_REJEICAO"].toString().left(32),
              QString::fromUtf8("TÍTULO NÃO REGISTRADO NO SISTEMA"));
    EXPECT_EQ(columns["LINHA"].toDouble(), 2);
    EXPECT_FALSE(l.erroLog.isEmpty());
}

TEST(ItauRealFiles, cnabPhpReturnReadsAsItsProjectAsserts) {
    const QString path = peerFixture(QStringLiteral("CnabPHP/cnab400__retorno-cnab400-itau.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    t.liquida[{6, 341}] = 1;
    runImport(layouts::ex_importa_retorno_cobranca_itau_jan00, t);
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 4u);
    const QVariantMap &first = lines[0];
    EXPECT_EQ(first["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_EQ(first["NOSSO_NUMERO"].toString(), "00231327");
    EXPECT_DOUBLE_EQ(first["VALOR_DESPESA"].toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(first["VALOR_DESCONTO"].toDouble(), 176.45);
    // The project asserts 209.97 received: Itaú credits the amount paid less its fee, which the
    // importer adds back.
    EXPECT_DOUBLE_EQ(first["VALOR_PAGO"].toDouble(), 209.97 + 3.33);
    EXPECT_EQ(dateOf(first["DATA_MOVIMENTO"]), QDate(2013, 6, 20));
    EXPECT_EQ(dateOf(first["DATA_CREDITO"]), QDate(2013, 6, 21));
    EXPECT_EQ(first["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    EXPECT_EQ(first["LINHA"].toDouble(), 2);
    EXPECT_EQ(t.titleCalls[0].nossoNumero, "00231327");
    EXPECT_EQ(lines[1]["CODIGO_OCORRENCIA"].toDouble(), 25);
}

TEST(ItauRealFiles, otherProjectsItauAndPineReturnsReadEveryDetail) {
    const struct {
        const char *file;
        const char *importer;
        int details;
        const char *firstNossoNumero;
        double firstPago;
    } cases[] = {
        {"brcobranca/retorno/CNAB400ITAU.RET", "ex_importa_retorno_cobranca_itau_jan00", 52, "00000011",
         37.90 + 2.10},
        {"laravel-boleto/retorno/cnab400/itau.ret", "ex_importa_retorno_cobranca_itau_jan00", 4, "00231327",
         209.97 + 3.33},
        {"laravel-boleto/exemplos/itau.ret", "ex_importa_retorno_cobranca_itau_jan00", 1, "00000000", 100.00},
        {"laravel-boleto/retorno/cnab400/pine.ret", "ex_importa_retorno_cobranca_pine", 5, "01044552172",
         11642.98},
    };
    int found = 0;
    for (const auto &c : cases) {
        const QString path = peerFixture(QString::fromLatin1(c.file));
        if (path.isEmpty()) continue;
        ++found;
        SCOPED_TRACE(c.file);
        FakeTarget t;
        t.ArquivoImportado = path;
        runImport(findImporter(QString::fromLatin1(c.importer)), t);
        const auto lines = t.lines();
        ASSERT_EQ(int(lines.size()), c.details);
        EXPECT_EQ(lines[0]["NOSSO_NUMERO"].toString(), c.firstNossoNumero);
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), c.firstPago);
    }
    if (found == 0) GTEST_SKIP() << "real bank files not present";
}

TEST(FactoringLayouts, koboldAndTrendBankReadTheirOwnRecord) {
    // Company code 00123456 at 23-30, account key 7 and title key 1234 at 31-55, nosso número
    // 0023132709, occurrence 06 on 20/06/13, title number at 139-148, rebate 1.00 and discount 2.00,
    // 97.00 paid, credit 21/06/13, reason 0008.
    const QString detail = record({{1, "102"},
                                   {23, "00123456"},
                                   {31, "0000000007000000000001234XYZ"},
                                   {63, "0023132709"},
                                   {109, "06200613"},
                                   {139, "DOC4711/1"},
                                   {227, "0000000000100"},
                                   {240, "0000000000200"},
                                   {253, "0000000009700"},
                                   {279, "210613"},
                                   {302, "0008"},
                                   {395, "000002"}});
    const LinhaRetorno k = readOne("ex_importa_retorno_cobranca_kobold", detail);
    EXPECT_EQ(k.SEU_NUMERO, "DOC4711/1");
    EXPECT_EQ(k.NOSSO_NUMERO, "0023132709");
    EXPECT_EQ(k.titulo.modo, BuscaTitulo::Modo::Localiza);
    EXPECT_EQ(k.titulo.banco, 341);
    EXPECT_EQ(k.titulo.chave, 1234);
    EXPECT_EQ(k.conta.banco, 341);
    EXPECT_EQ(k.conta.chave, 7);
    EXPECT_EQ(k.conta.identificacao, "00123456");
    EXPECT_EQ(k.conta.numeroConta, 0);
    EXPECT_DOUBLE_EQ(k.VALOR_DESPESA, 0);
    EXPECT_DOUBLE_EQ(k.VALOR_DESCONTO, 3.00);
    EXPECT_DOUBLE_EQ(k.VALOR_PAGO, 97.00);
    EXPECT_EQ(k.DATA_CREDITO, QDate(2013, 6, 21));
    EXPECT_EQ(k.MOTIVO_REJEICAO, QString::fromUtf8("\tNosso número inválido"));
    EXPECT_EQ(
        readOne("ex_importa_retorno_cobranca_kobold", record({{1, "1"}, {302, "0039"}})).MOTIVO_REJEICAO,
        QString::fromUtf8(" \tPedido de protesto não permitido para o título"));
    EXPECT_EQ(
        readOne("ex_importa_retorno_cobranca_kobold", record({{1, "1"}, {302, "0001"}})).MOTIVO_REJEICAO, "");
    EXPECT_TRUE(k.liquidacao.liquida);

    const LinhaRetorno t = readOne("ex_importa_retorno_cobranca_trend_bank", detail);
    EXPECT_EQ(t.SEU_NUMERO, "0000000007000000000001234XYZ");
    EXPECT_EQ(t.titulo.modo, BuscaTitulo::Modo::ChaveDoArquivo);
    EXPECT_EQ(t.titulo.chave, 1234);
    EXPECT_EQ(t.conta.banco, 0);
    EXPECT_EQ(t.conta.identificacao, "0");
    EXPECT_EQ(t.conta.chave, 7);
    EXPECT_DOUBLE_EQ(t.VALOR_DESCONTO, 0);
    EXPECT_DOUBLE_EQ(t.VALOR_PAGO, 97.00);
    EXPECT_EQ(t.DATA_CREDITO, QDate(2013, 6, 21));
    EXPECT_EQ(t.DATA_CREDITO_CAUCIONADA, QDate(2013, 6, 20));
    EXPECT_TRUE(t.MOTIVO_REJEICAO.isEmpty()); // described on rejections only
    EXPECT_EQ(
        readOne("ex_importa_retorno_cobranca_trend_bank", record({{1, "1"}, {109, "27"}, {302, "0008"}}))
            .MOTIVO_REJEICAO,
        QString::fromUtf8("Nosso número inválido"));

    const struct {
        const char *occurrence;
        bool kobold, trendBank;
    } settles[] = {{"06", true, true},  {"10", true, false}, {"66", true, false},
                   {"15", false, true}, {"17", false, true}, {"02", false, false}};
    for (const auto &s : settles) {
        SCOPED_TRACE(s.occurrence);
        const QString r = record({{1, "1"}, {109, s.occurrence}});
        EXPECT_EQ(readOne("ex_importa_retorno_cobranca_kobold", r).liquidacao.liquida, s.kobold);
        EXPECT_EQ(readOne("ex_importa_retorno_cobranca_trend_bank", r).liquidacao.liquida, s.trendBank);
    }

    const ImporterLayout &kobold = layoutOf("ex_importa_retorno_cobranca_kobold");
    EXPECT_EQ(kobold.bank, 341);
    EXPECT_EQ(kobold.fileNameMessage,
              QString::fromUtf8("Nome do arquivo fora do padrão para o Banco Itaú .\rVerifique os prefixos e "
                                "extensões de retorno, cadastrados no Banco ou na Conta."));
    EXPECT_EQ(kobold.layoutMessage, QString::fromUtf8("Layout \"CNAB240\" não disponível para o Kobold."));
    const ImporterLayout &trend = layoutOf("ex_importa_retorno_cobranca_trend_bank");
    EXPECT_EQ(trend.bank, 237);
    EXPECT_EQ(trend.fileNameMessage, fileNameMessage(QString::fromUtf8("a Factoring TrendBank.")));
    EXPECT_EQ(trend.layoutMessage, layoutMessage(QString::fromUtf8("a Factoring TrendBank.")));
}

TEST(SafraLayout, aDetailReadsItsFieldsAndItsThreeDigitReason) {
    const QString detail = record({{1, "102"},
                                   {18, "01234500987654"},
                                   {38, "0000000007000000000001234"},
                                   {63, "000123455"},
                                   {105, "016"},
                                   {109, "03200613"},
                                   {176, "0000000000195"},
                                   {189, "0000000000005"},
                                   {254, "0000000150000"},
                                   {296, "210613"},
                                   {395, "000002"}});
    for (const bool v1 : {false, true}) {
        SCOPED_TRACE(v1 ? "safrav1" : "safra");
        const LinhaRetorno l =
            readOne(v1 ? "ex_importa_retorno_cobranca_safrav1" : "ex_importa_retorno_cobranca_safra", detail);
        EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull());
        EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
        EXPECT_EQ(l.NOSSO_NUMERO, "00012345"); // without its check digit
        EXPECT_EQ(l.titulo.banco, 422);
        EXPECT_EQ(l.titulo.chave, 1234);
        EXPECT_EQ(l.conta.chave, 7);
        EXPECT_EQ(l.conta.identificacao, "01234500987654");
        EXPECT_EQ(l.conta.numeroConta, 0);
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 2.00);
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 1500.00);
        EXPECT_EQ(l.DATA_CREDITO, QDate(2013, 6, 21));
        EXPECT_EQ(l.DATA_OPERACAO.isValid(), v1);
        EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8("NÃO CONSTA NA TABELA SAFRA"));
        EXPECT_EQ(l.liquidacao.bancoInstrucao, 422);
    }
    EXPECT_TRUE(readOne("ex_importa_retorno_cobranca_safra", record({{1, "1"}, {105, "000"}}))
                    .MOTIVO_REJEICAO.isEmpty());
    const ImporterLayout &safra = layoutOf("ex_importa_retorno_cobranca_safra");
    EXPECT_EQ(safra.fileNameMessage, fileNameMessage(QStringLiteral("o Banco Safra.")));
    EXPECT_EQ(safra.layoutMessage, layoutMessage(QStringLiteral("o Safra.")));
    EXPECT_EQ(safra.headerBanks, std::set<QString>{"422"});
}

// What a bank file may hold that no layout foresaw: the line is still read, with what can be read.
TEST(ItauFamily, lettersInAmountsImpossibleDatesAndShortLinesYieldZerosNullsAndEmptyFields) {
    for (const char *importer : {"ex_importa_retorno_cobranca_itau_jan00", "ex_importa_retorno_cobranca_pine",
                                 "ex_importa_retorno_cobranca_kobold", "ex_importa_retorno_cobranca_safra"}) {
        SCOPED_TRACE(importer);
        const LinhaRetorno bad = readOne(
            importer,
            itau({{111, "310299"}, {176, "00000000A0333"}, {253, "O000000020997O"}, {296, "3102XX"}}));
        EXPECT_FALSE(bad.DATA_MOVIMENTO.isValid());
        EXPECT_FALSE(bad.DATA_CREDITO.isValid());
        EXPECT_DOUBLE_EQ(bad.VALOR_PAGO, 0);
        const LinhaRetorno shortLine = readOne(importer, itau().left(120));
        EXPECT_EQ(shortLine.DATA_MOVIMENTO, QDate(2013, 6, 20));
        EXPECT_DOUBLE_EQ(shortLine.VALOR_PAGO, 0);
        EXPECT_FALSE(shortLine.DATA_CREDITO.isValid());
        EXPECT_EQ(shortLine.LINHA, 0);
    }
}
