// Bradesco CNAB 400 remittance and the members of its family: record widths and numbering, the
// fields at the positions the bank reads them, what each member writes differently, the layout
// refusals and the failures the host sees.

#include "RemessaFixture.h"

#include "platform/Errors.h"
#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

const char *const kNfeKey = "35260711222333000181550010000047111000047110";

// One title of the remittance as the host's query delivers it, all columns as text.
Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"CODIGO_EMPRESA_BANCO", "4567890"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "EMP-0001"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"CARTEIRA_IMPRESSAO", "9"},
        {"PREFIXO_AGENCIA", "1234"},
        {"CONTA_CORRENTE", "98765"},
        {"DIGITO_CONTA_CORRENTE", "3"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"PORCENTAGEM_MULTA_CHAR", "0250"},
        {"PORCENTAGEM_MULTA", "2.5"},
        {"VALOR_MULTA", "37.5"},
        {"NOSSO_NUMERO", "12345678901"},
        {"NOSSO_NUMERO_BRADESCO", "09000000077"},
        {"IMPRIME_BOLETO", "1"},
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
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
        {"TIPO_COBRANCA", "0"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "11222333000181"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"CEP_CLIENTE", "12245000"},
        {"FONE_CLIENTE", " 1239001234 "},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"SACADOR_AVALISTA_PREENCHIDO", QString::fromUtf8("Fundo Ação Crédito")},
        {"CPF_CNPJ_AVALISTA", "99888777000166"},
        {"NOTA_SAIDA", "4711"},
        {"NOTA_FISCAL", "4711"},
        {"CHAVE_ACESSO_NFE", kNfeKey},
        {"LAYOUT_REMESSA", "1"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
}

// The guarantor's address as the host's query delivers it, 75 characters in all.
const QStringList kGuarantorAddress{QStringLiteral("Rua do Avalista, 99 - Centro").leftJustified(45),
                                    QStringLiteral("01310100"), QStringLiteral("Sao Paulo").leftJustified(20),
                                    QStringLiteral("SP")};

struct MemberCase {
    const char *name;
    remittance::Gerador generate;
    const char *bankField;   // header 77-94
    const char *recordTypes; // three rows, each with an invoice and a guarantor address found
    bool ownCounter;
    bool cnab444;
    const char *cnab240Message;
    const char *otherMessage;
};

const char *const kBradesco240 = "Layout \"CNAB240\" não disponível para o Banco Bradesco.";
const char *const kBradescoOther = "Layout não disponível para o Banco Bradesco.";

const MemberCase kMembers[] = {
    {"bradesco", ex_gera_remessa_cobranca_bradesco, "237BRADESCO", "01119", false, true, kBradesco240,
     kBradescoOther},
    {"bradesco_factoring", ex_gera_remessa_cobranca_bradesco_factoring, "237BRADESCO", "01119", false, false,
     kBradesco240, kBradescoOther},
    {"bradesco_sacador", ex_gera_remessa_cobranca_bradesco_sacador, "237BRADESCO", "01119", false, true,
     kBradesco240, kBradescoOther},
    {"bradesco_sacador_registro7", ex_gera_remessa_cobranca_bradesco_sacador_registro7, "237BRADESCO",
     "01717179", true, true, kBradesco240, kBradescoOther},
    {"sifra_bradesco", ex_gera_remessa_cobranca_sifra_bradesco, "237BRADESCO", "01414149", true, true,
     kBradesco240, kBradescoOther},
    {"sifra_opiniao", ex_gera_remessa_cobranca_sifra_opiniao, "237BRADESCO", "01119", false, false,
     "Layout \"CNAB240\" não disponível para o Banco Sifra - Opiniao.", kBradescoOther},
    {"sulinvest", ex_gera_remessa_cobranca_sulinvest, "237BRADESCO", "01119", false, false, kBradesco240,
     kBradescoOther},
    {"vale_cred", ex_gera_remessa_cobranca_vale_cred, "237BRADESCO", "01119", false, false,
     "Layout \"CNAB240\" não disponível para a factoring Vale Cred.",
     "Layout não disponível para a Factoring Vale Cred."},
    {"athena", ex_gera_remessa_cobranca_athena, "000ATHENABANCO", "01119", true, true,
     "Layout \"CNAB240\" não disponível para o Banco Athena.", "Layout não disponível para o Banco Athena."},
    {"qi_quata", ex_gera_remessa_cobranca_qi_quata, "329QI SCD", "01717179", true, true,
     "Layout \"CNAB240\" não disponível para o Banco QI SCD.", "Layout não disponível para o Banco QI SCD."},
    {"uy3", ex_gera_remessa_cobranca_uy3, "457UY3", "01717179", true, true,
     "Layout \"CNAB240\" não disponível para o Banco UY3.", "Layout não disponível para o Banco UY3."},
    {"bocombbm", ex_gera_remessa_cobranca_bocombbm, "033SANTANDER", "01717179", true, true,
     "Layout \"CNAB240\" não disponível para o Banco Bocom BBM.",
     "Layout não disponível para o Banco Bocom BBM."},
};

// Three titles; the record numbers the host sent are deliberately unlike a count of the file's
// records, so a file shows where its numbers came from.
std::vector<Columns> threeTitles(const char *layoutRemessa) {
    std::vector<Columns> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(with(title(), {{"SEQUENCIAL_LINHA", six(11 + i)},
                                      {"TOTAL_LINHAS", "000050"},
                                      {"LAYOUT_REMESSA", layoutRemessa},
                                      {"NOSSO_NUMERO", QStringLiteral("1000000000%1").arg(i)}}));
    return rows;
}

} // namespace

TEST(BradescoRemessa, everyMemberWritesFixedWidthRecordsNumberedFromTheRowsOrByItsOwnCount) {
    for (const MemberCase &m : kMembers) {
        for (const char *layoutRemessa : {"1", "2"}) {
            SCOPED_TRACE(std::string(m.name) + " LAYOUT_REMESSA " + layoutRemessa);
            RemessaFixture f;
            f.load(threeTitles(layoutRemessa));
            f.guarantorAddress("99888777000166", kGuarantorAddress);
            f.run(m.generate);
            f.expectMessagesAsScripted();

            const bool wide = m.cnab444 && QByteArray(layoutRemessa) == "2";
            QString types = QString::fromLatin1(m.recordTypes);
            if (wide) types.remove(u'4'); // no invoice record beside a CNAB 444 detail
            const QStringList records = f.records();
            ASSERT_EQ(records.size(), types.size());
            int detail = 0;
            for (int i = 0; i < records.size(); ++i) {
                const QString &rec = records[i];
                EXPECT_EQ(rec.left(1), types.mid(i, 1)) << "record " << i + 1;
                EXPECT_EQ(rec.size(), rec.startsWith(u'1') && wide ? 444 : 400) << "record " << i + 1;
                QString number = six(i + 1);
                if (!m.ownCounter && rec.startsWith(u'1')) number = six(11 + detail);
                if (!m.ownCounter && rec.startsWith(u'9')) number = QStringLiteral("000050");
                EXPECT_EQ(at(rec, 395, 6), number) << "record " << i + 1;
                if (rec.startsWith(u'1')) ++detail;
            }
            EXPECT_EQ(at(records.first(), 77, 18), QString::fromLatin1(m.bankField).leftJustified(18));
        }
    }
}

TEST(BradescoRemessa, representativeWritesHeaderDetailAndTrailerAtTheBanksPositions) {
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_bradesco);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1], &t = r[2];

    EXPECT_EQ(at(h, 1, 26), "01REMESSA01COBRANCA       ");
    EXPECT_EQ(at(h, 27, 20), "00000000000004567890");
    EXPECT_EQ(at(h, 47, 30), "INDUSTRIA IRMAOS D AVILA LTDA ");
    EXPECT_EQ(at(h, 95, 6), "150726");
    EXPECT_EQ(at(h, 101, 17), "        MX0000042");
    EXPECT_EQ(at(h, 395, 6), "000001");

    EXPECT_EQ(at(d, 1, 20), "10000000000000000000");
    EXPECT_EQ(at(d, 21, 17), "00090123400987653"); // portfolio, agency, account, digit
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    EXPECT_EQ(at(d, 63, 8), "00020250"); // fine of 2.5 %
    EXPECT_EQ(at(d, 71, 12), "12345678901 ");
    EXPECT_EQ(at(d, 83, 26), "00000000002N" + QString(11, u' ') + "2  "); // company prints, no debit
    EXPECT_EQ(at(d, 109, 2), "01");
    EXPECT_EQ(at(d, 111, 10), "NF-77/1   ");
    EXPECT_EQ(at(d, 121, 6), "200826");
    EXPECT_EQ(at(d, 127, 13), "0000000150000");
    EXPECT_EQ(at(d, 140, 11), "0000000001N");
    EXPECT_EQ(at(d, 151, 10), "1507260600");
    EXPECT_EQ(at(d, 161, 13), "0000000000050");
    EXPECT_EQ(at(d, 174, 45), "100826"
                              "0000000001000"
                              "0000000000000"
                              "0000000000250");
    EXPECT_EQ(at(d, 219, 16), "0211222333000181");
    EXPECT_EQ(at(d, 235, 40), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40));
    EXPECT_EQ(at(d, 275, 40), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(25) + "SAO JOSE DOS SP");
    EXPECT_EQ(at(d, 315, 20), "            12245000");
    EXPECT_EQ(at(d, 335, 60), QString(60, u' ')); // no guarantor printed
    EXPECT_EQ(at(d, 395, 6), "000002");

    EXPECT_EQ(t, "9" + QString(393, u' ') + "000003");
}

TEST(BradescoRemessa, representativeDetailFollowsTheTitle) {
    const struct {
        const char *condition;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int position, length;
        const char *expected;
    } cases[] = {
        {"no fine", {{"PORCENTAGEM_MULTA_CHAR", "0"}}, 66, 5, "00000"},
        {"our-number 0", {{"NOSSO_NUMERO", "0"}}, 71, 12, "000000000000"},
        {"our-number dot", {{"NOSSO_NUMERO", " . "}}, 71, 12, "000000000000"},
        {"our-number empty", {{"NOSSO_NUMERO", QVariant()}}, 71, 12, "000000000000"},
        {"our-number letters", {{"NOSSO_NUMERO", " 0012p "}}, 71, 12, "0012P       "},
        {"bank prints the boleto", {{"IMPRIME_BOLETO", "0"}}, 93, 1, "1"},
        {"promissory note", {{"ESPECIE_BOLETO", "NP"}}, 148, 2, "02"},
        {"receipt is another species here", {{"ESPECIE_BOLETO", "RC"}}, 148, 2, "99"},
        {"accepted", {{"ACEITE_COBRANCA", "S"}}, 150, 1, "A"},
        {"discounted collection sends discount and rebate together",
         {{"TIPO_COBRANCA", "2"}},
         180,
         39,
         "0000000001250"
         "0000000000000"
         "0000000000000"},
        {"discounted collection, rebate instruction alone",
         {{"TIPO_COBRANCA", "2"}, {"POSSUE_APENAS_INST_ABATIMENTO", "1"}},
         180,
         39,
         "0000000001000"
         "0000000000000"
         "0000000000250"},
        {"guarantor printed",
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         335,
         60,
         "FUNDO ACAO CREDITO                                          "},
        {"long name cut before the accents go",
         {{"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Comércio de Máquinas Agrícolas São João Ltda ME")}},
         235,
         40,
         "COMERCIO DE MAQUINAS AGRICOLAS SAO JOAO "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(ex_gera_remessa_cobranca_bradesco);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), QString::fromLatin1(c.expected));
    }
}

TEST(BradescoRemessa, beneficiaryOfEveryDetailComesFromTheFirstRow) {
    RemessaFixture f;
    f.load({title(), with(title(), {{"CARTEIRA_IMPRESSAO", "6"}, {"PREFIXO_AGENCIA", "555"}})});
    f.run(ex_gera_remessa_cobranca_bradesco);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(at(r[1], 21, 17), "00090123400987653");
    EXPECT_EQ(at(r[2], 21, 17), "00090123400987653");
}

TEST(BradescoRemessa, eachMemberWritesItsOwnFieldsWhereItDiffers) {
    const QString seuNumero = QStringLiteral("0000000012000000000000077");
    const QString sacador =
        QStringLiteral("099888777000166  ") + QStringLiteral("FUNDO ACAO CREDITO").leftJustified(43);
    const QString street = QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40);
    const QString plainStreet = QString::fromUtf8("Rua São Bento, 1500").leftJustified(40);
    const QString representativeAddress =
        QStringLiteral("RUA SAO BENTO, 1500").leftJustified(25) + QStringLiteral("SAO JOSE DOS SP");
    const struct {
        const char *member;
        remittance::Gerador generate;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int record; // 0 header, 1 first detail
        int position, length;
        QString expected;
    } cases[] = {
        {"factoring: street alone", ex_gera_remessa_cobranca_bradesco_factoring, {}, 1, 275, 40, street},
        {"factoring: guarantor only when printed",
         ex_gera_remessa_cobranca_bradesco_factoring,
         {},
         1,
         335,
         60,
         QString(60, u' ')},
        {"sacador: guarantor always", ex_gera_remessa_cobranca_bradesco_sacador, {}, 1, 335, 60, sacador},
        {"sacador: street alone", ex_gera_remessa_cobranca_bradesco_sacador, {}, 1, 275, 40, street},
        {"sacador_registro7: guarantor always",
         ex_gera_remessa_cobranca_bradesco_sacador_registro7,
         {},
         1,
         335,
         60,
         sacador},
        {"athena: no beneficiary", ex_gera_remessa_cobranca_athena, {}, 1, 21, 17, QString(17, u'0')},
        {"athena: Bradesco-style our-number", ex_gera_remessa_cobranca_athena, {}, 1, 71, 12, "09000000077 "},
        {"athena: guarantor always", ex_gera_remessa_cobranca_athena, {}, 1, 335, 60, sacador},
        {"sifra: Bradesco-style our-number",
         ex_gera_remessa_cobranca_sifra_bradesco,
         {},
         1,
         71,
         12,
         "09000000077 "},
        {"sifra: invoice number",
         ex_gera_remessa_cobranca_sifra_bradesco,
         {},
         1,
         95,
         14,
         QStringLiteral("4711").leftJustified(11) + "2  "},
        {"sifra: street, city and state joined",
         ex_gera_remessa_cobranca_sifra_bradesco,
         {},
         1,
         275,
         40,
         QStringLiteral("RUA SAO BENTO, 1500 SAO JOSE D SP").leftJustified(40)},
        {"opiniao: no beneficiary, phone as reference",
         ex_gera_remessa_cobranca_sifra_opiniao,
         {},
         1,
         21,
         42,
         QString(17, u'0') + QStringLiteral("1239001234").leftJustified(25)},
        {"opiniao: no fine", ex_gera_remessa_cobranca_sifra_opiniao, {}, 1, 66, 5, "00000"},
        {"opiniao: flags and invoice number",
         ex_gera_remessa_cobranca_sifra_opiniao,
         {},
         1,
         93,
         16,
         QStringLiteral("0 4711").leftJustified(16)},
        {"opiniao: species and acceptance fixed",
         ex_gera_remessa_cobranca_sifra_opiniao,
         {{"ESPECIE_BOLETO", "NP"}, {"ACEITE_COBRANCA", "S"}},
         1,
         148,
         3,
         "01N"},
        {"opiniao: discount and rebate always together",
         ex_gera_remessa_cobranca_sifra_opiniao,
         {},
         1,
         180,
         39,
         "0000000001250" + QString(26, u'0')},
        {"opiniao: street cleaned", ex_gera_remessa_cobranca_sifra_opiniao, {}, 1, 275, 40, street},
        {"opiniao: city, state and reference",
         ex_gera_remessa_cobranca_sifra_opiniao,
         {},
         1,
         335,
         60,
         "SAO JOSE DOS CASP" + seuNumero + QString(18, u' ')},
        {"sulinvest: street as typed", ex_gera_remessa_cobranca_sulinvest, {}, 1, 275, 40, plainStreet},
        {"sulinvest: phone",
         ex_gera_remessa_cobranca_sulinvest,
         {},
         1,
         335,
         60,
         QStringLiteral("1239001234").leftJustified(60)},
        {"vale_cred: debit bank and acceptance",
         ex_gera_remessa_cobranca_vale_cred,
         {{"ACEITE_COBRANCA", "S"}},
         1,
         63,
         3,
         "237"},
        {"vale_cred: never accepted",
         ex_gera_remessa_cobranca_vale_cred,
         {{"ACEITE_COBRANCA", "S"}},
         1,
         150,
         1,
         "N"},
        {"vale_cred: discounted collection sends the net value",
         ex_gera_remessa_cobranca_vale_cred,
         {{"TIPO_COBRANCA", "2"}},
         1,
         127,
         13,
         "0000000148750"},
        {"vale_cred: discounted collection sends no discount",
         ex_gera_remessa_cobranca_vale_cred,
         {{"TIPO_COBRANCA", "2"}},
         1,
         174,
         45,
         QString(45, u'0')},
        {"vale_cred: other collection as Bradesco",
         ex_gera_remessa_cobranca_vale_cred,
         {},
         1,
         127,
         13,
         "0000000150000"},
        {"vale_cred: street as typed", ex_gera_remessa_cobranca_vale_cred, {}, 1, 275, 40, plainStreet},
        {"qi_quata: identification as company code",
         ex_gera_remessa_cobranca_qi_quata,
         {},
         0,
         27,
         20,
         QStringLiteral("EMP-0001").leftJustified(20)},
        {"qi_quata: street as typed", ex_gera_remessa_cobranca_qi_quata, {}, 1, 275, 40, plainStreet},
        {"qi_quata: guarantor always", ex_gera_remessa_cobranca_qi_quata, {}, 1, 335, 60, sacador},
        {"uy3: address as Bradesco", ex_gera_remessa_cobranca_uy3, {}, 1, 275, 40, representativeAddress},
        {"uy3: guarantor always", ex_gera_remessa_cobranca_uy3, {}, 1, 335, 60, sacador},
        {"bocombbm: service and company code",
         ex_gera_remessa_cobranca_bocombbm,
         {},
         0,
         12,
         35,
         "COBRANCA       000000000000EMP-0001"},
        {"bocombbm: debit bank and fine of the amount",
         ex_gera_remessa_cobranca_bocombbm,
         {{"PORCENTAGEM_MULTA_CHAR", "0999"}},
         1,
         63,
         8,
         "03320250"},
        {"bocombbm: no fine amount",
         ex_gera_remessa_cobranca_bocombbm,
         {{"VALOR_MULTA", "0"}},
         1,
         66,
         5,
         "00000"},
        {"bocombbm: our-number zero-filled",
         ex_gera_remessa_cobranca_bocombbm,
         {},
         1,
         71,
         12,
         "012345678901"},
        {"bocombbm: operation and payment count",
         ex_gera_remessa_cobranca_bocombbm,
         {},
         1,
         93,
         16,
         "2N" + QString(12, u' ') + "01"},
        {"bocombbm: receipt", ex_gera_remessa_cobranca_bocombbm, {{"ESPECIE_BOLETO", "RC"}}, 1, 148, 2, "05"},
        {"bocombbm: service bill",
         ex_gera_remessa_cobranca_bocombbm,
         {{"ESPECIE_BOLETO", "DS"}},
         1,
         148,
         2,
         "12"},
        {"bocombbm: street as typed", ex_gera_remessa_cobranca_bocombbm, {}, 1, 275, 40, plainStreet},
        {"bocombbm: guarantor always", ex_gera_remessa_cobranca_bocombbm, {}, 1, 335, 60, sacador},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(c.generate);
        const QStringList r = f.records();
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

TEST(BradescoRemessa, refusedLayoutShowsItsErrorAndLeavesAnEmptyFile) {
    for (const MemberCase &m : kMembers) {
        for (int item : {0, 2, 3}) {
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            RemessaFixture f(item);
            f.load({title()});
            const bool accepted = item == 2 && m.cnab444;
            const char *message = item == 0 ? m.cnab240Message : m.otherMessage;
            if (!accepted) f.dialogs.expectMessage(QString::fromUtf8(message));
            f.run(m.generate);
            f.expectMessagesAsScripted();
            ASSERT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            if (accepted) {
                EXPECT_GE(f.records().size(), 3);
            } else {
                EXPECT_TRUE(f.bytes().isEmpty());
                ASSERT_EQ(f.dialogs.shown.size(), 1u);
                EXPECT_EQ(f.dialogs.shown[0].caption, QString::fromUtf8(".:: Erro ::."));
                EXPECT_EQ(f.dialogs.shown[0].icon, platform::MsgIcon::Error);
            }
        }
    }
}

TEST(BradescoRemessa, cnab444DetailCarriesTheInvoiceKeyOrZeros) {
    RemessaFixture f;
    f.load({with(title(), {{"LAYOUT_REMESSA", "2"}, {"CHAVE_ACESSO_NFE", QVariant()}}),
            with(title(),
                 {{"LAYOUT_REMESSA", "2"}, {"SEQUENCIAL_LINHA", "000003"}, {"TOTAL_LINHAS", "000004"}})});
    f.run(ex_gera_remessa_cobranca_bradesco);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(at(r[1], 395, 50), "000002" + QString(44, u'0'));
    EXPECT_EQ(at(r[2], 395, 50), "000003" + QString::fromLatin1(kNfeKey));
    EXPECT_EQ(r[0].size(), 400);
    EXPECT_EQ(r[3].size(), 400);
}

TEST(BradescoRemessa, invoiceRecordOnlyForTitlesWithAnInvoice) {
    RemessaFixture f;
    f.load({title(), with(title(), {{"NOTA_SAIDA", QVariant()}}), with(title(), {{"NOTA_SAIDA", ""}})});
    f.run(ex_gera_remessa_cobranca_sifra_bradesco);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[2], "4" + QString::fromLatin1(kNfeKey) + "0101" + QString(345, u' ') + "000003");
    EXPECT_EQ(r[3].left(1), "1");
    EXPECT_EQ(r[4].left(1), "1");
    EXPECT_EQ(at(r[5], 395, 6), "000006");
}

TEST(BradescoRemessa, guarantorAddressRecordRepeatsTheFirstRowsAddressAndEachDetailsOurNumber) {
    const struct {
        const char *member;
        remittance::Gerador generate;
        const char *firstOurNumber, *secondOurNumber;
    } cases[] = {
        {"uy3", ex_gera_remessa_cobranca_uy3, "12345678901 ", "555         "},
        {"bocombbm", ex_gera_remessa_cobranca_bocombbm, "012345678901", "000000000555"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        RemessaFixture f;
        f.load({title(), with(title(), {{"NOSSO_NUMERO", "555"},
                                        {"CPF_CNPJ_AVALISTA", "11111111000111"},
                                        {"CARTEIRA_IMPRESSAO", "6"}})});
        f.guarantorAddress("99888777000166", kGuarantorAddress);
        f.run(c.generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 6);
        const QString account = QStringLiteral("0090123400987653");
        for (int i : {2, 4}) {
            EXPECT_EQ(at(r[i], 1, 76), "7" + kGuarantorAddress.join(QString()));
            EXPECT_EQ(at(r[i], 77, 290), QString(290, u' '));
            EXPECT_EQ(at(r[i], 367, 16), account);
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1));
        }
        EXPECT_EQ(at(r[2], 383, 12), c.firstOurNumber);
        EXPECT_EQ(at(r[4], 383, 12), c.secondOurNumber);
        EXPECT_EQ(f.form.Q_BradescoRegistro7.ParamByName("CNPJ").toString(), "99888777000166");
        EXPECT_FALSE(f.form.Q_BradescoRegistro7.Active()) << "the address query is closed again";
    }
}

TEST(BradescoRemessa, guarantorAddressRecordLeftOutWhenNoAddressIsFound) {
    const struct {
        const char *condition;
        QString cnpj;
        QStringList address;
    } cases[] = {
        {"no entity with the guarantor's CPF/CNPJ", "00000000000000", kGuarantorAddress},
        {"a blank address", "99888777000166", {QString(45, u' '), "        ", QString(20, u' '), "  "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({title(), with(title(), {{"SEQUENCIAL_LINHA", "000003"}})});
        f.guarantorAddress(c.cnpj, c.address);
        f.run(ex_gera_remessa_cobranca_qi_quata);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1));
        EXPECT_EQ(r[3].left(1), "9");
    }
}

TEST(BradescoRemessa, guarantorAddressDeliveredShortKeepsEveryPieceInItsPlace) {
    RemessaFixture f;
    f.load({title()});
    f.guarantorAddress("99888777000166", {"Rua do Avalista, 99", "01310100", "Sao Paulo", "SP"});
    f.run(ex_gera_remessa_cobranca_bradesco_sacador_registro7);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[2].size(), 400);
    EXPECT_EQ(at(r[2], 47, 8), "01310100");
    EXPECT_EQ(at(r[2], 55, 22), QStringLiteral("Sao Paulo").leftJustified(20) + "SP");
}

TEST(BradescoRemessa, emptyRemittanceWritesHeaderAndTrailerOnly) {
    const struct {
        const char *member;
        remittance::Gerador generate;
        const char *trailerNumber;
    } cases[] = {
        {"bradesco: the total read from the empty first row", ex_gera_remessa_cobranca_bradesco, "000000"},
        {"uy3: its own count", ex_gera_remessa_cobranca_uy3, "000002"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        RemessaFixture f;
        f.loadWithColumns(title().keys(), {});
        f.guarantorAddress("99888777000166", kGuarantorAddress);
        f.run(c.generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(at(r[0], 27, 50), QString(20, u'0') + QString(30, u' '));
        EXPECT_EQ(at(r[0], 395, 6), "000001");
        EXPECT_EQ(r[1], "9" + QString(393, u' ') + c.trailerNumber);
    }
}

TEST(BradescoRemessa, missingColumnRaisesAfterTheFileKeepsWhatWasWritten) {
    RemessaFixture f;
    f.load({title()}, {"RAZAO_SOCIAL_CLIENTE"});
    try {
        f.run(ex_gera_remessa_cobranca_bradesco);
        FAIL() << "a missing column must raise";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains("RAZAO_SOCIAL_CLIENTE")) << e.message().toStdString();
    }
    const QString text = QString::fromLatin1(f.bytes());
    ASSERT_EQ(text.size(), 402 + 234) << "header with its line end, then the detail up to the payer's name";
    EXPECT_TRUE(text.mid(400, 3) == "\r\n1");
    EXPECT_TRUE(text.endsWith("0211222333000181"));
}

// A payer name holding a line break or a NUL would otherwise forge records in the file.
TEST(BradescoRemessa, controlCharactersInTextsReachTheFileAsBlanks) {
    RemessaFixture f;
    f.load({with(title(), {{"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria\r\n1X\0Y", 14)},
                           {"ENDERECO_CLIENTE", "Rua A\tB"}})});
    f.run(ex_gera_remessa_cobranca_bradesco);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 3); // header, detail, trailer
    EXPECT_EQ(at(r[1], 235, 14), "PADARIA  1X Y ");
    EXPECT_EQ(at(r[1], 275, 8), "RUA A B ");
}

// A number the bank would read as another: the file is not written at all, and the message says
// which row, which column and what value, so the person can correct it.
TEST(BradescoRemessa, numberThatIsNotDigitsOrDoesNotFitStopsTheFileNamingRowColumnAndValue) {
    const struct {
        const char *column;
        const char *value;
    } cases[] = {
        {"VALOR", "-204774"},            // a sign
        {"VALOR", "2047.74"},            // a decimal point
        {"VALOR", "12345678901234567"},  // 17 digits in a field of 13
        {"DATA_VENCIMENTO", "20082026"}, // 8-digit date in a field of 6
        {"DATA_EMISSAO", "15/07/26"},
        {"VALOR_DESCONTO", "00000000010E2"},
    };
    for (const auto &c : cases) {
        RemessaFixture f;
        f.load({title(), with(title(), {{c.column, c.value}})});
        try {
            f.run(ex_gera_remessa_cobranca_bradesco);
            ADD_FAILURE() << c.column << " " << c.value << " was written";
        } catch (const platform::Error &e) {
            for (const QString &named : {QStringLiteral("linha 2"), QString::fromLatin1(c.column),
                                         QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.value))})
                EXPECT_TRUE(e.message().contains(named)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(f.form.NomeArquivoRemessa)) << c.column << " " << c.value;
        f.expectMessagesAsScripted();
    }
}

TEST(BradescoRemessa, unwritablePathRaisesTheIOError) {
    RemessaFixture f;
    f.load({title()});
    f.form.NomeArquivoRemessa = f.dir.filePath("no/such/folder/remessa.rem");
    EXPECT_THROW(f.run(ex_gera_remessa_cobranca_bradesco), platform::IOError);
    f.expectMessagesAsScripted();
}

// Real Bradesco remittance files of other projects carry the layout's fixed texts where ours does.
TEST(BradescoRemessa, fixedTextsSitWhereRealBradescoFilesHaveThem) {
    const char *files[] = {"brcobranca/remessa/remessa-bradesco-cnab400.rem",
                           "OCA-l10n-brazil/teste_remessa_bradesco400.REM"};
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_bradesco);
    const QStringList ours = f.records();
    ASSERT_EQ(ours.size(), 3);
    const struct {
        int record, position, length;
    } fixed[] = {{0, 1, 26},  {0, 77, 18}, {0, 101, 10}, {1, 1, 20},   {1, 83, 10},
                 {1, 94, 15}, {1, 140, 8}, {1, 193, 13}, {1, 315, 12}, {2, 1, 394}};
    int compared = 0;
    for (const char *name : files) {
        const QStringList theirs = peerRecords(QString::fromLatin1(name));
        if (theirs.isEmpty()) continue;
        ASSERT_GE(theirs.size(), 3) << name;
        for (const auto &x : fixed) {
            const QString &real = x.record == 2 ? theirs.last() : theirs[x.record];
            EXPECT_EQ(at(ours[x.record], x.position, x.length), at(real, x.position, x.length))
                << name << " record " << x.record << " position " << x.position;
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no real Bradesco remittance files";
}
