// CNAB 240 remittances: the all-banks FEBRABAN writer with its bank branches, and Sicoob's own
// CNAB 240 and CNAB 400. Record widths, counters and totals, the fields at the positions the banks
// read, and a real file's fixed fields where the layouts agree.

#include "RemessaFixture.h"

#include "platform/Errors.h"
#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// One title as the host's query delivers it for a CNAB 240 remittance, all columns as text.
Columns title() {
    // Text columns mix upper and lower case and carry accents and an apostrophe, as in the agency
    // digit "x", the state "sp" and acceptance "n", so the expected records can show upper-casing
    // and accent stripping. Dates come in fourteen-, eight- and six-digit forms for the two record
    // widths. QTDE_COBRANCA_SIMPLES, VALOR_COBRANCA_SIMPLES, SEQUENCIAL_LINHA and TOTAL_LINHAS are
    // host values that differ from what one title would count, so a test can tell a copied figure
    // from a computed one.
    return {
        {"CODIGO_BANCO_REMESSA", "85"},
        {"NOME_BANCO_REMESSA", QString::fromUtf8("Cooperativa Central Ailos")},
        {"VERSAO_LEIAUTE_ARQUIVO", "87"},
        {"VERSAO_LEIAUTE_LOTE", "45"},
        {"DENSIDADE_GRAVACAO", "1600"},
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"TIPO_CNPJ_REMESSA", "N"},
        {"TIPO_INSCRICAO_SACADOR3", "01"},
        {"INSCRICAO_EMPRESA_SACADOR", "12345678909"},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "123456"},
        {"PREFIXO_AGENCIA", "1234"},
        {"DIGITO_AGENCIA", "x"},
        {"CONTA_CORRENTE", "98765"},
        {"DIGITO_CONTA_CORRENTE", "3"},
        {"CODIGO_CEDENTE", "1234567"},
        {"DIGITO_CEDENTE", "8"},
        {"DATA_HORA_REMESSA_240", "15072026101500"},
        {"DATA_REMESSA_240", "15072026"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NOSSO_NUMERO", "12345678"},
        {"TIPO_COBRANCA", "0"},
        {"CARTEIRA_IMPRESSAO", " 1 "},
        {"VARIACAO_CARTEIRA", "19"},
        {"IMPRIME_BOLETO", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO_240", "20082026"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ACEITE_COBRANCA", "n"},
        {"DATA_EMISSAO_240", "15072026"},
        {"DATA_EMISSAO", "150726"},
        {"PORCENTAGEM_MORA_DIARIA", "0.03"},
        {"PORCENTAGEM_MORA_MES", "0000000000090"},
        {"VALOR_MORA_DIARIA", "0000000000045"},
        {"DATA_MULTA_240", "21082026"},
        {"DATA_DESCONTO_240", "10082026"},
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"DIAS_PROTESTO", "5"},
        {"MOEDA", "9"},
        {"INSTRUCAO_1", "01"},
        {"INSTRUCAO_2", "02"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "99888777000166"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"BAIRRO_CLIENTE", "Centro"},
        {"CEP_CLIENTE", "12245000"},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"TIPO_INSCRICAO_SAC_AVAL_240", "02"},
        {"CPF_CNPJ_AVALISTA", "55444333000122"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"BANCO_CORRESPONDENTE", "0"},
        {"NOSSO_NUMERO_BCOCORRESPONDENTE", ""},
        {"PORCENTAGEM_MULTA", "2"},
        {"PORCENTAGEM_MULTA_2C", "000000000000200"},
        {"QTDE_COBRANCA_SIMPLES", "000006"},
        {"VALOR_COBRANCA_SIMPLES", "00000000000300000"},
        {"QTDE_COBRANCA_VINCULADA", "000000"},
        {"VALOR_COBRANCA_VINCULADA", "00000000000000000"},
        {"QTDE_COBRANCA_CAUCIONADA", "000000"},
        {"VALOR_COBRANCA_CAUCIONADA", "00000000000000000"},
        {"QTDE_COBRANCA_DESCONTADA", "000000"},
        {"VALOR_COBRANCA_DESCONTADA", "00000000000000000"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000004"},
    };
}

// Runs one generator on the rows as if the host query had returned them. The item selects the
// layout: 0 gives 240-column records in every test here, and 1 gives the 400-column layout of
// ex_gera_remessa_cobranca_sicoob. The helper scripts no dialog itself before checking the dialogs
// against the script, and returns the written records split into lines.
QStringList generate(remittance::Gerador generator, const std::vector<Columns> &rows, int item = 0) {
    RemessaFixture f(item);
    f.load(rows);
    f.run(generator);
    f.expectMessagesAsScripted();
    return f.records();
}

// Record type (position 8) and segment (position 14) of each record, and its width.
QString shape(const QStringList &records) {
    // Builds a compact picture such as "0 1 3P 3Q 3R 5 9". On the way it checks that every record
    // is 240 wide, so any test comparing shapes also catches a short or long record.
    QString s;
    for (const QString &r : records) {
        EXPECT_EQ(r.size(), 240) << r.toStdString();
        // Index 7 is position 8, the record type. The segment letter at index 13 is appended only
        // for type 3, since headers and trailers hold other data there. A P segment gives "3"
        // followed by "P", which is "3P".
        s += r.mid(7, 1) + (r.mid(7, 1) == u"3" ? r.mid(13, 1) : QString());
        s += u' ';
    }
    // trimmed drops the separator added after the last record.
    return s.trimmed();
}

} // namespace

// Two identical titles make one batch of ten records: file header, batch header, P-Q-R twice,
// batch trailer and file trailer. Each case sets the bank column, but the 756 generator ignores it
// and writes 756. Its batch trailer counts only the six segments, where the general writer counts
// eight: batch header, six segments and batch trailer.
TEST(Cnab240Remessa, twoTitlesMakeOneBatchOfSixSegmentsCountedInBothTrailers) {
    const struct {
        const char *bank;
        remittance::Gerador generator;
        int item;
        const char *code;
        const char *batchCount; // the batch trailer's record count
    } cases[] = {
        {"85", ex_gera_remessa_cobranca_cnab240, 0, "085", "000008"},
        {"1", ex_gera_remessa_cobranca_cnab240, 0, "001", "000008"},
        {"341", ex_gera_remessa_cobranca_cnab240, 0, "341", "000008"},
        {"756", ex_gera_remessa_cobranca_cnab240, 0, "756", "000008"},
        {"85", ex_gera_remessa_cobranca_cnab240, 1, "085", "000008"},
        {"85", ex_gera_remessa_cobranca_sicoob, 0, "756", "000006"}, // Sicoob counts the segments alone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " item " + std::to_string(c.item));
        // with() copies title() and replaces the listed columns, so each case differs from the
        // base only in the bank code. That code is written left-padded to three digits, so "85"
        // becomes "085".
        const Columns row = with(title(), {{"CODIGO_BANCO_REMESSA", c.bank}});
        const QStringList r = generate(c.generator, {row, row}, c.item);
        ASSERT_EQ(r.size(), 10);
        EXPECT_EQ(shape(r), "0 1 3P 3Q 3R 3P 3Q 3R 5 9");
        for (const QString &rec : r)
            EXPECT_EQ(rec.left(3), c.code);
        // Positions 4-7 hold the batch number: "0000" on the file header, "0001" on every record
        // of the single batch, and "9999" on the file trailer.
        EXPECT_EQ(r[0].mid(3, 4), "0000");
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ(r[i].mid(3, 4), "0001") << "record " << i + 1;
        EXPECT_EQ(r[9].mid(3, 4), "9999");
        // Records 3 to 8 are the segments, and positions 9-13 number them within the batch from
        // 00001. So index 2 must read "00001" and index 7 must read "00006".
        for (int i = 2; i < 8; ++i)
            EXPECT_EQ(at(r[i], 9, 5), QStringLiteral("0000%1").arg(i - 1)) << "record " << i + 1;
        // Positions 18-23 of the batch trailer hold its record count, which differs per generator
        // as the table notes.
        EXPECT_EQ(at(r[8], 18, 6), c.batchCount);
        // Positions 18-35 of the file trailer hold one batch as "000001", ten records as "000010",
        // and then six zeros.
        EXPECT_EQ(at(r[9], 18, 18), "000001000010000000");
    }
}

// With the columns present but no rows, both generators still write the two headers and the two
// trailers. The batch trailer count at 18-23 is 2 for the general writer, which counts its own
// header and trailer, and 0 for the 756 generator, which counts segments only. The file trailer's
// record count at 24-29 is 4 for both.
TEST(Cnab240Remessa, emptyRemittanceWritesHeadersAndTrailersCountingThemselves) {
    const struct {
        remittance::Gerador generator;
        const char *batchCount;
    } cases[] = {{ex_gera_remessa_cobranca_cnab240, "000002"}, {ex_gera_remessa_cobranca_sicoob, "000000"}};
    for (const auto &c : cases) {
        RemessaFixture f(0);
        // loadWithColumns gives a result set with every title() column and no row, so the
        // generators find their columns but no title.
        f.loadWithColumns(title().keys(), {});
        f.run(c.generator);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 4);
        EXPECT_EQ(shape(r), "0 1 5 9");
        EXPECT_EQ(at(r[2], 18, 6), c.batchCount);
        EXPECT_EQ(at(r[3], 24, 6), "000004");
    }
}

// Sends one title through the general writer with bank 85 and checks it field by field across the
// seven records. block is the agency and account group written in every header and segment. It
// holds prefix "1234" padded to five as "01234", a blank where the agency digit "x" was, account
// "98765" padded to twelve, and a blank for the account digit: 5+1+12+1 = 19 characters.
TEST(Cnab240Remessa, febrabanRecordsCarryTheTitleWhereTheBankReadsIt) {
    const QStringList r = generate(ex_gera_remessa_cobranca_cnab240, {title()});
    ASSERT_EQ(r.size(), 7);
    const QString &h = r[0], &l = r[1], &p = r[2], &q = r[3], &m = r[4], &t = r[5];
    const QString block = QStringLiteral("01234 000000098765 ");

    // Bank "085", batch "0000", type "0", nine blanks, inscription type "02" cut to the single
    // digit "2", then the fourteen-digit company inscription: 3+4+1+9+1+14 = 32.
    EXPECT_EQ(at(h, 1, 32), "08500000         211222333000181");
    EXPECT_EQ(at(h, 33, 40), QStringLiteral("123456").leftJustified(20) + block + "0");
    // Names are upper-cased, lose their accents and have the apostrophe turned into a blank, then
    // are padded to 30. The bank name follows in its own 30.
    EXPECT_EQ(at(h, 73, 60), QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA ") +
                                 QStringLiteral("COOPERATIVA CENTRAL AILOS").leftJustified(30));
    // Ten blanks, code "1", the fourteen-digit date and time, and remittance number 42 as
    // "000042". Then comes file layout version "87" as "087", followed by density "1600" as
    // "01600".
    EXPECT_EQ(at(h, 133, 39), QString(10, u' ') + "115072026101500000042087" + "01600");
    EXPECT_EQ(at(h, 172, 69), QString(54, u' ') + "000" + QString(12, u' '));

    // Bank, batch "0001", type "1", operation "R", service "01" and "00" at 12-13. Then batch
    // layout version "45" widened to "045", a blank, inscription type "2" at position 18, and the
    // inscription widened to fifteen digits.
    EXPECT_EQ(at(l, 1, 33), "08500011R0100045 2011222333000181");
    EXPECT_EQ(at(l, 34, 40), QStringLiteral("123456").leftJustified(20) + block + " ");
    EXPECT_EQ(at(l, 74, 30), "INDUSTRIA IRMAOS D AVILA LTDA ");
    // Eighty blanks, the remittance number widened to eight digits, the eight-digit remittance
    // date, eight zeros and 33 blanks fill positions 104-240.
    EXPECT_EQ(at(l, 104, 137), QString(80, u' ') + "00000042" + "15072026" + "00000000" + QString(33, u' '));

    // Segment code "P", a blank, instruction "1" padded to "01", then the same agency and account
    // block as the headers.
    EXPECT_EQ(at(p, 14, 24), "P 01" + block + " ");
    EXPECT_EQ(at(p, 38, 20), QStringLiteral("12345678").leftJustified(20));
    // Position 58 holds the portfolio, trimmed from " 1 " to "1". Positions 61-62 read "22" while
    // IMPRIME_BOLETO is "1", and "11" in the bank-prints case. The document number is upper-cased
    // and padded to 15.
    EXPECT_EQ(at(p, 58, 20), "10 22" + QStringLiteral("NF-77/1").leftJustified(15));
    // The eight-digit due date, then VALOR widened to fifteen digits. A sixteen-digit VALOR
    // raises, as missingColumnOrOverlongValueRaises shows.
    EXPECT_EQ(at(p, 78, 23), "20082026000000000150000");
    // Five zeros and a blank for the collecting agency, then species "02". Acceptance "n" is
    // upper-cased to "N"; the table shows "sim" giving "A". The eight-digit issue date closes the
    // field.
    EXPECT_EQ(at(p, 101, 17), "00000 02N15072026");
    // The leading code follows PORCENTAGEM_MORA_DIARIA: the table's all-zero case writes "0" yet
    // keeps the due date and the 90 from PORCENTAGEM_MORA_MES.
    EXPECT_EQ(at(p, 118, 24), "220082026000000000000090"); // interest: monthly rate from the due date
    // Discount code "1", the discount date and value 1000 in fifteen digits, fifteen zeros, then
    // abatement 250 in fifteen digits: 1+8+15+15+15 = 54.
    EXPECT_EQ(at(p, 142, 54), "110082026000000000001000" + QString(15, u'0') + "000000000000250");
    EXPECT_EQ(at(p, 196, 25), "0000000012000000000000077");
    // Protest code "2" with five days as "05"; DIAS_PROTESTO "0" gives "300" instead. Then come
    // "0", three blanks, currency "9" as "09", ten zeros and a blank, 20 characters in all.
    EXPECT_EQ(at(p, 221, 20), "2050   090000000000 ");

    // Segment "Q", a blank, "01", payer inscription type "2" and the payer's inscription in
    // fifteen digits.
    EXPECT_EQ(at(q, 14, 20), "Q 012099888777000166");
    EXPECT_EQ(at(q, 34, 40), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40));
    // Street in 40, district in 15 and postal code in 8. The city is cut to 15 characters, so a
    // 19-character city loses its last four. The state "sp" is upper-cased.
    EXPECT_EQ(at(q, 74, 80), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40) +
                                 "CENTRO         12245000" + "SAO JOSE DOS CASP");
    EXPECT_EQ(at(q, 154, 56), QString(56, u' ')); // no guarantor printed
    // Correspondent bank "0" becomes "000", followed by twenty zeros for its our-number and eight
    // blanks. With bank "1" and number "12345", the table expects "001" and the number
    // right-aligned in zeros.
    EXPECT_EQ(at(q, 210, 31), "000" + QString(20, u'0') + QString(8, u' '));

    EXPECT_EQ(at(m, 14, 4), "R 01");
    // Two empty discount groups, each a code "0" followed by 23 zeros.
    EXPECT_EQ(at(m, 18, 48), "0" + QString(23, u'0') + "0" + QString(23, u'0'));
    // Fine code "2", the due date and PORCENTAGEM_MULTA_2C widened to fifteen digits.
    // PORCENTAGEM_MULTA "0" turns the code to "0", but the date stays.
    EXPECT_EQ(at(m, 66, 24), "220082026000000000000200");
    EXPECT_EQ(at(m, 200, 41), "0000000000000000 000000000000  0" + QString(9, u' '));

    // Nine blanks, then the batch trailer's own count 5: header, three segments and trailer. Next
    // come the host's simple-collection quantity 6 and value 300000 as delivered, not derived from
    // the one title worth 150000. Zeros fill the other three quantity and value pairs of 6+17 = 23
    // digits each.
    EXPECT_EQ(at(t, 9, 107),
              QString(9, u' ') + "000005" + "000006" + "00000000000300000" + QString(3 * 23, u'0'));
    EXPECT_EQ(at(t, 116, 125), QString(125, u' '));
}

// Each row names a condition, sets the bank and layout item, and may change columns. It then
// checks one field of one record of a single-title file: 0 file header, 1 batch header, 2 P, 3 Q,
// 4 R, 5 batch trailer, 6 file trailer.
TEST(Cnab240Remessa, bankAndLayoutItemChooseTheirFields) {
    // For bank 341 both check digits appear. The agency digit "x" is upper-cased to "X" after
    // "01234", and the account digit "3" follows the twelve-digit account.
    const QString itauBlock = QStringLiteral("01234X0000000987653");
    const struct {
        const char *condition;
        const char *bank;
        int item;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"Banco do Brasil: our-number of 17",
         "1",
         0,
         {{"NOSSO_NUMERO", "12345670000000123456"}},
         2,
         38,
         20,
         QStringLiteral("12345670000000123").leftJustified(20)},
        {"Banco do Brasil: no totals in the batch trailer", "1", 0, {}, 5, 24, 217, QString(217, u' ')},
        {"Itaú: agency and account with digits",
         "341",
         0,
         {},
         0,
         33,
         40,
         QString(20, u' ') + itauBlock + "0"},
        {"Itaú: header ends in blanks", "341", 0, {}, 0, 172, 69, QString(69, u' ')},
        {"Itaú: batch header without service", "341", 0, {}, 1, 12, 2, "  "},
        {"Itaú: no portfolio, short document number",
         "341",
         0,
         {},
         2,
         58,
         20,
         "00000" + QStringLiteral("NF-77/1").leftJustified(15)},
        {"Itaú: no interest code, interest per day", "341", 0, {}, 2, 118, 24, "020082026000000000000045"},
        {"Itaú: no discount code", "341", 0, {}, 2, 142, 1, "0"},
        {"Itaú: currency field", "341", 0, {}, 2, 225, 16, "  0000000000000 "},
        {"Itaú: payer name of 30",
         "341",
         0,
         {},
         3,
         34,
         40,
         QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40)},
        {"Itaú: guaranteed and discounted totals as zeros",
         "341",
         0,
         {{"QTDE_COBRANCA_CAUCIONADA", "000003"}},
         5,
         70,
         46,
         QString(46, u'0')},
        {"Sicoob: our-number, parcel and modality",
         "756",
         0,
         {{"TIPO_COBRANCA", "1"}},
         2,
         38,
         20,
         "0012345678"
         "01"
         "03"
         "4     "},
        {"Sicoob: no agreement", "756", 0, {}, 0, 33, 20, QString(20, u' ')},
        {"layout item 1: identification as the account", "85", 1, {}, 2, 18, 20, "00000000000000123456"},
        {"no protest", "85", 0, {{"DIAS_PROTESTO", "0"}}, 2, 221, 3, "300"},
        {"no interest, no discount",
         "85",
         0,
         {{"PORCENTAGEM_MORA_DIARIA", "0000000000000"}, {"VALOR_DESCONTO", "0000000000000"}},
         2,
         118,
         25,
         "020082026000000000000090"
         "0"},
        {"bank prints the boleto", "85", 0, {{"IMPRIME_BOLETO", "0"}}, 2, 61, 2, "11"},
        {"accepted", "85", 0, {{"ACEITE_COBRANCA", "sim"}}, 2, 109, 1, "A"},
        {"guarantor printed",
         "85",
         0,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         3,
         154,
         56,
         "2055444333000122" + QStringLiteral("FUNDO ACAO CREDITO").leftJustified(40)},
        {"correspondent bank",
         "85",
         0,
         {{"BANCO_CORRESPONDENTE", "1"}, {"NOSSO_NUMERO_BCOCORRESPONDENTE", "12345"}},
         3,
         210,
         23,
         "001" + QString(15, u'0') + "12345"},
        {"no fine", "85", 0, {{"PORCENTAGEM_MULTA", "0"}}, 4, 66, 9, "020082026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // The bank is set after the changes are applied, so a change list cannot override it.
        Columns row = with(title(), c.changes);
        row["CODIGO_BANCO_REMESSA"] = c.bank;
        // Every case uses the general writer; only the bank, the item and the changed columns
        // differ.
        const QStringList r = generate(ex_gera_remessa_cobranca_cnab240, {row}, c.item);
        ASSERT_EQ(r.size(), 7);
        // The width is checked on the record under test, so a changed column that shifts the rest
        // of the record is caught as well.
        EXPECT_EQ(r[c.record].size(), 240);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// The 756 generator's 240-column records differ from the general writer's. It writes its own bank
// code and name, versions "081" and "040" and density "00000" whatever the columns say, and it
// takes the interest and fine dates from DATA_MULTA_240. With TIPO_CNPJ_REMESSA exactly "S", it
// names the guarantor instead of the company, with type "01" cut to "1" and the inscription in
// fifteen digits.
TEST(SicoobRemessa, cnab240WritesItsOwnTextsDatesAndBeneficiary) {
    const struct {
        const char *condition;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"bank code and name whatever the remittance's bank", {}, 0, 1, 8, "75600000"},
        {"its name, versions and density",
         {},
         0,
         103,
         69,
         QStringLiteral("SICOOB").leftJustified(30) + QString(10, u' ') + "115072026101500000042" + "081" +
             "00000"},
        {"header ends in blanks", {}, 0, 172, 69, QString(69, u' ')},
        {"agency and account with digits", {}, 0, 33, 40, QString(20, u' ') + "01234X0000000987653" + "0"},
        {"batch header", {}, 1, 1, 18, "75600011R01  040 2"},
        {"company as beneficiary", {}, 1, 18, 16, "2011222333000181"},
        {"guarantor as beneficiary", {{"TIPO_CNPJ_REMESSA", "S"}}, 1, 18, 16, "1000012345678909"},
        {"guarantor named",
         {{"TIPO_CNPJ_REMESSA", "S"}},
         0,
         73,
         30,
         QStringLiteral("FUNDO ACAO CREDITO").leftJustified(30)},
        {"lower-case s keeps the company",
         {{"TIPO_CNPJ_REMESSA", "s"}},
         0,
         73,
         30,
         "INDUSTRIA IRMAOS D AVILA LTDA "},
        {"our-number, parcel and modality",
         {},
         2,
         38,
         21,
         "0012345678"
         "01"
         "01"
         "4     "
         "1"},
        {"portfolio of two digits", {{"CARTEIRA_IMPRESSAO", "01"}}, 2, 58, 1, "1"},
        {"interest from the fine date", {}, 2, 118, 24, "221082026000000000000090"},
        {"no monthly interest, no interest date",
         {{"PORCENTAGEM_MORA_MES", "0000000000000"}},
         2,
         119,
         8,
         "00000000"},
        {"protest 5 days", {}, 2, 221, 3, "205"},
        {"no protest", {{"DIAS_PROTESTO", "0"}}, 2, 221, 3, "300"},
        {"empty correspondent in blanks", {}, 3, 213, 20, QString(20, u' ')},
        {"correspondent's number",
         {{"NOSSO_NUMERO_BCOCORRESPONDENTE", "12345"}},
         3,
         213,
         20,
         QString(15, u'0') + "12345"},
        {"fine from the fine date", {}, 4, 66, 9, "221082026"},
        {"no fine, no fine date", {{"PORCENTAGEM_MULTA", "0"}}, 4, 66, 9, "000000000"},
        {"totals as delivered",
         {},
         5,
         18,
         106,
         "000003"
         "000006"
         "00000000000300000" +
             QString(3 * 23, u'0') + QString(8, u' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // One title with the case's changes, written with the default item 0.
        const QStringList r = generate(ex_gera_remessa_cobranca_sicoob, {with(title(), c.changes)});
        ASSERT_EQ(r.size(), 7);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// Layout item 1 switches the 756 generator to 400-column records: a header, one detail and a
// trailer.
TEST(SicoobRemessa, cnab400WritesHeaderDetailAndTrailerAtTheCooperativesPositions) {
    const QStringList r = generate(ex_gera_remessa_cobranca_sicoob, {title()}, 1);
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1], &t = r[2];
    for (const QString &rec : r)
        EXPECT_EQ(rec.size(), 400);

    // Unlike the 240 writers, this header keeps the "Ç" in the service name. After it come agency
    // "1234", digit "X", the code "1234567" widened to eight, its digit "8" and six blanks:
    // 26+5+8+1+6 = 46.
    EXPECT_EQ(at(h, 1, 46),
              QString::fromUtf8("01REMESSA01COBRANÇA       1234X01234567") + "8" + QString(6, u' '));
    EXPECT_EQ(at(h, 47, 30), "INDUSTRIA IRMAOS D AVILA LTDA ");
    // Bank "756" and a fixed eighteen-character name, then the six-digit remittance date and
    // remittance number 42 widened to seven digits.
    EXPECT_EQ(at(h, 77, 31), "756BANCOOBCED     1507260000042");
    EXPECT_EQ(at(h, 108, 293), QString(287, u' ') + "000001");

    // Type "1", inscription type "02", the company's fourteen digits and agency with digit
    // "1234X". Then account "98765" widened to eight plus digit "3", and six zeros: 1+2+14+5+9+6 =
    // 37.
    EXPECT_EQ(at(d, 1, 37), "10211222333000181"
                            "1234X"
                            "000987653"
                            "000000");
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    // The field opens with our-number "12345678" widened to twelve digits.
    EXPECT_EQ(at(d, 63, 26), "000012345678"
                             "0100"
                             "   "
                             " "
                             "   "
                             "019");
    EXPECT_EQ(at(d, 89, 22), "0000000000000    201"
                             "01");
    // Document number in 10, due date, value in 13, bank "756", agency "1234X" and the two-digit
    // species. Acceptance "n" becomes "0", where the "S" case gives "1". The issue date and the
    // two instructions follow as delivered.
    EXPECT_EQ(at(d, 111, 50), QStringLiteral("NF-77/1").leftJustified(10) + "200826" + "0000000150000" +
                                  "756" + "1234X" + "01" + "0" + "150726" + "01" + "02");
    // Interest 0.03 % a day is 0.9 % a month; a fine of 2 %: four implied decimals.
    EXPECT_EQ(at(d, 161, 13), "009000"
                              "020000"
                              " ");
    EXPECT_EQ(at(d, 174, 45), "100826"
                              "0000000001000"
                              "9" +
                                  QString(12, u'0') + "0000000000250");
    EXPECT_EQ(at(d, 219, 16), "0299888777000166");
    // The street gets 37 characters here, not the 40 of the 240 layout. District 15, postal code
    // 8, city cut to 15 and the upper-cased state follow.
    EXPECT_EQ(at(d, 235, 117), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40) +
                                   QStringLiteral("RUA SAO BENTO, 1500").leftJustified(37) +
                                   "CENTRO         " + "12245000" + "SAO JOSE DOS CA" + "SP");
    // Forty blanks while no guarantor is printed, then protest days "05", a blank, and detail
    // number "000002", equal to the host's SEQUENCIAL_LINHA.
    EXPECT_EQ(at(d, 352, 49), QString(40, u' ') + "05 000002");

    // The trailer's number 000004 matches the host's TOTAL_LINHAS, not the three records actually
    // written.
    EXPECT_EQ(t, "9" + QString(393, u' ') + "000004");
}

// Single-field checks on the 400-column layout. TIPO_CNPJ_REMESSA "S" opens the detail with the
// guarantor's type "01" and inscription in fourteen digits. IMPRIME_SACADOR_AVALISTA "1" writes
// "A" at 82 and the guarantor's name at 352. Acceptance "S" writes "1", and portfolio "001" lands
// as "01" at 107-108. When both instructions are "01", a fixed sentence fills the trailer from
// position 195.
TEST(SicoobRemessa, cnab400FollowsTheTitleAndTheBeneficiary) {
    const struct {
        const char *condition;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"guarantor as beneficiary", {{"TIPO_CNPJ_REMESSA", "S"}}, 1, 2, 16, "0100012345678909"},
        {"guarantor's name in the header",
         {{"TIPO_CNPJ_REMESSA", "S"}},
         0,
         47,
         30,
         QStringLiteral("FUNDO ACAO CREDITO").leftJustified(30)},
        {"guarantor printed", {{"IMPRIME_SACADOR_AVALISTA", "1"}}, 1, 82, 1, "A"},
        {"guarantor's name on the detail",
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         1,
         352,
         40,
         QStringLiteral("FUNDO ACAO CREDITO").leftJustified(40)},
        {"accepted", {{"ACEITE_COBRANCA", "S"}}, 1, 150, 1, "1"},
        {"portfolio of three digits", {{"CARTEIRA_IMPRESSAO", "001"}}, 1, 107, 2, "01"},
        {"standing instructions 01 and 01 print the sentence",
         {{"INSTRUCAO_2", "01"}},
         2,
         195,
         80,
         QString::fromUtf8(
             "Após vencimento cobrar multa de 2% e    Juros de mora de 0,3% ao dia            ")},
        {"other standing instructions leave it blank", {}, 2, 195, 200, QString(200, u' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // Every case runs one title on layout item 1.
        const QStringList r = generate(ex_gera_remessa_cobranca_sicoob, {with(title(), c.changes)}, 1);
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[c.record].size(), 400);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// Items 2 and 3 are refused by both generators. The scripted message must appear, and the
// remittance file named on the form must exist but hold no bytes.
TEST(Cnab240Remessa, refusedItemsShowTheMessageAndLeaveAnEmptyFile) {
    for (remittance::Gerador generator :
         {ex_gera_remessa_cobranca_cnab240, ex_gera_remessa_cobranca_sicoob}) {
        for (int item : {2, 3}) {
            RemessaFixture f(item);
            f.load({title()});
            // The message is scripted before run, and expectMessagesAsScripted checks afterwards
            // that it was the one shown.
            f.dialogs.expectMessage(QStringLiteral("Layout não disponível para o Banco informado."));
            f.run(generator);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

// Column problems raise platform::Error with a message naming the column. The cases cover a column
// removed from the row through the without list, and a sixteen-digit VALOR where the P segment
// holds fifteen.
TEST(Cnab240Remessa, missingColumnOrOverlongValueRaises) {
    const struct {
        const char *condition;
        remittance::Gerador generator;
        int item;
        QStringList without;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        const char *inMessage;
    } cases[] = {
        {"missing column", ex_gera_remessa_cobranca_cnab240, 0, {"CEP_CLIENTE"}, {}, "CEP_CLIENTE"},
        {"missing column, Sicoob 400",
         ex_gera_remessa_cobranca_sicoob,
         1,
         {"VARIACAO_CARTEIRA"},
         {},
         "VARIACAO_CARTEIRA"},
        {"a value longer than its field",
         ex_gera_remessa_cobranca_cnab240,
         0,
         {},
         {{"VALOR", "1234567890123456"}},
         "coluna VALOR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f(c.item);
        // load leaves the columns listed in without out of the result set before the run.
        f.load({with(title(), c.changes)}, c.without);
        try {
            f.run(c.generator);
            // Reached only if run returns without raising.
            FAIL() << "must raise";
        } catch (const platform::Error &e) {
            // Only the column's name is looked for in the message, so the wording around it is
            // free.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.inMessage))) << e.message().toStdString();
        }
    }
}

// A remittance written from a context like the one behind a real Sicoob file of another project
// carries that file's texts and fields wherever the two layouts agree.
TEST(SicoobRemessa, fieldsSitWhereRealSicoobFilesHaveThem) {
    // One compared span: the record index counted from 0, and a position counted from 1 with its
    // length.
    struct Range {
        int record, position, length;
    };
    // Context shared by both cases: company name and inscription, agency, remittance dates, and
    // instruction codes "01".
    const Columns company = with(title(), {{"NOME_EMPRESA", "SOCIEDADE BRASILEIRA DE ZOOLOGIA LTDA"},
                                           {"INSCRICAO_EMPRESA", "74576177000177"},
                                           {"PREFIXO_AGENCIA", "4327"},
                                           {"DIGITO_AGENCIA", "3"},
                                           {"DATA_HORA_REMESSA_240", "14072015161515"},
                                           {"DATA_REMESSA_240", "14072015"},
                                           {"DATA_REMESSA", "140715"},
                                           {"CODIGO_INSTRUCAO_COBRANCA", "01"},
                                           {"INSTRUCAO_1", "01"},
                                           {"INSTRUCAO_2", "01"}});
    // Each case names a reference file, the layout item that writes its layout, the row, and the
    // spans where ours must equal theirs.
    const struct {
        const char *file;
        int item;
        Columns row;
        std::vector<Range> same;
    } cases[] = {
        {"remessa-bancoob-cnab240.rem",
         0,
         with(company, {{"CONTA_CORRENTE", "3666"},
                        {"DIGITO_CONTA_CORRENTE", "8"},
                        {"NUMERO_REMESSA", "0"},
                        {"NOSSO_NUMERO", "429715"}}),
         {
             {0, 1, 71},
             {0, 103, 40},
             {0, 143, 29},
             {0, 172, 69}, // file header (72: "0" here)
             {1, 1, 73},
             {1, 104, 137}, // batch header
             {2, 1, 62},    // segment P up to who prints
             {3, 1, 17},
             {4, 1, 17}, // segments Q and R
             {6, 1, 35}, // file trailer
         }},
        {"remessa-sicoob-cnab400.rem",
         1,
         with(company, {{"CONTA_CORRENTE", "12345678"},
                        {"DIGITO_CONTA_CORRENTE", "1"},
                        {"CODIGO_CEDENTE", "12345678"},
                        {"DIGITO_CEDENTE", "9"},
                        {"NUMERO_REMESSA", "1"},
                        {"VARIACAO_CARTEIRA", "0"}}),
         {
             {0, 1, 11},
             {0, 20, 381}, // header (12-19: "COBRANÇA" here)
             {1, 1, 1},
             {1, 18, 20},
             {1, 75, 7},
             {1, 83, 28}, // detail: account, parcel, portfolio
             {1, 140, 11},
             {1, 194, 12},
             {1, 394, 7},
         }},
    };
    // COBRANCA_SOURCE_DIR is a string macro, so the adjacent literals join into one path at
    // compile time.
    const QString peers = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers/brcobranca/remessa/");
    int compared = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(peers + QString::fromLatin1(c.file));
        // A reference that cannot be opened is passed over; compared counts only the cases that
        // were checked.
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Latin-1 turns each byte into one character, so positions count bytes. Carriage returns
        // are removed so CRLF files split like LF ones, and a final line break leaves an empty
        // last element.
        const QStringList theirs = QString::fromLatin1(file.readAll()).remove(u'\r').split(u'\n');
        const QStringList ours = generate(ex_gera_remessa_cobranca_sicoob, {c.row}, c.item);
        // theirs may hold more lines than ours, for instance that empty element. Only indexes
        // present in ours are compared.
        ASSERT_LE(ours.size(), theirs.size());
        for (const Range &s : c.same)
            EXPECT_EQ(at(ours[s.record], s.position, s.length), at(theirs[s.record], s.position, s.length))
                << "record " << s.record + 1 << " position " << s.position;
        ++compared;
    }
    // When no case was compared, the test reports a skip rather than a pass.
    if (compared == 0) GTEST_SKIP() << "real bank files not present";
}
