// Banco do Brasil CBR641 remittance and its members: the record sequence with the fine records, the
// fields at the bank's positions, what each member writes differently, the agreement-length test,
// the protest-days refusal that stops the file, and the layout refusals.

#include "RemessaFixture.h"

#include "platform/Errors.h"
#include "remittance/Generators.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// Columns for one title row, as the generators read them. Each test changes only the fields it
// needs through with(). Several values arrive in lower case or with accents ("x", "n", "sp",
// "nf-77/1", the company name), so the expected records below show them upper-cased and stripped
// of accents. The apostrophe in the company name comes out as a blank.
Columns title() {
    return {
        {"NOME_EMPRESA", QString::fromUtf8("Indústria Irmãos D'Ávila Ltda")},
        {"TIPO_INSCRICAO_EMPRESA", "02"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"PREFIXO_AGENCIA", "3325"},
        {"DIGITO_AGENCIA", "x"},
        {"CONTA_CORRENTE", "28935"},
        {"DIGITO_CONTA_CORRENTE", "3"},
        {"CODIGO_EMPRESA_BANCO", "1622420"},
        {"DATA_REMESSA", "150726"},
        {"NUMERO_REMESSA", "42"},
        {"SEU_NUMERO", "0000000012000000000000077"},
        {"NOSSO_NUMERO", "16224200000000077"},
        {"VARIACAO_CARTEIRA", "19"},
        {"TIPO_COBRANCA", "0"},
        {"CARTEIRA_IMPRESSAO", "17"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "nf-77/1"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ACEITE_COBRANCA", "n"},
        {"DATA_EMISSAO", "150726"},
        {"DIAS_PROTESTO", "0"},
        {"INSTRUCAO_1", "0"},
        {"VALOR_MORA_DIARIA", "0000000000050"},
        {"DATA_DESCONTO", "100826"},
        {"VALOR_DESCONTO", "0000000001000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"POSSUE_APENAS_INST_ABATIMENTO", "0"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "11222333000181"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"BAIRRO_CLIENTE", QString::fromUtf8("Jardim Satélite")},
        {"CEP_CLIENTE", "12245000"},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"OBSERVACAO", "Parcela 1 de 3"},
        {"PORCENTAGEM_MULTA", "2.5"},
        {"DATA_MULTA", "210826"},
        {"PORCENTAGEM_MULTA_CHAR", "0250"},
        {"DIAS_RECEB_APOS_VENCIMENTO", "30"},
    };
}

// One generator that writes this layout, with what it should produce. recordTypes gives the first
// character expected on each record, so strlen(recordTypes) is the exact record count.
// recordTypes[2] tells whether the member writes a fine record after a registration. The two
// messages are the ones shown when the form picks CNAB240 or any other unsupported layout.
struct MemberCase {
    const char *name;
    remittance::Gerador generate;
    const char *recordTypes; // two registrations and a due-date change
    const char *cnab240Message, *otherMessage;
};

// "0757579" reads header, detail, fine, detail, fine, detail, trailer. The due-date change gets no
// fine record. The fidcs member's "01119" has details of type 1 and no fine records at all, so it
// produces five records where the other two produce seven.
const MemberCase kMembers[] = {
    {"brasil_cbr641_7pos", ex_gera_remessa_cobranca_brasil_cbr641_7pos, "0757579",
     "Layout \"CNAB240\" não disponível para o Banco do Brasil.",
     "Layout não disponível para o Banco do Brasil."},
    {"brasil", ex_gera_remessa_cobranca_brasil, "0757579",
     "Layout \"CNAB240\" não disponível para o Banco do Brasil.",
     "Layout não disponível para o Banco do Brasil."},
    {"fidcs_exodus", ex_gera_remessa_cobranca_fidcs_exodus, "01119",
     "Layout \"CNAB240\" não disponível para o Banco do Brasil utilizando a Factoring FIDCS EXODUS.",
     "Layout não disponível para o Banco do Brasil com a utilização da Factoring FIDCS EXODUS."},
};

} // namespace

TEST(BrasilRemessa, everyRecordIsNumberedInSequenceWithAFineRecordAfterEachRegistration) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        RemessaFixture f;
        // The third title's instruction code 6 is the due-date change of the recordTypes comment.
        // The first two titles keep instruction 1 and count as registrations.
        f.load({title(), title(), with(title(), {{"CODIGO_INSTRUCAO_COBRANCA", "6"}})});
        f.run(m.generate);
        f.expectMessagesAsScripted();
        const QStringList r = f.records();
        // Asserted rather than expected: an extra or missing fine record would make the per-index
        // checks below compare unrelated records.
        ASSERT_EQ(r.size(), int(strlen(m.recordTypes)));
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].size(), 400) << "record " << i + 1;
            EXPECT_EQ(r[i].left(1), QString(QChar(m.recordTypes[i]))) << "record " << i + 1;
            // Positions are 1-based as the bank counts them, so 395 with length 6 is the end of a
            // 400-character record. Every record, the trailer included, carries its own 1-based
            // running number there, e.g. the fourth record ends in "000004".
            EXPECT_EQ(at(r[i], 395, 6), six(i + 1)) << "record " << i + 1;
        }
        EXPECT_EQ(at(r[0], 77, 18), "001BANCO DO BRASIL");
        // The trailer is "9", 393 blanks and the total record count. For the seven-record members
        // that gives "000007".
        EXPECT_EQ(r.last(), "9" + QString(393, u' ') + six(r.size()));
    }
}

// A single registration with a fine from the representative member yields four records: header,
// detail, fine and trailer.
TEST(BrasilRemessa, representativeWritesHeaderDetailAndFineRecordAtTheBanksPositions) {
    RemessaFixture f;
    f.load({title()});
    f.run(ex_gera_remessa_cobranca_brasil_cbr641_7pos);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    const QString &h = r[0], &d = r[1], &fine = r[2];

    // The agency digit "x" is written as "X". Account 28935 is zero-filled to eight digits
    // ("00028935") and followed by its digit 3.
    EXPECT_EQ(at(h, 1, 46), "01REMESSA01COBRANCA       3325X000289353000000");
    EXPECT_EQ(at(h, 47, 30), QStringLiteral("INDUSTRIA IRMAOS D AVILA LTDA").leftJustified(30));
    // Remittance date 150726, then remittance number 42 zero-filled to seven digits.
    EXPECT_EQ(at(h, 95, 13), "1507260000042");
    // The seven-digit agreement is right-aligned behind 22 blanks.
    EXPECT_EQ(at(h, 108, 29), QString(22, u' ') + "1622420");
    EXPECT_EQ(at(h, 137, 258), QString(258, u' '));

    // Type 7, the company's inscription type and number, then agency and account written as in the
    // header, then the agreement.
    EXPECT_EQ(at(d, 1, 38), "70211222333000181"
                            "3325X000289353"
                            "1622420");
    EXPECT_EQ(at(d, 39, 25), "0000000012000000000000077");
    EXPECT_EQ(at(d, 64, 17), "16224200000000077");
    // Portfolio variation 19 appears as "019", and portfolio 17 is followed by instruction code 1
    // as "01".
    EXPECT_EQ(at(d, 81, 30), "0000" + QString(7, u' ') + "0190000000" + QString(5, u' ') + "1701");
    // The title number is upper-cased and blank-padded to ten characters.
    EXPECT_EQ(at(d, 111, 10), "NF-77/1   ");
    // The acceptance "n" arrives as "N", and the due date, value and issue date keep their given
    // digits.
    EXPECT_EQ(at(d, 121, 40), "2008260000000150000"
                              "0010000 01N"
                              "150726"
                              "0700");
    // Daily interest, discount date and discount, a zero-filled 13-character field, then the
    // rebate 250 in 13 digits.
    EXPECT_EQ(at(d, 161, 58), "0000000000050"
                              "100826"
                              "0000000001000" +
                                  QString(13, u'0') + "0000000000250");
    EXPECT_EQ(at(d, 219, 16), "0211222333000181");
    // The payer's name is cut to 37 characters and followed by three blanks.
    EXPECT_EQ(at(d, 235, 40), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(37) + "   ");
    EXPECT_EQ(at(d, 275, 40), QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40));
    // The district is cut to 12 characters ("JARDIM SATEL"), then the CEP, the city cut to 15
    // ("SAO JOSE DOS CA") and the state upper-cased, 37 characters in all.
    EXPECT_EQ(at(d, 315, 37), "JARDIM SATEL12245000SAO JOSE DOS CASP");
    EXPECT_EQ(at(d, 352, 43), QStringLiteral("PARCELA 1 DE 3").leftJustified(43));

    // Fine record: "5", "99", a "2" where the no-fine record writes "9", the fine date 210826,
    // then "000000000250" ending in PORCENTAGEM_MULTA_CHAR "0250", and DIAS_RECEB_APOS_VENCIMENTO
    // 30 as "030".
    EXPECT_EQ(at(fine, 1, 25), "5992210826000000000250030");
    EXPECT_EQ(at(fine, 26, 369), QString(369, u' '));
}

TEST(BrasilRemessa, detailFollowsTheTitleAndTheMember) {
    // In the brasil and fidcs members the 37-character street is followed by 15 blanks instead of
    // the district the representative writes at 315.
    const QString street = QStringLiteral("RUA SAO BENTO, 1500").leftJustified(37) + QString(15, u' ');
    // Each case changes a few columns and checks one slice of the detail record. TIPO_COBRANCA 2,
    // 3 and 4 select "04DSC", "08VDR" and "02VIN" before the portfolio, and " 11 " is trimmed to
    // "11". Linked collection in portfolio 11 writes only blanks and "11". Fifteen protest days
    // with instruction 5 go to 157 and leave 392 blank. Twelve days with instruction 6 give "06"
    // at 157 and "12" at 392. With instruction 7 they give "00" at 157. A non-registration (code
    // 9) gives "00" and blanks whatever the days.
    const struct {
        const char *condition;
        remittance::Gerador generate;
        Changes changes;
        // 1-based start and length of the slice checked in the detail record.
        int position, length;
        QString expected;
    } cases[] = {
        {"discounted collection, portfolio 17",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"TIPO_COBRANCA", "2"}},
         102,
         7,
         "04DSC17"},
        {"vendor collection, portfolio 11",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"TIPO_COBRANCA", "3"}, {"CARTEIRA_IMPRESSAO", " 11 "}},
         102,
         7,
         "08VDR11"},
        {"linked collection, portfolio 17",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"TIPO_COBRANCA", "4"}},
         102,
         7,
         "02VIN17"},
        {"linked collection, portfolio 11",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"TIPO_COBRANCA", "4"}, {"CARTEIRA_IMPRESSAO", "11"}},
         102,
         7,
         "     11"},
        {"simple collection, portfolio not read",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"CARTEIRA_IMPRESSAO", "x"}},
         102,
         7,
         "     0x"},
        {"accepted", ex_gera_remessa_cobranca_brasil_cbr641_7pos, {{"ACEITE_COBRANCA", "s"}}, 150, 1, "A"},
        {"no agency or account digit",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIGITO_AGENCIA", ""}, {"DIGITO_CONTA_CORRENTE", QVariant()}},
         18,
         14,
         "3325 00028935 "},
        {"15 protest days, coded in the instruction",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIAS_PROTESTO", "15"}, {"INSTRUCAO_1", "5"}},
         157,
         2,
         "15"},
        {"15 protest days, none at 392",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIAS_PROTESTO", "15"}, {"INSTRUCAO_1", "5"}},
         392,
         2,
         "  "},
        {"12 days with instruction 06",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIAS_PROTESTO", "12"}, {"INSTRUCAO_1", "6"}},
         157,
         2,
         "06"},
        {"12 days at 392 with instruction 06",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIAS_PROTESTO", "12"}, {"INSTRUCAO_1", "6"}},
         392,
         2,
         "12"},
        {"12 days without instruction 06",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"DIAS_PROTESTO", "12"}, {"INSTRUCAO_1", "7"}},
         157,
         2,
         "00"},
        {"not a registration",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"CODIGO_INSTRUCAO_COBRANCA", "9"}, {"DIAS_PROTESTO", "31"}, {"INSTRUCAO_1", "6"}},
         157,
         2,
         "00"},
        {"not a registration: no protest days",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"CODIGO_INSTRUCAO_COBRANCA", "9"}, {"DIAS_PROTESTO", "31"}, {"INSTRUCAO_1", "6"}},
         392,
         2,
         "  "},
        {"brasil: portfolio 31",
         ex_gera_remessa_cobranca_brasil,
         {{"CARTEIRA_IMPRESSAO", "31"}},
         89,
         3,
         "SD "},
        {"brasil: portfolio 51",
         ex_gera_remessa_cobranca_brasil,
         {{"CARTEIRA_IMPRESSAO", "51"}},
         89,
         3,
         "AIU"},
        {"brasil: other portfolios", ex_gera_remessa_cobranca_brasil, {}, 89, 3, "AI "},
        {"brasil: 143-147", ex_gera_remessa_cobranca_brasil, {}, 143, 5, "00000"},
        {"brasil: street without district", ex_gera_remessa_cobranca_brasil, {}, 275, 52, street},
        {"fidcs: street without district", ex_gera_remessa_cobranca_fidcs_exodus, {}, 275, 52, street},
        {"fidcs: discounted collection sends discount and rebate together",
         ex_gera_remessa_cobranca_fidcs_exodus,
         {{"TIPO_COBRANCA", "2"}},
         180,
         39,
         "0000000001250" + QString(26, u'0')},
        {"fidcs: rebate instruction alone",
         ex_gera_remessa_cobranca_fidcs_exodus,
         {{"TIPO_COBRANCA", "2"}, {"POSSUE_APENAS_INST_ABATIMENTO", "1"}},
         180,
         39,
         "0000000001000" + QString(13, u'0') + "0000000000250"},
        {"representative: discounted collection as delivered",
         ex_gera_remessa_cobranca_brasil_cbr641_7pos,
         {{"TIPO_COBRANCA", "2"}},
         180,
         39,
         "0000000001000" + QString(13, u'0') + "0000000000250"},
        {"fidcs: no protest days written", ex_gera_remessa_cobranca_fidcs_exodus, {}, 392, 2, "00"},
        {"fidcs: protest days with instruction 06",
         ex_gera_remessa_cobranca_fidcs_exodus,
         {{"DIAS_PROTESTO", "40"}, {"INSTRUCAO_1", "06"}},
         392,
         2,
         "40"},
    };
    // Every case builds its own fixture, so one case's changes never reach the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        RemessaFixture f;
        f.load({with(title(), c.changes)});
        f.run(c.generate);
        const QStringList r = f.records();
        // At least three records, since only the detail r[1] is checked. The fidcs member writes
        // just header, detail and trailer for one title.
        ASSERT_GE(r.size(), 3);
        EXPECT_EQ(at(r[1], c.position, c.length), c.expected);
    }
}

TEST(BrasilRemessa, fineRecordWithoutAFineCarriesZeros) {
    RemessaFixture f;
    // A zero fine with five days allowed after the due date.
    f.load({with(title(), {{"PORCENTAGEM_MULTA", "0"}, {"DIAS_RECEB_APOS_VENCIMENTO", "5"}})});
    f.run(ex_gera_remessa_cobranca_brasil);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 4);
    // Compared with the fined record of the representative test, the fourth character becomes "9"
    // and the date and fine fields are 18 zeros. The days are still written, as "005", and the
    // running number is 3.
    EXPECT_EQ(r[2], "5999" + QString(18, u'0') + "005" + QString(369, u' ') + "000003");
}

TEST(BrasilRemessa, agreementOfAnotherLengthIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char *agreement;
        const char *message;
    } cases[] = {
        {"162242", "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil."},
        {"", "Layout \"CNAB400\" para convênios de 0 dígitos não disponível para o Banco do Brasil.\r"
             "Convênio informado: "},
        {"16224201", "Layout \"CNAB400\" para convênios de 8 dígitos não disponível para o Banco do Brasil.\r"
                     "Convênio informado: 16224201"},
    };
    // Every member refuses agreements of 6, 0 and 8 digits. The 6-digit message names only the
    // length, while the others also quote the agreement after a "\r". In each case the file is
    // created but stays empty, and exactly one error dialog is shown.
    for (const MemberCase &m : kMembers) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(m.name) + " agreement " + c.agreement);
            RemessaFixture f;
            f.load({with(title(), {{"CODIGO_EMPRESA_BANCO", c.agreement}})});
            // The message is scripted before the run, so expectMessagesAsScripted fails if the
            // generator shows a different text or none.
            f.dialogs.expectMessage(QString::fromUtf8(c.message));
            f.run(m.generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
            ASSERT_EQ(f.dialogs.shown.size(), 1u);
            EXPECT_EQ(f.dialogs.shown[0].caption, QString::fromUtf8(".:: Erro ::."));
        }
    }
}

TEST(BrasilRemessa, protestDaysTheBankRefusesStopTheFileAfterWhatWasWritten) {
    for (const MemberCase &m : kMembers) {
        SCOPED_TRACE(m.name);
        RemessaFixture f;
        // The first title is accepted and written. The second, with 30 protest days and
        // instruction 6, is the one the dialog refuses.
        f.load({title(), with(title(), {{"DIAS_PROTESTO", "30"}, {"INSTRUCAO_1", "6"}})});
        f.dialogs.expectMessage(
            QString::fromUtf8("Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\r"
                              "Título: NF-77/1   \r"
                              "Dias Protesto informado: 30\r"
                              "Dias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45"));
        // The refusal ends the run by throwing SilentAbort after the dialog, and the bytes written
        // up to then stay in the file.
        EXPECT_THROW(f.run(m.generate), platform::SilentAbort);
        f.expectMessagesAsScripted();
        const QString text = QString::fromLatin1(f.bytes());
        // Records are separated by CRLF, so the last piece is whatever was written of the refused
        // detail.
        const QStringList complete = text.split(QStringLiteral("\r\n"));
        const bool fineRecord = m.recordTypes[2] == '5';
        // With fine records: header, first detail, its fine record and the cut detail, giving 4
        // pieces. The fidcs member has no fine record, giving 3.
        ASSERT_EQ(complete.size(), fineRecord ? 4 : 3)
            << "header, first title, and the refused detail cut short";
        // The refused detail stops at 391 characters, before the protest-days field at 392, yet
        // the 30 days are already at 157.
        EXPECT_EQ(complete.last().size(), 391);
        EXPECT_EQ(at(complete.last(), 157, 2), "30");
    }
}

TEST(BrasilRemessa, refusedLayoutShowsItsErrorAndLeavesAnEmptyFile) {
    for (const MemberCase &m : kMembers) {
        // The fixture's layout item 0 draws the CNAB240 message, while items 2 and 3 draw the
        // generic refusal.
        for (int item : {0, 2, 3}) {
            SCOPED_TRACE(std::string(m.name) + " item " + std::to_string(item));
            RemessaFixture f(item);
            f.load({title()});
            f.dialogs.expectMessage(QString::fromUtf8(item == 0 ? m.cnab240Message : m.otherMessage));
            f.run(m.generate);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
        }
    }
}

// Real Banco do Brasil remittances of other projects carry the layout's fixed texts where ours does
// (their header names the bank "001BANCODOBRASIL", without blanks; ours "001BANCO DO BRASIL").
TEST(BrasilRemessa, fixedTextsSitWhereRealBancoDoBrasilFilesHaveThem) {
    RemessaFixture f;
    // A discounted collection, so the detail's fixed texts are compared with a title of that kind.
    f.load({with(title(), {{"TIPO_COBRANCA", "2"}})});
    f.run(ex_gera_remessa_cobranca_brasil_cbr641_7pos);
    const QStringList ours = f.records();
    ASSERT_EQ(ours.size(), 4);
    // Record 3 stands for the peer file's last record, its trailer, whatever that file's length.
    // The trailer is compared over 394 characters, leaving out the running number.
    const struct {
        int record, position, length;
    } fixed[] = {{0, 1, 26},  {0, 41, 6},   {0, 77, 3},  {0, 108, 22}, {1, 1, 1},   {1, 81, 4},
                 {1, 95, 12}, {1, 140, 11}, {1, 159, 2}, {1, 193, 13}, {1, 394, 1}, {3, 1, 394}};
    // Counts the peer files actually found. Missing ones are passed over, and the test is skipped
    // only when none exists.
    int compared = 0;
    for (const char *name :
         {"brcobranca/remessa/remessa-banco-brasil-cnab400.rem", "OCA-l10n-brazil/teste_remessa_bb400.REM"}) {
        const QStringList theirs = peerRecords(QString::fromLatin1(name));
        if (theirs.isEmpty()) continue;
        ASSERT_GE(theirs.size(), 3) << name;
        for (const auto &x : fixed) {
            const QString &real = x.record == 3 ? theirs.last() : theirs[x.record];
            EXPECT_EQ(at(ours[x.record], x.position, x.length), at(real, x.position, x.length))
                << name << " record " << x.record << " position " << x.position;
        }
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no real Banco do Brasil remittance files";
}
