// Caixa CNAB 400 remittance, both versions: header, detail and message record at the bank's
// positions, the records the boleto printer decides, the running numbers, the message composed from
// the ERP's template, and the layout refusals.

#include "RemessaFixture.h"

#include "platform/Query.h"
#include "remittance/Formatting.h"
#include "remittance/Generators.h"
#include "remittance/MensagemBoleto.h"
#include "session/GlobalLibrary.h"
#include "session/Module.h"
#include "support/ModuleSession.h"
#include "support/TestDatabase.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// Columns for one Caixa title. IMPRIME_BOLETO 1 means the company prints, so no message record
// follows the detail. "chave" 77 matches title 77 inserted by MensagemCaixa, whose template
// supplies the message text. VALOR_ABATIMENTO 56351 is the rebate 563,51 that the composed message
// quotes.
Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"PREFIXO_AGENCIA", "1105"},
        {"CODIGO_EMPRESA_BANCO", "441830"},
        {"DATA_REMESSA", "241122"},
        {"NUMERO_REMESSA", "647"},
        {"chave", "77"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "0000000000000771"},
        {"IMPRIME_BOLETO", "1"},
        {"COBRANCA_REGISTRADA", "1"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO", "141222"},
        {"VALOR", "0000000179371"},
        {"ESPECIE_BOLETO", "1"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "021122"},
        {"PROTESTAR", "1"},
        {"DIAS_PROTESTO", "8"},
        {"DIAS_DEVOLUCAO", "30"},
        {"VALOR_MORA_DIARIA", "0000000000059"},
        {"DATA_MORA", "141222"},
        {"DATA_DESCONTO", "000000"},
        {"VALOR_DESCONTO", "0000000000000"},
        {"VALOR_ABATIMENTO", "0000000056351"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "34452404000138"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Antônio e Vera Informática ME")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua Araçatuba, 282")},
        {"BAIRRO_CLIENTE", "Engenheiro Taveira"},
        {"CEP_CLIENTE", "16087027"},
        {"CIDADE_CLIENTE", QString::fromUtf8("Araçatuba")},
        {"UF_CLIENTE", "sp"},
        {"VALOR_MULTA_FORMATADO", "0000000358"},
        {"DATA_MULTA", "151222"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"MOEDA", "1"},
    };
}

} // namespace

TEST(CaixaRemessa, aMessageRecordFollowsEachBoletoTheBankPrintsAndEveryRecordIsNumbered) {
    // Both versions must give the same record sequence for the same titles.
    for (auto generate : {ex_gera_remessa_cobranca_caixa, ex_gera_remessa_cobranca_caixav2}) {
        RemessaFixture f;
        // IMPRIME_BOLETO 0, 1, 2, 0 yields "01211129": header; detail and message; detail; detail;
        // detail and message; trailer. Value 2 is bank-printed yet writes no message record.
        f.load({with(title(), {{"IMPRIME_BOLETO", "0"}}), title(), with(title(), {{"IMPRIME_BOLETO", "2"}}),
                with(title(), {{"IMPRIME_BOLETO", "0"}})});
        f.run(generate);
        f.expectMessagesAsScripted();
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 8);
        const QString types = QStringLiteral("01211129");
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].size(), 400) << "record " << i + 1;
            EXPECT_EQ(r[i].left(1), types.mid(i, 1)) << "record " << i + 1;
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1)) << "record " << i + 1;
        }
        EXPECT_EQ(at(r[1], 28, 2), "11") << "printed by the bank";
        EXPECT_EQ(at(r[4], 28, 2), "11") << "IMPRIME_BOLETO 2: printed by the bank, without a message";
        EXPECT_EQ(at(r[3], 28, 2), "20") << "printed by the company";
        EXPECT_EQ(r.last(), "9" + QString(393, u' ') + "000008");
    }
}

TEST(CaixaRemessa, bothVersionsWriteHeaderAndDetailAtTheBanksPositions) {
    // The two versions differ in the header: caixav2 writes agreement 441830 as "0441830" and puts
    // "007" at 101, where caixa leaves blanks. In the detail, caixav2 zero-fills where caixa
    // repeats agency and agreement, and it has its own interest-date block at 74. The last case
    // ends with the protest days 8 as "08" at 392 and currency 1 at 394. The guarantor name is cut
    // or padded to 22.
    const struct {
        const char *member;
        remittance::Gerador generate;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"caixa: header", ex_gera_remessa_cobranca_caixa, 0, 1, 46,
         "01REMESSA01COBRANCA       1105441830" + QString(10, u' ')},
        {"caixav2: header", ex_gera_remessa_cobranca_caixav2, 0, 1, 46,
         "01REMESSA01COBRANCA       11050441830" + QString(9, u' ')},
        {"caixa: header name, bank and date", ex_gera_remessa_cobranca_caixa, 0, 47, 54,
         QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA ") + "104C ECON FEDERAL 241122"},
        {"caixa: header rest", ex_gera_remessa_cobranca_caixa, 0, 101, 300,
         QString(289, u' ') + "00647000001"},
        {"caixav2: header version", ex_gera_remessa_cobranca_caixav2, 0, 101, 300,
         "007" + QString(286, u' ') + "00647000001"},
        {"caixa: beneficiary", ex_gera_remessa_cobranca_caixa, 1, 1, 31,
         "10211222333000181110544183020"
         "00"},
        {"caixav2: beneficiary", ex_gera_remessa_cobranca_caixav2, 1, 1, 31,
         "10211222333000181000044183020"
         "00"},
        {"caixa: reference and our-number", ex_gera_remessa_cobranca_caixa, 1, 32, 75,
         "0000000012000000000000077"
         "14"
         "000000000000077" +
             QString(33, u' ')},
        {"caixav2: interest date", ex_gera_remessa_cobranca_caixav2, 1, 74, 33,
         "    1412220" + QString(22, u' ')},
        {"caixa: title", ex_gera_remessa_cobranca_caixa, 1, 107, 54,
         "0101nf-77/1   1412220000000179371104000000"
         "1N0211220100"},
        {"caixa: amounts", ex_gera_remessa_cobranca_caixa, 1, 161, 58,
         "0000000000059000000" + QString(26, u'0') + "0000000056351"},
        {"caixa: payer", ex_gera_remessa_cobranca_caixa, 1, 219, 133,
         "0234452404000138" + QStringLiteral("ANTONIO E VERA INFORMATICA ME").leftJustified(40) +
             QStringLiteral("RUA ARACATUBA, 282").leftJustified(40) +
             "ENGENHEIRO T16087027ARACATUBA      SP"},
        {"caixa: fine, guarantor, days and currency", ex_gera_remessa_cobranca_caixa, 1, 352, 43,
         "1512220000000358" + QStringLiteral("FUNDO ACAO CREDITO").leftJustified(22) + "00081"},
    };
    // One title per fixture gives header, detail and trailer, hence exactly three records.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        RemessaFixture f;
        f.load({title()});
        f.run(c.generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

TEST(CaixaRemessa, detailFollowsWhoPrintsTheBoletoTheCollectionAndTheTitle) {
    // At 57 the first two digits combine who prints with registration: company and registered
    // "14", not registered "24", bank "11" and "21". When the bank prints, zeros replace the
    // our-number digits. An unregistered title writes "02" at 107 and a blank acceptance.
    // PROTESTAR 2 writes "02" at 157 and return days 30 at 392. A zero fine also zeroes its date.
    const struct {
        const char *condition;
        Changes changes;
        int position, length;
        QString expected;
    } cases[] = {
        {"company prints, registered", {}, 57, 17, "14000000000000077"},
        {"company prints, not registered", {{"COBRANCA_REGISTRADA", "0"}}, 57, 17, "24000000000000077"},
        {"bank prints, registered", {{"IMPRIME_BOLETO", "0"}}, 57, 17, "11" + QString(15, u'0')},
        {"bank prints, not registered",
         {{"IMPRIME_BOLETO", "0"}, {"COBRANCA_REGISTRADA", "0"}},
         57,
         17,
         "21" + QString(15, u'0')},
        {"not registered: collection and acceptance",
         {{"COBRANCA_REGISTRADA", "0"}, {"ACEITE_COBRANCA", "S"}},
         107,
         2,
         "02"},
        {"not registered: no acceptance",
         {{"COBRANCA_REGISTRADA", "0"}, {"ACEITE_COBRANCA", "S"}},
         150,
         1,
         " "},
        {"no protest: days to return", {{"PROTESTAR", "2"}}, 157, 2, "02"},
        {"no protest: days to return at 392", {{"PROTESTAR", "2"}}, 392, 2, "30"},
        {"no fine: no fine date", {{"VALOR_MULTA_FORMATADO", "0000000000"}}, 352, 16, QString(16, u'0')},
        {"payer of type 3", {{"TIPO_INSCRICAO_CLIENTE", "3"}}, 219, 2, "03"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(ex_gera_remessa_cobranca_caixa);
        const QStringList r = f.records();
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), c.expected);
    }
}

TEST(CaixaRemessa, messageRecordWithoutAModuleConnectionCarriesBlanks) {
    RemessaFixture f;
    // A bank-printed title produces a message record, but without a module connection no template
    // can be read.
    f.load({with(title(), {{"IMPRIME_BOLETO", "0"}, {"COBRANCA_REGISTRADA", "0"}})});
    f.run(ex_gera_remessa_cobranca_caixav2);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    // The message record repeats the company identification and the "21" plus zeros of the
    // bank-printed, unregistered detail. Its text area is blank, bank code 104 and blanks follow,
    // and it ends with running number 3.
    EXPECT_EQ(r[2], "20211222333000181110544183"
                    "0" +
                        QString(29, u' ') + "21" + QString(15, u'0') + QString(33, u' ') + "0201" +
                        QString(29, u' ') + "104" + QString(252, u' ') + "000003");
}

TEST(CaixaRemessa, refusedLayoutShowsItsErrorAndLeavesAnEmptyFile) {
    for (auto generate : {ex_gera_remessa_cobranca_caixa, ex_gera_remessa_cobranca_caixav2}) {
        // Item 0 is refused with the CNAB240 message, and item 2 with the generic one. Either way
        // the file exists and is empty.
        for (int item : {0, 2}) {
            SCOPED_TRACE(item);
            RemessaFixture f(item);
            f.load({title()});
            f.dialogs.expectMessage(
                item == 0 ? QStringLiteral("Layout \"CNAB240\" não disponível para o Banco Caixa.")
                          : QStringLiteral("Layout não disponível para o Banco Caixa."));
            f.run(generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

// The message composed from the template kept on bank row 738, on every database.
class MensagemCaixa : public testsupport::DatabaseTest {
protected:
    // Returns early when the base fixture skipped. Bank 738 holds a template with placeholders.
    // Title 77 has client 315 and agent 12 and is related to invoice 4711 and order 900. Title 78
    // has client 316 and no relationship row, so its invoice and order placeholders have nothing
    // to fill.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        testsupport::conectaModulo(*db, logs.path());
        exec("INSERT INTO ORBIS_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) VALUES (738, 'MODELO', :T)",
             QString::fromUtf8(
                 "NF <numero nota> pedido <numero pedido>, cliente <codigo cliente>, agente <codigo "
                 "agente>. Não receber após 30 dias.<Valor Abatimento> Ref. NF <numero nota>"));
        exec("INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE) VALUES (77, 315, 12)");
        exec("INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE) VALUES (78, "
             "316)");
        exec("INSERT INTO ORBIS_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (5, 4711)");
        exec("INSERT INTO ORBIS_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (6, 900)");
        exec("INSERT INTO ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
             "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (77, 5, 6)");
    }
    // libExit runs only when SetUp went past the skip, matching the connection opened there.
    void TearDown() override {
        if (!IsSkipped()) session::libExit();
        DatabaseTest::TearDown();
    }
    // A null text, the default, means the statement has no :T parameter to bind.
    void exec(const char *sql, const QString &text = QString()) {
        platform::Query q(session::Global_Library->DBXConnection, QString::fromLatin1(sql));
        if (!text.isNull()) q.ParamByName(QStringLiteral("T")).setAsString(text);
        q.ExecSQL();
    }
    // Its path is handed to conectaModulo in SetUp, so the directory must live as long as the
    // fixture.
    QTemporaryDir logs;
};

TEST_P(MensagemCaixa, placeholdersAreFilledFromTheTitleAndTheRecordCutsTheTextInSlicesOf40) {
    const QString full =
        QString::fromUtf8("NF 4711 pedido 900, cliente 315, agente 12. Não receber após 30 dias. "
                          "Conceder Abatimento de 563,51 sobre o Valor do Título Ref. NF 4711");
    // The rebate 563.51 turns "<Valor Abatimento>" into " Conceder Abatimento de 563,51 sobre o
    // Valor do Título", with a decimal comma.
    EXPECT_EQ(remittance::ComporMensagemBoleto(738, 77, 563.51), full);
    // A zero rebate removes its placeholder entirely. Title 78 has no agent, invoice or order, so
    // those placeholders become empty.
    EXPECT_EQ(remittance::ComporMensagemBoleto(738, 78, 0),
              QString::fromUtf8("NF  pedido , cliente 316, agente . Não receber após 30 dias. Ref. NF "))
        << "no invoice nor order: both invoice placeholders removed";
    EXPECT_EQ(remittance::ComporMensagemBoleto(999, 77, 0), QString()) << "no template";

    RemessaFixture f;
    f.load({with(title(), {{"IMPRIME_BOLETO", "0"}})});
    f.run(ex_gera_remessa_cobranca_caixa);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    // The message record holds the composed text for title 77 without accents, blank-padded to 240
    // characters at 143 to 382, followed by 12 blanks and running number 3.
    const QString written = remittance::RemoveAcentos(full).leftJustified(240);
    EXPECT_EQ(at(r[2], 143, 240), written);
    EXPECT_EQ(at(r[2], 383, 18), QString(12, u' ') + "000003");

    // A 253-character template with no placeholders.
    exec("UPDATE ORBIS_FIN.BANCO SET OBSERVACAO_BOLETO = :T WHERE CODIGO_BANCO = 738",
         QString(250, u'x') + "END");
    RemessaFixture longer;
    longer.load({with(title(), {{"IMPRIME_BOLETO", "0"}})});
    longer.run(ex_gera_remessa_cobranca_caixa);
    ASSERT_EQ(longer.records().size(), 4);
    // Only the first 240 characters fit, so the "END" and the last ten x's are dropped and the
    // blanks after them stay.
    EXPECT_EQ(at(longer.records()[2], 143, 252), QString(240, u'x') + QString(12, u' '));
}

COBRANCA_DATABASE_TEST_SUITE(MensagemCaixa);

// A Caixa remittance of another project carries the layout's fixed texts where ours does.
TEST(CaixaRemessa, fixedTextsSitWhereAnotherProjectsCaixaFileHasThem) {
    const QStringList theirs = peerRecords(QStringLiteral("marcodpt-cnab/remessa_cobranca__caixa.txt"));
    // Without the peer file the test is skipped rather than failed.
    if (theirs.isEmpty()) GTEST_SKIP() << "no Caixa remittance of another project";
    ASSERT_GE(theirs.size(), 4);
    RemessaFixture f;
    // Bank-printed, so our file has a message record (record 2) to compare with theirs.
    f.load({with(title(), {{"IMPRIME_BOLETO", "0"}})});
    f.run(ex_gera_remessa_cobranca_caixa);
    const QStringList ours = f.records();
    ASSERT_EQ(ours.size(), 4);
    const struct {
        int record, position, length;
    } fixed[] = {{0, 1, 46},  {0, 77, 18},  {0, 101, 289}, {1, 1, 1},   {1, 18, 14}, {1, 74, 37}, {1, 140, 8},
                 {1, 159, 2}, {1, 193, 13}, {2, 1, 1},     {2, 18, 14}, {2, 107, 4}, {2, 140, 3}};
    for (const auto &x : fixed)
        EXPECT_EQ(at(ours[x.record], x.position, x.length), at(theirs[x.record], x.position, x.length))
            << "record " << x.record << " position " << x.position;
    // The trailer is compared with their last record over 394 characters, so differing record
    // counts do not matter.
    EXPECT_EQ(at(ours[3], 1, 394), at(theirs.last(), 1, 394));
}
