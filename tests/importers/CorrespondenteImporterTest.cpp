// The correspondent-bank family of CNAB 400 return importers (ABC Brasil, Autbank, Sofisa, Fibra,
// Daycoval, Rendimento) and Votorantim's importer: the layouts on strings, the members through a
// stand-in for the return detail screen, their reason tables and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/CorrespondenteReasons.h"
#include "importers/reasons/VotorantimReasons.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// Builds a header record from (1-based position, text) pairs: the return marker at 1, the
// identification at 27, the bank code and name at 77, and the file date at 95 ("150726" is read as
// 15 Jul 2026). The default bank code is 246, so a member that takes its bank from the header sees
// 246 unless a test passes another, as the family test does with 623.
QString header(const char *bank = "246BANCO ABCBRASIL") {
    return record({{1, "02RETORNO01COBRANCA"},
                   {27, "00000000000004567890"},
                   {77, bank},
                   {95, "150726"},
                   {395, "000001"}});
}

// A detail of the correspondent layout; `changes` replace the defaults.
QString detail(const Fields &changes = {}) {
    // Worked values as typed: 109 "06" is the occurrence; 111 "050324" is 5 Mar 2024; 176 "…200"
    // is a 2.00 fee; 189 "…150" is a further 1.50 expense; 254 "…15000" is 150.00 paid; 267 "…75"
    // is 0.75 interest; 386 "070324" is the 7 Mar 2024 credit date; 395 "000002" is the record's
    // sequence.
    Fields fields{{1, "1"},
                  {2, "0212345678000195"},
                  {18, "00000000000004567890"}, // company identification; 31-36: "456789"
                  {38, "0000000007"},           // account key
                  {48, "000000000001234"},      // title key
                  {63, "55500011777"},          // 63-70 / 63-73
                  {95, "0000012345678"},
                  {108, "3"},
                  {109, "06"},
                  {111, "050324"},
                  {176, "0000000000200"},
                  {189, "0000000000150"},
                  {254, "0000000015000"},
                  {267, "0000000000075"},
                  {378, "BC03"},
                  {386, "070324"},
                  {395, "000002"}};
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

// The trailer carries only its type, its bank and its sequence, which is enough for the readers to
// treat it as the end of the file rather than as a detail.
QString trailer() {
    return record({{1, "9201246"}, {395, "000009"}});
}

// Wraps one detail between the default header and trailer and reads it with the named layout,
// passing `returnBank` as the bank of the return being imported; 0 leaves it unset.
LinhaRetorno readOne(const char *importer, const QString &line, double returnBank = 0) {
    // A misspelt importer name gives a null layout; EXPECT_NE reports it but does not stop the
    // test, so the dereference below relies on the name being right.
    const ImporterLayout *layout = findLayout(QString::fromLatin1(importer));
    EXPECT_NE(layout, nullptr) << importer;
    const LeituraRetorno file = readRecords(*layout, {header(), line, trailer()}, 1, returnBank);
    // Exactly one line is expected because the header and trailer must not produce lines of their
    // own.
    EXPECT_EQ(file.linhas.size(), 1u) << importer;
    // Returns an empty line when nothing was read, so the caller's checks fail one by one instead
    // of indexing an empty vector.
    return file.linhas.empty() ? LinhaRetorno() : file.linhas.front();
}

} // namespace

// The reference member, on strings: a record in, a typed line out.
TEST(CorrespondenteLayout, abcBrasilReadsBothNumbersTheCarteiraInterestReasonsAndTheCreditDate) {
    const ImporterLayout *layout = findLayout(QStringLiteral("ex_importa_retorno_cobranca_abc_brasil"));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->headerBanks.empty()); // the header carries the bank behind the correspondent
    EXPECT_EQ(layout->recordWidth, 400);
    // Read without a return bank, so every lookup here uses the header's bank, 246.
    const LeituraRetorno file = readRecords(*layout, {header(), detail(), trailer()});
    EXPECT_EQ(file.cabecalho.banco, "246");
    EXPECT_EQ(file.cabecalho.nomeBanco, "BANCO ABCBRASIL");
    EXPECT_EQ(file.cabecalho.dataArquivo, QDate(2026, 7, 15));
    ASSERT_EQ(file.linhas.size(), 1u);
    const LinhaRetorno &l = file.linhas[0];
    EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull()); // cleared
    EXPECT_EQ(l.IDENTIFICACAO_EMPRESA, "00000000000004567890");
    // The account key at 38-47 ("0000000007") followed by the title key at 48-62
    // ("000000000001234"), 25 characters in all.
    EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
    // Positions 63-70 of "55500011777" at 63; members whose table lists "55500011777" read 63-73
    // instead.
    EXPECT_EQ(l.NOSSO_NUMERO_CORRESPONDENTE, "55500011");
    EXPECT_EQ(l.NOSSO_NUMERO, "0000012345678");
    EXPECT_EQ(l.titulo.modo, BuscaTitulo::Modo::Localiza);
    EXPECT_EQ(l.titulo.banco, 246);
    // The 15-digit title key "000000000001234" read as the number 1234, which the frame matches
    // against its titles by key.
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.titulo.nossoNumero, "0000012345678");
    EXPECT_EQ(l.conta.banco, 246);
    EXPECT_EQ(l.conta.chave, 7);
    // No account number is read by this member, so the account lookup gets 0 and relies on the
    // key, identification and carteira.
    EXPECT_EQ(l.conta.numeroConta, 0);
    EXPECT_EQ(l.conta.identificacao, "00000000000004567890");
    EXPECT_EQ(l.conta.carteira, 3);
    // The carteira at 108 ("3") kept as a double inside the QVariant, so the comparison needs 3.0
    // and not the int 3.
    EXPECT_EQ(l.CARTEIRA_BANCO, QVariant(3.0));
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2024, 3, 5));
    // The operation date is the occurrence date read at 111, not a separate field.
    EXPECT_EQ(l.DATA_OPERACAO, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 2.00);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 150.00);
    EXPECT_DOUBLE_EQ(l.VALOR_ENCARGOS, 0.75);
    EXPECT_EQ(l.DATA_CREDITO, QDate(2024, 3, 7));
    EXPECT_FALSE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(l.MOTIVO_REJEICAO, ""); // no reasons are described for a payment
    // LINHA is the sequence at 395-400, not the record's place in the file; a record cut short of
    // 395 gives 0, as the short-line case below shows.
    EXPECT_EQ(l.LINHA, 2);
    // The liquidation instruction is looked up with the header's bank.
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 246);
}

TEST(CorrespondenteLayout, reasonCodesMayBeLettersAndAreDescribedInTheirOrder) {
    // Occurrence 03 with the default codes "BC03" at 378: each two-character code is described in
    // its order and the texts are joined by ", ".
    const LinhaRetorno l = readOne("ex_importa_retorno_cobranca_abc_brasil", detail({{109, "03"}}));
    EXPECT_EQ(l.MOTIVO_REJEICAO,
              QString::fromUtf8("Análise gerencial-sacado inválido p/operação crédito, "
                                "CEP inválido - Não temos cobrador - Cobrador não Localizado"));
    // Each case sets the occurrence at 109 and an eight-character code field at 378, padded with
    // blanks on the right.
    const struct {
        const char *importer;
        int occurrence;
        const char *codes;
        const char *expected;
    } cases[] = {
        {"ex_importa_retorno_cobranca_abc_brasil", 3, "XX42",
         "Título já existente em nossos registros. Nosso número não aceito"},
        {"ex_importa_retorno_cobranca_abc_brasil", 3, "42XX",
         "Título já existente em nossos registros. Nosso número não aceito"},
        {"ex_importa_retorno_cobranca_sofisa", 3, "42",
         "Título já existente em nossos registros. Nosso número não aceito "},
        {"ex_importa_retorno_cobranca_abc_brasil", 16, "40",
         "Instrução recusada - Reprovado no Represamento para Análise"},
        {"ex_importa_retorno_cobranca_abc_brasil", 15, "03", ""},
        {"ex_importa_retorno_cobranca_rendimento", 3, "25",
         "CNPJ ou CPF do sacado inválido (aceito com restrições)"},
        {"ex_importa_retorno_cobranca_rendimento", 3, "DTAG",
         "Nosso Número do Correspondente não deve ser informado, "
         "Movimento não permitido - Título à vista ou contra apresentação"},
        {"ex_importa_retorno_cobranca_abc_brasil", 3, "DT", ""},
        {"ex_importa_retorno_cobranca_fibrav3", 3, "05",
         "Data de Vencimento inválida ou fora do prazo mínimo "},
        {"ex_importa_retorno_cobranca_fibrav4", 3, "AB",
         "Serviço de \"0\" ou \"5\" e banco cobrador <> zeros"},
        {"ex_importa_retorno_cobranca_fibrav4", 15, "08", "SOLICITAÇÃO DE BAIXA PARA TÍTULO EM FLOATING"},
        {"ex_importa_retorno_cobranca_daycoval", 16, "20", "Campo livre informado"},
        {"ex_importa_retorno_cobranca_daycoval_102018", 3, "46",
         "Título enviado fora da faixa de nosso número, estipulada para cobrança expressa(de 800.000 a "
         "999.999)"},
        {"ex_importa_retorno_cobranca_correspondente_autbank", 3, "  CH",
         "Título em espera - em análise pelo banco"},
    };
    // Unknown codes ("XX"), blank pairs ("  ") and codes defined only under another occurrence (03
    // under 15, "DT" in the abc_brasil table) add nothing, so a line may end with an empty reason.
    for (const auto &c : cases) {
        // Names the importer and codes in any failure, since one loop covers several layouts.
        SCOPED_TRACE(std::string(c.importer) + " " + c.codes);
        // Passing 623 as the return bank keeps the header bank (246) from being compared with it
        // for members that check it.
        const LinhaRetorno r =
            readOne(c.importer,
                    detail({{109, QStringLiteral("%1").arg(c.occurrence, 2, 10, QLatin1Char('0'))},
                            {378, QString::fromLatin1(c.codes).leftJustified(8)}}),
                    623);
        EXPECT_EQ(r.MOTIVO_REJEICAO, QString::fromUtf8(c.expected));
    }
}

TEST(CorrespondenteLayout, badFieldsReadAsZeroNullOrEmptyAndTheLineIsKept) {
    // A letter anywhere in a numeric field makes the whole field 0 rather than a number read up to
    // the letter: "00000000002A0" is 0, not 2.00.
    const LinhaRetorno letters =
        readOne("ex_importa_retorno_cobranca_abc_brasil", detail({{176, "00000000002A0"},
                                                                  {254, "0000000X15000"},
                                                                  {267, "ABC"},
                                                                  {108, "X"},
                                                                  {111, "310299"},
                                                                  {386, "000000"}}));
    EXPECT_EQ(letters.VALOR_DESPESA, 0);
    EXPECT_EQ(letters.VALOR_PAGO, 0);
    EXPECT_EQ(letters.VALOR_ENCARGOS, 0);
    EXPECT_EQ(letters.CARTEIRA_BANCO, QVariant(0.0));
    EXPECT_FALSE(letters.DATA_MOVIMENTO.isValid());
    EXPECT_FALSE(letters.DATA_OPERACAO.isValid());
    EXPECT_FALSE(letters.DATA_CREDITO.isValid());

    // Cuts the detail after position 116, keeping the record type, the occurrence and its date but
    // none of the values, the reasons, the credit date or the sequence.
    const LinhaRetorno shortLine = readOne("ex_importa_retorno_cobranca_abc_brasil", detail().left(116));
    // The short record still yields a line, and what lies within it is read normally.
    EXPECT_EQ(shortLine.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(shortLine.DATA_MOVIMENTO, QDate(2024, 3, 5));
    EXPECT_EQ(shortLine.VALOR_PAGO, 0);
    EXPECT_FALSE(shortLine.DATA_CREDITO.isValid());
    EXPECT_EQ(shortLine.MOTIVO_REJEICAO, "");
    EXPECT_EQ(shortLine.LINHA, 0);

    // The Votorantim member reads its occurrence at 101, its credit date at 296 and its reasons at
    // 367; "999999" at 296 is no valid date.
    const LinhaRetorno votorantim =
        readOne("ex_importa_retorno_cobranca_votorantim",
                detail({{101, "06"}, {176, "ABCDEFGHIJKLM"}, {296, "999999"}, {367, "99"}}));
    // The expenses are the sum of 176 and 189: with 176 unreadable only the 1.50 at 189 remains,
    // while the default record gives 2.00 + 1.50 = 3.50.
    EXPECT_EQ(votorantim.VALOR_DESPESA, 1.50); // the fee is unreadable, the other expenses are not
    EXPECT_FALSE(votorantim.DATA_CREDITO.isValid());
}

// Every member on one file, through the frame: what each reads differently, the bank it checks and
// looks up with, its messages and when it settles.
TEST(CorrespondenteFamily, membersDifferOnlyAsTheirTableSays) {
    // One row per member: what it writes to each column of the return screen, the bank it uses for
    // the name check and the lookups, and the bank whose instruction decides settlement.
    const struct {
        ImportadorRetorno importer;
        double bank; // name check and lookups; the return is for bank 623
        const char *fileNameLabel, *layoutLabel;
        const char *nossoNumero, *correspondente; // nullptr: the column is not written
        QVariant codigoEmpresa;                   // null: not written
        const char *identificacao;                // nullptr: not written
        double carteira;                          // 0: not written, and 0 passed to the lookup
        double numeroConta;
        bool operacao;
        double despesa, encargos;
        QDate credit;
        double linha;
        double settlesBank; // 0: occurrences 6 and 8 settle
    } cases[] = {
        {layouts::ex_importa_retorno_cobranca_abc_brasil, 246, "o Banco Abc Brasil.", "o Abc Brasil.",
         "0000012345678", "55500011", QVariant(), "00000000000004567890", 3, 0, true, 2.00, 0.75,
         QDate(2024, 3, 7), 2, 246},
        {layouts::ex_importa_retorno_cobranca_correspondente_autbank, 623, "este Banco.", "este banco.",
         "55500011", nullptr, QVariant(), "00000000000004567890", 0, 0, false, 2.00, 0.75, QDate(2024, 3, 7),
         2, 0},
        {layouts::ex_importa_retorno_cobranca_sofisa, 637, "o Banco Sofisa.", "o Sofisa.", "0000012345678",
         "55500011", QVariant(), "4567890", 3, 0, true, 2.00, 0, QDate(2024, 3, 7), 2, 637},
        {layouts::ex_importa_retorno_cobranca_sofisa_v2, 637, "o Banco Sofisa.", "o Sofisa.", "0000012345678",
         "55500011777", QVariant(), "4567890", 3, 0, true, 2.00, 0, QDate(2024, 3, 7), 2, 637},
        {layouts::ex_importa_retorno_cobranca_fibrav3, 224, "o Banco Fibra.", "o Fibra.", "55500011", nullptr,
         QVariant(), "00000000000004567890", 3, 0, true, 2.00, 0, QDate(2024, 3, 7), 2, 224},
        {layouts::ex_importa_retorno_cobranca_fibrav4, 224, "o Banco Fibra.", "o Fibra.", "55500011777",
         nullptr, QVariant(), "00000000000004567890", 3, 0, true, 2.00, 0, QDate(2024, 3, 7), 2, 224},
        {layouts::ex_importa_retorno_cobranca_daycoval_102018, 707, "o Banco Daycoval.", "o Banco Daycoval.",
         "0000012345678", "55500011", QVariant(4567890.0), nullptr, 0, 0, true, 2.00, 0, QDate(2024, 3, 5), 2,
         707},
        {layouts::ex_importa_retorno_cobranca_daycoval, 707, "o Banco Daycoval.", "o Banco Daycoval.",
         "55500011", nullptr, QVariant(4567890.0), nullptr, 0, 0, false, 2.00, 0, QDate(2024, 3, 5), 2, 707},
        {layouts::ex_importa_retorno_cobranca_rendimento, 633, "o Banco Rendimento.", "o Rendimento.",
         "0000012345678", nullptr, QVariant(), nullptr, 0, 456789, false, 3.50, 0, QDate(2024, 3, 7), 2, 633},
    };
    // A header for bank 623, a type 1 detail with the defaults, and a type 7 detail with
    // occurrence 08, no occurrence date and sequence 3, written to a file the frame opens by path.
    Files files;
    const QString path =
        files.write(QStringLiteral("RET.RET"),
                    {header("623BANCO PAN"), detail(),
                     detail({{1, "7"}, {109, "08"}, {111, "000000"}, {395, "000003"}}), trailer()});
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.fileNameLabel) + " " + c.nossoNumero;
        SCOPED_TRACE(name.toStdString());
        FakeTarget t;
        t.ArquivoImportado = path;
        t.codigo_banco = 623;
        // Title key 1234 maps to title 501 and account key 7 to an account whose first value, 70,
        // is the one the screen receives.
        t.titlesByKey.insert(1234, 501);
        t.accountsByKey.insert(7, {70, 71, 0});
        // Marks occurrence 6 of the member's settling bank as settling; for the Autbank row
        // settlesBank is 0, so the key is {6, 0}.
        t.liquida[{6, int(c.settlesBank)}] = 1;
        runImport(c.importer, t);
        // Only the members whose bank is 637 read type 7 records as details, so they alone give a
        // second line.
        const bool sofisa = c.bank == 637; // reads record type 7 as a detail too
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), sofisa ? 2u : 1u);
        const QVariantMap &l = lines[0];
        // Each member checks the file name once, and with its own bank, not with the 623 of the
        // header or screen, except Autbank, whose row carries 623.
        EXPECT_EQ(t.nameChecks, std::vector<double>{c.bank});
        EXPECT_EQ(t.titleCalls[0].bank, c.bank);
        EXPECT_EQ(t.titleCalls[0].nossoNumero, c.nossoNumero);
        EXPECT_EQ(t.accountCalls[0].bank, c.bank);
        // Rendimento passes 456789, read from 31-36 of the identification, as the account number;
        // the others pass 0.
        EXPECT_EQ(t.accountCalls[0].numeroConta, c.numeroConta);
        EXPECT_EQ(t.accountCalls[0].identificacao, "00000000000004567890");
        EXPECT_EQ(t.accountCalls[0].carteira, c.carteira);
        EXPECT_EQ(t.accountCalls[0].chaveConta, 7);
        EXPECT_EQ(l["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 501);
        EXPECT_EQ(l["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 70);
        EXPECT_EQ(l["NOSSO_NUMERO"].toString(), c.nossoNumero);
        EXPECT_EQ(l["NOSSO_NUMERO_CORRESPONDENTE"].isNull(), c.correspondente == nullptr);
        if (c.correspondente) {
            EXPECT_EQ(l["NOSSO_NUMERO_CORRESPONDENTE"].toString(), c.correspondente);
        }
        EXPECT_EQ(l["CODIGO_EMPRESA_BANCO"].isNull(), c.codigoEmpresa.isNull());
        if (!c.codigoEmpresa.isNull()) {
            EXPECT_EQ(l["CODIGO_EMPRESA_BANCO"].toString(), c.codigoEmpresa.toString());
        }
        EXPECT_EQ(l["IDENTIFICACAO_EMPRESA"].isNull(), c.identificacao == nullptr);
        if (c.identificacao) {
            EXPECT_EQ(l["IDENTIFICACAO_EMPRESA"].toString(), c.identificacao);
        }
        // A carteira of 0 in the row means the column is left null.
        EXPECT_EQ(l["CARTEIRA_BANCO"].isNull(), c.carteira == 0);
        EXPECT_EQ(l["DATA_OPERACAO"].isNull(), !c.operacao);
        if (c.operacao) {
            EXPECT_EQ(dateOf(l["DATA_OPERACAO"]), QDate(2024, 3, 5));
        }
        EXPECT_DOUBLE_EQ(l["VALOR_DESPESA"].toDouble(), c.despesa);
        EXPECT_DOUBLE_EQ(l["VALOR_ENCARGOS"].toDouble(), c.encargos);
        EXPECT_DOUBLE_EQ(l["VALOR_PAGO"].toDouble(), 150.00);
        EXPECT_EQ(dateOf(l["DATA_CREDITO"]), c.credit);
        EXPECT_EQ(l["LINHA"].toDouble(), c.linha);
        EXPECT_EQ(l["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
        // Members with a bank of their own ask the frame whether occurrence 6 settles for that
        // bank; Autbank decides itself and never asks.
        if (c.settlesBank > 0) {
            EXPECT_EQ(t.settlingCalls.front(), (std::pair<double, double>{6, c.settlesBank}));
        } else {
            EXPECT_TRUE(t.settlingCalls.empty());
        }
        if (sofisa) { // the type 7 detail: occurrence 8 not settled by the bank's instruction
            EXPECT_EQ(lines[1]["CODIGO_OCORRENCIA"].toDouble(), 8);
            EXPECT_TRUE(lines[1]["DATA_MOVIMENTO"].isNull());
            EXPECT_EQ(lines[1]["EXECUTA_MOV_BANCARIO"].toDouble(), 0);
        }

        // The target refuses the file name, so the import must stop with a silent abort after
        // exactly one message, before any record reaches the screen's dataset.
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.codigo_banco = 623;
        refused.nameFits = false;
        EXPECT_THROW(runImport(c.importer, refused), platform::SilentAbort);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text, fileNameMessage(QString::fromUtf8(c.fileNameLabel)));
        EXPECT_EQ(refused.cdsRetorno.RecordCount(), 0);

        // Index 1 of the layout choice is the one the runs above use; 0 names the CNAB240 layout
        // and gets a message, while 2 and 3 end without a message, and none of the three writes a
        // record.
        for (int item : {0, 2, 3}) {
            FakeTarget other;
            other.ArquivoImportado = path;
            other.codigo_banco = 623;
            other.rgLayout.setItemIndex(item);
            runImport(c.importer, other);
            ASSERT_EQ(other.messages.size(), item == 0 ? 1u : 0u) << item;
            if (item == 0) {
                EXPECT_EQ(other.messages[0].text, QStringLiteral("Layout \"CNAB240\" não disponível para ") +
                                                      QString::fromUtf8(c.layoutLabel));
            }
            EXPECT_EQ(other.cdsRetorno.RecordCount(), 0) << item;
        }
    }
}

TEST(CorrespondenteFamily,
     autbankSettlesItsOwnOccurrencesAndMarksAnotherBanksFileDaycovalDatesAreTheOccurrence) {
    // Autbank settles occurrences 06 and 08 itself; every other occurrence listed is left
    // unsettled.
    const struct {
        const char *occurrence;
        bool settles;
    } autbank[] = {{"06", true}, {"08", true}, {"02", false}, {"09", false}, {"07", false}};
    for (const auto &c : autbank) {
        const LinhaRetorno l =
            readOne("ex_importa_retorno_cobranca_correspondente_autbank", detail({{109, c.occurrence}}), 212);
        // No bank instruction is consulted, which is why bancoInstrucao stays 0 whatever the
        // occurrence.
        EXPECT_EQ(l.liquidacao.bancoInstrucao, 0) << c.occurrence;
        EXPECT_EQ(l.liquidacao.liquida, c.settles) << c.occurrence;
        EXPECT_EQ(l.titulo.banco, 212);
        EXPECT_EQ(l.conta.banco, 212);
    }
    // A file of another of the banks Autbank serves is not this return's.
    const ImporterLayout &autbankLayout =
        *findLayout(QStringLiteral("ex_importa_retorno_cobranca_correspondente_autbank"));
    // Header bank 623 equals the return bank 623, so the line carries no problem.
    const LeituraRetorno pan = readRecords(autbankLayout, {header("623BANCO PAN"), detail()}, 1, 623);
    EXPECT_TRUE(pan.linhas.at(0).problemas.isEmpty());
    // Header bank 212 differs from the return bank 623: the line is still read but records the
    // mismatch as a problem.
    const LeituraRetorno original =
        readRecords(autbankLayout, {header("212BANCO ORIGINAL"), detail()}, 1, 623);
    EXPECT_EQ(original.linhas.at(0).problemas,
              QStringList{QStringLiteral("Arquivo do banco 212 importado num retorno do banco 623.")});
    for (const char *daycoval :
         {"ex_importa_retorno_cobranca_daycoval", "ex_importa_retorno_cobranca_daycoval_102018"}) {
        // Both Daycoval members take the credit and operation dates from the occurrence date, so a
        // zero occurrence date leaves all three invalid.
        const LinhaRetorno zero = readOne(daycoval, detail({{111, "000000"}}));
        EXPECT_FALSE(zero.DATA_MOVIMENTO.isValid()) << daycoval;
        EXPECT_FALSE(zero.DATA_CREDITO.isValid()) << daycoval;
        EXPECT_FALSE(zero.DATA_OPERACAO.isValid()) << daycoval;
    }
}

// Votorantim: the occurrence at 101-102, the credit date by the account's kind, reasons read as two-
// and four-digit codes.
TEST(VotorantimLayout, readsTheOccurrenceAt101AndTheCreditDateByTheAccountsKind) {
    // 109 holds "06", but this member reads its occurrence at 101, so the line's occurrence is the
    // "02" given there.
    const LinhaRetorno l = readOne("ex_importa_retorno_cobranca_votorantim",
                                   detail({{63, "1234567890"}, {101, "02"}, {109, "06"}, {296, "080324"}}));
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 2);
    EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
    EXPECT_EQ(l.NOSSO_NUMERO, "1234567890");
    // 655 is used for the lookups whatever the header says; the header here still carries 246.
    EXPECT_EQ(l.titulo.banco, 655);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.conta.banco, 655);
    EXPECT_EQ(l.conta.chave, 7);
    // No identification, account number or carteira is read, so the account is found by its key
    // and bank alone.
    EXPECT_EQ(l.conta.identificacao, "");
    EXPECT_EQ(l.conta.numeroConta, 0);
    EXPECT_EQ(l.conta.carteira, 0);
    EXPECT_TRUE(l.CODIGO_EMPRESA_BANCO.isNull());
    EXPECT_FALSE(l.DATA_OPERACAO.isValid());
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 3.50);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 150.00);
    // The credit date at 296 ("080324") is 8 Mar 2024; the alternative kept beside it is the
    // occurrence date, 5 Mar 2024.
    EXPECT_EQ(l.DATA_CREDITO, QDate(2024, 3, 8));
    ASSERT_TRUE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(*l.DATA_CREDITO_CAUCIONADA, QDate(2024, 3, 5));
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 655);

    // Through the frame: a guaranteed-collection account takes the occurrence date.
    FakeTarget t;
    Files files;
    t.ArquivoImportado = files.write(QStringLiteral("BV.RET"), {header("655BANCO VOTORANTIM S/A"),
                                                                detail({{101, "06"}, {296, "080324"}})});
    // The third value of this account is 1, unlike the 0 of the family test, and with it the frame
    // writes the alternative credit date instead of the one at 296.
    t.accountsByKey.insert(7, {70, 70, 1});
    runImport(layouts::ex_importa_retorno_cobranca_votorantim, t);
    ASSERT_EQ(t.lines().size(), 1u);
    EXPECT_EQ(dateOf(t.lines()[0]["DATA_CREDITO"]), QDate(2024, 3, 5));
    // The name check also uses 655.
    EXPECT_EQ(t.nameChecks, std::vector<double>{655});
}

TEST(VotorantimLayout, reasonsAreReadAsTwoAndAsFourDigitCodes) {
    const struct {
        const char *occurrence, *codes, *expected;
    } cases[] = {
        // The two-digit reading finds 03 and 04; the four-digit reading of "0304" finds nothing.
        {"03", "0304",
         "NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO, ESTADO SIGLA DO ESTADO INVÁLIDA"},
        {"03", "030304",
         "NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO, "
         "NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO, ESTADO SIGLA DO ESTADO INVÁLIDA"},
        {"24", "3111", "SUSTAÇÃO SOLICITADA AG. CEDENTE"},
        {"25", "13211339", "SOLICITA A DISPENSA DOS JUROS DE MORA, NÃO RECEBEU A MERCADORIA"},
        {"57", "1156", "NÃO PROTESTAR"},
        {"16", "2223",
         "TÍTULO BAIXADO OU LIQUIDADO, INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
        {"18", "16", "IDENTIFICAÇÃO DO TIPO INSCRIÇÃO DO SACADO EM BRANCO OU INVÁLIDO"},
        {"06", "1156", ""},
    };
    // A repeated code is described each time it appears, as "030304" shows, and occurrence 06 gets
    // no reasons whatever the codes.
    for (const auto &c : cases) {
        const LinhaRetorno l =
            readOne("ex_importa_retorno_cobranca_votorantim",
                    detail({{101, c.occurrence}, {367, QString::fromLatin1(c.codes).leftJustified(8)}}));
        EXPECT_EQ(l.MOTIVO_REJEICAO, QString::fromUtf8(c.expected)) << c.occurrence << " " << c.codes;
    }
}

TEST(CorrespondenteReasons, tablesHoldTheBanksTexts) {
    EXPECT_EQ(reasons::abcBrasil().size(), 66);
    EXPECT_EQ(reasons::sofisa().size(), 66);
    // The Rendimento table has the 66 entries of the shared table with 3 removed and 24 added: 66
    // - 3 + 24 = 87, also the size of rendimentoTable.
    EXPECT_EQ(reasons::rendimento().size(), 66 - 3 + 24);
    // Duplicate entries count in the size, so a code listed twice makes the table one larger.
    EXPECT_EQ(reasons::fibra().size(), 114); // code 05 of occurrence 03 listed twice
    EXPECT_EQ(reasons::daycoval().size(), 52);
    EXPECT_EQ(reasons::votorantim().size(), 128); // code 16 of occurrence 18 listed twice
    EXPECT_EQ(reasons::votorantimQuatroDigitos().size(), 64);
    EXPECT_EQ(reasons::rendimentoTable().size(), 87u);
    // find takes the occurrence and the reason code and returns the text stored for that pair.
    EXPECT_EQ(reasons::daycoval().find(3, QStringLiteral("22")),
              QString::fromUtf8("Valor de desconto = abatimento maior que o valor do título"));
    EXPECT_EQ(reasons::fibra().find(3, QStringLiteral("BG")),
              QString::fromUtf8("Análise gerencial-vencto excede vencto da operação de crédito "));
    EXPECT_EQ(
        reasons::votorantim().find(3, QStringLiteral("21")),
        QString::fromUtf8("• CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE • ESTADO DA AGÊNCIA DIFERENTE DO "
                          "ESTADO DO SACADO • AG. COBRADORA NÃO CONSTA NO CADASTRO OU ENCERRANDO"));
    // The four-digit table is searched with a four-character code, here 1826 under occurrence 25.
    EXPECT_EQ(reasons::votorantimQuatroDigitos().find(25, QStringLiteral("1826")),
              QString::fromUtf8("ENDEREÇO DE E-MAIL INVÁLIDO. BLOQUETO ENVIADO PELO CORREIO"));
}

// Real return files of other public CNAB projects.
TEST(CorrespondenteRealFiles, fibraReturnReadsWithTheBanksNumbersPaymentsAndCreditDates) {
    // peerFixture gives an empty path when the file is absent, and the test is then skipped rather
    // than failed.
    const QString path = peerFixture(QStringLiteral("laravel-boleto/retorno/cnab400/fibra.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    const struct {
        ImportadorRetorno importer;
        const char *nossoNumero;
    } cases[] = {{layouts::ex_importa_retorno_cobranca_fibrav4, "00113365383"},
                 {layouts::ex_importa_retorno_cobranca_fibrav3, "00113365"}};
    for (const auto &c : cases) {
        FakeTarget t;
        t.ArquivoImportado = path;
        // Occurrence 6 settles for bank 224, as the first line's EXECUTA_MOV_BANCARIO of 1
        // requires.
        t.liquida[{6, 224}] = 1;
        runImport(c.importer, t);
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), 11u); // header, eleven details, trailer
        const QVariantMap &first = lines[0];
        EXPECT_EQ(first["NOSSO_NUMERO"].toString(), c.nossoNumero);
        EXPECT_EQ(first["CODIGO_OCORRENCIA"].toDouble(), 6);
        EXPECT_EQ(dateOf(first["DATA_MOVIMENTO"]), QDate(2023, 1, 13));
        EXPECT_DOUBLE_EQ(first["VALOR_PAGO"].toDouble(), 58590.00);
        EXPECT_DOUBLE_EQ(first["VALOR_DESPESA"].toDouble(), 0);
        EXPECT_EQ(dateOf(first["DATA_CREDITO"]), QDate(2023, 1, 16));
        EXPECT_EQ(first["CARTEIRA_BANCO"].toDouble(), 2);
        EXPECT_EQ(first["MOTIVO_REJEICAO"].toString(), "");
        EXPECT_EQ(first["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
        EXPECT_DOUBLE_EQ(lines[1]["VALOR_PAGO"].toDouble(), 2077.73); // paid with interest
        EXPECT_EQ(lines[10]["CODIGO_OCORRENCIA"].toDouble(), 2);
        EXPECT_DOUBLE_EQ(lines[10]["VALOR_DESPESA"].toDouble(), 4.50);
        // The last detail is record 12 of the file, so its sequence, and with it LINHA, is 12.
        EXPECT_EQ(lines[10]["LINHA"].toDouble(), 12);
    }
}

TEST(CorrespondenteRealFiles, daycovalReturnReadsAsItsProjectAssertsWithTheOccurrenceDateForCredit) {
    const QString path = peerFixture(QStringLiteral("marcodpt-cnab/retorno_cobranca__daycoval.txt"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    // No liquidation entry is set, so this run checks only what the member reads.
    runImport(layouts::ex_importa_retorno_cobranca_daycoval, t);
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 9u);
    const QVariantMap &first = lines[0];
    EXPECT_EQ(first["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_EQ(first["NOSSO_NUMERO"].toString(), "OCRJN6Z9"); // the project's company id, cut to 8
    EXPECT_EQ(first["CODIGO_EMPRESA_BANCO"].toDouble(), 49801110533315798292.0);
    EXPECT_EQ(dateOf(first["DATA_MOVIMENTO"]), QDate(2022, 12, 31));
    // This member reads no credit date of its own and copies the occurrence date into the credit
    // column.
    EXPECT_EQ(dateOf(first["DATA_CREDITO"]), QDate(2022, 12, 31)); // 386-391 (11/12/2022) is not read
    EXPECT_DOUBLE_EQ(first["VALOR_DESPESA"].toDouble(), 0.42);
    // The member does not write a carteira, so the column stays null.
    EXPECT_TRUE(first["CARTEIRA_BANCO"].isNull());
    EXPECT_EQ(first["LINHA"].toDouble(), 2);
}
