// Sicredi CNAB 400 remittance, both versions: the records each title gets and their numbering, the
// coded letters and fields of the detail, and the boleto message composed from the ERP's template.

#include "RemessaFixture.h"

#include "platform/Errors.h"
#include "platform/Query.h"
#include "remittance/Generators.h"
#include "remittance/MensagemBoleto.h"
#include "support/ModuleSession.h"

#include <QFile>

using namespace remittance_test;
using namespace remittance::layouts;

namespace {

// One registered title that the company prints. The company code 12345, our-number 262000017,
// title number A12345 and customer code 77 recur in the expected records below. The lower-case sp
// shows the state written in capitals.
Columns title() {
    return {
        {"CODIGO_CEDENTE_FORMATADO", "12345"},
        {"CODIGO_CEDENTE", "12345"},
        {"INSCRICAO_EMPRESA", "11222333000181"},
        {"INSCRICAO_EMPRESA_SACADOR", "55444333000122"},
        {"DATA_REMESSA", "20260715"},
        {"NUMERO_REMESSA", "42"},
        {"CHAVE", "00000000077"},
        {"COBRANCA_REGISTRADA", "1"},
        {"IMPRIME_BOLETO", "1"},
        {"NOSSO_NUMERO", "262000017"},
        {"DATA_INSTRUCAO", "20260715"},
        {"PORCENTAGEM_MULTA", "2"},
        {"CODIGO_INSTRUCAO_COBRANCA", "1"},
        {"NUMERO_TITULO", "A12345"},
        {"DATA_VENCIMENTO", "200826"},
        {"VALOR", "0000000150000"},
        {"ESPECIE_BOLETO", "DM"},
        {"ACEITE_COBRANCA", "N"},
        {"DATA_EMISSAO", "150726"},
        {"PROTESTAR", "1"},
        {"DIAS_PROTESTO", "5"},
        {"VALOR_MORA_DIARIA", "0000000000045"},
        {"DATA_DESCONTO", "000000"},
        {"VALOR_DESCONTO", "0000000000000"},
        {"VALOR_ABATIMENTO", "0000000000250"},
        {"TIPO_INSCRICAO_CLIENTE", "02"},
        {"CPF_CNPJ_CLIENTE", "99888777000166"},
        {"RAZAO_SOCIAL_CLIENTE", QString::fromUtf8("Padaria Pão de Açúcar")},
        {"ENDERECO_CLIENTE", QString::fromUtf8("Rua São Bento, 1500")},
        {"CEP_CLIENTE", "12245000"},
        {"CIDADE_CLIENTE", QString::fromUtf8("São José dos Campos")},
        {"UF_CLIENTE", "sp"},
        {"CODIGO_CLIENTE", "77"},
        {"IMPRIME_SACADOR_AVALISTA", "0"},
        {"SACADOR_AVALISTA", QString::fromUtf8("Fundo Ação Crédito")},
        {"LOGRADOURO_SACADOR", "Av. Paulista, 1000"},
        {"CIDADE_SACADOR", QString::fromUtf8("São Paulo")},
        {"CEP_SACADOR", "01310100"},
        {"ESTADO_SACADOR", "SP"},
    };
}

// Runs a generator on the given rows in a fresh fixture and requires the dialogs to match what was
// scripted (nothing, here). Then it returns the records.
QStringList generate(remittance::Gerador generator, const std::vector<Columns> &rows) {
    RemessaFixture f;
    f.load(rows);
    f.run(generator);
    f.expectMessagesAsScripted();
    return f.records();
}

// Columns that add a guarantor and a discount, which give a title its type 6 and type 7 records.
const std::initializer_list<std::pair<const char *, QVariant>> kWithGuarantorAndDiscount = {
    {"IMPRIME_SACADOR_AVALISTA", "1"}, {"VALOR_DESCONTO", "0000000001000"}, {"DATA_DESCONTO", "100826"}};

} // namespace

TEST(SicrediRemessa, eachTitleGetsItsRecordsNumberedInSequenceAndTheTrailerCountsThemAll) {
    // Record types for one title: 0 header, 1 detail, 2 message, 6 guarantor, 7 discount, 9
    // trailer. The first version writes a message only when the bank prints, or for unregistered
    // collection with the bank printing; the later version always writes one.
    const struct {
        const char *condition;
        remittance::Gerador generator;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        const char *types; // one title
    } cases[] = {
        {"company prints, nothing more", ex_gera_remessa_cobranca_sicredi, {}, "019"},
        {"guarantor and discount", ex_gera_remessa_cobranca_sicredi, kWithGuarantorAndDiscount, "01679"},
        {"bank prints: a message", ex_gera_remessa_cobranca_sicredi, {{"IMPRIME_BOLETO", "0"}}, "0129"},
        {"later version: always a message", ex_gera_remessa_cobranca_sicrediv1, {}, "0129"},
        {"later version, guarantor and discount", ex_gera_remessa_cobranca_sicrediv1,
         kWithGuarantorAndDiscount, "012679"},
        {"unregistered, bank prints",
         ex_gera_remessa_cobranca_sicredi,
         {{"COBRANCA_REGISTRADA", "0"}, {"IMPRIME_BOLETO", "0"}},
         "0129"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const Columns row = with(title(), c.changes);
        const QStringList r = generate(c.generator, {row, row});
        const QString one = QString::fromLatin1(c.types);
        // Expected types for two identical titles: the one-title string without its trailer, then
        // its title records again, then the trailer. For 01679 this is 0167 + 167 + 9, giving
        // 01671679.
        const QString types = one.chopped(1) + one.mid(1, one.size() - 2) + u'9';
        ASSERT_EQ(r.size(), types.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].size(), 400) << "record " << i + 1;
            EXPECT_EQ(r[i].left(1), types.mid(i, 1)) << "record " << i + 1;
            // Records are numbered from 000001 at 395, header and trailer included.
            EXPECT_EQ(at(r[i], 395, 6), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        }
        // The trailer opens with 9, 1, bank code 748 and the company code.
        EXPECT_EQ(at(r.last(), 1, 10), "91748"
                                       "12345");
    }
}

// The type 2 record carries our-number at 13 in nine characters. Longer numbers keep their first
// nine, shorter ones are zero-filled, and this holds whoever prints.
TEST(SicrediRemessa, theMessageRecordNamesItsTitleByTheOurNumberWhoeverPrintsTheBoleto) {
    const struct {
        const char *condition;
        remittance::Gerador generator;
        const char *imprime, *nosso, *esperado;
    } cases[] = {
        {"bank prints", ex_gera_remessa_cobranca_sicredi, "0", "261234567", "261234567"},
        {"later version, bank prints", ex_gera_remessa_cobranca_sicrediv1, "0", "261234567", "261234567"},
        {"later version, company prints", ex_gera_remessa_cobranca_sicrediv1, "1", "262000017", "262000017"},
        {"a longer number: its first nine", ex_gera_remessa_cobranca_sicredi, "0", "2612345678", "261234567"},
        {"a shorter one, zeros in front", ex_gera_remessa_cobranca_sicredi, "0", "4567", "000004567"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const QStringList r = generate(
            c.generator, {with(title(), {{"IMPRIME_BOLETO", c.imprime}, {"NOSSO_NUMERO", c.nosso}})});
        // Header, detail, message, trailer.
        ASSERT_EQ(r.size(), 4);
        ASSERT_EQ(at(r[2], 1, 1), "2");
        EXPECT_EQ(at(r[2], 13, 9), QString::fromLatin1(c.esperado));
    }
}

TEST(SicrediRemessa, headerAndDetailCarryTheTitleInSicredisCodes) {
    const QStringList r = generate(ex_gera_remessa_cobranca_sicredi, {title()});
    ASSERT_EQ(r.size(), 3);
    const QString &h = r[0], &d = r[1];
    // Company code 12345, directly followed by the company's 14-digit inscription.
    EXPECT_EQ(at(h, 1, 45), "01REMESSA01COBRANCA       1234511222333000181");
    // Bank 748 with SICREDI padded to 18, DATA_REMESSA in eight digits, and NUMERO_REMESSA 42
    // zero-filled to seven.
    EXPECT_EQ(at(h, 46, 72), QString(31, u' ') + QStringLiteral("748SICREDI").leftJustified(18) + "20260715" +
                                 QString(8, u' ') + "0000042");
    // The header ends with version 2.00 and sequence 000001.
    EXPECT_EQ(at(h, 118, 283), QString(273, u' ') + "2.00000001");

    // A at 2 marks registered collection; unregistered turns it into C and a blank.
    EXPECT_EQ(at(d, 1, 47), "1AAA" + QString(12, u' ') + "AAA" + QString(28, u' '));
    // Our-number 262000017 and DATA_INSTRUCAO, then N and B while the company prints (S and A when
    // the bank does). At 93 the 2 % fine is written as 0200.
    EXPECT_EQ(at(d, 48, 49), "262000017" + QString(6, u' ') +
                                 "20260715 N B0000    0000000000"
                                 "0200");
    // Instruction 01, then the title number A12345 as digits only, 0000012345, then the due date.
    EXPECT_EQ(at(d, 97, 30), QString(12, u' ') + "01"
                                                 "0000012345"
                                                 "200826"); // the letter dropped
    // Value, then ESPECIE_BOLETO DM written as A, acceptance N and the issue date. Then protest
    // code 06 and DIAS_PROTESTO 5 written as 05.
    EXPECT_EQ(at(d, 127, 34), "0000000150000" + QString(9, u' ') +
                                  "AN150726"
                                  "0605");
    // Interest, discount date and value, zeros, then the rebate in cents. Payer type 02 is written
    // as 2 then 0, followed by the payer's inscription.
    EXPECT_EQ(at(d, 161, 74), "0000000000045"
                              "000000"
                              "0000000000000" +
                                  QString(13, u'0') + "0000000000250" +
                                  "20"
                                  "99888777000166");
    // Name and address are upper-cased without accents, 40 characters each, then zeros, a blank
    // and the CEP.
    EXPECT_EQ(at(d, 235, 100), QStringLiteral("PADARIA PAO DE ACUCAR").leftJustified(40) +
                                   QStringLiteral("RUA SAO BENTO, 1500").leftJustified(40) +
                                   "00000000000 12245000");
    // While the company prints, customer code 77 in five digits is followed by zeros and blanks
    // instead of the payer's city.
    EXPECT_EQ(at(d, 335, 60), "00077" + QString(14, u'0') + QString(41, u' '));
}

TEST(SicrediRemessa, detailAndExtraRecordsFollowTheTitle) {
    // Each case reads one slice of the detail (1), the guarantor record (2) or the discount record
    // (3). The first version puts the company's inscription before the guarantor's name. The later
    // one takes INSCRICAO_EMPRESA_SACADOR and falls back to the company's when that column is
    // null. Customer code 1234567 keeps its last five digits, 34567.
    const struct {
        const char *condition;
        remittance::Gerador generator;
        std::initializer_list<std::pair<const char *, QVariant>> changes;
        int record, position, length;
        QString expected;
    } cases[] = {
        {"no fine", ex_gera_remessa_cobranca_sicredi, {{"PORCENTAGEM_MULTA", "0"}}, 1, 93, 4, "0000"},
        {"later version keeps the title number's letter",
         ex_gera_remessa_cobranca_sicrediv1,
         {},
         1,
         111,
         10,
         "0000A12345"},
        {"a seven-digit customer code: its last five",
         ex_gera_remessa_cobranca_sicredi,
         {{"CODIGO_CLIENTE", "1234567"}},
         1,
         335,
         5,
         "34567"},
        {"unregistered: no acceptance, no protest",
         ex_gera_remessa_cobranca_sicredi,
         {{"COBRANCA_REGISTRADA", "0"}, {"ACEITE_COBRANCA", "S"}},
         1,
         150,
         11,
         " 150726  05"},
        {"unregistered", ex_gera_remessa_cobranca_sicredi, {{"COBRANCA_REGISTRADA", "0"}}, 1, 2, 2, "C "},
        {"not protested",
         ex_gera_remessa_cobranca_sicredi,
         {{"PROTESTAR", "2"}, {"DIAS_PROTESTO", "0"}},
         1,
         157,
         4,
         "0000"},
        {"promissory note", ex_gera_remessa_cobranca_sicredi, {{"ESPECIE_BOLETO", "NP"}}, 1, 149, 1, "C"},
        {"Sicredi's own letter", ex_gera_remessa_cobranca_sicredi, {{"ESPECIE_BOLETO", "J"}}, 1, 149, 1, "J"},
        {"bank prints: it numbers and posts the boleto",
         ex_gera_remessa_cobranca_sicredi,
         {{"IMPRIME_BOLETO", "0"}, {"NOSSO_NUMERO", "0"}},
         1,
         48,
         27,
         QString(15, u' ') + "20260715 S A"},
        {"bank prints: payer's city, state and code",
         ex_gera_remessa_cobranca_sicredi,
         {{"IMPRIME_BOLETO", "0"}},
         1,
         335,
         60,
         QStringLiteral("SAO JOSE DOS CAMPOS").leftJustified(25) +
             "SP"
             "00077" +
             QString(28, u' ')},
        {"guarantor on the detail",
         ex_gera_remessa_cobranca_sicredi,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         1,
         340,
         55,
         "11222333000181" + QStringLiteral("FUNDO ACAO CREDITO").leftJustified(41)},
        {"later version: the guarantor's own number",
         ex_gera_remessa_cobranca_sicrediv1,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}},
         1,
         340,
         14,
         "55444333000122"},
        {"later version: the company's when the guarantor has none",
         ex_gera_remessa_cobranca_sicrediv1,
         {{"IMPRIME_SACADOR_AVALISTA", "1"}, {"INSCRICAO_EMPRESA_SACADOR", QVariant()}},
         1,
         340,
         14,
         "11222333000181"},
        {"guarantor record", ex_gera_remessa_cobranca_sicredi, kWithGuarantorAndDiscount, 2, 1, 161,
         "6262000017      "
         "0000012345"
         "00077"
         "11222333000181" +
             QStringLiteral("FUNDO ACAO CREDITO").leftJustified(41) +
             QStringLiteral("AV. PAULISTA, 1000").leftJustified(45) +
             QStringLiteral("SAO PAULO").leftJustified(20) +
             "01310100"
             "SP"},
        {"discount record", ex_gera_remessa_cobranca_sicredi, kWithGuarantorAndDiscount, 3, 1, 97,
         "7262000017      "
         "0000012345"
         "11222333000181"
         "100826"
         "0000000001000"
         "000000" +
             QString(13, u'0') + "000000" + QString(13, u'0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        const QStringList r = generate(c.generator, {with(title(), c.changes)});
        // Keeps r[c.record] inside the list before it is read.
        ASSERT_GT(r.size(), c.record);
        EXPECT_EQ(r[c.record].size(), 400);
        EXPECT_EQ(at(r[c.record], c.position, c.length), c.expected);
    }
}

// Both versions refuse with the fixture's item 0 and item 2, each with its own message, and leave
// the created remittance file empty.
TEST(SicrediRemessa, refusedLayoutShowsItsMessageAndLeavesAnEmptyFile) {
    const struct {
        int item;
        const char *message;
    } cases[] = {{0, "Layout \"CNAB240\" não disponível para o Banco Sicredi."},
                 {2, "Layout não disponível para o Banco Sicredi."}};
    for (remittance::Gerador generator :
         {ex_gera_remessa_cobranca_sicredi, ex_gera_remessa_cobranca_sicrediv1})
        for (const auto &c : cases) {
            RemessaFixture f(c.item);
            f.load({title()});
            f.dialogs.expectMessage(QString::fromUtf8(c.message));
            f.run(generator);
            f.expectMessagesAsScripted();
            EXPECT_TRUE(QFile::exists(f.form.NomeArquivoRemessa));
            EXPECT_TRUE(f.bytes().isEmpty());
        }
}

TEST(SicrediRemessa, rebateColumnInCentsOrAsAPlainNumber) {
    // The padded digit column 0000000000250 is read as cents, giving 2.50.
    EXPECT_DOUBLE_EQ(remittance::AbatimentoDaColuna("0000000000250"), 2.50);
    // A value with a point, 2.5, is read as it stands.
    EXPECT_DOUBLE_EQ(remittance::AbatimentoDaColuna("2.5"), 2.50);
    // An empty column gives 0.
    EXPECT_DOUBLE_EQ(remittance::AbatimentoDaColuna(""), 0);
}

// The boleto message, composed from the template the ERP keeps on a bank row.
class SicrediMensagem : public testsupport::DatabaseTest {
protected:
    // Log directory handed to conectaModulo.
    QTemporaryDir logs;

    void SetUp() override {
        DatabaseTest::SetUp();
        // A skipped database test has no database to fill, so set-up stops here.
        if (IsSkipped()) return;
        // Title 77 with customer 310 and agent 12, linked to invoice row 5 numbered 4711 and order
        // row 6 numbered 9001. The message tests expect exactly these numbers in place of the
        // template placeholders.
        exec("INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE) VALUES (77, 310, 12)");
        exec("INSERT INTO ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
             "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (77, 5, 6)");
        exec("INSERT INTO ORBIS_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (5, 4711)");
        exec("INSERT INTO ORBIS_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (6, 9001)");
        testsupport::conectaModulo(*db, logs.path());
    }
    void TearDown() override {
        // libExit runs only when SetUp got as far as connecting the module.
        if (!IsSkipped()) session::libExit();
        DatabaseTest::TearDown();
    }
    // Runs one statement on the test connection.
    void exec(const char *sql) { platform::Query(connection(), QString::fromLatin1(sql)).ExecSQL(); }
    // Stores a message template as OBSERVACAO_BOLETO on the bank row with the given code.
    void modelo(int banco, const QString &texto) {
        platform::Query q(connection(), QStringLiteral("INSERT INTO ORBIS_FIN.BANCO (CODIGO_BANCO, "
                                                       "OBSERVACAO_BOLETO) VALUES (:BANCO, :TEXTO)"));
        q.ParamByName("BANCO").setAsInteger(banco);
        q.ParamByName("TEXTO").setAsString(texto);
        q.ExecSQL();
    }
    // The four 80-character message fields of the title's type 2 record.
    QStringList campos(remittance::Gerador generator) {
        // The bank prints, so the first version also writes the type 2 record.
        const QStringList r = generate(generator, {with(title(), {{"IMPRIME_BOLETO", "0"}})});
        EXPECT_EQ(r.size(), 4);
        // With fewer than three records r[2] does not exist; the empty list then fails the
        // caller's size check.
        if (r.size() < 3) return {};
        EXPECT_EQ(r[2].size(), 400);
        // The message record carries the title number with its letter at 342.
        EXPECT_EQ(at(r[2], 342, 10), "0000A12345");
        // The four fields start at 22, 102, 182 and 262, back to back.
        return {at(r[2], 22, 80), at(r[2], 102, 80), at(r[2], 182, 80), at(r[2], 262, 80)};
    }
};

TEST_P(SicrediMensagem, firstVersionSlicesTheTemplateOfBankRow738) {
    // The first version reads bank row 738 and ignores 748. It expands the placeholders and turns
    // VALOR ABATIMENTO into a sentence with the 250-cent rebate written as 2,50. It drops accents
    // and cuts the text into consecutive 80-character slices regardless of words.
    modelo(738, QString::fromUtf8("NF <numero nota> pedido <numero pedido> cliente <codigo cliente> agente "
                                  "<codigo agente>.<VALOR ABATIMENTO> Não receber após 30 dias.") +
                    QString(150, u'x'));
    modelo(748, QStringLiteral("a template the first version does not read"));
    const QString texto =
        QString::fromUtf8("NF 4711 pedido 9001 cliente 310 agente 12. Conceder Abatimento de "
                          "2,50 sobre o Valor do Titulo Nao receber apos 30 dias.") +
        QString(150, u'x');
    const QStringList f = campos(ex_gera_remessa_cobranca_sicredi);
    ASSERT_EQ(f.size(), 4);
    // Each field is the next 80 characters, blank-padded where the text runs out.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f[i], texto.mid(80 * i, 80).leftJustified(80)) << "field " << i + 1;
}

TEST_P(SicrediMensagem, laterVersionWritesTheFirstFourLinesOfTheTemplateOfBankRow748) {
    // Empty and blank-only lines are skipped, so Linha dois with its invoice number becomes the
    // second field. The 100 y are broken into 80 and 20 and take the last two fields, so Linha
    // quatro and the lines after it are left out.
    modelo(748, QStringLiteral("Linha um\r\n\r\nLinha dois com <numero nota>\r\n   \r\n") +
                    QString(100, u'y') + QStringLiteral("\r\nLinha quatro\r\nLinha cinco\r\nLinha seis"));
    const QStringList f = campos(ex_gera_remessa_cobranca_sicrediv1);
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0], QStringLiteral("Linha um").leftJustified(80));
    EXPECT_EQ(f[1], QStringLiteral("Linha dois com 4711").leftJustified(80));
    EXPECT_EQ(f[2], QString(80, u'y')); // a word wider than a line is broken
    EXPECT_EQ(f[3], QString(20, u'y').leftJustified(80));
}

TEST_P(SicrediMensagem, withoutATemplateTheFieldsAreBlank) {
    // No bank row holds a template here.
    const QStringList f = campos(ex_gera_remessa_cobranca_sicredi);
    ASSERT_EQ(f.size(), 4);
    for (const QString &campo : f)
        EXPECT_EQ(campo, QString(80, u' '));
}

COBRANCA_DATABASE_TEST_SUITE(SicrediMensagem);

TEST(SicrediRemessa, emptyRemittanceAndMissingColumn) {
    RemessaFixture f;
    // With columns but no rows, the later version writes only header and trailer. The trailer's
    // company code is zeros, followed by blanks and sequence 000002.
    f.loadWithColumns(title().keys(), {});
    f.run(ex_gera_remessa_cobranca_sicrediv1);
    const QStringList r = f.records();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1], "9174800000" + QString(384, u' ') + "000002");

    RemessaFixture g;
    // The title goes in with CEP_CLIENTE left out. The generator then raises a platform::Error
    // whose message names that column, instead of writing a record.
    g.load({title()}, {"CEP_CLIENTE"});
    try {
        g.run(ex_gera_remessa_cobranca_sicredi);
        FAIL() << "a missing column must raise";
    } catch (const platform::Error &e) {
        EXPECT_TRUE(e.message().contains("CEP_CLIENTE")) << e.message().toStdString();
    }
}
