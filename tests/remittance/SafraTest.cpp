// Banco Safra's CNAB 400 remittance in its four versions: the records at the bank's positions, what
// each version fills differently, the type 6 rebate record and the numbering around it.

#include "RemessaFixture.h"

#include "remittance/Generators.h"

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Confecções Ipê Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "1122233300018"}, // one digit short: completed with a blank
        {"IDENTIFICACAO_EMPRESA_COBRANCA", "1234500987654"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "7"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "000012345"},
        {"MOEDA", "0"},
        {"DIAS_PROTESTO", "5"},
        {"TIPO_COBRANCA", "0"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "150726"},
        {"VALOR_MORA_DIARIA_S_FORMATO", "0.5"},
        {"VALOR_MULTA_DIARIA", "1"},
        {"PORCENTAGEM_MULTA", "2.5"},
        {"DATA_MULTA", "210826"},
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000500"},
        {"TIPO_INSCRICAO_CLIENTE", "01"},
        {"CPF_CNPJ_CLIENTE", "12345678909"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("João Conceição")},
        {"ENDERECO_CLIENTE", "Rua A, 1"},
        {"BAIRRO_CLIENTE", "Jardim Botanico"},
        {"CEP_CLIENTE", "80020000"},
        {"CIDADE_CLIENTE", "Curitiba"},
        {"UF_CLIENTE", "PR"},
        {"CODIGO_BANCO", "422"},
        {"QTD_TITULOS", "3"},
        {"VALOR_TOTAL_TITULOS", "4500.1"},
        {"SEQUENCIAL_LINHA", "000002"},
        {"TOTAL_LINHAS", "000005"},
    };
}

QString blanks(int n) {
    return QString(n, u' ');
}
QStringList generate(remittance::Gerador generator, const std::vector<Columns> &rows) {
    RemessaFixture f;
    f.load(rows);
    f.run(generator);
    f.expectMessagesAsScripted();
    return f.records();
}

} // namespace

TEST(SafraRemessa, representativeWritesHeaderDetailAndTrailerAtTheBanksPositions) {
    const QStringList r = generate(ex_gera_remessa_cobranca_safra, {title()});
    ASSERT_EQ(r.size(), 3);
    for (const QString &rec : r)
        EXPECT_EQ(rec.size(), 400);
    const QString &h = r[0], &d = r[1], &t = r[2];
    EXPECT_EQ(at(h, 1, 100), "01REMESSA01COBRANCA" + blanks(7) + "01234500987654" + blanks(6) +
                                 QStringLiteral("CONFECCOES IPE LTDA").leftJustified(30) + "422BANCO SAFRA" +
                                 blanks(4) + "150726");
    EXPECT_EQ(at(h, 101, 300), blanks(291) + "007000001");

    EXPECT_EQ(at(d, 1, 37), "102" + QStringLiteral("1122233300018 ") + "01234500987654" + blanks(6));
    EXPECT_EQ(at(d, 38, 34), "0000000012000000000000077000012345");
    EXPECT_EQ(at(d, 72, 49), blanks(30) + "000 0510" + "1" + "NF-77/1   ");
    EXPECT_EQ(at(d, 121, 40), "200826"
                              "0000000150000"
                              "42200000"
                              "01N"
                              "150726"
                              "0110");
    EXPECT_EQ(at(d, 161, 13), "0000000000150"); // 0.50 of interest and 1.00 of fine a day
    EXPECT_EQ(at(d, 174, 45), "100826"
                              "0000000001000"
                              "0000000000000"
                              "0000000000500");
    EXPECT_EQ(at(d, 219, 16), "0100012345678909");
    EXPECT_EQ(at(d, 235, 40), QStringLiteral("JOAO CONCEICAO").leftJustified(40));
    EXPECT_EQ(at(d, 315, 37),
              "JARDIM BOT" + blanks(2) + "80020000" + QStringLiteral("CURITIBA").leftJustified(15) + "PR");
    EXPECT_EQ(at(d, 352, 49), blanks(40) + "007000002");

    EXPECT_EQ(t, "9" + blanks(367) + "00000003" + "000000000450010" + "007" + "000005");
}

TEST(SafraRemessa, versionsFillInstructionsInterestDiscountAndRebateEachTheirWay) {
    const struct {
        const char *condition;
        remittance::Gerador generate;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int position, length;
        const char *expected;
    } cases[] = {
        {"no protest: no second instruction",
         ex_gera_remessa_cobranca_safra,
         {{"DIAS_PROTESTO", "0"}},
         106,
         2,
         "00"},
        {"collection type 1 is registered as 2",
         ex_gera_remessa_cobranca_safra,
         {{"TIPO_COBRANCA", "1"}},
         108,
         1,
         "2"},
        {"collection type 2 is neither",
         ex_gera_remessa_cobranca_safra,
         {{"TIPO_COBRANCA", "2"}},
         108,
         1,
         "0"},
        {"v1 without interest asks for none",
         ex_gera_remessa_cobranca_safrav1,
         {{"VALOR_MORA_DIARIA_S_FORMATO", "0"}},
         157,
         4,
         "0810"},
        {"v1 sends discount and rebate together",
         ex_gera_remessa_cobranca_safrav1,
         {},
         180,
         39,
         "0000000001500"
         "0000000000000"
         "0000000000000"},
        {"v1 dates a discount without date at the due date",
         ex_gera_remessa_cobranca_safrav1,
         {{"DATA_DESCONTO", "000000"}, {"VALOR_DESCONTO", "0"}},
         174,
         6,
         "200826"},
        {"v1 names the bank and the first 3 characters of the remittance",
         ex_gera_remessa_cobranca_safrav1,
         {{"NUMERO_REMESSA", "1234"}},
         382,
         13,
         "       422123"},
        {"v2 dates a discount without date only when there is a discount",
         ex_gera_remessa_cobranca_safrav2,
         {{"DATA_DESCONTO", "000000"}, {"VALOR_DESCONTO", "0"}},
         174,
         6,
         "000000"},
        {"v2 sends a rebate of another instruction in the detail",
         ex_gera_remessa_cobranca_safrav2,
         {{"CODIGO_INSTRUCAO_COBRANCA", "4"}},
         206,
         13,
         "0000000000500"},
        {"v3 simple collection with interest, fine and protest",
         ex_gera_remessa_cobranca_safrav3,
         {},
         157,
         4,
         "1610"},
        {"v3 the same without interest",
         ex_gera_remessa_cobranca_safrav3,
         {{"VALOR_MORA_DIARIA_S_FORMATO", "0"}},
         157,
         4,
         "0810"},
        {"v3 interest and fine without protest",
         ex_gera_remessa_cobranca_safrav3,
         {{"DIAS_PROTESTO", "0"}},
         157,
         4,
         "0116"},
        {"v3 other collection: interest and fine",
         ex_gera_remessa_cobranca_safrav3,
         {{"TIPO_COBRANCA", "1"}},
         157,
         4,
         "0116"},
        {"v3 no instruction but a registration carries any",
         ex_gera_remessa_cobranca_safrav3,
         {{"CODIGO_INSTRUCAO_COBRANCA", "2"}},
         157,
         4,
         "0000"},
        {"v3 interest alone", ex_gera_remessa_cobranca_safrav3, {}, 161, 13, "0000000000050"},
        // The sum 2.345 + 0.1 is held as 2.4450000000000003: rounded as it is held, not as written.
        {"v1 interest and fine, their sum rounded",
         ex_gera_remessa_cobranca_safrav1,
         {{"VALOR_MORA_DIARIA_S_FORMATO", "2.345"}, {"VALOR_MULTA_DIARIA", "0.1"}},
         161,
         13,
         "0000000000245"},
        {"v2 interest and fine, their sum rounded",
         ex_gera_remessa_cobranca_safrav2,
         {{"VALOR_MORA_DIARIA_S_FORMATO", "2.345"}, {"VALOR_MULTA_DIARIA", "0.1"}},
         161,
         13,
         "0000000000245"},
        {"v3 a registration without rebate sends its fine's date and rate",
         ex_gera_remessa_cobranca_safrav3,
         {{"VALOR_ABATIMENTO", "0"}},
         206,
         13,
         "2108260250000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const QStringList r = generate(c.generate, {with(title(), c.changes)});
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), QString::fromUtf8(c.expected));
    }
}

TEST(SafraRemessa, newestVersionsSendARebateAtEntryInATypeSixRecordAndNumberEveryRecord) {
    for (auto generator : {ex_gera_remessa_cobranca_safrav2, ex_gera_remessa_cobranca_safrav3}) {
        // A registration with a rebate, another instruction with one, a registration without.
        const QStringList r = generate(
            generator, {with(title(), {{"VALOR_ABATIMENTO", "15000"}}),
                        with(title(), {{"CODIGO_INSTRUCAO_COBRANCA", "4"}, {"SEQUENCIAL_LINHA", "000003"}}),
                        with(title(), {{"VALOR_ABATIMENTO", "0"}, {"SEQUENCIAL_LINHA", "000004"}})});
        ASSERT_EQ(r.size(), 6);
        QString types;
        for (int i = 0; i < r.size(); ++i) {
            types += r[i].left(1);
            EXPECT_EQ(r[i].size(), 400);
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1)) << "an unbroken sequence, trailer included";
        }
        EXPECT_EQ(types, "016119");
        EXPECT_EQ(at(r[1], 206, 13).left(6), generator == ex_gera_remessa_cobranca_safrav2
                                                 ? QStringLiteral("000000")
                                                 : QStringLiteral("210826"));
        EXPECT_EQ(r[2],
                  "60" + QString(47, u'0') + blanks(37) + "000000000015000" + blanks(290) + "007000003");
    }
    // Without a type 6 record the running number ends where the host's count does.
    const QStringList plain =
        generate(ex_gera_remessa_cobranca_safrav2, {with(title(), {{"VALOR_ABATIMENTO", "0"}})});
    EXPECT_EQ(at(plain.last(), 395, 6), "000003");
}

TEST(SafraRemessa, emptyRemittanceWritesHeaderAndTrailerOnly) {
    for (auto generator : {ex_gera_remessa_cobranca_safra, ex_gera_remessa_cobranca_safrav1,
                           ex_gera_remessa_cobranca_safrav2, ex_gera_remessa_cobranca_safrav3}) {
        RemessaFixture f;
        f.loadWithColumns(title().keys(), {});
        f.run(generator);
        const QStringList r = f.records();
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].size(), 400);
        EXPECT_EQ(r[1], "9" + blanks(367) + QString(23, u'0') + "000" + "000000");
    }
}
