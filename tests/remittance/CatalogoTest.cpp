// The bank-specific CNAB 400 generators of the catalogue: record widths, kinds and numbering for
// every member, the layout refusals, the fields each bank reads where it reads them, the common
// part of the detail, Banco Real's own query with its message records, and the positions real
// remittances of other projects agree on.

#include "RemessaFixture.h"

#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// One title as the host's query delivers it, all columns as text.
Columns title() {
    // One title row as the catalogue tests load it, every value text. The lower-case, accented and
    // punctuated values let the tests show the cleaning: "nf-77/1" is expected as "NF-77/1   ",
    // "sp" as "SP", and "Padaria Pão de Açúcar" as "PADARIA PAO DE ACUCAR". SEQUENCIAL_LINHA and
    // TOTAL_LINHAS are defaults that twoTitles overrides, so file numbering can be traced to the
    // row.
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"TIPO_INSCRICAO_AGENCIA", "02"},
        {"INSCRICAO_AGENCIA", "60701190000104"},
        {"TIPO_CNPJ_REMESSA", "N"},
        {"CODIGO_EMPRESA_BANCO", "4567890"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "12340012345671"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"NOME_BANCO", "BANCO ITAU SA"},
        {"CARTEIRA_IMPRESSAO", "112"},
        {"CARTEIRA_REMESSA", "21"},
        {"PREFIXO_AGENCIA", "1234"},
        {"CONTA_CORRENTE", "98765"},
        {"DIGITO_CONTA_CORRENTE", "3"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"SEQUENCIAL_TITULO_RECEBER", "77"},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_CHAR", "0200"},
        {"NOSSO_NUMERO", "12345678"},
        {"NOSSO_NUMERO_BRADESCO", "09000000077"},
        {"NOSSO_NUMERO_CREDIT_PARTNERS", "000123457"},
        {"IDENTIFICADOR_TITULO_BANCO", "987654321"},
        {"CODIGO_BANCO", "341"},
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
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"TIPO_INSCRICAO_CLIENTE_NA", "01"},
        {"CPF_CNPJ_CLIENTE", "11222333000181"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"BAIRRO_CLIENTE", QString::fromUtf8("Jardim Satélite")},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"CEP_CLIENTE", "12245000"},
        {"OBSERVACAO", QString::fromUtf8("Não receber após 30 dias")},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"SACADOR_AVALISTA_PREENCHIDO", QString::fromUtf8("Fundo Ação Crédito")},
        {"TIPO_INSCRICAO_SACADOR3", "02"},
        {"CPF_CNPJ_AVALISTA", "99888777000166"},
        {"LOGRADOURO_SACADOR", "Av. Paulista, 1000"},
        {"BAIRRO_SACADOR", "Bela Vista"},
        {"CEP_SACADOR", "01310100"},
        {"CIDADE_SACADOR", QString::fromUtf8("São Paulo")},
        {"ESTADO_SACADOR", "SP"},
        {"DIAS_PROTESTO", "5"},
        {"NOTA_SAIDA", "4711"},
        {"SERIE", "1"},
        {"CHAVE_ACESSO_NFE", "35260711222333000181550010000047111000047110"},
        {"VALOR_TOTAL_NOTA_FORMATADO", "0000000150000"},
        {"DATA_EMISSAO_NOTA", "15072026"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
    };
}

// The remittance with Banco Rural's company and bank queries filled, as the host opens them.
struct Fixture : RemessaFixture {
    // item goes to RemessaFixture as the layout choice. With the default 1, every catalogue member
    // writes its file. With 0, 2 or 3, the refusal test expects the layout error for each member.
    // Banco Real writes its file for all four values.
    explicit Fixture(int item = 1) : RemessaFixture(item) {
        // Banco Rural's header reads the company name from this query. The rural case expects
        // "COMERCIO RURAL LTDA" at header positions 47-76, so the name must arrive uppercased and
        // without accents.
        form.Q_Parametros.LoadData({{QStringLiteral("RAZAO_SOCIAL")}},
                                   {{QString::fromUtf8("Comércio Rural Ltda")}});
        // The bank code arrives as a Float, 453.0. The rural bank field "453RURAL" shows it must
        // be written as the three digits "453", with no decimal part.
        form.Q_Banco.LoadData({{QStringLiteral("CODIGO_BANCO"), cobranca::FieldType::Float}}, {{453.0}});
    }
};

// One catalogue member, with what its two-title file must show. The tests use these fields to
// check every member in the same loops.
struct MemberCase {
    const char *name;
    remittance::Gerador generate;
    // The text expected at header positions 77-94, left-justified to 18 characters before
    // comparison.
    const char *bankField;   // header 77-94
    // One record-type character per record written for two titles, so its length is the expected
    // record count. For example, "012129" is header, detail, message, detail, message, trailer.
    const char *recordTypes; // two titles
    // True when positions 395-400 count the records in file order. False when details copy
    // SEQUENCIAL_LINHA and the trailer copies TOTAL_LINHAS from the rows. In both cases the header
    // is 000001.
    bool ownCounter;
    // Spliced verbatim into the expected refusal text. Several members share the same agent text,
    // so the message alone does not tell them apart.
    const char *agent; // as the layout messages name it, with its article
};

// The fifteen members that share the common title query. Banco Real reads its own query and is
// tested apart, below.
const MemberCase kMembers[] = {
    {"banconordeste", ex_gera_remessa_cobranca_banconordeste, "004B.DO NORDESTE", "0119", false,
     "o Banco do Nordeste"},
    {"banestes", ex_gera_remessa_cobranca_banestes, "021BANESTES", "0119", true, "o Banco Banestes"},
    {"bic", ex_gera_remessa_cobranca_bic, "320BICBANCO", "012129", true, "o Banco BIC"},
    {"citibank", ex_gera_remessa_cobranca_citibank, "745CITIBANK", "0119", false, "o Banco CitiBank"},
    {"hsbc", ex_gera_remessa_cobranca_hsbc, "399HSBC", "0119", false, "o Banco HSBC"},
    {"creditpartners", ex_gera_remessa_cobranca_creditpartners, "999BANCO ITAU SA", "01431439", true,
     "o Banco Industrial do Brasil"},
    {"factoring_na", ex_gera_remessa_cobranca_factoring_na, "999NAFM", "0119", false, "a Factoring NA"},
    {"industrial_brasil", ex_gera_remessa_cobranca_industrial_brasil, "604BCO INDUSTRIAL", "015159", true,
     "o Banco Industrial do Brasil"},
    {"industrial_brasilv2", ex_gera_remessa_cobranca_industrial_brasilv2, "604BCO INDUSTRIAL", "01541549",
     true, "o Banco Industrial do Brasil"},
    {"industrial_brasilv3", ex_gera_remessa_cobranca_industrial_brasilv3, "604BCO INDUSTRIAL", "014149", true,
     "o Banco Industrial do Brasil"},
    {"paulista", ex_gera_remessa_cobranca_paulista, "611Banco Paulista", "0119", false, "o Banco Paulista"},
    {"indusval", ex_gera_remessa_cobranca_indusval, "653BANCO INDUSVAL", "0119", false, "o Banco Indusval"},
    {"intercap", ex_gera_remessa_cobranca_intercap, "630INTERCAP", "0119", false, "o Banco INTERCAP"},
    {"rural", ex_gera_remessa_cobranca_rural, "453RURAL", "0119", false, "o Banco Rural"},
    {"unibanco", ex_gera_remessa_cobranca_unibanco, "409UNIBANCO", "0119", false, "o Banco Unibanco"},
};

// Two titles; the record numbers the host sent are unlike a count of the file's records, so a file
// shows where its numbers came from.
std::vector<Columns> twoTitles() {
    // The host's numbers, 11 and 12 with a total of 50, differ from any count of a four- to
    // eight-record file. A member copying them writes 000011, 000012, 000050; a member counting
    // writes 000002, 000003 and so on.
    return {with(title(), {{"SEQUENCIAL_LINHA", six(11)}, {"TOTAL_LINHAS", "000050"}}),
            with(title(), {{"SEQUENCIAL_LINHA", six(12)}, {"TOTAL_LINHAS", "000050"}})};
}

} // namespace

// For each member, runs two titles, then checks each record's type, its 400-character width and
// its number. It also checks the header's "REMESSA" text, the bank field and the blank trailer
// body.
TEST(CatalogoRemessa, everyMemberWritesFixedWidthRecordsNumberedFromTheRowsOrByItsOwnCount) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        Fixture f;
        f.load(twoTitles());
        f.run(m.generate);
        // Nothing is scripted in this test, so any dialog the generator shows fails it.
        f.expectMessagesAsScripted();
        const QStringList records = f.records();
        const QString types = QString::fromLatin1(m.recordTypes);
        // Comparing counts first keeps the per-record loop from indexing past the expected types.
        ASSERT_EQ(records.size(), types.size());
        int detail = 0;
        for (int i = 0; i < records.size(); ++i) {
            const QString &rec = records[i];
            EXPECT_EQ(rec.left(1), types.mid(i, 1)) << "record " << i + 1;
            EXPECT_EQ(rec.size(), 400) << "record " << i + 1;
            // Worked example for a row-numbered "0119" member: header i=0 gives 000001, the two
            // details give 000011 and 000012, and the trailer gives 000050. A counting member gets
            // 000001 to 000004.
            QString number = six(i + 1);
            // detail is advanced only after the check, so the first detail compares against 11 +
            // 0.
            if (!m.ownCounter && rec.startsWith(u'1')) number = six(11 + detail);
            if (!m.ownCounter && rec.startsWith(u'9')) number = QStringLiteral("000050");
            EXPECT_EQ(at(rec, 395, 6), number) << "record " << i + 1;
            // Only type-1 records advance the index into the host's numbers. Message, invoice and
            // guarantor records do not consume one.
            if (rec.startsWith(u'1')) ++detail;
        }
        // at is 1-based: positions 1-9. mid(2) drops the record type and the operation digit,
        // leaving "REMESSA" at positions 3-9.
        EXPECT_EQ(at(records.first(), 1, 9).mid(2), "REMESSA");
        EXPECT_EQ(at(records.first(), 77, 18), QString::fromLatin1(m.bankField).leftJustified(18));
        // Everything between the trailer's type at position 1 and its number at 395-400 must be
        // blank.
        EXPECT_EQ(at(records.last(), 2, 393), QString(393, u' '));
    }
}

// Every member must refuse layouts 0, 2 and 3. Item 0 names CNAB240 in the message; the others get
// the general message. The test also requires exactly one dialog, with the error caption, and a
// remittance file that exists but holds no bytes.
TEST(CatalogoRemessa, refusedLayoutShowsItsErrorAndLeavesAnEmptyFile) {
    for (const MemberCase &m : kMembers) {
        for (int item : {0, 2, 3}) {
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            Fixture f(item);
            f.load({title()});
            const QString agent = QString::fromUtf8(m.agent);
            f.dialogs.expectMessage(item == 0 ? "Layout \"CNAB240\" não disponível para " + agent + "."
                                              : "Layout não disponível para " + agent + ".");
            f.run(m.generate);
            f.expectMessagesAsScripted();
            // The existence check comes first, so an empty read is not mistaken for a missing
            // file.
            ASSERT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
            ASSERT_EQ(f.dialogs.shown.size(), 1u);
            EXPECT_EQ(f.dialogs.shown[0].caption, QString::fromUtf8(".:: Erro ::."));
        }
    }
}

// Positions 109-394 of the detail, the same in the members that write the common part.
TEST(CatalogoRemessa, commonPartOfTheDetailCarriesTheTitleAndThePayerCleaned) {
    // Intercap stands for every member writing the common part. Setting IMPRIME_SACADOR_AVALISTA
    // to "1" puts the guarantor's name in positions 352-391. Acceptance "S" is expected as "A".
    Fixture f;
    f.load({with(title(), {{"IMPRIME_SACADOR_AVALISTA", "1"}, {"ACEITE_COBRANCA", "S"}})});
    f.run(ex_gera_remessa_cobranca_intercap);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 3);
    // Traced values: occurrence "1" becomes "01"; the title number is uppercased and padded to 10;
    // Intercap's bank code is 630. Species "DM" is expected as "01". Instructions "6" and "0"
    // become "0600". Neighbourhood and city are cut to 12 and 15 characters. Protest days "5"
    // become "05", followed by one blank at 394.
    EXPECT_EQ(at(r[1], 109, 286), "01"
                                  "NF-77/1   "
                                  "200826"
                                  "0000000150000"
                                  "630"
                                  "00000"
                                  "01"
                                  "A"
                                  "150726"
                                  "0600"
                                  "0000000000050"
                                  "100826"
                                  "0000000001000"
                                  "0000000000000"
                                  "0000000000250"
                                  "02"
                                  "11222333000181" +
                                      QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40) +
                                      QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40) +
                                      "JARDIM SATEL"
                                      "12245000"
                                      "SAO JOSE DOS CA"
                                      "SP" +
                                      QStringLiteral("FUNDO ACAO CREDITO").leftJustified(40) + "05 ");
}

// Each case loads one title, applying any changes, runs one generator and compares a single slice
// of one record.
TEST(CatalogoRemessa, eachBankWritesItsOwnFieldsWhereItReadsThem) {
    const struct {
        const char *what;
        remittance::Gerador generate;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        // record indexes the list of records, with 0 the header and 1 the first detail. position
        // is 1-based and length is in characters.
        int record, position, length;
        QString expected;
    } cases[] = {
        {"nordeste: company in the header",
         ex_gera_remessa_cobranca_banconordeste,
         {},
         0,
         27,
         20,
         "12340012345671      "},
        {"nordeste: no inscription, company, whole fine percentage",
         ex_gera_remessa_cobranca_banconordeste,
         {},
         1,
         2,
         36,
         QString(16, u' ') + "1234001234567102    "},
        {"nordeste: our-number with its digit, zeros to the portfolio coded 4",
         ex_gera_remessa_cobranca_banconordeste,
         {},
         1,
         63,
         46,
         "12345678" + QString(29, u'0') + QString(8, u' ') + "4"},
        {"banestes: eleven-digit code", ex_gera_remessa_cobranca_banestes, {}, 0, 27, 11, "00004567890"},
        {"banestes: company and code in the detail",
         ex_gera_remessa_cobranca_banestes,
         {},
         1,
         2,
         27,
         "0211222333000181"
         "00004567890"},
        {"bic: service code and density", ex_gera_remessa_cobranca_bic, {}, 0, 10, 2, "02"},
        {"bic: density", ex_gera_remessa_cobranca_bic, {}, 0, 101, 8, "01600BPI"},
        {"bic: ten-digit code", ex_gera_remessa_cobranca_bic, {}, 1, 18, 10, "0004567890"},
        {"bic: remark on the message record",
         ex_gera_remessa_cobranca_bic,
         {},
         2,
         1,
         81,
         "2" + QStringLiteral("NAO RECEBER APOS 30 DIAS").leftJustified(80)},
        {"citibank: identification and portfolio",
         ex_gera_remessa_cobranca_citibank,
         {},
         0,
         27,
         20,
         "00012340012345671112"},
        {"citibank: density", ex_gera_remessa_cobranca_citibank, {}, 0, 101, 8, "01600BPI"},
        {"citibank: species and twelve-digit number",
         ex_gera_remessa_cobranca_citibank,
         {},
         1,
         63,
         14,
         "01000012345678"},
        {"citibank: currency", ex_gera_remessa_cobranca_citibank, {}, 1, 394, 1, "9"},
        {"hsbc: agency, sub-account, agency, account, digit",
         ex_gera_remessa_cobranca_hsbc,
         {},
         0,
         27,
         18,
         "012345512340987653"},
        {"hsbc: layout name", ex_gera_remessa_cobranca_hsbc, {}, 0, 101, 17, "01600BPI  LANCV08"},
        {"hsbc: detail account", ex_gera_remessa_cobranca_hsbc, {}, 1, 18, 18, "012345512340987653"},
        {"hsbc: eleven-digit number", ex_gera_remessa_cobranca_hsbc, {}, 1, 63, 11, "00012345678"},
        {"creditpartners: service",
         ex_gera_remessa_cobranca_creditpartners,
         {},
         0,
         10,
         17,
         "01FATURIZACAO    "},
        {"creditpartners: version and remittance",
         ex_gera_remessa_cobranca_creditpartners,
         {},
         0,
         381,
         14,
         "V.2.6000000042"},
        {"creditpartners: Itau our-number",
         ex_gera_remessa_cobranca_creditpartners,
         {},
         1,
         71,
         12,
         "000000123457"},
        {"creditpartners: invoice",
         ex_gera_remessa_cobranca_creditpartners,
         {},
         2,
         1,
         79,
         "435260711222333000181550010000047111000047110"
         "4711      1  000000015000015072026"},
        {"creditpartners: the title at its bank",
         ex_gera_remessa_cobranca_creditpartners,
         {},
         3,
         1,
         26,
         "3341987654321000000123457 "},
        {"na: payer inscription", ex_gera_remessa_cobranca_factoring_na, {}, 1, 2, 19, "0111222333000181000"},
        {"na: account as Bradesco names it",
         ex_gera_remessa_cobranca_factoring_na,
         {},
         1,
         21,
         17,
         "01120123400987653"},
        {"na: fine", ex_gera_remessa_cobranca_factoring_na, {}, 1, 66, 5, "20200"},
        {"na: version", ex_gera_remessa_cobranca_factoring_na, {}, 0, 381, 14, "V.1.5000000000"},
        {"industrial: guarantor record",
         ex_gera_remessa_cobranca_industrial_brasil,
         {},
         2,
         1,
         134,
         "50299888777000166" + QStringLiteral("FUNDO ACAO CREDITO").leftJustified(40) +
             QStringLiteral("AV. PAULISTA, 1000").leftJustified(40) +
             "BELA VISTA  01310100SAO PAULO      SP"},
        {"industrial v3: guarantor record when printed",
         ex_gera_remessa_cobranca_industrial_brasilv3,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         2,
         1,
         1,
         "5"},
        {"industrial: ten-digit our-number",
         ex_gera_remessa_cobranca_industrial_brasil,
         {},
         1,
         63,
         10,
         "0012345678"},
        {"paulista: account and title keys, Bradesco's number",
         ex_gera_remessa_cobranca_paulista,
         {},
         1,
         38,
         32,
         "00000012"
         "0000000000077"
         "09000000077"},
        {"paulista: company", ex_gera_remessa_cobranca_paulista, {}, 1, 18, 20, "12340012345671      "},
        {"indusval: remittance number", ex_gera_remessa_cobranca_indusval, {}, 0, 390, 5, "00042"},
        {"indusval: title key as control, twenty-digit number",
         ex_gera_remessa_cobranca_indusval,
         {},
         1,
         38,
         45,
         QString(23, u'0') + "77" + QString(12, u'0') + "12345678"},
        {"intercap: code", ex_gera_remessa_cobranca_intercap, {}, 1, 18, 20, "00000000000004567890"},
        {"rural: header of the company parameters and the bank",
         ex_gera_remessa_cobranca_rural,
         {},
         0,
         1,
         9,
         "09REMESSA"},
        {"rural: company and bank",
         ex_gera_remessa_cobranca_rural,
         {},
         0,
         47,
         48,
         QStringLiteral("COMERCIO RURAL LTDA").leftJustified(30) + "453RURAL          "},
        {"rural: layout", ex_gera_remessa_cobranca_rural, {}, 0, 110, 6, "CD0V01"},
        {"rural: our-number with its digit", ex_gera_remessa_cobranca_rural, {}, 1, 63, 8, "12345678"},
        {"unibanco: agency, account, digit", ex_gera_remessa_cobranca_unibanco, {}, 0, 27, 11, "12340987653"},
        {"unibanco: density", ex_gera_remessa_cobranca_unibanco, {}, 0, 101, 8, "01600BPI"},
        {"unibanco: detail account and number",
         ex_gera_remessa_cobranca_unibanco,
         {},
         1,
         18,
         56,
         "12340987653" + QString(9, u' ') + "0000000012000000000000077" + "00012345678"},
    };
    // Each case gets a fresh fixture, so no file or query state leaks between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.load({with(title(), c.changes)});
        f.run(c.generate);
        const QStringList r = f.records();
        // Guards the index, so a member writing fewer records fails here instead of reading out of
        // range.
        ASSERT_GT(r.size(), c.record);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// TIPO_CNPJ_REMESSA "S" on the first title makes Banestes write a second detail carrying the
// agency's inscription instead of the company's. The second title, left at "N", gets one detail.
TEST(CatalogoRemessa, banestesNamesTheAgencyInASecondDetailWhenTheAccountAsks) {
    Fixture f;
    f.load({with(title(), {{"TIPO_CNPJ_REMESSA", "S"}}), title()});
    f.run(ex_gera_remessa_cobranca_banestes);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 5); // header, two details of the first title, one of the second, trailer
    EXPECT_EQ(at(r[1], 2, 16), "0211222333000181");
    // The extra detail takes TIPO_INSCRICAO_AGENCIA and INSCRICAO_AGENCIA, "02" followed by
    // 60701190000104.
    EXPECT_EQ(at(r[2], 2, 16), "0260701190000104");
    // Positions 38-62 repeat unchanged in the extra detail, so both details refer to the same
    // title.
    EXPECT_EQ(at(r[2], 38, 25), at(r[1], 38, 25));
    EXPECT_EQ(at(r[3], 2, 16), "0211222333000181");
    // Banestes counts its own records, so the trailer is the fifth record and reads 000005, not
    // the host's total.
    EXPECT_EQ(at(r[4], 395, 6), "000005");
}

// Both a null NOTA_SAIDA and a single blank must count as no invoice, so neither member writes a
// type-4 record.
TEST(CatalogoRemessa, invoiceRecordsOnlyForTitlesWithAnInvoice) {
    for (const remittance::Gerador g :
         {ex_gera_remessa_cobranca_creditpartners, ex_gera_remessa_cobranca_industrial_brasilv2}) {
        Fixture f;
        f.load({with(title(), {{"NOTA_SAIDA", QVariant()}}), with(title(), {{"NOTA_SAIDA", " "}})});
        f.run(g);
        for (const QString &rec : f.records())
            EXPECT_FALSE(rec.startsWith(u'4'));
    }
}

// A query with columns but no rows must still produce a header and trailer. A counting member
// numbers the trailer 000002, its own position. A row-numbered member writes 000000, since no row
// supplies TOTAL_LINHAS.
TEST(CatalogoRemessa, emptyRemittanceWritesHeaderAndTrailerOnly) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        Fixture f;
        f.loadWithColumns(title().keys(), {});
        f.run(m.generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(at(r[1], 1, 1), "9");
        EXPECT_EQ(at(r[1], 395, 6), m.ownCounter ? "000002" : "000000");
    }
}

// ---- Banco Real: its own query, a message record after each detail, no layout test

namespace {
// One row of Banco Real's own query, named differently from the common title. The line numbers
// make the numbering check hold whichever way Real numbers its records: 2·row for the detail and
// 2·row+1 for the message give 2,3 and 4,5, between header 1 and total 6.
Columns realTitle(int row) {
    return {
        {"AGENCIA", "0987"},
        {"CONTA", "1234567"},
        {"NOME_EMPRESA", QString::fromUtf8("Indústria São Jorge")},
        {"CNPJ_EMPRESA", "11222333000181"},
        {"DATA_REMESSA", "150726"},
        {"SEQUENCIAL_TITULO_RECEBER", QStringLiteral("S%1").arg(700 + row)},
        {"NUMERO_TITULO", "NF-1234/01"},
        {"NUMERO_TITULO_BANCO", "   4567"},
        {"CARTEIRA", "20"},
        {"CODIGO_INSTRUCAO_COBRANCA", "01"},
        {"DATA_VENCIMENTO", "200826"},
        {"DATA_EMISSAO", "150726"},
        {"DATA_DESCONTO", "000000"},
        {"VALOR", "0000000100000"},
        {"DESCONTO", "0000000000000"},
        {"ABATIMENTO", "0000000000000"},
        {"MORA_DIARIA", "000000000033"},
        {"TIPO_INSCRICAO", "01"},
        {"CNPJ", "12345678909000"},
        {"RAZAO_SOCIAL", QString::fromUtf8("José da Silva")},
        {"ENDERECO", "Rua A, 1"},
        {"BAIRRO", "Centro"},
        {"CIDADE", "Recife"},
        {"UF", "PE"},
        {"CEP", "50010000"},
        {"MENSAGEM1", "JUROS POR UM DIA: *  R$ 0,33"},
        {"MENSAGEM2", "PROTESTO NO 03. DIA APOS VENCIMENTO"},
        {"QUEBRA", "\r\n8"},
        {"SEQUENCIAL_LINHA", six(2 * row)},
        {"SEQUENCIAL_LINHA2", six(2 * row + 1)},
        {"TOTAL_LINHAS", "000006"},
        {"QUANTIDADE_TITULOS", "2"},
        {"VALOR_TOTAL", "0000000200000"},
    };
}
} // namespace

// Real must write the same six records for every layout value, 0 to 3, with no dialog. It must
// also ignore the common query loaded here, taking its rows from Q_ArquivoReal.
TEST(CatalogoRemessa, realWritesItsOwnQueryWithAMessageRecordAfterEachDetailWhateverTheLayout) {
    for (int item : {0, 1, 2, 3}) {
        SCOPED_TRACE(item);
        Fixture f(item);
        f.load({title()}); // the main query is not Real's
        // The same key list orders both the column definitions and each row's values, so every
        // value lines up with its column.
        QStringList names = realTitle(1).keys();
        QList<cobranca::FieldDef> defs;
        for (const QString &n : names)
            defs.push_back({n, cobranca::FieldType::String, 0});
        std::vector<cobranca::Row> rows;
        for (int row : {1, 2}) {
            cobranca::Row values;
            const Columns c = realTitle(row);
            for (const QString &n : names)
                values << c.value(n);
            rows.push_back(values);
        }
        f.form.Q_ArquivoReal.LoadData(defs, std::move(rows));
        f.run(ex_gera_remessa_cobranca_real);
        f.expectMessagesAsScripted();
        EXPECT_TRUE(f.dialogs.shown.empty());
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 6);
        QString types;
        for (int i = 0; i < r.size(); ++i) {
            types += r[i].left(1);
            EXPECT_EQ(r[i].size(), 400);
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1));
        }
        EXPECT_EQ(types, "018189");
        // Agency "0987" followed by account "1234567" fill header positions 27-37.
        EXPECT_EQ(at(r[0], 27, 11), "09871234567");
        // Bank field (18 characters), then the remittance date 150726, then the density text.
        EXPECT_EQ(at(r[0], 77, 32), "356BANCO REAL     15072601600BPI");
        // SEQUENCIAL_TITULO_RECEBER "S701" is padded to 25. The bank's title number follows as
        // given, keeping its three leading blanks.
        EXPECT_EQ(at(r[1], 38, 32), QStringLiteral("S701").leftJustified(25) + "   4567");
        // The twelve-digit daily interest "000000000033" must be written in 13 positions with a
        // leading zero.
        EXPECT_EQ(at(r[1], 161, 13), "0000000000033");
        EXPECT_EQ(at(r[1], 219, 16), "0112345678909000");
        // The message record is type 8, followed by MENSAGEM1 and MENSAGEM2, each padded to 80.
        EXPECT_EQ(at(r[2], 1, 161),
                  "8" + QStringLiteral("JUROS POR UM DIA: *  R$ 0,33").leftJustified(80) +
                      QStringLiteral("PROTESTO NO 03. DIA APOS VENCIMENTO").leftJustified(80));
        // The trailer carries type 9, the title count "2" as 000002, and the total value from the
        // row.
        EXPECT_EQ(at(r[5], 1, 20), "9000002" + QStringLiteral("0000000200000"));
    }
}

// Real remittances of other projects carry the layout's fixed texts and fillers where ours do.
TEST(CatalogoRemessa, fixedPositionsAgreeWithRealRemittancesOfTheSameBanks) {
    // Captured remittances of other projects. Any that cannot be opened are skipped, and the test
    // skips only when none opened.
    const QString peers = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers/");
    const struct {
        const char *file;
        remittance::Gerador generate;
        // Only positions the layout fixes are listed, so titles, dates and values may differ
        // between the files.
        std::vector<std::array<int, 3>> fields; // record (0 header, 1 detail, 2 trailer), position, length
    } cases[] = {
        {"brcobranca/remessa/remessa-banco-nordeste-cnab400.rem",
         ex_gera_remessa_cobranca_banconordeste,
         {{0, 1, 26},
          {0, 41, 6},
          {0, 77, 18},
          {0, 101, 294},
          {1, 1, 17},
          {1, 34, 4},
          {1, 71, 38},
          {1, 140, 11},
          {1, 193, 13},
          {2, 1, 394}}},
        {"brcobranca/remessa/remessa-citibank-cnab400.rem",
         ex_gera_remessa_cobranca_citibank,
         {{0, 1, 26},
          {0, 77, 18},
          {1, 1, 1},
          {1, 63, 2},
          {1, 77, 5},
          {1, 108, 3},
          {1, 140, 8},
          {1, 150, 1},
          {2, 1, 394}}},
    };
    int compared = 0;
    for (const auto &c : cases) {
        QFile file(peers + QString::fromLatin1(c.file));
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Read as Latin-1, carriage returns stripped and split on line feeds. The trailer is then
        // taken as the second-to-last piece, which presumes the file ends with a line break.
        const QStringList theirs = QString::fromLatin1(file.readAll()).remove(u'\r').split(u'\n');
        ASSERT_GE(theirs.size(), 3) << c.file;
        Fixture f;
        // One title gives our file exactly header, detail and trailer, matching record indexes 0,
        // 1 and 2.
        f.load({with(title(), {{"CARTEIRA_IMPRESSAO", "100"}})});
        f.run(c.generate);
        const QStringList ours = f.records();
        ASSERT_EQ(ours.size(), 3);
        for (const auto &[record, position, length] : c.fields) {
            // Index 2 means the peer's trailer, not its third line, since a peer file may hold
            // many details.
            const QString &real = record == 2 ? theirs[theirs.size() - 2] : theirs[record];
            EXPECT_EQ(at(ours[record], position, length), at(real, position, length))
                << c.file << " record " << record << " position " << position;
        }
        ++compared;
    }
    // Skips rather than passing silently, so a run without peer files shows that nothing was
    // compared.
    if (compared == 0) GTEST_SKIP() << "no real remittance files at " << peers.toStdString();
}
