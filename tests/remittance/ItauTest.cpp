// Itaú CNAB 400 remittance and the members of its family: record widths and numbering, the fields at
// the positions the bank reads them, the 444-character file, what each member writes differently,
// the factoring's check digit, the first Itaú layout and the layout refusals.

#include "RemessaFixture.h"

#include "erp/NossoNumero.h"
#include "remittance/Generators.h"

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

const char *const kNfeKey = "35260711222333000181550010000047111000047110";

// One title of the remittance as the host's query delivers it, all columns as text.
Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"NOME_EMPRESA_MAE", QVariant()},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "017700653730"},
        {"CODIGO_EMPRESA_BANCO", "4567890"},
        {"USO_BANCO_COBRANCA", "K7"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"CARTEIRA_IMPRESSAO", "109"},
        {"CODIGO_CARTEIRA", "3"},
        {"TIPO_CARTEIRA", "I"},
        {"PREFIXO_AGENCIA", "0177"},
        {"CONTA_CORRENTE", "6537"},
        {"DIGITO_CONTA_CORRENTE", "3"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "00231327"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "000047/01"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ESPECIE_BOLETO", "01"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "150726"},
        {"INSTRUCAO_1", "09"},
        {"INSTRUCAO_2", "0"},
        {"VALOR_MORA_DIARIA", "0000000000050"},
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "99888777000166"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar Ltda")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"BAIRRO_CLIENTE", QString::fromUtf8("Santa Efigênia")},
        {"CEP_CLIENTE", "12245000"},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"DIAS_PROTESTO", "5"},
        {"NOTA_SAIDA", "4711"},
        {"VALOR_TOTAL_NOTA_FORMATADO", "0000000150000"},
        {"DATA_EMISSAO_NOTA", "15072026"},
        {"CHAVE_ACESSO_NFE", kNfeKey},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
}

QString blanks(int n) {
    return QString(n, u' ');
}

// Three titles; the record numbers the host sent are deliberately unlike a count of the file's
// records, so a file shows where its numbers came from.
std::vector<Columns> threeTitles() {
    std::vector<Columns> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(with(title(), {{"SEQUENCIAL_LINHA", six(11 + i)}, {"TOTAL_LINHAS", "000050"}}));
    return rows;
}

struct MemberCase {
    const char *name;
    remittance::Gerador generate;
    int headerPos, headerLen; // where the header names the bank (or the company's code)
    const char *headerText;
    const char *recordTypes; // three rows, each with an invoice
    bool ownCounter;
    const char *cnab240Message, *cnab444Message, *otherMessage; // nullptr: the item is accepted
};

// Factoring header 12-40: the service, blanks, the company's code at the factoring.
const char *const kFactoringHeader = "COBRANCA             04567890";
const char *const kItau240 = "Layout \"CNAB240\" não disponível para o Banco Itaú.";
const char *const kItauOther = "Layout não disponível para o Banco Itaú.";

const MemberCase kMembers[] = {
    {"itau_jan00", ex_gera_remessa_cobranca_itau_jan00, 77, 18, "341BANCO ITAU SA  ", "01119", false,
     kItau240, nullptr, kItauOther},
    {"ubspactual", ex_gera_remessa_cobranca_ubspactual, 10, 17, "18CAUCAO RECEBIV ", "01119", false, kItau240,
     kItauOther, kItauOther},
    {"voiter", ex_gera_remessa_cobranca_voiter, 77, 18, "653VOITER         ", "01119", false,
     "Layout \"CNAB240\" não disponível para o Banco Voiter.",
     "Layout \"CNAB444\" não disponível para o Banco Voiter.", "Layout não disponível para o Banco Voiter."},
    {"pine", ex_gera_remessa_cobranca_pine, 77, 18, "643PINE S/A       ", "01414149", true,
     "Layout \"CNAB240\" não disponível para o Banco Pine S/A.",
     "Layout não disponível para o Banco Pine S/A.", "Layout não disponível para o Banco Pine S/A."},
    {"kobold", ex_gera_remessa_cobranca_kobold, 12, 29, kFactoringHeader, "01119", false,
     "Layout \"CNAB240\" não disponível para a Factoring Kobold.",
     "Layout não disponível para a Factoring Kobold.", "Layout não disponível para a Factoring Kobold."},
    {"zfac", ex_gera_remessa_cobranca_zfac, 12, 29, kFactoringHeader, "01119", false,
     "Layout \"CNAB240\" não disponível para a Factoring ZFAC.",
     "Layout não disponível para a Factoring ZFAC.", "Layout não disponível para a Factoring ZFAC."},
    {"trend_bank", ex_gera_remessa_cobranca_trend_bank, 12, 29, kFactoringHeader, "01119", false,
     "Layout \"CNAB240\" não disponível para o Banco TrendBank.",
     "Layout não disponível para o Banco TrendBank.", "Layout não disponível para o Banco TrendBank."},
    {"cruzeirodosul", ex_gera_remessa_cobranca_cruzeirodosul, 1, 38, "0                         000004567890",
     "01119", false, "Layout \"CNAB240\" não disponível para o Banco Cruzeiro do Sul.",
     "Layout não disponível para o Banco Cruzeiro do Sul.",
     "Layout não disponível para o Banco Cruzeiro do Sul."},
    {"prosper", ex_gera_remessa_cobranca_prosper, 1, 38, "0                         000004567890", "01119",
     false, "Layout \"CNAB240\" não disponível para o Banco Prosper.",
     "Layout não disponível para o Banco Prosper.", "Layout não disponível para o Banco Prosper."},
};

} // namespace

TEST(ItauRemessa, everyMemberWritesFixedWidthRecordsNumberedFromTheRowsOrByItsOwnCount) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        RemessaFixture f;
        f.load(threeTitles());
        f.run(m.generate);
        f.expectMessagesAsScripted();
        const QStringList records = f.records();
        const QString types = QString::fromLatin1(m.recordTypes);
        ASSERT_EQ(records.size(), types.size());
        int detail = 0;
        for (int i = 0; i < records.size(); ++i) {
            const QString &rec = records[i];
            EXPECT_EQ(rec.left(1), types.mid(i, 1)) << "record " << i + 1;
            EXPECT_EQ(rec.size(), 400) << "record " << i + 1;
            QString number = six(i + 1);
            if (!m.ownCounter && rec.startsWith(u'1')) number = six(11 + detail);
            if (!m.ownCounter && rec.startsWith(u'9')) number = QStringLiteral("000050");
            EXPECT_EQ(at(rec, 395, 6), number) << "record " << i + 1;
            if (rec.startsWith(u'1')) ++detail;
        }
        EXPECT_EQ(at(records.first(), m.headerPos, m.headerLen), QString::fromLatin1(m.headerText));
    }
}

TEST(ItauRemessa, refusedLayoutItemsLeaveAnEmptyFileWithTheMembersMessage) {
    for (const MemberCase &m : kMembers) {
        const std::pair<int, const char *> items[] = {
            {0, m.cnab240Message}, {2, m.cnab444Message}, {3, m.otherMessage}};
        for (const auto &[item, message] : items) {
            if (!message) continue;
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            RemessaFixture f(item);
            f.load({title()});
            f.dialogs.expectMessage(QString::fromUtf8(message));
            f.run(m.generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

TEST(ItauRemessa, representativeWritesHeaderDetailAndTrailerAtTheBanksPositions) {
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_itau_jan00);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1], &t = r[2];

    EXPECT_EQ(at(h, 1, 26), "01REMESSA01COBRANCA       ");
    EXPECT_EQ(at(h, 27, 20), "017700653730        ");
    // The company name as delivered: first 30 characters, neither upper-cased nor cleaned.
    EXPECT_EQ(at(h, 47, 30), QString::fromUtf8("Indústria Irmãos D'Ávila Ltda "));
    EXPECT_EQ(at(h, 77, 24), "341BANCO ITAU SA  150726");
    EXPECT_EQ(at(h, 101, 300), blanks(294) + "000001");

    EXPECT_EQ(at(d, 1, 17), "10411222333000181");
    EXPECT_EQ(at(d, 18, 20), "017700653730" + blanks(8));
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    EXPECT_EQ(at(d, 63, 21), "00231327" + QString(13, u'0'));
    EXPECT_EQ(at(d, 84, 24), "109" + blanks(21));
    EXPECT_EQ(at(d, 108, 3), "I01");
    EXPECT_EQ(at(d, 111, 10), "000047/01 "); // the whole number when shorter than ten
    EXPECT_EQ(at(d, 121, 19), "2008260000000150000");
    EXPECT_EQ(at(d, 140, 11), "3410000001N");
    EXPECT_EQ(at(d, 151, 10), "1507260900");
    EXPECT_EQ(at(d, 161, 13), "0000000000050");
    EXPECT_EQ(at(d, 174, 45), "100826"
                              "0000000001000"
                              "0000000000000"
                              "0000000000250");
    EXPECT_EQ(at(d, 219, 16), "0299888777000166");
    EXPECT_EQ(at(d, 235, 40), QStringLiteral("PADARIA PAO DE ACUCAR LTDA").leftJustified(30) + blanks(10));
    EXPECT_EQ(at(d, 275, 40), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40));
    EXPECT_EQ(at(d, 315, 20), "SANTA EFIGEN12245000");
    EXPECT_EQ(at(d, 335, 18), "SAO JOSE DOS CASP ");
    EXPECT_EQ(at(d, 353, 29), blanks(29)); // no guarantor printed
    EXPECT_EQ(at(d, 382, 19), blanks(4) + "20082605 000002");

    EXPECT_EQ(t, "9" + blanks(393) + "000003");
}

TEST(ItauRemessa, detailFollowsTheTitleAndKeepsEveryFieldInItsPlace) {
    const struct {
        const char *condition;
        remittance::Gerador generate;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int position, length;
        const char *expected;
    } cases[] = {
        {"a long title number: its last ten characters",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"NUMERO_TITULO", "NF-2026/0047-01"}},
         111,
         10,
         "26/0047-01"},
        {"a short title number, completed with blanks",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"NUMERO_TITULO", "4711/1"}},
         111,
         10,
         "4711/1    "},
        {"pledged receivables send the whole title number",
         ex_gera_remessa_cobranca_ubspactual,
         {{"NUMERO_TITULO", "4711/1"}},
         111,
         10,
         "4711/1    "},
        {"guarantor printed",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         353,
         29,
         "FUNDO ACAO CREDITO           "},
        {"accepted", ex_gera_remessa_cobranca_itau_jan00, {{"ACEITE_COBRANCA", "S"}}, 150, 1, "A"},
        {"interest rounded to whole cents",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"VALOR_MORA_DIARIA", "12.4"}},
         161,
         13,
         "0000000000012"},
        {"pledged receivables: no nosso número", ex_gera_remessa_cobranca_ubspactual, {}, 63, 8, "00000000"},
        {"pledged receivables: no rebate", ex_gera_remessa_cobranca_ubspactual, {}, 206, 13, "0000000000000"},
        {"a control field too long keeps the next field in place",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"SEU_NUMERO", "00000000120000000000000770099"}},
         38,
         33,
         "0000000012000000000000077"
         "00231327"},
        {"a name longer than its field is cut",
         ex_gera_remessa_cobranca_itau_jan00,
         {{"RAZAO_SOCIAL_CLIENTE", QString(45, u'x')}},
         235,
         40,
         "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX          "},
        {"Pine: the company's code in 20 positions",
         ex_gera_remessa_cobranca_pine,
         {},
         18,
         20,
         "00000000000004567890"},
        {"Pine: a 14-character nosso número",
         ex_gera_remessa_cobranca_pine,
         {},
         63,
         21,
         "00231327      0000000"},
        {"Pine: the bank's code", ex_gera_remessa_cobranca_pine, {}, 140, 3, "643"},
        {"Cruzeiro do Sul: the beneficiary's identification",
         ex_gera_remessa_cobranca_cruzeirodosul,
         {},
         18,
         20,
         "00001090017700065373"},
        {"Cruzeiro do Sul: a 12-character nosso número",
         ex_gera_remessa_cobranca_cruzeirodosul,
         {},
         63,
         21,
         "000000231327000000000"},
        {"Prosper: the company's code in 12 positions",
         ex_gera_remessa_cobranca_prosper,
         {},
         18,
         20,
         "000004567890        "},
        {"factoring: the company's code at 23-30",
         ex_gera_remessa_cobranca_kobold,
         {},
         18,
         20,
         "0000004567890       "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(c.generate);
        const QStringList r = f.records();
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(r[1].size(), 400);
        EXPECT_EQ(at(r[1], c.position, c.length), QString::fromUtf8(c.expected));
    }
}

TEST(ItauRemessa, layoutItem2WritesEveryRecordWith444CharactersAndTheInvoiceKey) {
    for (const bool mother : {false, true}) {
        SCOPED_TRACE(mother ? "parent company named" : "no parent company");
        RemessaFixture f(2);
        std::vector<Columns> rows = threeTitles();
        if (mother)
            for (Columns &row : rows)
                row["NOME_EMPRESA_MAE"] = QString::fromUtf8("Holding Mãe S.A.");
        rows[1]["CHAVE_ACESSO_NFE"] = QVariant(); // a title without invoice
        f.load(rows);
        f.run(ex_gera_remessa_cobranca_itau_jan00);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 5);
        for (const QString &rec : r)
            EXPECT_EQ(rec.size(), 444);
        const QString &h = r[0];
        EXPECT_EQ(at(h, 47, 30), mother ? QString::fromUtf8("Holding Mãe S.A.").leftJustified(30)
                                        : QString::fromUtf8("Indústria Irmãos D'Ávila Ltda "));
        EXPECT_EQ(at(h, 77, 41), "341BANCO ITAU SA  150726" + blanks(8) + "MX0000042");
        EXPECT_EQ(at(h, 118, 327), blanks(321) + "000001");
        EXPECT_EQ(at(r[1], 386, 59), "20082605 " + QString::fromLatin1(kNfeKey) + "000011");
        EXPECT_EQ(at(r[2], 395, 50), blanks(44) + "000012");
        EXPECT_EQ(r[4], "9" + blanks(437) + "000050");
    }
    // Layout item 1 always names the company itself.
    RemessaFixture f(1);
    f.load({with(title(), {{"NOME_EMPRESA_MAE", "Holding"}})});
    f.run(ex_gera_remessa_cobranca_itau_jan00);
    EXPECT_EQ(at(f.records().first(), 47, 30), QString::fromUtf8("Indústria Irmãos D'Ávila Ltda "));
}

TEST(ItauRemessa, factoringNumberCarriesTheCheckDigitOfAgencyAccountPortfolioAndNumber) {
    const QString digito =
        erp::pkg_remessa::NUMERO_TITULO_KOBOLD(QStringLiteral("0177065373") + QStringLiteral("00231327"));
    ASSERT_EQ(digito.size(), 1);
    const struct {
        const char *nossoNumero;
        QString expected;
    } cases[] = {
        {"00231327", "000231327" + digito}, // the number and its digit, zeros in front
        {"0", "0000000000"},
        {".", "000000000."},
        {"", "0000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nossoNumero);
        for (auto generate : {ex_gera_remessa_cobranca_kobold, ex_gera_remessa_cobranca_zfac,
                              ex_gera_remessa_cobranca_trend_bank}) {
            RemessaFixture f;
            f.load({with(title(), {{"NOSSO_NUMERO", c.nossoNumero}})});
            f.run(generate);
            const QStringList r = f.records();
            ASSERT_EQ(r.size(), 3);
            EXPECT_EQ(at(r[1], 63, 21), c.expected + QString(11, u'0'));
            EXPECT_EQ(at(r[0], 1, 101), "01REMESSA01COBRANCA " + blanks(12) + "04567890" + blanks(7) +
                                            QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA ") + blanks(18) +
                                            "150726");
        }
    }
}

TEST(ItauRemessa, cruzeiroDoSulAndProsperHeadersNameNoBank) {
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_prosper);
    const QString h = f.records().first();
    EXPECT_EQ(at(h, 39, 62), blanks(8) + "INDUSTRIA IRMAOS D AVILA LTDA " + blanks(18) + "150726");
    EXPECT_EQ(at(h, 101, 10), blanks(8) + "K7"); // the bank's use, where Bradesco names its system
    RemessaFixture g;
    g.load({title()});
    g.run(ex_gera_remessa_cobranca_cruzeirodosul);
    EXPECT_EQ(at(g.records().first(), 101, 300), blanks(294) + "000001");
}

TEST(ItauRemessa, pineSendsTheInvoiceAfterTheDetailOfATitleThatHasOne) {
    RemessaFixture f;
    std::vector<Columns> rows = threeTitles();
    rows[1]["NOTA_SAIDA"] = QVariant();
    rows[2]["NOTA_SAIDA"] = "";
    f.load(rows);
    f.run(ex_gera_remessa_cobranca_pine);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[2], "4" + QStringLiteral("4711").leftJustified(15) + "0000000150000" + "15072026" +
                        QString::fromLatin1(kNfeKey) + blanks(313) + "000003");
    EXPECT_EQ(at(r[3], 1, 1), "1");
    EXPECT_EQ(at(r[5], 395, 6), "000006");
}

// The first Itaú layout reads its own query and writes whatever layout item the screen holds.
TEST(ItauRemessa, firstLayoutReadsItsOwnRowsAndShowsNoMessage) {
    const Columns row{{"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos")},
                      {"INSCRICAO", "11222333000181"},
                      {"PREFIXO_AGENCIA", "177"},
                      {"CONTA", "6537"},
                      {"DIGITO_CONTA_CORRENTE", "3"},
                      {"DATA_REMESSA", "150726"},
                      {"SEQUENCIAL_TITULO_RECEBER", "4711"},
                      {"NUMERO_TITULO_BANCO", "."},
                      {"CARTEIRA", "109"},
                      {"TIPO_CARTEIRA", "I"},
                      {"CODIGO_INSTRUCAO_COBRANCA", "1"},
                      {"NUMERO_TITULO", "000047/01"},
                      {"DATA_VENCIMENTO", "200826"},
                      {"VALOR", "0000000149750"},
                      {"DATA_EMISSAO", "150726"},
                      {"DATA_DESCONTO", "000000"},
                      {"DESCONTO", "0000000000000"},
                      {"TIPO_INSCRICAO", "01"},
                      {"CNPJ", "12345678909"},
                      {"RAZAO_SOCIAL", QString::fromUtf8("José Açougue")},
                      {"ENDERECO", "Rua A, 1"},
                      {"BAIRRO", "Centro"},
                      {"CIDADE", "Recife"},
                      {"UF", "PE"},
                      {"CEP", "50010000"},
                      {"SEQUENCIAL_LINHA", "000002"},
                      {"TOTAL_LINHAS", "000003"}};
    for (const int item : {0, 1, 3}) {
        SCOPED_TRACE(item);
        RemessaFixture f(item);
        f.loadArquivoItau({row});
        f.load({}); // the main query is not read
        f.run(ex_gera_remessa_cobranca_itau);
        f.expectMessagesAsScripted();
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 3);
        for (const QString &rec : r)
            EXPECT_EQ(rec.size(), 400);
        EXPECT_EQ(at(r[0], 1, 100), "01REMESSA01COBRANCA       050400065373" + blanks(8) +
                                        QString::fromUtf8("Indústria Irmãos") + blanks(14) +
                                        "341BANCO ITAU SA  150726");
        const QString &d = r[1];
        EXPECT_EQ(at(d, 1, 37), "1021122233300018101770006537" + QStringLiteral("3") + blanks(4) + "0000");
        EXPECT_EQ(at(d, 38, 33), QString(21, u'0') + "4711" + "00000000"); // key, no bank number
        EXPECT_EQ(at(d, 84, 37), "109" + blanks(21) + "I01000047/01 ");
        EXPECT_EQ(at(d, 121, 40), "20082600000001497503410000001N1507260000");
        EXPECT_EQ(at(d, 219, 46), "0100012345678909JOSE ACOUGUE" + blanks(18));
        EXPECT_EQ(at(d, 386, 15), "00000000 000002");
        EXPECT_EQ(r[2], "9" + blanks(393) + "000003");
    }
}

TEST(ItauRemessa, emptyRemittanceWritesHeaderAndTrailerOnly) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        RemessaFixture f;
        f.loadWithColumns(title().keys(), {});
        f.run(m.generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].size(), 400);
        // The total read from the empty first row, or the own count.
        EXPECT_EQ(r[1], "9" + blanks(393) + (m.ownCounter ? "000002" : "000000"));
    }
}
