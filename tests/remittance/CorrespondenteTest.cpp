// CNAB 400 remittances of the correspondent-bank family (ABC Brasil, Autbank, Daycoval, Fibra,
// Rendimento, Sofisa) and of Votorantim: record widths, kinds and numbering per member, the fields at
// the positions the banks read them, what each member writes differently, and the layout refusals.

#include "RemessaFixture.h"

#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// A 44-character access key, expected verbatim at detail positions 401-444 of the 444-wide layout
// and inside the invoice record.
const char *const kNfeKey = "35260711222333000181550010000047111000047110";

// One title of the remittance as the host's query delivers it, all columns as text.
Columns title() {
    // Besides the detail columns, the title carries what the optional records need.
    // PORCENTAGEM_MULTA and DATA_MULTA_240 feed the fine record. NOTA_SAIDA,
    // VALOR_TOTAL_NOTA_FORMATADO, DATA_EMISSAO_NOTA and the key feed the invoice record, and the
    // LOGRADOURO_SACADOR group feeds the beneficiary's address record. BANCO_CORRESPONDENTE and
    // DESC_BANCO_CORRESPONDENTE are null, so no correspondent bank is set.
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "12345678000195"},
        {"TIPO_INSCRICAO_SACADOR2", "04"},
        {"INSCRICAO_EMPRESA_SACADOR", "99888777000166"},
        {"CODIGO_EMPRESA_BANCO", "4567890"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234000000000987653"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"BANCO_CORRESPONDENTE", QVariant()},
        {"DESC_BANCO", "623BANCO PAN S.A."},
        {"DESC_BANCO_CORRESPONDENTE", QVariant()},
        {"CARTEIRA_IMPRESSAO", "09"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "12345678901"},
        {"NOSSO_NUMERO_BCOCORRESPONDENTE", "5550001"},
        {"NOSSO_NUMERO_CREDIT_PARTNERS", "123456785"},
        {"PORCENTAGEM_MULTA", "2.5"},
        {"DATA_MULTA", "210826"},
        {"DATA_MULTA_240", "21082026"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "150726"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", "0"},
        {"VALOR_MORA_DIARIA", "0000000000050"},
        {"DATA_MORA", "200826"},
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "11222333000181"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"BAIRRO_CLIENTE", QString::fromUtf8("Jardim Satélite")},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"CEP_CLIENTE", "12245000"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"SACADOR_AVALISTA_PREENCHIDO", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"LOGRADOURO_SACADOR", QString::fromUtf8("Av. Paulista, 1578")},
        {"BAIRRO_SACADOR", "Bela Vista"},
        {"CEP_SACADOR", "01310200"},
        {"CIDADE_SACADOR", QString::fromUtf8("São Paulo")},
        {"ESTADO_SACADOR", "SP"},
        {"DIAS_PROTESTO", "5"},
        {"MOEDA", "0"},
        {"NOTA_SAIDA", "4711"},
        {"VALOR_TOTAL_NOTA_FORMATADO", "0000000300000"},
        {"DATA_EMISSAO_NOTA", "15072026"},
        {"CHAVE_ACESSO_NFE", kNfeKey},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
}

QString blanks(int n) {
    return QString(n, u' ');
}

// One member of the family as the tests see it: its generator, the header text it must write, and
// how it numbers, widens and refuses.
struct MemberCase {
    const char *name;
    remittance::Gerador generate;
    const char *bankField; // header 77-94 (77-99 for Votorantim)
    const char *kinds; // record kinds of a file of three titles, each with a fine, an invoice and an address
    // True means positions 395-400 number the records 1, 2, 3 in the order written. False means
    // details copy the host's SEQUENCIAL_LINHA and the trailer copies TOTAL_LINHAS.
    bool ownCounter;
    // True when layout item 2 is accepted, writing 444-wide details that end with the access key.
    bool cnab444;
    const char *agent; // display name in the messages
};

// kinds holds the first character of each record for three titles. "01119" is a header, three
// details and a trailer. "01541541549" follows each detail with an address "5" and an invoice "4".
// "01212129" adds a fine "2", "01414149" adds an invoice only, and "01515159" adds an address
// only.
const MemberCase kMembers[] = {
    {"abc_brasil", ex_gera_remessa_cobranca_abc_brasil, "246BANCO ABCBRASIL", "01119", false, false,
     "ABC Brasil"},
    {"abc_brasilv2", ex_gera_remessa_cobranca_abc_brasilv2, "246BANCO ABCBRASIL", "01541541549", true, false,
     "ABC Brasil"},
    {"correspondente_autbank", ex_gera_remessa_cobranca_correspondente_autbank, "623BANCO PAN S.A.",
     "01212129", true, false, "informado"},
    {"daycoval", ex_gera_remessa_cobranca_daycoval, "707DAYCOVAL SA", "01414149", true, false, "Daycoval"},
    {"daycoval_102018", ex_gera_remessa_cobranca_daycoval_102018, "707DAYCOVAL SA", "01414149", true, false,
     "Daycoval"},
    {"daycovalv1", ex_gera_remessa_cobranca_daycovalv1, "707DAYCOVAL SA", "01414149", true, false,
     "Daycoval"},
    {"daycovalv2", ex_gera_remessa_cobranca_daycovalv2, "707DAYCOVAL SA", "01414149", true, false,
     "Daycoval"},
    {"fibra", ex_gera_remessa_cobranca_fibra, "224BANCO FIBRA S/A", "01119", false, false, "Fibra"},
    {"fibra_v3", ex_gera_remessa_cobranca_fibra_v3, "224BANCO FIBRA S/A", "01119", false, false, "Fibra"},
    {"fibra_v4", ex_gera_remessa_cobranca_fibra_v4, "224BANCO FIBRA S/A", "01414149", true, false, "Fibra"},
    {"fibra_v5", ex_gera_remessa_cobranca_fibra_v5, "224BANCO FIBRA S/A", "01414149", true, false, "Fibra"},
    {"rendimento", ex_gera_remessa_cobranca_rendimento, "633BCO RENDIMENTO", "01119", false, false,
     "Rendimento"},
    {"rendimento_v2", ex_gera_remessa_cobranca_rendimento_v2, "633BCO RENDIMENTO", "01541541549", true, false,
     "Rendimento"},
    {"sofisa", ex_gera_remessa_cobranca_sofisa, "637SOFISA S/A", "01119", false, true, "Sofisa"},
    {"sofisav2", ex_gera_remessa_cobranca_sofisav2, "637SOFISA S/A", "01515159", true, true, "Sofisa"},
    {"sofisav2_sacador", ex_gera_remessa_cobranca_sofisav2_sacador, "637SOFISA S/A", "01119", false, true,
     "Sofisa"},
    {"sofisav3_sacador", ex_gera_remessa_cobranca_sofisav3_sacador, "637BANCO SOFISA SA", "01119", false,
     true, "Sofisa"},
    {"votorantim", ex_gera_remessa_cobranca_votorantim, "655BANCO VOTORANTIM S/A", "01119", false, false,
     "Votorantim"},
};

// Three titles; the record numbers the host sent are deliberately unlike a count of the file's
// records, so a file shows where its numbers came from.
std::vector<Columns> threeTitles() {
    // The rows differ only in SEQUENCIAL_LINHA, from 000011 to 000013, with TOTAL_LINHAS 000050 on
    // all three.
    std::vector<Columns> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(with(title(), {{"SEQUENCIAL_LINHA", six(11 + i)}, {"TOTAL_LINHAS", "000050"}}));
    return rows;
}

// The default item 1 is the 400 layout. A nonzero remittanceBank is set as the CODIGO_BANCO
// parameter of qryRemessaCNAB400, and zero leaves the parameter unset; several members choose
// fields by it, as the detail table shows.
QStringList generate(remittance::Gerador generator, const std::vector<Columns> &rows, int item = 1,
                     int remittanceBank = 0) {
    RemessaFixture f(item);
    f.load(rows);
    if (remittanceBank) f.form.qryRemessaCNAB400.setParam(QStringLiteral("CODIGO_BANCO"), remittanceBank);
    f.run(generator);
    f.expectMessagesAsScripted();
    return f.records();
}

} // namespace

// Runs every member with bank 623 and three titles, and item 2 only for members that take 444
// widths. A member with its own counter and kinds "01414149" must number its records 000001 to
// 000008. A member without one writes 000001 on the header, 000011-000013 on the details and
// 000050 on the trailer.
TEST(CorrespondenteRemessa, everyMemberWritesFixedWidthRecordsNumberedFromTheRowsOrByItsOwnCount) {
    for (const MemberCase &m : kMembers) {
        for (int item : {1, 2}) {
            if (item == 2 && !m.cnab444) continue;
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            const QStringList records = generate(m.generate, threeTitles(), item, 623);
            const QString kinds = QString::fromLatin1(m.kinds);
            ASSERT_EQ(records.size(), kinds.size());
            int detail = 0;
            for (int i = 0; i < records.size(); ++i) {
                const QString &rec = records[i];
                EXPECT_EQ(rec.left(1), kinds.mid(i, 1)) << "record " << i + 1;
                // Only details grow to 444 under item 2; headers, trailers and optional records
                // stay at 400.
                EXPECT_EQ(rec.size(), rec.startsWith(u'1') && item == 2 ? 444 : 400) << "record " << i + 1;
                QString number = six(i + 1);
                // detail counts the details already seen, so the third detail expects six(13).
                if (!m.ownCounter && rec.startsWith(u'1')) number = six(11 + detail);
                if (!m.ownCounter && rec.startsWith(u'9')) number = QStringLiteral("000050");
                EXPECT_EQ(at(rec, 395, 6), number) << "record " << i + 1;
                if (rec.startsWith(u'1')) ++detail;
            }
            const QString bank = QString::fromLatin1(m.bankField);
            // Compared over the expected text's own length, so the trailing padding of a shorter
            // name is not checked here.
            EXPECT_EQ(at(records.first(), 77, bank.size()), bank);
            if (item == 2) {
                EXPECT_EQ(at(records[1], 401, 44), QString::fromLatin1(kNfeKey));
            }
        }
    }
}

// Item 0 is refused with a message that names the CNAB240 layout. Item 3, and item 2 unless the
// member takes 444 widths, get a general message. The agent completes the sentence, so
// correspondente_autbank's reads "Banco informado." and the file stays empty.
TEST(CorrespondenteRemessa, layoutItemsOutsideTheMembersSetAreRefusedWithItsMessageAndAnEmptyFile) {
    for (const MemberCase &m : kMembers) {
        const QString agent = QString::fromUtf8(m.agent);
        for (int item : {0, 2, 3}) {
            if (item == 2 && m.cnab444) continue;
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            RemessaFixture f(item);
            f.load(threeTitles());
            // The dialog is scripted with ModalResult::Ok as its answer.
            f.dialogs.expectMessage(item == 0
                                        ? "Layout \"CNAB240\" não disponível para o Banco " + agent + "."
                                        : "Layout não disponível para o Banco " + agent + ".",
                                    platform::ModalResult::Ok);
            f.run(m.generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

// One title through abc_brasil with bank parameter 246, with every range of the header, detail and
// trailer spelled out.
TEST(CorrespondenteRemessa, abcBrasilWritesHeaderDetailAndTrailerAtTheBanksPositions) {
    const QStringList r = generate(ex_gera_remessa_cobranca_abc_brasil, {title()}, 1, 246);
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1], &t = r[2];

    EXPECT_EQ(at(h, 1, 26), "01REMESSA01COBRANCA       ");
    EXPECT_EQ(at(h, 27, 20), "01234000000000987653"); // identification completed with zeros
    EXPECT_EQ(at(h, 47, 30), "INDUSTRIA IRMAOS D AVILA LTDA ");
    // Bank code and name in 18, then the six-digit remittance date.
    EXPECT_EQ(at(h, 77, 24), "246BANCO ABCBRASIL150726");
    // Blanks up to 394, and the header numbered 000001.
    EXPECT_EQ(at(h, 101, 300), blanks(294) + "000001");

    EXPECT_EQ(at(d, 1, 37), "10212345678000195"
                            "01234000000000987653");
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    // Our-number in 11, then NOSSO_NUMERO_BCOCORRESPONDENTE "5550001" widened to 13.
    EXPECT_EQ(at(d, 63, 24), "12345678901"
                             "0000005550001");
    // The 2.5 follows fine code "2" as 250, with two implied decimals, in thirteen digits.
    EXPECT_EQ(at(d, 87, 21), "   2"
                             "0000000000250"
                             "01  "); // fine of 2.5 % from the day after the due date
    EXPECT_EQ(at(d, 108, 3), "901");  // last digit of the portfolio, instruction
    EXPECT_EQ(at(d, 111, 10), "NF-77/1   ");
    EXPECT_EQ(at(d, 121, 19), "200826"
                              "0000000150000");
    EXPECT_EQ(at(d, 140, 8), "24600000");
    // Species "DM" maps to "01"; the table maps NP to 02, RC to 05, lower-case ds to 12 and
    // anything else to 99. Acceptance "N" and the issue date follow, then instructions "6" and "0"
    // widened to "06" and "00".
    EXPECT_EQ(at(d, 148, 13), "01N1507260600");
    // Daily interest 50, discount date and value, thirteen zeros, and abatement 250.
    EXPECT_EQ(at(d, 161, 58), "0000000000050"
                              "100826"
                              "0000000001000"
                              "0000000000000"
                              "0000000000250");
    EXPECT_EQ(at(d, 219, 16), "0211222333000181");
    EXPECT_EQ(at(d, 235, 40), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40));
    EXPECT_EQ(at(d, 275, 40), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40));
    // The district is cut to 12 characters and the city to 15, with the state upper-cased after
    // the postal code.
    EXPECT_EQ(at(d, 315, 37), "JARDIM SATEL"
                              "12245000"
                              "SAO JOSE DOS CA"
                              "SP");
    EXPECT_EQ(at(d, 352, 34), blanks(34)); // no guarantor printed
    // Interest date from DATA_MORA, protest days "05", currency "0", and the detail number 000002
    // taken from the host.
    EXPECT_EQ(at(d, 386, 15), "200826"
                              "05"
                              "0"
                              "000002");

    // abc_brasil has no own counter, so the trailer number is the host's TOTAL_LINHAS 000003.
    EXPECT_EQ(t, "9" + blanks(393) + "000003");
}

// Each case runs one title with the member's bank parameter and checks one field of the detail at
// index 1; ASSERT_GE allows optional records after it. Our-numbers "0", " . " and null all give
// eleven zeros, and "77" is right-aligned in zeros. With bank 341, correspondente_autbank writes
// NOSSO_NUMERO_CREDIT_PARTNERS at 74 and 341 as the collecting bank, and it treats 707 like 623.
TEST(CorrespondenteRemessa, detailFollowsTheTitleAndTheMember) {
    const struct {
        const char *condition;
        remittance::Gerador generate;
        int remittanceBank;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int position, length;
        QString expected;
    } cases[] = {
        {"our-number 0",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"NOSSO_NUMERO", "0"}},
         63,
         11,
         "00000000000"},
        {"our-number dot",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"NOSSO_NUMERO", " . "}},
         63,
         11,
         "00000000000"},
        {"our-number empty",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"NOSSO_NUMERO", QVariant()}},
         63,
         11,
         "00000000000"},
        {"short our-number right-aligned",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"NOSSO_NUMERO", "77"}},
         63,
         11,
         "00000000077"},
        {"no correspondent number",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"NOSSO_NUMERO_BCOCORRESPONDENTE", QVariant()}},
         74,
         13,
         QString(13, u'0')},
        {"ABC through Itaú sends the correspondent's number",
         ex_gera_remessa_cobranca_abc_brasil,
         341,
         {},
         63,
         24,
         "00005550001" + QString(13, u'0')},
        {"no fine",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"PORCENTAGEM_MULTA", "0"}},
         87,
         21,
         "   0000000000000000  "},
        {"promissory note",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"ESPECIE_BOLETO", "NP"}},
         148,
         2,
         "02"},
        {"receipt", ex_gera_remessa_cobranca_abc_brasil, 246, {{"ESPECIE_BOLETO", "RC"}}, 148, 2, "05"},
        {"service duplicate",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"ESPECIE_BOLETO", "ds"}},
         148,
         2,
         "12"},
        {"other species", ex_gera_remessa_cobranca_abc_brasil, 246, {{"ESPECIE_BOLETO", "XX"}}, 148, 2, "99"},
        {"accepted", ex_gera_remessa_cobranca_abc_brasil, 246, {{"ACEITE_COBRANCA", "S"}}, 150, 1, "A"},
        {"guarantor printed",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         352,
         30,
         QStringLiteral("FUNDO ACAO CREDITO").leftJustified(30)},
        {"no interest",
         ex_gera_remessa_cobranca_abc_brasil,
         246,
         {{"DATA_MORA", "000000"}},
         386,
         6,
         "000000"},
        {"Autbank for Pan: own number, no correspondent",
         ex_gera_remessa_cobranca_correspondente_autbank,
         623,
         {},
         63,
         24,
         "12345678901" + QString(13, u'0')},
        {"Autbank for Original", ex_gera_remessa_cobranca_correspondente_autbank, 212, {}, 140, 3, "212"},
        {"Autbank for Itaú: Itaú's number as the correspondent's",
         ex_gera_remessa_cobranca_correspondente_autbank,
         341,
         {},
         63,
         24,
         QString(11, u'0') + "0000123456785"},
        {"Autbank for Itaú collects at Itaú",
         ex_gera_remessa_cobranca_correspondente_autbank,
         341,
         {},
         140,
         3,
         "341"},
        {"Autbank for another bank as Pan",
         ex_gera_remessa_cobranca_correspondente_autbank,
         707,
         {},
         63,
         11,
         "12345678901"},
        {"Daycoval: eight-digit number, the rest the bank's",
         ex_gera_remessa_cobranca_daycoval,
         707,
         {},
         63,
         45,
         "12345678" + blanks(37)},
        {"Daycoval 10/2018: eleven digits",
         ex_gera_remessa_cobranca_daycoval_102018,
         707,
         {},
         63,
         11,
         "12345678901"},
        {"Daycoval: collecting bank", ex_gera_remessa_cobranca_daycoval, 707, {}, 140, 3, "707"},
        {"Daycoval: company's agreement",
         ex_gera_remessa_cobranca_daycoval,
         707,
         {},
         18,
         20,
         "00000000000004567890"},
        {"Fibra v5: agreement as text",
         ex_gera_remessa_cobranca_fibra_v5,
         224,
         {},
         18,
         20,
         QStringLiteral("4567890").leftJustified(20)},
        {"Rendimento: identification",
         ex_gera_remessa_cobranca_rendimento,
         633,
         {},
         18,
         20,
         "01234000000000987653"},
        {"Sofisa sacador: the guarantor's inscription",
         ex_gera_remessa_cobranca_sofisav2_sacador,
         637,
         {},
         2,
         16,
         "0499888777000166"},
        {"Sofisa sacador: the guarantor or the company by name",
         ex_gera_remessa_cobranca_sofisav3_sacador,
         637,
         {},
         352,
         30,
         QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA").leftJustified(30)},
        {"long name cut before the accents go",
         ex_gera_remessa_cobranca_sofisa,
         637,
         {{"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Comércio de Máquinas Agrícolas São João")}},
         235,
         30,
         "COMERCIO DE MAQUINAS AGRICOLAS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // The bank parameter changes per case, since abc_brasil and correspondente_autbank choose
        // fields by it.
        const QStringList r = generate(c.generate, {with(title(), c.changes)}, 1, c.remittanceBank);
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), c.expected);
    }
}

// Header positions 77-94 come from DESC_BANCO padded to 18. When the title names a correspondent,
// they come from DESC_BANCO_CORRESPONDENTE instead.
TEST(CorrespondenteRemessa, autbankNamesTheCorrespondentBankInTheHeaderWhenTheTitleHasOne) {
    const QStringList own = generate(ex_gera_remessa_cobranca_correspondente_autbank, {title()}, 1, 623);
    EXPECT_EQ(at(own[0], 77, 18), QStringLiteral("623BANCO PAN S.A.").leftJustified(18));
    const QStringList through =
        generate(ex_gera_remessa_cobranca_correspondente_autbank,
                 {with(title(), {{"BANCO_CORRESPONDENTE", "341"},
                                 {"DESC_BANCO_CORRESPONDENTE", "341BANCO ITAU S.A."}})},
                 1, 341);
    EXPECT_EQ(at(through[0], 77, 18), "341BANCO ITAU S.A.");
}

// correspondente_autbank follows the detail with a fine record. It holds type "2", code "2",
// DATA_MULTA_240, the 2.5 as 250 in thirteen digits, blanks, and its own number 000003:
// 2+8+13+371+6 = 400.
TEST(CorrespondenteRemessa, optionalRecordsCarryTheFineTheInvoiceAndTheBeneficiarysAddress) {
    const QStringList autbank = generate(ex_gera_remessa_cobranca_correspondente_autbank, {title()}, 1, 623);
    ASSERT_EQ(autbank.size(), 4);
    EXPECT_EQ(autbank[2], "22"
                          "21082026"
                          "0000000000250" +
                              blanks(371) + "000003");

    // rendimento_v2 writes the address record and then the invoice record after the detail, five
    // records in all.
    const QStringList v2 = generate(ex_gera_remessa_cobranca_rendimento_v2, {title()}, 1, 633);
    ASSERT_EQ(v2.size(), 5);
    // Address record: 120 blanks, the company's type "02" and inscription, and the
    // LOGRADOURO_SACADOR group cut like the payer's. The group takes street 40, district 12,
    // postal code 8, city 15 and state 2; 180 blanks and number 000003 follow. In total
    // 1+120+16+77+180+6 = 400.
    EXPECT_EQ(v2[2], "5" + blanks(120) +
                         "02"
                         "12345678000195" +
                         QStringLiteral("AV. PAULISTA, 1578").leftJustified(40) +
                         "BELA VISTA  "
                         "01310200"
                         "SAO PAULO      "
                         "SP" +
                         blanks(180) + "000003");
    // Invoice record: NOTA_SAIDA in 15, invoice total in 13, the eight-digit invoice date, the
    // key, 313 blanks and number 000004: 1+15+13+8+44+313+6 = 400.
    EXPECT_EQ(v2[3], "4" + QStringLiteral("4711").leftJustified(15) +
                         "0000000300000"
                         "15072026" +
                         kNfeKey + blanks(313) + "000004");
    // Own counter, so the trailer is numbered 000005 after four records.
    EXPECT_EQ(at(v2[4], 395, 6), "000005");

    // Without a fine, an invoice or the company's address there is nothing to add.
    const Columns bare =
        with(title(), {{"PORCENTAGEM_MULTA", "0"}, {"NOTA_SAIDA", QVariant()}, {"LOGRADOURO_SACADOR", " "}});
    // A street of a single blank counts as no address, and daycoval also takes an empty NOTA_SAIDA
    // as no invoice. Each member then writes only a header, a detail and a trailer.
    EXPECT_EQ(generate(ex_gera_remessa_cobranca_correspondente_autbank, {bare}, 1, 623).size(), 3);
    EXPECT_EQ(generate(ex_gera_remessa_cobranca_abc_brasilv2, {bare}, 1, 246).size(), 3);
    EXPECT_EQ(generate(ex_gera_remessa_cobranca_daycoval, {with(bare, {{"NOTA_SAIDA", ""}})}, 1, 707).size(),
              3);
}

// With the columns but no rows, daycoval writes only the header and the trailer.
TEST(CorrespondenteRemessa, emptyRemittanceWritesHeaderAndATrailerWithoutCount) {
    RemessaFixture f;
    f.loadWithColumns(title().keys(), {});
    f.run(ex_gera_remessa_cobranca_daycoval);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(at(r[0], 77, 18), QStringLiteral("707DAYCOVAL SA").leftJustified(18));
    EXPECT_EQ(r[1], "9" + blanks(393) + "000002"); // own counter: header and trailer
}

// Layout 655: the header has twenty blanks from 27 instead of an identification, a 23-character
// bank name, and "CL001" at 390-394 before the number.
TEST(VotorantimRemessa, writesTheBanksCl001LayoutAtItsPositions) {
    const QStringList r = generate(ex_gera_remessa_cobranca_votorantim, {title()}, 1, 655);
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1];
    EXPECT_EQ(at(h, 1, 46), "01REMESSA01COBRANCA       " + blanks(20));
    EXPECT_EQ(at(h, 47, 30), "INDUSTRIA IRMAOS D AVILA LTDA ");
    EXPECT_EQ(at(h, 77, 29), "655BANCO VOTORANTIM S/A150726");
    EXPECT_EQ(at(h, 106, 295), blanks(284) + "CL001"
                                             "000001");

    // Type, "02", the company inscription, "00", CODIGO_EMPRESA_BANCO widened to ten, and eight
    // blanks.
    EXPECT_EQ(at(d, 1, 37), "10212345678000195"
                            "00"
                            "0004567890" +
                                blanks(8));
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    // "12345678901" keeps its first ten digits, and portfolio "09" is widened to "009".
    EXPECT_EQ(at(d, 63, 15), "1234567890"
                             "009"
                             "01"); // our-number cut to ten, portfolio, instruction
    EXPECT_EQ(at(d, 78, 29), "NF-77/1   "
                             "200826"
                             "0000000150000");
    // Bank 655, five zeros, species "01", "N", the issue date, and instructions "06" and "00".
    EXPECT_EQ(at(d, 107, 21), "655"
                              "00000"
                              "01"
                              "N"
                              "150726"
                              "06"
                              "00");
    // Nine blanks, "4", daily interest 50, discount date and value, "1", twelve zeros, and
    // abatement 250.
    EXPECT_EQ(at(d, 128, 68), blanks(9) +
                                  "4"
                                  "0000000000050"
                                  "100826"
                                  "0000000001000"
                                  "1" +
                                  QString(12, u'0') + "0000000000250");
    EXPECT_EQ(at(d, 196, 16), "0211222333000181");
    EXPECT_EQ(at(d, 212, 40), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40));
    EXPECT_EQ(at(d, 252, 40), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40));
    EXPECT_EQ(at(d, 292, 37), "JARDIM SATEL"
                              "12245000"
                              "SAO JOSE DOS CA"
                              "SP");
    EXPECT_EQ(at(d, 329, 40), blanks(40));
    // The date here comes from DATA_MULTA, not DATA_MORA. Protest "05", currency "0", seventeen
    // blanks and number 000002 from the host follow.
    EXPECT_EQ(at(d, 369, 32), "210826"
                              "05"
                              "0" +
                                  blanks(17) + "000002");
    // The trailer copies the host's TOTAL_LINHAS.
    EXPECT_EQ(r[2], "9" + blanks(393) + "000003");
}

// A real Daycoval remittance of another public CNAB project, compared field by field where the
// layouts agree: the first title rebuilt as the host would hand it over.
TEST(CorrespondenteRealFiles, daycovalDetailAgreesWithAPeerRemittanceWhereTheLayoutsAgree) {
    const QString path = QStringLiteral(
        COBRANCA_SOURCE_DIR "/../shared/fixtures/peers/marcodpt-cnab/remessa_cobranca__daycoval.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "real bank files not present";
    // Lines split on LF with empty ones dropped. A carriage return left at a line's end is removed
    // by trimmed for the detail, and the first 100 header characters never reach it.
    const QStringList peer = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(peer.size(), 3);

    // The row rebuilds the peer's first title column by column, with "." as the our-number, a form
    // the detail table shows giving zeros.
    const Columns row = with(title(), {{"NOME_EMPRESA", "MARLI E BENJAMIN ADVOCACIA ME"},
                                       {"TIPO_INSCRICAO_EMPRESA", "02"},
                                       {"INSCRICAO_EMPRESA", "22563410000183"},
                                       {"CODIGO_EMPRESA_BANCO", "49801110533315798292"},
                                       {"DATA_REMESSA", "241122"},
                                       {"SEU_NUMERO", ""},
                                       {"NOSSO_NUMERO", "."},
                                       {"CARTEIRA_IMPRESSAO", "1"},
                                       {"NUMERO_TITULO", "59723666-D"},
                                       {"DATA_VENCIMENTO", "141222"},
                                       {"VALOR", "0000000179371"},
                                       {"DATA_EMISSAO", "021122"},
                                       {"INSTRUCAO_1", "00"},
                                       {"INSTRUCAO_2", "00"},
                                       {"VALOR_MORA_DIARIA", "0000000000000"},
                                       {"DATA_DESCONTO", "000000"},
                                       {"VALOR_DESCONTO", "0000000000000"},
                                       {"VALOR_ABATIMENTO", "0000000056351"},
                                       {"CPF_CNPJ_CLIENTE", "34452404000138"},
                                       {"RAZAO_SOCIAL_CLIENTE", "ANTONIO E VERA INFORMATICA ME"},
                                       {"ENDERECO_CLIENTE", "RUA ARACATUBA, 282"},
                                       {"BAIRRO_CLIENTE", "ENGENHEIRO TAVEIRA"},
                                       {"CEP_CLIENTE", "16087027"},
                                       {"CIDADE_CLIENTE", "ARACATUBA"},
                                       {"UF_CLIENTE", "SP"},
                                       {"IMPRIME_SACADOR_AVALISTA", "1"},
                                       {"SACADOR_AVALISTA", "MARLI E BENJAMIN ADVOCACIA ME"},
                                       {"DATA_MORA", "000000"},
                                       {"DIAS_PROTESTO", "08"},
                                       {"MOEDA", "0"}});
    const QStringList ours = generate(ex_gera_remessa_cobranca_daycoval, {row}, 1, 707);
    ASSERT_GE(ours.size(), 3);
    // Padding to 400 restores trailing blanks the peer's line may lack, so at() reads blanks
    // rather than past the end.
    const QString theirs = peer[1].trimmed().leftJustified(400);
    // The peer leaves the collecting agency (143-147) and the interest date (386-391) to the bank in
    // other ways; everything else of the detail reads the same.
    const std::pair<int, int> agreeing[] = {{1, 142}, {148, 385}, {392, 394}};
    // The ranges are inclusive, so the length is to - from + 1; 148-385 is 238 characters.
    for (const auto &[from, to] : agreeing)
        EXPECT_EQ(at(ours[1], from, to - from + 1), at(theirs, from, to - from + 1)) << from << "-" << to;
    // The two replaced texts are both 15 characters, so every later position of the peer's header
    // stays in place and the bank-name wording is the only difference accepted.
    EXPECT_EQ(
        at(ours[0], 1, 100),
        at(peer[0], 1, 100).replace(QStringLiteral("BANCO DAYCOVAL "), QStringLiteral("DAYCOVAL SA    ")));
}
