// The Santander and Banespa CNAB 400 return importers: the detail at Santander's positions, what
// each member reads differently, when a line settles, and real Santander files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "platform/Values.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

QString header() {
    return record({{1, "02RETORNO01COBRANCA"},
                   {27, "073000035110"},
                   {77, "033SANTANDER"},
                   {95, "200513"},
                   {395, "000001"}});
}

QString detail(const Fields &changes = {}) {
    Fields fields{{1, "102"},
                  {4, "11222333000181"},
                  {18, "07300003511012345678"}, // 22-29: account 00035110
                  {38, "0000000007"},
                  {48, "000000000001234"},
                  {63, "00000011"},
                  {109, "06"},
                  {111, "200513"},
                  {176, "0000000000210"},
                  {189, "0000000000040"},
                  {254, "0000000003790"},
                  {296, "210513"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

} // namespace

TEST(SantanderLayout, bothMembersReadTheDetailAndDifferWhereTheirTableSays) {
    const struct {
        const char *importer;
        double numeroConta;
        QDate dataOperacao;
        double settlesBank; // 0: its own occurrences
    } cases[] = {
        {"ex_importa_retorno_cobranca_santander", 35110, QDate(2013, 5, 20), 33},
        {"ex_importa_retorno_cobranca_banespa", 0, QDate(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.importer);
        const LeituraRetorno file =
            readRecords(*findLayout(QString::fromLatin1(c.importer)), {header(), detail()});
        EXPECT_EQ(file.cabecalho.banco, "033");
        EXPECT_EQ(file.cabecalho.empresa, "073000035110");
        ASSERT_EQ(file.linhas.size(), 1u);
        const LinhaRetorno &l = file.linhas[0];
        EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull()) << "the column is cleared";
        EXPECT_EQ(l.IDENTIFICACAO_EMPRESA, "07300003511012345678");
        EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
        EXPECT_EQ(l.NOSSO_NUMERO, "00000011");
        EXPECT_EQ(l.titulo.banco, 33);
        EXPECT_EQ(l.titulo.chave, 1234);
        EXPECT_EQ(l.conta.banco, 33);
        EXPECT_EQ(l.conta.chave, 7);
        EXPECT_EQ(l.conta.identificacao, "07300003511012345678");
        EXPECT_EQ(l.conta.numeroConta, c.numeroConta);
        EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
        EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2013, 5, 20));
        EXPECT_EQ(l.DATA_OPERACAO, c.dataOperacao);
        EXPECT_EQ(l.DATA_CREDITO, QDate(2013, 5, 21));
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 2.50);
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 37.90);
        EXPECT_TRUE(l.MOTIVO_REJEICAO.isEmpty());
        EXPECT_FALSE(l.MOTIVO_REJEICAO.isNull()) << "no reasons: cleared";
        EXPECT_EQ(l.LINHA, 2);
        EXPECT_EQ(l.liquidacao.bancoInstrucao, c.settlesBank);
    }
}

TEST(SantanderLayout, aMissingOccurrenceDateIsDayZeroForSantandersOperationDate) {
    const LeituraRetorno file =
        readRecords(*findLayout(QStringLiteral("ex_importa_retorno_cobranca_santander")),
                    {detail({{111, "000000"}, {254, "00000000037X0"}}), detail().left(108)});
    ASSERT_EQ(file.linhas.size(), 2u);
    for (const LinhaRetorno &l : file.linhas) {
        EXPECT_FALSE(l.DATA_MOVIMENTO.isValid());
        EXPECT_EQ(l.DATA_OPERACAO, platform::dayZero());
        EXPECT_EQ(l.VALOR_PAGO, 0);
    }
    EXPECT_EQ(file.linhas[1].NOSSO_NUMERO, "00000011");
    EXPECT_FALSE(file.linhas[1].DATA_CREDITO.isValid());
}

TEST(SantanderImport, banespaSettlesItsPaymentOccurrencesSantanderAsksTheBanksInstruction) {
    const char *occurrences[] = {"02", "06", "07", "08", "15", "17"};
    Files files;
    QStringList records{header()};
    for (const char *o : occurrences)
        records << detail({{109, o}});
    const QString path = files.write(QStringLiteral("CS.RET"), records);

    FakeTarget banespa;
    banespa.ArquivoImportado = path;
    runImport(layouts::ex_importa_retorno_cobranca_banespa, banespa);
    const auto lines = banespa.lines();
    ASSERT_EQ(lines.size(), 6u);
    const double settled[] = {0, 1, 1, 1, 1, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i]["EXECUTA_MOV_BANCARIO"].toDouble(), settled[i]) << occurrences[i];
    EXPECT_TRUE(banespa.settlingCalls.empty());

    FakeTarget santander;
    santander.ArquivoImportado = path;
    santander.liquida[{17, 33}] = 1;
    runImport(layouts::ex_importa_retorno_cobranca_santander, santander);
    const auto asked = santander.lines();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[2]["EXECUTA_MOV_BANCARIO"].toDouble(), 0) << "07 settles only when the bank says so";
    EXPECT_EQ(asked[5]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    EXPECT_EQ(santander.settlingCalls.size(), 6u);
    EXPECT_EQ(santander.settlingCalls[2], std::make_pair(7.0, 33.0));
    EXPECT_EQ(santander.accountCalls[0].numeroConta, 35110);
    EXPECT_EQ(santander.nameChecks, std::vector<double>{33});
}

TEST(SantanderImport, messagesNameSantanderOrBanespa) {
    Files files;
    const QString path = files.write(QStringLiteral("CS.RET"), {header(), detail()});
    const struct {
        ImportadorRetorno importer;
        const char *label, *layoutMessage;
    } cases[] = {
        {layouts::ex_importa_retorno_cobranca_santander, "o Banco Santander.",
         "Layout \"CNAB240\" não disponível para o Santander."},
        {layouts::ex_importa_retorno_cobranca_banespa, "o Banco Santander Banespa.",
         "Layout \"CNAB240\" não disponível para o Santander Banespa."},
    };
    for (const auto &c : cases) {
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(c.importer, refused), platform::SilentAbort);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text, fileNameMessage(QString::fromUtf8(c.label)));
        FakeTarget cnab240;
        cnab240.ArquivoImportado = path;
        cnab240.rgLayout.setItemIndex(0);
        runImport(c.importer, cnab240);
        ASSERT_EQ(cnab240.messages.size(), 1u);
        EXPECT_EQ(cnab240.messages[0].text, QString::fromUtf8(c.layoutMessage));
        EXPECT_EQ(cnab240.cdsRetorno.RecordCount(), 0);
    }
}

// Santander returns of other projects (their tests assert no values for these files: the values
// here are the files' own, at the bank's positions); the type 2 records some carry are not details.
TEST(SantanderRealFiles, returnsOfOtherProjectsReadAtTheBanksPositions) {
    const struct {
        const char *file;
        int lines;
        const char *nossoNumero;
        double occurrence, paid, fee;
        QDate movement, credit;
    } cases[] = {
        {"brcobranca/retorno/CNAB400SANTANDER.RET", -1, "00000011", 6, 37.90, 2.10, QDate(2013, 5, 20),
         QDate(2013, 5, 21)},
        {"BoletoNetCore/BancoSantanderCarteira101Tests__arquivoRetorno.ret", 1, "00071447", 2, 0, 0,
         QDate(2024, 9, 2), QDate(2024, 9, 2)},
    };
    int read = 0;
    for (const auto &c : cases) {
        const QString path = peerFixture(QString::fromLatin1(c.file));
        if (path.isEmpty()) continue;
        ++read;
        SCOPED_TRACE(c.file);
        FakeTarget t;
        t.ArquivoImportado = path;
        runImport(layouts::ex_importa_retorno_cobranca_santander, t);
        const auto lines = t.lines();
        ASSERT_GE(lines.size(), 1u);
        if (c.lines > 0) {
            EXPECT_EQ(int(lines.size()), c.lines);
        }
        EXPECT_EQ(t.leitura.cabecalho.banco, "033");
        EXPECT_EQ(lines[0]["NOSSO_NUMERO"].toString(), c.nossoNumero);
        EXPECT_EQ(lines[0]["CODIGO_OCORRENCIA"].toDouble(), c.occurrence);
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), c.paid);
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_DESPESA"].toDouble(), c.fee);
        EXPECT_EQ(dateOf(lines[0]["DATA_MOVIMENTO"]), c.movement);
        EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), c.credit);
    }
    if (read == 0) GTEST_SKIP() << "real bank files not present";
}
