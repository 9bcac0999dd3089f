// Santander CNAB 400 remittance and its members (the 20-digit company code, Banespa): header,
// detail and trailer at the bank's positions, what each member writes differently, and the layout
// refusals.

#include "RemessaFixture.h"

#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// One title with the columns the Santander generators read. Its values test the writing rules. The
// accented company name with its apostrophe comes out as INDUSTRIA IRMAOS D AVILA LTDA. The
// 40-character address fills its field exactly. The neighborhood and the city are cut to SAO JOSE
// DOS and SANTA RITA DE C. VALOR_TOTAL_TITULOS 19.99 reaches the trailer as the cents
// 0000000001999.
Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1777775104270008011"},
        {"DATA_REMESSA", "140715"},
        {"TIPO_INSCRICAO_EMPRESA", "2"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"CONTA_CORRENTE", "1300123"},
        {"DIGITO_CONTA_CORRENTE", "4"},
        {"PREFIXO_AGENCIA", "3412"},
        {"DIGITO_AGENCIA", "7"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "00000123"},
        {"VALOR_MULTA", "30"},
        {"PORCENTAGEM_MULTA", "2"},
        {"CARTEIRA_IMPRESSAO", "101"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO", "140715"},
        {"VALOR", "0000000001999"},
        {"IMPRIME_BOLETO", "0"},
        {"ESPECIE_BOLETO", "1"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "140715"},
        {"INSTRUCAO_1", "6"},
        {"INSTRUCAO_2", "0"},
        {"VALOR_MORA_DIARIA", "0000000000008"},
        {"DATA_DESCONTO", "000000"},
        {"VALOR_DESCONTO", "0000000000000"},
        {"VALOR_ABATIMENTO", "0000000000000"},
        {"TIPO_INSCRICAO_CLIENTE", "1"},
        {"CPF_CNPJ_CLIENTE", "12345678901"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Pablo Diego José Francisco de Paula Juan")},
        {"ENDERECO_CLIENTE", "Rua Rio Grande do Sul Sao Paulo Minas Ca"},
        {"BAIRRO_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"CEP_CLIENTE", "12345678"},
        {"CIDADE_CLIENTE", "Santa Rita de Cassia"},
        {"UF_CLIENTE", "SP"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"DIAS_PROTESTO", "6"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000003"},
        {"QTD_TITULOS", "1"},
        {"VALOR_TOTAL_TITULOS", "19.99"},
    };
}

// The three generators that the refusal and empty-remittance tests run in the same way.
const remittance::Gerador kMembers[] = {ex_gera_remessa_cobranca_santander,
                                             ex_gera_remessa_cobranca_santanderV2_0,
                                             ex_gera_remessa_cobranca_banespa};

} // namespace

TEST(SantanderRemessa, representativeWritesHeaderDetailAndTrailerAtTheBanksPositions) {
    RemessaFixture f;
    // The second title differs from the first only in its line number and its line total.
    f.load({title(), with(title(), {{"SEQUENCIAL_LINHA", "000003"}, {"TOTAL_LINHAS", "000099"}})});
    f.run(ex_gera_remessa_cobranca_santander);
    const QStringList r = f.records();
    // Header, two details and trailer.
    ASSERT_EQ(r.size(), 4);
    for (const QString &rec : r)
        EXPECT_EQ(rec.size(), 400);
    const QString &h = r[0], &d = r[1], &t = r[3];

    // The 19-digit IDENTIFICACAO_EMPRESA_COBRANCA is zero-filled on the left to the header's 20
    // digits.
    EXPECT_EQ(at(h, 1, 46), "01REMESSA01COBRANCA       01777775104270008011");
    // The name is upper-cased, its accents are dropped, the apostrophe becomes a blank, and it is
    // padded to 30. Bank code 033 and the name SANTANDER follow, then DATA_REMESSA.
    EXPECT_EQ(at(h, 47, 54), QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA ") + "033SANTANDER      140715");
    // From 101 the header holds 16 zeros, then blanks up to 391, then 000 and the record sequence
    // 000001.
    EXPECT_EQ(at(h, 101, 300), QString(16, u'0') + QString(275, u' ') + "000000001");

    // Company inscription type and number come first, then only the first 12 characters of the
    // company code. Then comes the account: 1300123 is zero-filled to nine digits, 001300123, and
    // written without its last digit as 00130012.
    EXPECT_EQ(at(d, 1, 37), "10211222333000181"
                            "177777510427"
                            "00130012");
    EXPECT_EQ(at(d, 38, 25), "0000000012000000000000077");
    // Our-number in eight digits, then a zeroed date. At 78 comes the fine: 4 followed by
    // PORCENTAGEM_MULTA in four digits with two decimals, so 2 gives 0200.
    EXPECT_EQ(at(d, 63, 45), "00000123"
                             "000000"
                             " "
                             "40200"
                             "00" +
                                 QString(13, u'0') + "    000000");
    // The title number keeps its own case and is padded to 10. After 033, position 143 holds the
    // five-digit collecting agency, zeros while the bank prints. Then come species 01, acceptance
    // N, the issue date and instructions 06 and 00.
    EXPECT_EQ(at(d, 108, 53), "101nf-77/1   1407150000000001999033000000"
                              "1N1407150600");
    EXPECT_EQ(at(d, 161, 58), "0000000000008"
                              "000000" +
                                  QString(39, u'0'));
    // Payer inscription type 01, then the 11-digit CPF zero-filled to 14.
    EXPECT_EQ(at(d, 219, 16), "0100012345678901");
    EXPECT_EQ(at(d, 235, 40), "PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN");
    // Address in 40, neighborhood cut to 12, CEP in 8, city cut to 15, state in 2.
    EXPECT_EQ(at(d, 275, 77), "RUA RIO GRANDE DO SUL SAO PAULO MINAS CA"
                              "SAO JOSE DOS12345678SANTA RITA DE CSP");
    // The guarantor field is blank while IMPRIME_SACADOR_AVALISTA is 0. The three blanks at 383
    // are the complement, which stays empty for the eight characters of account 1300123 plus digit
    // 4. Then protest days 06 and the sequence.
    EXPECT_EQ(at(d, 352, 49), QString(30, u' ') + " " + "   " + QString(6, u' ') + "06 000002");
    // The second detail ends with its own SEQUENCIAL_LINHA, 000003.
    EXPECT_EQ(at(r[2], 395, 6), "000003");

    // The trailer's count 000003 matches the first title's TOTAL_LINHAS, not the four records
    // written. Its value is 19.99 in cents, not the 3998 that both titles would add up to.
    EXPECT_EQ(at(t, 1, 20), "9000003"
                            "0000000001999");
    EXPECT_EQ(at(t, 21, 380), QString(374, u'0') + "000003");
}

TEST(SantanderRemessa, detailFollowsTheAccountTheFineAndWhoPrints) {
    // Each case changes a few columns and reads one slice of the detail. I89 is I, then the
    // account's last digit 8, then the check digit 9. Our-number ' 0000123456789 ' is read as the
    // number 123456789, and only its first eight digits fit. A 2.5 % fine is 0250 after the
    // leading 4. With IMPRIME_BOLETO 1 the agency prefix and digit fill 143.
    const struct {
        const char *condition;
        Changes changes;
        int position, length;
        const char *expected;
    } cases[] = {
        {"account and digit of 9 characters",
         {{"CONTA_CORRENTE", "12345678"}, {"DIGITO_CONTA_CORRENTE", "9"}},
         383,
         3,
         "I89"},
        {"account and digit of 5 characters",
         {{"CONTA_CORRENTE", "1234"}, {"DIGITO_CONTA_CORRENTE", "5"}},
         383,
         3,
         "   "},
        {"account of 9 digits: its last left out", {{"CONTA_CORRENTE", "123456789"}}, 30, 8, "12345678"},
        {"account of 5 digits", {{"CONTA_CORRENTE", "12345"}}, 30, 8, "00001234"},
        {"fine of 2.5 %", {{"PORCENTAGEM_MULTA", "2.5"}}, 78, 5, "40250"},
        {"no fine", {{"VALOR_MULTA", "0"}}, 78, 5, "00000"},
        {"company prints: collecting agency",
         {{"IMPRIME_BOLETO", "1"}, {"PREFIXO_AGENCIA", "1234"}, {"DIGITO_AGENCIA", "5"}},
         143,
         5,
         "12345"},
        {"our-number read as a number", {{"NOSSO_NUMERO", " 0000123456789 "}}, 63, 8, "12345678"},
        {"accepted", {{"ACEITE_COBRANCA", "S"}}, 150, 1, "A"},
        {"guarantor printed", {{"IMPRIME_SACADOR_AVALISTA", "1"}}, 352, 30, "FUNDO ACAO CREDITO            "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(ex_gera_remessa_cobranca_santander);
        const QStringList r = f.records();
        // One title gives header, detail and trailer.
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), QString::fromLatin1(c.expected));
    }
}

TEST(SantanderRemessa, eachMemberWritesItsOwnFieldsWhereItDiffers) {
    const struct {
        const char *member;
        remittance::Gerador generate;
        Changes changes;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"V2_0: company code in 20 digits",
         ex_gera_remessa_cobranca_santanderV2_0,
         {},
         1,
         18,
         20,
         "01777775104270008011"},
        {"V2_0: header as Santander's",
         ex_gera_remessa_cobranca_santanderV2_0,
         {},
         0,
         101,
         16,
         QString(16, u'0')},
        {"banespa: header",
         ex_gera_remessa_cobranca_banespa,
         {},
         0,
         101,
         300,
         "01600BPI" + QString(286, u' ') + "000001"},
        {"banespa: inscription completed with blanks",
         ex_gera_remessa_cobranca_banespa,
         {{"INSCRICAO_EMPRESA", "1122233300018"}},
         1,
         4,
         14,
         "1122233300018 "},
        {"banespa: company code", ex_gera_remessa_cobranca_banespa, {}, 1, 18, 20, "01777775104270008011"},
        {"banespa: our-number as delivered",
         ex_gera_remessa_cobranca_banespa,
         {{"NOSSO_NUMERO", "12345A"}},
         1,
         63,
         8,
         "0012345A"},
        {"banespa: no collecting agency",
         ex_gera_remessa_cobranca_banespa,
         {{"IMPRIME_BOLETO", "1"}},
         1,
         143,
         5,
         "00000"},
        {"banespa: complement in lower case",
         ex_gera_remessa_cobranca_banespa,
         {{"CONTA_CORRENTE", "12345678"}, {"DIGITO_CONTA_CORRENTE", "x"}},
         1,
         383,
         3,
         "i8X"},
        {"banespa: titles counted",
         ex_gera_remessa_cobranca_banespa,
         {{"QTD_TITULOS", "7"}},
         2,
         1,
         20,
         "9000007"
         "0000000001999"},
        {"banespa: trailer blanks",
         ex_gera_remessa_cobranca_banespa,
         {},
         2,
         21,
         380,
         QString(374, u' ') + "000003"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(c.generate);
        const QStringList r = f.records();
        // One title gives header, detail and trailer.
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// For each member, a fixture built with item 0 or item 2 makes the generator refuse. The message
// names CNAB240 for item 0 and no layout for item 2. The remittance file is still created, but
// nothing is written to it.
TEST(SantanderRemessa, refusedLayoutShowsItsErrorAndLeavesAnEmptyFile) {
    for (auto generate : kMembers) {
        for (int item : {0, 2}) {
            SCOPED_TRACE(item);
            RemessaFixture f(item);
            f.load({title()});
            f.dialogs.expectMessage(
                item == 0
                    ? QStringLiteral("Layout \"CNAB240\" não disponível para o Banco Santander Banespa.")
                    : QStringLiteral("Layout não disponível para o Banco Santander Banespa."));
            f.run(generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

// With the columns present but no rows, every member writes only a header and a trailer. The
// header keeps sequence 000001, while the trailer's count, value and sequence are all zeros.
TEST(SantanderRemessa, emptyRemittanceWritesHeaderAndATrailerOfZeros) {
    for (auto generate : kMembers) {
        RemessaFixture f;
        f.loadWithColumns(title().keys(), {});
        f.run(generate);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(at(r[0], 395, 6), "000001");
        EXPECT_EQ(at(r[1], 1, 20), "9" + QString(19, u'0'));
        EXPECT_EQ(at(r[1], 395, 6), "000000");
    }
}

// Real Santander remittances of other projects carry the layout's fixed texts where ours does (their
// header ends in "058" at 392-394, the layout's version, where ours writes "000"). The OCA file's
// details are left out: their control number is 26 characters long and shifts the rest by one.
TEST(SantanderRemessa, fixedTextsSitWhereRealSantanderFilesHaveThem) {
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_santander);
    const QStringList ours = f.records();
    ASSERT_EQ(ours.size(), 3);
    // Slices of text that do not depend on the title, each given by record (0 header, 1 detail, 2
    // trailer), position and length.
    const struct {
        int record, position, length;
    } fixed[] = {{0, 1, 26},  {0, 77, 18}, {0, 101, 291}, {1, 1, 1}, {1, 71, 7},
                 {1, 83, 25}, {1, 140, 3}, {1, 193, 13},  {2, 1, 1}, {2, 21, 374}};
    // Counts the real files found; when there are none, the test is skipped rather than passed.
    int compared = 0;
    const struct {
        const char *name;
        bool details;
    } files[] = {{"brcobranca/remessa/remessa-santander-cnab400.rem", true},
                 {"OCA-l10n-brazil/teste_remessa_santander400.REM", false}};
    for (const auto &[name, details] : files) {
        const QStringList theirs = peerRecords(QString::fromLatin1(name));
        // When peerRecords gives no records for a file, that file is passed over.
        if (theirs.isEmpty()) continue;
        ASSERT_GE(theirs.size(), 3) << name;
        for (const auto &x : fixed) {
            // Detail slices are compared only for files whose details share our positions.
            if (x.record == 1 && !details) continue;
            // Their trailer is their last record, however many details they hold; ours is record 2
            // of three.
            const QString &real = x.record == 2 ? theirs.last() : theirs[x.record];
            EXPECT_EQ(at(ours[x.record], x.position, x.length), at(real, x.position, x.length))
                << name << " record " << x.record << " position " << x.position;
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no real Santander remittance files";
}
