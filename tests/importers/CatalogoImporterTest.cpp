// The CNAB 400 importers of the catalogue with a layout of their own: the messages and bank codes
// of each, the positions each reads into the typed line, their reason tables and rules, how their
// titles and accounts are found, and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/CatalogoReasons.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

QString name(const char *suffix) {
    return QStringLiteral("ex_importa_retorno_cobranca_") + QString::fromLatin1(suffix);
}

// One file through a member's layout, with no database and no screen.
LeituraRetorno read(const char *member, const QStringList &records) {
    const ImporterLayout *layout = findLayout(name(member));
    EXPECT_NE(layout, nullptr) << member;
    return layout ? readRecords(*layout, records) : LeituraRetorno();
}

LinhaRetorno line(const char *member, const Fields &fields) {
    const LeituraRetorno file = read(member, {record(fields)});
    EXPECT_EQ(file.linhas.size(), 1u) << member;
    return file.linhas.empty() ? LinhaRetorno() : file.linhas[0];
}

// A detail with a different value in every field some member reads.
Fields detail(const Fields &changes = {}) {
    Fields f{{1, "1"},
             {18, "12345678901234567890"},      // company at the bank
             {38, "0000000007000000000001234"}, // account key 7, title key 1234
             {63, "11112222333344445555"},      // the bank's numbers
             {109, "06"},
             {111, "110412"},
             {117, "DOC-000777"},
             {127, "87654321"},
             {147, "200412"},
             {176, "0000000000250"},
             {189, "0000000001000"},
             {241, "0000000000300"},
             {254, "0000000000500"},
             {296, "130412"},
             {395, "000002"}};
    f.insert(f.end(), changes.begin(), changes.end());
    return f;
}

} // namespace

TEST(CatalogoImporters, eachChecksItsBankAndShowsItsMessages) {
    const struct {
        const char *member;
        double nameCheck;
        const char *fileLabel, *layoutMessage;
    } cases[] = {
        {"banconordeste", 4, "o Banco Nordeste.", "Layout \"CNAB240\" não disponível para o Banco Nordeste"},
        {"banestes", 21, "o Banco Banestes.", "Layout \"CNAB240\" não disponível para o Banco Banestes."},
        {"bic", 320, "o Banco BIC.", "Layout \"CNAB240\" não disponível para o Bic."},
        {"citibank", 745, "o Banco CitiBank.", "Layout \"CNAB240\" não disponível para o CitiBank."},
        {"creditpartners", 237, "o Banco Bradesco.", "Layout \"CNAB240\" não disponível para o Bradesco."},
        {"factoring_na", 237, "o Banco Bradesco.", "Layout \"CNAB240\" não disponível para o Factoring NA."},
        {"fibra", 224, "o Banco Fibra.", "Layout \"CNAB240\" não disponível para o Fibra."},
        {"hsbc", 399, "o Banco HSBC.", "Layout \"CNAB240\" não disponível para o HSBC."},
        {"industrial_brasil", 604, "o Banco Industrial do Brasil.",
         "Layout \"CNAB240\" não disponível para o Banco Industrial do Brasil."},
        {"indusval", 653, "o Indusval.", "Layout \"CNAB240\" não disponível para o Indusval."},
        {"paulista", 611, "o Banco Paulista.", "Layout \"CNAB240\" não disponível para o Banco Paulista."},
        {"rural", 453, "o Banco Rural.", "Layout \"CNAB240\" não disponível para o Rural."},
        {"unibanco", 409, "o Banco Unibanco.", "Layout \"CNAB240\" não disponível para o Unibanco."},
    };
    Files files;
    const QString path = files.write(QStringLiteral("R.RET"), {record({{1, "02RETORNO"}}), record(detail())});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const ImportadorRetorno importer = findImporter(name(c.member));
        ASSERT_NE(importer, nullptr);

        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(importer, refused), platform::SilentAbort);
        EXPECT_EQ(refused.nameChecks, std::vector<double>{c.nameCheck});
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text, fileNameMessage(QString::fromUtf8(c.fileLabel)));

        for (int item : {0, 2}) {
            FakeTarget t;
            t.ArquivoImportado = path;
            t.rgLayout.setItemIndex(item);
            runImport(importer, t);
            EXPECT_EQ(t.cdsRetorno.RecordCount(), 0);
            ASSERT_EQ(t.messages.size(), item == 0 ? 1u : 0u);
            if (item == 0) {
                EXPECT_EQ(t.messages[0].text, QString::fromUtf8(c.layoutMessage));
            }
        }

        FakeTarget read;
        read.ArquivoImportado = path;
        runImport(importer, read);
        EXPECT_EQ(read.cdsRetorno.RecordCount(), 1);
        EXPECT_TRUE(read.messages.empty());
    }
}

// Where each member departs from the skeleton, on the same detail.
TEST(CatalogoImporters, eachReadsItsOwnPositions) {
    const struct {
        const char *member;
        Fields changes;
        const char *nossoNumero, *identificacao;
        double numeroConta, titleBank, accountBank, despesa;
        QDate credito;
        bool caucionada; // the occurrence date stands for the credit of a guaranteed account
        QVariant codigoEmpresa;
    } cases[] = {
        {"banconordeste",
         {},
         "11112222",
         "0000000007000000000001234",
         7890123,
         4,
         4,
         12.5,
         QDate(2012, 4, 13),
         false,
         QVariant()},
        {"banestes",
         {},
         "87654321",
         "12345678901234567890",
         0,
         604,
         604,
         2.5,
         QDate(2012, 4, 11),
         false,
         QVariant()},
        {"bic",
         {{293, "150412"}},
         "87654321",
         "1234567890",
         0,
         320,
         320,
         12.5,
         QDate(2012, 4, 15),
         true,
         1234567890.0},
        {"citibank",
         {},
         "112222333344",
         "",
         0,
         745,
         745,
         12.5,
         QDate(2012, 4, 13),
         true,
         12345678901234567890.0},
        {"factoring_na",
         {},
         "11112222333344445",
         "",
         456789,
         237,
         237,
         2.5,
         QDate(2012, 4, 13),
         true,
         QVariant()},
        {"fibra", {}, "11112222", "123456789012", 0, 224, 224, 2.5, QDate(2012, 4, 13), false, QVariant()},
        {"hsbc", {}, "11112222333", "0", 89012345678.0, 399, 399, 2.5, QDate(2012, 4, 11), false, QVariant()},
        {"industrial_brasil",
         {{386, "170412"}},
         "87654321",
         "12345678901234567890",
         0,
         604,
         604,
         2.5,
         QDate(2012, 4, 17),
         false,
         QVariant()},
        {"indusval",
         {{315, "160412"}},
         "11112222333344445555",
         "12345678901234567890",
         11112222333344445555.0,
         246,
         653,
         2.5,
         QDate(2012, 4, 16),
         false,
         QVariant()},
        {"paulista",
         {},
         "12341111222",
         "12345678901234",
         0,
         604,
         604,
         2.5,
         QDate(2012, 4, 13),
         false,
         QVariant()},
        {"rural", {}, "1111222", "12345678901234", 0, 453, 453, 2.5, QDate(2012, 4, 13), false, QVariant()},
        {"unibanco",
         {},
         "1111222233",
         "12345678901",
         0,
         409,
         409,
         12.5,
         QDate(2012, 4, 11),
         false,
         QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const LinhaRetorno l = line(c.member, detail(c.changes));
        EXPECT_EQ(l.NOSSO_NUMERO, c.nossoNumero);
        EXPECT_EQ(l.titulo.nossoNumero, c.nossoNumero);
        EXPECT_EQ(l.conta.identificacao, c.identificacao);
        EXPECT_DOUBLE_EQ(l.conta.numeroConta, c.numeroConta);
        EXPECT_EQ(l.titulo.banco, c.titleBank);
        EXPECT_EQ(l.conta.banco, c.accountBank);
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, c.despesa);
        EXPECT_EQ(l.DATA_CREDITO, c.credito);
        EXPECT_EQ(l.DATA_CREDITO_CAUCIONADA.has_value(), c.caucionada);
        if (c.caucionada) {
            EXPECT_EQ(*l.DATA_CREDITO_CAUCIONADA, QDate(2012, 4, 11));
        }
        EXPECT_EQ(l.CODIGO_EMPRESA_BANCO, c.codigoEmpresa);
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2012, 4, 11));
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 5.00);
        EXPECT_EQ(l.LINHA, 2);
    }
}

TEST(CatalogoImporters, titleAndAccountKeysComeFromTheControlNumberTheRemittanceWrote) {
    const struct {
        const char *member;
        Fields changes;
        BuscaTitulo::Modo modo;
        double titleKey, accountKey;
        const char *seuNumero;
    } cases[] = {
        {"rural", {}, BuscaTitulo::Modo::Localiza, 1234, 7, "0000000007000000000001234"},
        {"citibank", {}, BuscaTitulo::Modo::ChaveDoArquivo, 1234, 7, "0000000007000000000001234"},
        {"indusval",
         {{38, QString(21, u'0') + "4321"}},
         BuscaTitulo::Modo::Localiza,
         4321,
         0,
         "0000000000000000000004321"},
        {"paulista",
         {{38, "000000120000000000077"}},
         BuscaTitulo::Modo::Localiza,
         77,
         12,
         "000000120000000000077"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const LinhaRetorno l = line(c.member, detail(c.changes));
        EXPECT_EQ(l.titulo.modo, c.modo);
        EXPECT_EQ(l.titulo.chave, c.titleKey);
        EXPECT_EQ(l.conta.chave, c.accountKey);
        EXPECT_EQ(l.SEU_NUMERO, c.seuNumero);
    }
}

TEST(CatalogoImporters, linesSettleByTheBanksInstructionOrByTheLayoutsOwnOccurrences) {
    const struct {
        const char *member;
        double instructionBank; // 0: the layout's own list
        std::vector<int> settle, keep;
    } cases[] = {
        {"banconordeste", 4, {}, {}},
        {"banestes", 21, {}, {}},
        {"citibank", 745, {}, {}},
        {"fibra", 224, {}, {}},
        {"hsbc", 399, {}, {}},
        {"industrial_brasil", 604, {}, {}},
        {"indusval", 653, {}, {}},
        {"paulista", 611, {}, {}},
        {"rural", 453, {}, {}},
        {"unibanco", 409, {}, {}},
        {"bic", 0, {6, 7, 8, 15}, {2, 3, 9, 17}},
        {"creditpartners", 0, {5, 36, 37, 43, 72}, {2, 3, 6, 53}},
        {"factoring_na", 0, {5, 36, 37, 53}, {2, 3, 6, 43}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        if (c.instructionBank > 0) {
            EXPECT_EQ(line(c.member, detail()).liquidacao.bancoInstrucao, c.instructionBank);
            continue;
        }
        for (int o : c.settle) {
            const Liquidacao l =
                line(c.member, detail({{109, QStringLiteral("%1").arg(o, 2, 10, QLatin1Char('0'))}}))
                    .liquidacao;
            EXPECT_EQ(l.bancoInstrucao, 0) << o;
            EXPECT_TRUE(l.liquida) << o;
        }
        for (int o : c.keep)
            EXPECT_FALSE(line(c.member, detail({{109, QStringLiteral("%1").arg(o, 2, 10, QLatin1Char('0'))}}))
                             .liquidacao.liquida)
                << o;
    }
}

TEST(CatalogoImporters, reasonsAreDescribedByEachMembersRule) {
    const struct {
        const char *what;
        const char *member;
        Fields changes;
        const char *expected;
    } cases[] = {
        {"nordeste: indicators 1 and 3, in that order",
         "banconordeste",
         {{280, "101" + QString(74, u'0')}},
         "Falta valor do IOC, Código do serviço inválido"},
        {"nordeste: indicator 77",
         "banconordeste",
         {{280, QString(76, u'0') + "1"}},
         "Dias vencidos superior ao prazo de devolução"},
        {"nordeste: the state missing and the state invalid",
         "banconordeste",
         {{280, QString(31, u'0') + "11" + QString(44, u'0')}},
         "Falta estado, Estado inválido"},
        {"banestes: the occurrence is the reason",
         "banestes",
         {{109, "03"}},
         "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {"bic: one code whatever the occurrence",
         "bic",
         {{109, "03"}, {135, "08"}},
         "Vencimento não validado"},
        {"citibank: payment by cash and an unknown code", "citibank", {{302, "0199"}}, "Por saldo"},
        {"citibank: a refused entry",
         "citibank",
         {{109, "03"}, {302, "0911"}},
         "Nosso Número duplicado, Forma de cadastro do título inválida"},
        {"citibank: a refusal code means nothing on a payment", "citibank", {{302, "09"}}, ""},
        {"creditpartners: rejected entry", "creditpartners", {{109, "03"}, {378, "01"}}, "CEP Inválido"},
        {"na: rejected entry", "factoring_na", {{109, "03"}, {319, "0102"}}, "CEP Inválido, Estado Inválido"},
        {"fibra: rejected entry", "fibra", {{109, "03"}, {302, "01"}}, "CARTEIRA INVÁLIDA"},
        {"hsbc: a payment's reason", "hsbc", {{302, "01"}}, "Valor do desconto não informado/inválido"},
        {"hsbc: nothing on other occurrences", "hsbc", {{109, "03"}, {302, "01"}}, ""},
        {"industrial: rejected entry",
         "industrial_brasil",
         {{109, "03"}, {87, "04"}},
         "Sigla do Estado inválida"},
        {"paulista: rejected entry",
         "paulista",
         {{109, "03"}},
         "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {"paulista: rejected instruction", "paulista", {{109, "54"}}, "Sigla do Estado inválida"},
        {"paulista: nothing below 50 but 03", "paulista", {{109, "04"}}, ""},
        {"rural: one indicator per position",
         "rural",
         {{334, "1" + QString(60, u'0')}},
         "CÓDIGO MOEDA INVÁLIDO"},
        {"rural: offsets 2 and 61",
         "rural",
         {{334, "01" + QString(58, u'0') + "1"}},
         "CÓDIGO MOEDA INVÁLIDO PARA SEGURO - REAIS, DEPOSITÁRIA NÃO CADASTRADA"},
        {"unibanco: up to three codes",
         "unibanco",
         {{109, "03"}, {380, "05  07"}},
         "Tipo de transação / código do movimento inválido, Agência / conta e dígito inválido"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(line(c.member, detail(c.changes)).MOTIVO_REJEICAO, QString::fromUtf8(c.expected));
    }
}

// A sample of every table, as the bank's users read the texts.
TEST(CatalogoImporters, reasonTablesHoldTheBanksTexts) {
    using namespace importers::reasons;
    const struct {
        const ReasonTable &table;
        int occurrence;
        const char *code, *text;
    } cases[] = {
        {citibank(), 6, "07", "Após feriado local"},
        {citibank(), 17, "04", "Compensação Eletrônica (CEL)"},
        {citibank(), 10, "14", "Protestado"},
        {citibank(), 15, "08", "Em cartório"},
        {citibank(), kQualquerOcorrencia, "52", "Id.de trailler diferente de 9"},
        {unibanco(), kQualquerOcorrencia, "99", "Outros Motivos"},
        {unibanco(), kQualquerOcorrencia, "60", "Movimento pata título não cadastrado"},
        {rural(), kQualquerOcorrencia, "39", "REGISTRO 2 - MENSAGEM INVÁLIDO OU INEXIST."},
        {fibraCatalogo(), 3, "24", "NOVO VENCIMENTO IQUAL AO DO TITULO"},
        {hsbc(), 6, "02", "Inexistência de agência do HSBC na praça do sacado"},
        {bic(), kQualquerOcorrencia, "13", "CEP, Endereço ou praça inválido ou não atendido"},
        {bancoNordeste(), kQualquerOcorrencia, "03", "Código do serviço inválido"},
        {indusval(), kQualquerOcorrencia, "51", nullptr},
        {factoringNa(), 3, "02", "Estado Inválido"},
        {creditPartners(), 3, "02", "Estado Inválido"},
        {industrialBrasil(), 3, "39", "Valor de abatimento não numérico"},
        {industrialBrasil(), 16, "99", "Ocorrência desconhecida na remessa"},
        {paulista(), kQualquerOcorrencia, "90", "Abatimento Maior que Valor do Título"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code));
        if (c.text) {
            EXPECT_EQ(c.table.find(c.occurrence, QString::fromLatin1(c.code)), QString::fromUtf8(c.text));
        } else {
            EXPECT_FALSE(c.table.find(c.occurrence, QString::fromLatin1(c.code)).isEmpty());
        }
    }
    EXPECT_EQ(citibank().find(6, QStringLiteral("09")), QString()); // refusals are not payment reasons
    EXPECT_EQ(hsbc().size(), 99);
    EXPECT_EQ(bancoNordeste().size(), 77);
    EXPECT_EQ(rural().size(), 52);
    EXPECT_EQ(paulista().size(), 60);
}

TEST(CatalogoImporters, creditPartnersFindsItsTitleByTheBanksIdentifierAndNamesNoAccount) {
    const LinhaRetorno l =
        line("creditpartners", detail({{24, "123456"}, {189, "987654321"}, {147, "000000"}}));
    EXPECT_EQ(l.titulo.modo, BuscaTitulo::Modo::Factoring);
    EXPECT_EQ(l.titulo.bancoFactoring, 341);
    EXPECT_EQ(l.titulo.identificador, "987654321");
    EXPECT_EQ(l.titulo.banco, 341);
    EXPECT_EQ(l.titulo.chave, 0);
    EXPECT_EQ(l.titulo.nossoNumero, "11112222333344445");
    EXPECT_FALSE(l.conta.busca);
    EXPECT_EQ(l.CODIGO_EMPRESA_BANCO, 123456.0);
    EXPECT_EQ(l.NUMERO_TITULO, "DOC-000777");
    EXPECT_FALSE(l.DATA_VENCIMENTO.isValid());            // "000000": not written
    EXPECT_EQ(l.IDENTIFICADOR_TITULO_BANCO, 987654321.0); // a number column
    EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, 3.00);
    EXPECT_EQ(line("creditpartners", detail()).DATA_VENCIMENTO, QDate(2012, 4, 20));

    // Through the lookups: the identifier first, the our-number at Itaú when it finds nothing, no account.
    struct Lookups : Localizador {
        std::vector<QString> calls;
        double factoring = 0;
        double LocalizaSequencialTitulo(double banco, double chave, const QString &nn, double) override {
            calls.push_back(QStringLiteral("titulo %1 %2 %3").arg(banco).arg(chave).arg(nn));
            return 55;
        }
        double LocalizaTituloFactoring(double banco, const QString &id) override {
            calls.push_back(QStringLiteral("factoring %1 %2").arg(banco).arg(id));
            return factoring;
        }
        void LocalizaChaveConta(double, double, const QString &, double, double &, double &, double &,
                                double) override {
            calls.push_back(QStringLiteral("conta"));
        }
    } lookups;
    double caucionada = 0;
    EXPECT_EQ(localizaChaves(l, lookups, caucionada).titulo, 55);
    EXPECT_EQ(lookups.calls,
              (std::vector<QString>{"factoring 341 987654321", "titulo 341 0 11112222333344445"}));
    lookups.calls.clear();
    lookups.factoring = 77;
    EXPECT_EQ(localizaChaves(l, lookups, caucionada).titulo, 77);
    EXPECT_EQ(lookups.calls, (std::vector<QString>{"factoring 341 987654321"}));
}

TEST(CatalogoImporters, citibankIndustrialAndPaulistaThroughTheFrame) {
    Files files;
    // Citibank: the key the file carries is the title, looked up by nobody, even when no title has it.
    {
        FakeTarget t;
        t.ArquivoImportado =
            files.write(QStringLiteral("C.RET"), {record(detail({{48, "000000000099999"}}))});
        runImport(layouts::ex_importa_retorno_cobranca_citibank, t);
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(t.titleCalls.empty());
        EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 99999);
        ASSERT_EQ(t.completions.size(), 1u);
        EXPECT_EQ(t.completions[0].titulo, 99999);
        EXPECT_EQ(t.accountCalls[0].titulo, 99999);
    }
    // Industrial do Brasil: a title its bank number does not find is looked for by the company's number.
    {
        FakeTarget t;
        t.titlesByNossoNumero.insert(QStringLiteral("1111222233"), 321);
        t.ArquivoImportado =
            files.write(QStringLiteral("I.RET"), {record(detail({{38, QString(25, u' ')}}))});
        runImport(layouts::ex_importa_retorno_cobranca_industrial_brasil, t);
        ASSERT_EQ(t.titleCalls.size(), 2u);
        EXPECT_EQ(t.titleCalls[0].nossoNumero, "87654321");
        EXPECT_EQ(t.titleCalls[1].nossoNumero, "1111222233");
        EXPECT_EQ(t.titleCalls[1].key, 0);
        EXPECT_EQ(t.lines()[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 321);
    }
    // Paulista: the occurrence date stands for the operation date, day zero when there is none.
    {
        FakeTarget t;
        t.ArquivoImportado = files.write(
            QStringLiteral("P.RET"), {record(detail()), record(detail({{111, "000000"}, {395, "000003"}}))});
        runImport(layouts::ex_importa_retorno_cobranca_paulista, t);
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(dateOf(lines[0]["DATA_OPERACAO"]), QDate(2012, 4, 11));
        EXPECT_EQ(dateOf(lines[1]["DATA_OPERACAO"]), platform::dayZero());
        EXPECT_EQ(t.settlingCalls[0], (std::pair<double, double>{6, 611}));
    }
}

TEST(CatalogoImporters, bicAndCitibankReadTypesOneSevenAndEight) {
    for (const char *member : {"bic", "citibank"}) {
        const LeituraRetorno file = read(member, {record({{1, "02RETORNO"}, {77, "320"}}), record(detail()),
                                                  record(detail({{1, "7"}})), record(detail({{1, "8"}})),
                                                  record(detail({{1, "2"}})), record({{1, "9"}})});
        EXPECT_EQ(file.linhas.size(), 3u) << member;
    }
    EXPECT_EQ(read("rural", {record(detail()), record(detail({{1, "7"}}))}).linhas.size(), 1u);
}

TEST(CatalogoImporters, naCreditDateFallsBackToTheHeadersAndZerosToTheOccurrence) {
    const QString header = record({{1, "02RETORNO01COBRANCA"}, {77, "237BRADESCO"}, {296, "250412"}});
    const LeituraRetorno file =
        read("factoring_na", {header, record(detail({{296, "      "}})), record(detail({{296, "000000"}}))});
    ASSERT_EQ(file.linhas.size(), 2u);
    EXPECT_EQ(file.cabecalho.banco, "237");
    EXPECT_EQ(file.linhas[0].DATA_CREDITO, QDate(2012, 4, 25));
    EXPECT_EQ(file.linhas[1].DATA_CREDITO, QDate(2012, 4, 11));
}

TEST(CatalogoImporters, badFieldsGiveZerosNullDatesAndEmptyTextsNeverAnError) {
    for (const char *member :
         {"banconordeste", "banestes", "bic", "citibank", "creditpartners", "factoring_na", "fibra", "hsbc",
          "industrial_brasil", "indusval", "paulista", "rural", "unibanco"}) {
        SCOPED_TRACE(member);
        const LeituraRetorno file =
            read(member, {record(detail({{111, "310299"}, {176, "00000000002A0"}, {254, "0000000X00500"}})),
                          QStringLiteral("1").leftJustified(40)});
        ASSERT_EQ(file.linhas.size(), 2u);
        const LinhaRetorno &bad = file.linhas[0], &shortLine = file.linhas[1];
        EXPECT_FALSE(bad.DATA_MOVIMENTO.isValid());
        EXPECT_DOUBLE_EQ(bad.VALOR_PAGO, 0);
        EXPECT_EQ(shortLine.NOSSO_NUMERO, "");
        EXPECT_EQ(shortLine.CODIGO_OCORRENCIA, 0);
        EXPECT_EQ(shortLine.LINHA, 0);
        // Banestes' credit date is its occurrence date read as a date: day zero when there is none.
        EXPECT_EQ(shortLine.DATA_CREDITO, member == std::string("banestes") ? platform::dayZero() : QDate());
    }
}

TEST(CatalogoImporters, anOccurrenceDateCopiedAsADateIsDayZeroWhenTheRecordGivesNone) {
    const struct {
        const char *member;
        QDate LinhaRetorno::*coluna;
    } members[] = {
        {"banestes", &LinhaRetorno::DATA_CREDITO},
        {"paulista", &LinhaRetorno::DATA_OPERACAO},
    };
    const struct {
        const char *data;
        QDate esperada;
    } datas[] = {
        {"110412", QDate(2012, 4, 11)}, {"000000", platform::dayZero()}, {"310299", platform::dayZero()}};
    for (const auto &m : members)
        for (const auto &d : datas) {
            SCOPED_TRACE(std::string(m.member) + " " + d.data);
            const LinhaRetorno l = line(m.member, detail({{111, d.data}}));
            EXPECT_EQ(l.DATA_MOVIMENTO.isValid(), d.esperada != platform::dayZero()); // itself stays Null
            EXPECT_EQ(l.*m.coluna, d.esperada);
        }
}

// Real return files of other projects, read as the bank's layout gives their records.
TEST(CatalogoRealFiles, bancoDoNordesteReturnsReadAsTheirRecordsSay) {
    const QString brcobranca = peerFixture(QStringLiteral("brcobranca/retorno/CNAB400BANCONORDESTE.RET"));
    const QString laravel = peerFixture(QStringLiteral("laravel-boleto/retorno/cnab400/bnb.ret"));
    if (brcobranca.isEmpty() && laravel.isEmpty()) GTEST_SKIP() << "real bank files not present";
    if (!brcobranca.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = brcobranca;
        runImport(layouts::ex_importa_retorno_cobranca_banconordeste, t);
        ASSERT_EQ(t.leitura.linhas.size(), 1u);
        EXPECT_EQ(t.leitura.cabecalho.banco, "004");
        const LinhaRetorno &l = t.leitura.linhas[0];
        EXPECT_EQ(l.NOSSO_NUMERO, "00000116"); // 0000011 and its digit 6
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2014, 11, 19));
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 175.00);
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 2.60);
        EXPECT_EQ(l.conta.numeroConta, 5691);
        EXPECT_EQ(l.LINHA, 2);
    }
    if (!laravel.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = laravel;
        runImport(layouts::ex_importa_retorno_cobranca_banconordeste, t);
        const auto &lines = t.leitura.linhas;
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0].NOSSO_NUMERO, "09908714");
        EXPECT_EQ(lines[0].CODIGO_OCORRENCIA, 2);
        EXPECT_EQ(lines[0].DATA_MOVIMENTO, QDate(2017, 3, 7));
        EXPECT_EQ(lines[3].CODIGO_OCORRENCIA, 6);
        EXPECT_DOUBLE_EQ(lines[3].VALOR_PAGO, 2345.25);
    }
}

TEST(CatalogoRealFiles, hsbcAndFibraReturnsReadAsTheirRecordsSay) {
    const QString hsbc = peerFixture(QStringLiteral("laravel-boleto/retorno/cnab400/hsbc.ret"));
    const QString fibra = peerFixture(QStringLiteral("laravel-boleto/retorno/cnab400/fibra.ret"));
    const QString boletoBr = peerFixture(QStringLiteral("BoletoBr/RetornoCompletoHsbc.txt"));
    if (hsbc.isEmpty() && fibra.isEmpty() && boletoBr.isEmpty())
        GTEST_SKIP() << "real bank files not present";
    if (!hsbc.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = hsbc;
        runImport(layouts::ex_importa_retorno_cobranca_hsbc, t);
        ASSERT_EQ(t.leitura.linhas.size(), 1u);
        EXPECT_EQ(t.leitura.cabecalho.banco, "399");
        const LinhaRetorno &l = t.leitura.linhas[0];
        EXPECT_EQ(l.NOSSO_NUMERO, "12345000010");
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 2);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2016, 10, 20));
        EXPECT_EQ(l.DATA_CREDITO, QDate(2016, 10, 20));
    }
    if (!boletoBr.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = boletoBr;
        runImport(layouts::ex_importa_retorno_cobranca_hsbc, t);
        EXPECT_EQ(t.leitura.linhas.size(), 1u);
    }
    if (!fibra.isEmpty()) {
        FakeTarget t;
        t.ArquivoImportado = fibra;
        runImport(layouts::ex_importa_retorno_cobranca_fibra, t);
        ASSERT_GE(t.leitura.linhas.size(), 1u);
        EXPECT_EQ(t.leitura.cabecalho.banco, "224");
        const LinhaRetorno &l = t.leitura.linhas[0];
        EXPECT_EQ(l.NOSSO_NUMERO, "00113365");
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2023, 1, 13));
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 58590.00);
    }
}
