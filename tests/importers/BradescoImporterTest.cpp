// The importer frame and the Bradesco family of CNAB 400 return importers, through a stand-in for
// the return detail screen.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// Header "02" with its credit date at 380-385.
QString header(const QString &creditDate = QStringLiteral("150515"), const Fields &more = {}) {
    // Each pair is a 1-based start position and the text written there. Position 77 carries the
    // bank code, 237, followed by the bank's name. The layout reads these back as
    // `cabecalho.banco` "237" and `cabecalho.nomeBanco` "BRADESCO". The 380 date is the fallback
    // for details whose credit date is blank.
    Fields fields{{1, "02RETORNO01COBRANCA"}, {77, "237BRADESCO"}, {380, creditDate}, {395, "000001"}};
    // The extra fields go after the defaults, so one at the same position overrides a default. The
    // Banrisul case relies on this to put 041 at 77.
    fields.insert(fields.end(), more.begin(), more.end());
    return record(fields);
}

// A detail of the Bradesco layout; `changes` replace the defaults.
QString detail(const Fields &changes = {}) {
    // These defaults produce the values the tests assert. 176 "…250" plus 189 "…1000" give 2.50 +
    // 10.00 = 12.50 of expense. 254 "…500" gives 5.00 paid. 111 and 296 give 11/04/2012 and
    // 13/04/2012. 395 "000002" becomes LINHA 2.
    Fields fields{{1, "1"},
                  {21, "00090142000169102"}, // 31-36: account number 016910
                  {38, "0000000007"},        // account key
                  {48, "000000000001234"},   // title key
                  {71, "00000000097"},
                  {109, "06"},
                  {111, "110412"},
                  {176, "0000000000250"},
                  {189, "0000000001000"},
                  {254, "0000000000500"},
                  {296, "130412"},
                  {395, "000002"}};
    // Same append-after-defaults rule as the header, so `changes` overrides a default at the same
    // position.
    fields.insert(fields.end(), changes.begin(), changes.end());
    return record(fields);
}

// A type 9 record closes the file. The progress bar counts it as a line, but it yields no stored
// line.
QString trailer() {
    return record({{1, "9201237"}, {395, "000009"}});
}

// The fixture starts with a fresh FakeTarget for each test, so messages, calls and stored lines
// never carry over between tests.
class ImportTest : public ::testing::Test {
protected:
    FakeTarget target;
    Files files;

    // The lines are written to a file whose path goes into ArquivoImportado, and the importer then
    // runs against the target. Whether the name fits is decided by `target.nameFits`, not by the
    // name itself.
    void import(const QStringList &lines,
                ImportadorRetorno importer = layouts::ex_importa_retorno_cobranca_bradesco) {
        target.ArquivoImportado = files.write(QStringLiteral("CB010400.RET"), lines);
        runImport(importer, target);
    }
};

} // namespace

// The path does not exist. So a SilentAbort rather than the IOError of the missing-file test shows
// the name is checked before any attempt to open.
TEST_F(ImportTest, fileNameNotFittingShowsTheMessageAndAbortsSilentlyBeforeReading) {
    target.nameFits = false;
    target.ArquivoImportado = QStringLiteral("/no/such/folder/X.TXT"); // not even opened
    EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, target), platform::SilentAbort);
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0].text,
              QStringLiteral("Nome do arquivo fora do padrão para o Banco Bradesco.\r"
                             "Verifique os prefixos e extensões de retorno, "
                             "cadastrados no Banco."));
    EXPECT_EQ(target.messages[0].kind, TtipoMensagem::alerta);
    // The name check is asked exactly once, with the importer's own bank.
    EXPECT_EQ(target.nameChecks, std::vector<double>{237});
    EXPECT_EQ(target.cdsRetorno.RecordCount(), 0);
    EXPECT_EQ(target.ProgressaoImportacao.Max(), 100); // untouched
}

// rgLayout items map as follows. Item 0 is CNAB 240, which every member refuses with a message.
// Item 2 is CNAB 444: Bradesco reads it, Sulinvest silently does not. Item 1 is read by Sulinvest,
// while 3 and -1 are silently not read.
TEST_F(ImportTest, layoutItemZeroShowsTheMessageOthersNotAcceptedAreSilent) {
    const struct {
        int item;
        ImportadorRetorno importer;
        const char *message; // nullptr: none
        int lines;
    } cases[] = {
        {0, layouts::ex_importa_retorno_cobranca_bradesco,
         "Layout \"CNAB240\" não disponível para o Bradesco.", 0},
        {3, layouts::ex_importa_retorno_cobranca_bradesco, nullptr, 0},
        {-1, layouts::ex_importa_retorno_cobranca_bradesco, nullptr, 0},
        {2, layouts::ex_importa_retorno_cobranca_bradesco, nullptr, 1}, // CNAB 444 accepted
        {2, layouts::ex_importa_retorno_cobranca_sulinvest, nullptr, 0},
        {1, layouts::ex_importa_retorno_cobranca_sulinvest, nullptr, 1},
    };
    // Each case gets its own target so that its message count and stored lines stand alone.
    for (const auto &c : cases) {
        FakeTarget t;
        t.rgLayout.setItemIndex(c.item);
        t.ArquivoImportado = files.write(QStringLiteral("CB.RET"), {header(), detail(), trailer()});
        runImport(c.importer, t);
        ASSERT_EQ(t.messages.size(), c.message ? 1u : 0u) << c.item;
        if (c.message) {
            EXPECT_EQ(t.messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(t.messages[0].kind, TtipoMensagem::alerta);
        }
        EXPECT_EQ(t.cdsRetorno.RecordCount(), c.lines) << c.item;
        // Max is 3, the header, detail and trailer, even where nothing is stored. So lines are
        // counted before the layout item is checked.
        EXPECT_EQ(t.ProgressaoImportacao.Max(), 3) << c.item; // lines counted before the layout check
    }
}

// A zero-byte file counts no lines, so Max and Position both stay 0 and no header check fires.
TEST_F(ImportTest, emptyFileYieldsNoLinesAndNoMessage) {
    target.ArquivoImportado = files.writeBytes(QStringLiteral("VAZIO.RET"), QByteArray());
    runImport(layouts::ex_importa_retorno_cobranca_bradesco, target);
    EXPECT_EQ(target.cdsRetorno.RecordCount(), 0);
    EXPECT_TRUE(target.messages.empty());
    EXPECT_EQ(target.ProgressaoImportacao.Max(), 0);
    EXPECT_EQ(target.ProgressaoImportacao.Position(), 0);
}

// The name fits here, so the importer does try to open the file, and the missing file surfaces as
// IOError.
TEST_F(ImportTest, missingFileRaisesTheFileError) {
    target.ArquivoImportado = QStringLiteral("/no/such/folder/CB.RET");
    EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, target), platform::IOError);
    EXPECT_EQ(target.cdsRetorno.RecordCount(), 0);
}

// In this setup, title key 1234 maps to title 501 and account key 7 to account 70, original 71,
// not guaranteed. Only occurrence 6 of bank 237 settles. The second detail has occurrence 03 with
// reason codes 08 and 16 at 319.
TEST_F(ImportTest, detailIsCutLookedUpCompletedThenMarkedAndStored) {
    target.titlesByKey.insert(1234, 501);
    target.accountsByKey.insert(7, {70, 71, 0});
    target.liquida[{6, 237}] = 1;
    import({header(), detail(), detail({{109, "03"}, {319, "0816"}, { 395, "000003" }}), trailer()});

    // Two stored lines, one per detail; the header and trailer give none.
    ASSERT_EQ(target.cdsRetorno.RecordCount(), 2);
    EXPECT_EQ(target.cdsRetorno.State(), platform::DataSetState::Browse);
    // Max and Position count all four records, header and trailer included.
    EXPECT_EQ(target.ProgressaoImportacao.Max(), 4);
    EXPECT_EQ(target.ProgressaoImportacao.Position(), 4);

    const QVariantMap l = target.lines()[0];
    // No field of the record is written to it, so it stays null.
    EXPECT_TRUE(l["CODIGO_EMPRESA_BANCO"].isNull());
    // Positions 38-62 are taken whole: account key "0000000007" followed by title key
    // "000000000001234".
    EXPECT_EQ(l["SEU_NUMERO"].toString(), "0000000007000000000001234");
    EXPECT_EQ(l["NOSSO_NUMERO"].toString(), "00000000097");
    EXPECT_EQ(l["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 501);
    EXPECT_EQ(l["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 70);
    EXPECT_EQ(l["SEQUENCIAL_CONTA_ORIGINAL"].toDouble(), 71);
    EXPECT_EQ(l["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_EQ(dateOf(l["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
    EXPECT_EQ(dateOf(l["DATA_OPERACAO"]), QDate(2012, 4, 11));
    // The expense is the sum of two fields: 250 at 176-188 plus 1000 at 189-201, in cents, gives
    // 12.50.
    EXPECT_DOUBLE_EQ(l["VALOR_DESPESA"].toDouble(), 12.50);
    EXPECT_DOUBLE_EQ(l["VALOR_PAGO"].toDouble(), 5.00);
    EXPECT_EQ(dateOf(l["DATA_CREDITO"]), QDate(2012, 4, 13));
    EXPECT_EQ(l["MOTIVO_REJEICAO"].toString(), "");
    // LINHA comes from the sequence number at 395-400 ("000002"), not from the line's place in the
    // file.
    EXPECT_EQ(l["LINHA"].toDouble(), 2);
    EXPECT_EQ(l["EXECUTA_RET_INSTRUCAO"].toDouble(), 1);
    // Set to 1 because `liquida` answers 1 for occurrence 6 of bank 237.
    EXPECT_EQ(l["EXECUTA_MOV_BANCARIO"].toDouble(), 1);

    const QVariantMap rejected = target.lines()[1];
    // Each two-digit code at 319 (08, then 16) becomes its description, and the descriptions are
    // joined with ", ".
    EXPECT_EQ(rejected["MOTIVO_REJEICAO"].toString(),
              QStringLiteral("Nosso número inválido, Data de vencimento inválida"));
    EXPECT_EQ(rejected["EXECUTA_MOV_BANCARIO"].toDouble(), 0); // occurrence 3 does not settle
    EXPECT_EQ(rejected["EXECUTA_RET_INSTRUCAO"].toDouble(), 1);

    // What the screen was asked, with what.
    ASSERT_EQ(target.titleCalls.size(), 2u);
    // The title is looked up first. Its call carries seqConta 0 because no account has been found
    // yet.
    EXPECT_EQ(target.titleCalls[0].bank, 237);
    EXPECT_EQ(target.titleCalls[0].key, 1234);
    EXPECT_EQ(target.titleCalls[0].nossoNumero, "00000000097");
    EXPECT_EQ(target.titleCalls[0].seqConta, 0);
    // The account lookup comes after the title's and receives the title found (501).
    ASSERT_EQ(target.accountCalls.size(), 2u);
    EXPECT_EQ(target.accountCalls[0].bank, 237);
    // 16910 is read from positions 31-36 ("016910") inside the identification at 21-37.
    EXPECT_EQ(target.accountCalls[0].numeroConta, 16910);
    EXPECT_EQ(target.accountCalls[0].identificacao, "00090142000169102");
    EXPECT_EQ(target.accountCalls[0].titulo, 501);
    EXPECT_EQ(target.accountCalls[0].chaveConta, 7);
    EXPECT_EQ(target.accountCalls[0].carteira, 0);
    // Completion runs once per detail, after both lookups, with the account, original account and
    // title they found.
    ASSERT_EQ(target.completions.size(), 2u);
    const CompletionCall &c = target.completions[0];
    EXPECT_EQ(c.conta, 70);
    EXPECT_EQ(c.original, 71);
    EXPECT_EQ(c.titulo, 501);
    EXPECT_TRUE(c.allSwitches);
    // The completion reads what the importer wrote before it; the flags come after it.
    EXPECT_EQ(c.line["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_EQ(dateOf(c.line["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
    EXPECT_DOUBLE_EQ(c.line["VALOR_PAGO"].toDouble(), 5.00);
    EXPECT_EQ(c.line["LINHA"].toDouble(), 2);
    // This is 0 when completion reads it but 1 in the stored line, so the flags are written after
    // completion.
    EXPECT_EQ(c.line["EXECUTA_RET_INSTRUCAO"].toDouble(), 0);
    // The settling question is asked once per detail, in file order, with (occurrence, bank).
    const std::vector<std::pair<double, double>> settling{{6, 237}, {3, 237}};
    EXPECT_EQ(target.settlingCalls, settling);
}

// The three details cover all-zero dates, an impossible date (31/02) and letters in the occurrence
// date. Only a blank credit date falls back to the header's date. Zero or impossible credit dates
// stay null.
TEST_F(ImportTest, zeroAndImpossibleDatesStayNullAndTheLineIsStored) {
    import({header(QStringLiteral("150515")),
            detail({{111, "000000"},
                    { 296,
                      "000000" }}), // zeros: no header fallback either
            detail({{111, "310299"},
                    {296, "310299"},
                    { 395,
                      "000003" }}), // 31 February
            detail({{111, "ab0412"},
                    {296, "      "},
                    { 395,
                      "000004" }})}); // blank credit: header's
    // One line per detail; this file has no trailer.
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto &l : lines) {
        EXPECT_TRUE(l["DATA_MOVIMENTO"].isNull()) << l["LINHA"].toInt();
        EXPECT_TRUE(l["DATA_OPERACAO"].isNull()) << l["LINHA"].toInt();
    }
    EXPECT_TRUE(lines[0]["DATA_CREDITO"].isNull());
    EXPECT_TRUE(lines[1]["DATA_CREDITO"].isNull());
    // The blank credit date at 296 took the header's 150515.
    EXPECT_EQ(dateOf(lines[2]["DATA_CREDITO"]), QDate(2015, 5, 15));
}

// Any letter in an amount stores 0 for it. The expense is 0 although each of its two parts has a
// single letter. The second detail is cut to 120 characters, so it keeps only what lies inside
// that width.
TEST_F(ImportTest, lettersInAmountsStoreZeroAndAShortLineYieldsEmptyFields) {
    import({detail({{176, "00000000002A0"},
                    {189, "000000000100O"},
                    { 254,
                      "0000000X00500" }}),
            detail().left(120)}); // cut short after the occurrence date
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["VALOR_DESPESA"].toDouble(), 0);
    EXPECT_EQ(lines[0]["VALOR_PAGO"].toDouble(), 0);
    // The occurrence date at 111-116 lies inside the first 120 characters, so it is still read.
    EXPECT_EQ(dateOf(lines[1]["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
    EXPECT_EQ(lines[1]["VALOR_PAGO"].toDouble(), 0);
    // There is no header in this file, so a missing credit date has no fallback.
    EXPECT_TRUE(lines[1]["DATA_CREDITO"].isNull());
    EXPECT_EQ(lines[1]["MOTIVO_REJEICAO"].toString(), "");
    // The sequence at 395-400 is beyond the cut, so LINHA reads 0.
    EXPECT_EQ(lines[1]["LINHA"].toDouble(), 0);
}

// Letters at 38-62 leave both keys at 0, and the title is then found by nosso número (97 → 777). A
// blank 38-62 stores an empty SEU_NUMERO, and nosso número 98 is not in the map.
TEST_F(ImportTest, titleKeyThatIsNotANumberLeavesTheTitleToTheNossoNumero) {
    target.titlesByNossoNumero.insert(QStringLiteral("00000000097"), 777);
    import({detail(
                {{ 38,
                   "ABCDEFGHIJKLMNOPQRSTUVWXY" }}),
            detail({{38, QString(25, u' ')},
                    { 71,
                      "00000000098" }})});
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(target.titleCalls[0].key, 0);
    EXPECT_EQ(target.accountCalls[0].chaveConta, 0);
    EXPECT_EQ(lines[0]["SEU_NUMERO"].toString(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 777);
    EXPECT_EQ(lines[1]["SEU_NUMERO"].toString(), ""); // blank control number
    EXPECT_EQ(lines[1]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 0);
}

// The third value of an account entry is the guaranteed-collection flag. Key 7 sets it, key 9
// clears it, and key 8 is not found. The last detail's blank credit date falls back to the
// header's 15/05/2015.
TEST_F(ImportTest, creditDateFollowsGuaranteedCollectionWhoseFlagOutlivesAnAccountNotFound) {
    target.accountsByKey.insert(7, {70, 70, 1}); // guaranteed collection
    target.accountsByKey.insert(9, {90, 90, 0});
    const Fields credit{{111, "110412"}, {296, "200412"}};
    auto with = [&](const char *accountKey, const char *seq) {
        Fields f = credit;
        f.push_back({38, accountKey});
        f.push_back({395, seq});
        return detail(f);
    };
    import({header(QStringLiteral("150515")), with("0000000009", "000002"), with("0000000007", "000003"),
            with("0000000008", "000004"), with("0000000009", "000005"),
            detail({{38, "0000000009"},
                    {296, "      "},
                    { 395,
                      "000006" }})});
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2012, 4, 20)); // flag 0 at the start
    EXPECT_EQ(dateOf(lines[1]["DATA_CREDITO"]), QDate(2012, 4, 11)); // guaranteed: occurrence date
    EXPECT_EQ(dateOf(lines[2]["DATA_CREDITO"]), QDate(2012, 4, 11)); // account 8 not found: flag kept
    // No account was found for key 8, yet the credit date still follows the flag left by key 7.
    EXPECT_EQ(lines[2]["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 0);
    EXPECT_EQ(dateOf(lines[3]["DATA_CREDITO"]), QDate(2012, 4, 20)); // account 9 resets it
    EXPECT_EQ(dateOf(lines[4]["DATA_CREDITO"]), QDate(2015, 5, 15)); // blank: the header's date
}

// Two failures are set up. BeforePost throws on LINHA 3, and the account lookup throws for key 4,
// which is on the detail with sequence 4.
TEST_F(ImportTest, aLineThatFailsIsDroppedAndTheNextOnesAreKept) {
    target.cdsRetorno.BeforePost = [](platform::DataSet &ds) {
        if (ds.FieldByName("LINHA").AsFloat() == 3)
            throw platform::DatabaseError("ORA-00001: unique constraint");
    };
    target.onAccount = [](const AccountCall &call) {
        if (call.chaveConta == 4) throw platform::Error("lookup failed");
    };
    import({header(),
            detail(
                {{ 395,
                   "000002" }}),
            detail(
                {{ 395,
                   "000003" }}),
            detail({{38, "0000000004"},
                    { 395,
                      "000004" }}),
            detail(
                {{ 395,
                   "000005" }}),
            trailer()});
    // Both failing details are dropped without a message, and the details on either side are
    // stored.
    const auto lines = target.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["LINHA"].toDouble(), 2);
    EXPECT_EQ(lines[1]["LINHA"].toDouble(), 5);
    // After a failed post the dataset returns to Browse, so the next detail can be appended.
    EXPECT_EQ(target.cdsRetorno.State(), platform::DataSetState::Browse);
    // Position reaches all six records, so dropping a line does not stop the count.
    EXPECT_EQ(target.ProgressaoImportacao.Position(), 6);
    EXPECT_TRUE(target.messages.empty());
}

// Every case holds the same header and two details, which share sequence 2. The credit date at 296
// is blank, so each stored line shows whether the header was recognised.
TEST_F(ImportTest, linesEndInCrLfOrLfAndTheLastMayHaveNoEnd) {
    const QByteArray h = header(QStringLiteral("150515")).toLatin1();
    const QByteArray d = detail({{296, "      "}}).toLatin1();
    const struct {
        const char *name;
        QByteArray bytes;
        int lines;
    } cases[] = {
        {"crlf", h + "\r\n" + d + "\r\n" + d + "\r\n", 3},
        {"lf", h + "\n" + d + "\n" + d + "\n", 3},
        {"mixed, no final end", h + "\r\n" + d + "\n" + d, 3},
        {"byte-order mark", "\xEF\xBB\xBF" + h + "\r\n" + d + "\r\n" + d + "\r\n", 3},
        {"blank lines", h + "\r\n\r\n" + d + "\r\n\n" + d + "\r\n", 5},
    };
    for (const auto &c : cases) {
        FakeTarget t;
        t.ArquivoImportado = files.writeBytes(QStringLiteral("E.RET"), c.bytes);
        runImport(layouts::ex_importa_retorno_cobranca_bradesco, t);
        EXPECT_EQ(t.ProgressaoImportacao.Max(), c.lines) << c.name;
        EXPECT_EQ(t.ProgressaoImportacao.Position(), c.lines) << c.name;
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        for (const auto &l : lines) { // the header was recognised, and no CR is left on a field
            EXPECT_EQ(dateOf(l["DATA_CREDITO"]), QDate(2015, 5, 15)) << c.name;
            EXPECT_EQ(l["LINHA"].toDouble(), 2) << c.name;
        }
    }
}

TEST_F(ImportTest, binaryFilesAndHugeLinesNeitherCrashNorHang) {
    QElapsedTimer timer;
    timer.start();

    // A fixed seed makes the random bytes the same on every run.
    QByteArray binary(512 * 1024, '\0');
    QRandomGenerator random(20240531);
    for (char &b : binary)
        b = char(random.bounded(256));
    binary.prepend("1"); // the first line is taken for a detail
    target.ArquivoImportado = files.writeBytes(QStringLiteral("BIN.RET"), binary);
    EXPECT_NO_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, target));
    // Position equals Max, so the whole file was walked.
    EXPECT_EQ(target.ProgressaoImportacao.Position(), target.ProgressaoImportacao.Max());
    EXPECT_GE(target.cdsRetorno.RecordCount(), 1);

    FakeTarget big;
    // A valid detail followed by 10 MiB of '7' on the same line.
    QByteArray huge = detail({{395, "000002"}}).toLatin1() + QByteArray(10 * 1024 * 1024, '7');
    big.ArquivoImportado =
        files.writeBytes(QStringLiteral("BIG.RET"),
                         header().toLatin1() + "\r\n" + huge + "\r\n" + detail({{395, "000003"}}).toLatin1());
    EXPECT_NO_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, big));
    // Header, the huge line and the last detail make 3.
    EXPECT_EQ(big.ProgressaoImportacao.Max(), 3);
    const auto lines = big.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["LINHA"].toDouble(), 2); // cut from the start of the long line
    EXPECT_DOUBLE_EQ(lines[0]["VALOR_PAGO"].toDouble(), 5.00);
    EXPECT_EQ(lines[1]["LINHA"].toDouble(), 3); // and the next line read whole

    // The whole test, both files included, must finish within 30 seconds.
    EXPECT_LT(timer.elapsed(), 30000);
}

// A header naming another bank refuses the file before any line is stored. A first record that is
// not a header (999FAKE) is refused too. A file that starts with a detail, or is empty, is read
// without a message.
TEST_F(ImportTest, aFileWhoseHeaderNamesAnotherBankOrNoBankIsRefusedBeforeAnyLine) {
    const struct {
        const char *caso;
        QStringList lines;
        const char *message; // null: read
    } cases[] = {
        {"Banrisul",
         {header({}, {{77, "041BANRISUL"}}), detail(), trailer()},
         "O arquivo é do banco 041; este retorno lê arquivos do banco 237. Nenhuma linha foi importada."},
        {"Banco do Brasil, header only", {header({}, {{77, "001"}}), trailer()}, "O arquivo é do banco 001"},
        {"made-up header",
         {QStringLiteral("999FAKE"), detail(), trailer()},
         "O primeiro registro do arquivo não é o header do banco 237"},
        {"Bradesco", {header(), detail(), trailer()}, nullptr},
        {"details alone", {detail(), trailer()}, nullptr},
        {"empty", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        FakeTarget t;
        t.ArquivoImportado = files.write(QStringLiteral("CB010400.RET"), c.lines);
        if (!c.message) {
            EXPECT_NO_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, t));
            EXPECT_TRUE(t.messages.empty());
            continue;
        }
        EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, t), platform::SilentAbort);
        ASSERT_EQ(t.messages.size(), 1u);
        EXPECT_TRUE(t.messages[0].text.startsWith(QString::fromUtf8(c.message)))
            << t.messages[0].text.toStdString();
        EXPECT_EQ(t.messages[0].kind, TtipoMensagem::alerta);
        // The refusal happens before any detail is stored.
        EXPECT_EQ(t.cdsRetorno.RecordCount(), 0);
    }
    // The same for an importer of any bank: the return's own.
    FakeTarget cnab240;
    // For the CNAB 240 importer the expected bank is the target's `codigo_banco` (104). The header
    // of width 240 carries 341 at positions 1-3 and record type 0 at 8.
    cnab240.codigo_banco = 104;
    cnab240.rgLayout.setItemIndex(0);
    cnab240.ArquivoImportado =
        files.write(QStringLiteral("RET240.RET"),
                    {record({{1, "34100000"}, {8, "0"}}, 240), record({{8, "3"}, {14, "T"}}, 240)});
    EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_cnab240, cnab240), platform::SilentAbort);
    ASSERT_EQ(cnab240.messages.size(), 1u);
    EXPECT_TRUE(
        cnab240.messages[0].text.startsWith(QStringLiteral("O arquivo é do banco 341; este retorno lê "
                                                           "arquivos do banco 104.")));
}

// `bom` is a valid detail of 400 characters. Only the record longer by a non-blank character gets
// the width remark. The records with three trailing blanks and of 394 characters carry none, and
// all four read 5.00 at 254-266.
TEST_F(ImportTest, aDetailOfAnotherWidthIsNeverSettledBlanksTrimmedAtTheEndAreRead) {
    const QString bom = detail();
    import({header(), bom + u'7', bom + QStringLiteral("   "), bom.left(394), bom});
    const auto &linhas = target.leitura.linhas;
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[0].problemas,
              QStringList{QStringLiteral("Registro com 401 caracteres; o layout tem 400.")});
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        EXPECT_TRUE(linhas[i].problemas.isEmpty()) << i << linhas[i].problemas.join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(linhas[i].VALOR_PAGO, 5.00);
    }
}

// 204774 at 254-266 reads as 2047.74 when the record keeps its positions, so the amount shows any
// shift.
TEST_F(ImportTest, aUtf8FileWithAccentsIsRefusedTheBanksCodePageIsRead) {
    // An "É" at position 100: two bytes in UTF-8 move every later field one position on.
    QByteArray linha = detail({{254, "0000000204774"}}).toLatin1();
    FakeTarget utf8;
    utf8.ArquivoImportado = files.writeBytes(QStringLiteral("CB010401.RET"),
                                             header().toLatin1() + "\r\n" +
                                                 QByteArray(linha).replace(99, 1, "\xC3\x89") + "\r\n");
    EXPECT_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, utf8), platform::SilentAbort);
    ASSERT_EQ(utf8.messages.size(), 1u);
    // The UTF-8 file is refused before any line is stored.
    EXPECT_TRUE(utf8.messages[0].text.startsWith(QStringLiteral("O arquivo está gravado em UTF-8")));
    EXPECT_EQ(utf8.cdsRetorno.RecordCount(), 0);

    FakeTarget cp1252;
    cp1252.ArquivoImportado =
        files.writeBytes(QStringLiteral("CB010402.RET"),
                         header().toLatin1() + "\r\n" + QByteArray(linha).replace(99, 1, "\xC9") + "\r\n");
    EXPECT_NO_THROW(runImport(layouts::ex_importa_retorno_cobranca_bradesco, cp1252));
    EXPECT_TRUE(cp1252.messages.empty()) << cp1252.messages[0].text.toStdString();
    ASSERT_EQ(cp1252.leitura.linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(cp1252.leitura.linhas[0].VALOR_PAGO, 2047.74);
    EXPECT_TRUE(cp1252.leitura.linhas[0].problemas.isEmpty());
}

// The layout alone: a record in, a typed line out, with no database and no screen.
TEST(BradescoLayout, aRecordReadsIntoATypedLineWithHowToFindItsTitleAndAccount) {
    // Looks the layout up by its catalogue name, as detection and the import do.
    const ImporterLayout *layout = findLayout(QStringLiteral("ex_importa_retorno_cobranca_bradesco"));
    ASSERT_NE(layout, nullptr);
    // Setting 319 to "00" gives a single reason code that has no description for occurrence 6.
    const LeituraRetorno file =
        readRecords(*layout, {header(QStringLiteral("150515")), detail({{319, "00"}}), trailer()});
    // `registros` counts every record, header and trailer included, while `linhas` holds only
    // details.
    EXPECT_EQ(file.registros, 3);
    EXPECT_EQ(file.cabecalho.banco, "237");
    EXPECT_EQ(file.cabecalho.nomeBanco, "BRADESCO");
    // The header's credit date is kept as the raw text, not as a date.
    EXPECT_EQ(file.cabecalho.dataCredito, "150515");
    ASSERT_EQ(file.linhas.size(), 1u);
    const LinhaRetorno &l = file.linhas[0];
    EXPECT_EQ(l.titulo.modo, BuscaTitulo::Modo::Localiza);
    EXPECT_EQ(l.titulo.banco, 237);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.titulo.nossoNumero, "00000000097");
    EXPECT_EQ(l.conta.banco, 237);
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.numeroConta, 16910);
    EXPECT_EQ(l.conta.identificacao, "00090142000169102");
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2012, 4, 11));
    EXPECT_EQ(l.DATA_OPERACAO, QDate(2012, 4, 11));
    EXPECT_EQ(l.DATA_CREDITO, QDate(2012, 4, 13));
    // DATA_CREDITO_CAUCIONADA holds the occurrence date. It is the credit date a line takes when
    // its account is flagged as guaranteed collection.
    ASSERT_TRUE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(*l.DATA_CREDITO_CAUCIONADA, QDate(2012, 4, 11));
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 12.50);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 5.00);
    EXPECT_EQ(l.MOTIVO_REJEICAO, ""); // no description of reason 00 for a payment
    EXPECT_EQ(l.LINHA, 2);
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 237);
}

// What each member of the family does differently, on one file: a header with a credit date at
// 380-385 and another at 126-131, a detail of occurrence 15 and one of occurrence 90 with no
// occurrence or credit date.
TEST(BradescoFamily, membersDifferOnlyAsTheirTableSays) {
    // One row per member. The columns are the bank for the name check, the title lookup and the
    // account lookup, and whether CNAB 444 is read. `settlesBank` gives the bank settling is asked
    // for. The rest are the expected nosso número, identification, expense, operation date and the
    // two credit dates.
    const struct {
        ImportadorRetorno importer;
        const char *fileNameLabel, *layoutLabel;
        double nameCheck, titleBank, accountBank;
        bool acceptsCnab444;
        double settlesBank; // 0: fixed occurrences
        bool settles15, settles90;
        const char *nossoNumero, *identificacao;
        double despesa;
        bool dataOperacao;
        QDate credit, headerCredit;
    } cases[] = {
        {layouts::ex_importa_retorno_cobranca_bradesco, "o Banco Bradesco.", "o Bradesco.", 237, 237, 237,
         true, 237, true, false, "12345678901", "00090142000169102", 12.5, true, QDate(2015, 5, 20),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_athena, "o Banco Athena.", "o Athena.", 237, 237, 237, true, 0,
         true, false, "12345678901", "00090142000169102", 12.5, true, QDate(2015, 5, 20), QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_bocombbm, "o Banco Bocom BBM.", "o Bocom BBM.", 107, 33, 33,
         true, 107, true, false, "12345678901X", "00090142000169102", 12.5, true, QDate(2015, 5, 20),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_qi_quata, "o Banco QI SCD.", "o Bradesco.", 329, 237, 329, true,
         329, true, false, "12345678901", "00090142000169102", 12.5, true, QDate(2015, 5, 20),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_uy3, "o Banco UY3.", "o UY3.", 457, 457, 457, true, 457, true,
         false, "12345678901", "00090142000169102", 12.5, true, QDate(2015, 5, 20), QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_sulinvest, "o Banco Bradesco.", "o Bradesco.", 237, 237, 237,
         false, 0, true, true, "12345678901", "00090142000169102", 12.5, false, QDate(2015, 5, 20),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_vale_cred, "o Factoring ValeCred.", "a ValeCred.", 237, 237,
         237, false, 0, true, false, "12345678901", "00090142000169102", 12.5, false, QDate(2015, 5, 20),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_RedFactoring, "o Banco Bradesco.", "o Bradesco.", 237, 237, 237, false,
         0, true, false, "12345678901", "00090142000169102", 12.5, false, QDate(2015, 5, 15),
         QDate(2015, 5, 16)},
        {layouts::ex_importa_retorno_cobranca_sifra_opiniao, "o Banco Sifra/Opinião.", "o Bradesco.", 348,
         348, 348, false, 348, true, false, "NOSSO-SIFRA-015", "ABC00090142", 0, false, QDate(2015, 5, 15),
         QDate(2015, 5, 17)},
    };
    // All members read this same file. The first detail is occurrence 15 with credit 20/05/2015.
    // The second is occurrence 90 with blank dates, so its credit comes from a header date.
    Files files;
    // The header carries two credit dates: 16/05 at 380 and 17/05 at 126. Sifra/Opinião reads the
    // one at 126, the others the one at 380.
    const QString path =
        files.write(QStringLiteral("CB.RET"),
                    {header(QStringLiteral("160515"), {{126, "170515"}}),
                     detail({{18, "ABC"},
                             {38, "0000000007000000000000009"}, // the keys the remittance sent
                             {71, "12345678901X"},
                             {127, "NOSSO-SIFRA-015"},
                             {109, "15"},
                             {111, "150515"},
                             {296, "200515"}}),
                     detail({{109, "90"}, {111, "      "}, {296, "      "}, {395, "000003"}}), trailer()});
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.fileNameLabel);
        FakeTarget t;
        t.ArquivoImportado = path;
        // Occurrence 15 settles for the member's bank. For fixed-occurrence members the key uses
        // bank 0, which is never asked.
        t.liquida[{15, int(c.settlesBank)}] = 1;
        runImport(c.importer, t);
        ASSERT_EQ(t.cdsRetorno.RecordCount(), 2) << name.toStdString();
        const auto lines = t.lines();
        EXPECT_EQ(t.nameChecks, std::vector<double>{c.nameCheck}) << name.toStdString();
        // Bocom BBM checks the name with 107 but looks up titles and accounts with 33. QI SCD
        // looks up titles with 237 and accounts with 329.
        EXPECT_EQ(t.titleCalls[0].bank, c.titleBank) << name.toStdString();
        EXPECT_EQ(t.accountCalls[0].bank, c.accountBank) << name.toStdString();
        // Sifra/Opinião's identification "ABC00090142" spans 18-28. The others read 21-37.
        EXPECT_EQ(t.accountCalls[0].identificacao, c.identificacao) << name.toStdString();
        // Bocom BBM reads a 12-character nosso número (71-82, "12345678901X"). Sifra/Opinião reads
        // "NOSSO-SIFRA-015" written at 127.
        EXPECT_EQ(t.titleCalls[0].nossoNumero, c.nossoNumero) << name.toStdString();
        // Sifra/Opinião's remittance writes the payer's phone where the others send the keys.
        const bool keys = c.importer != layouts::ex_importa_retorno_cobranca_sifra_opiniao;
        EXPECT_EQ(t.titleCalls[0].key, keys ? 9 : 0) << name.toStdString();
        EXPECT_EQ(t.accountCalls[0].chaveConta, keys ? 7 : 0) << name.toStdString();
        EXPECT_EQ(lines[0]["NOSSO_NUMERO"].toString(), c.nossoNumero) << name.toStdString();
        EXPECT_DOUBLE_EQ(lines[0]["VALOR_DESPESA"].toDouble(), c.despesa) << name.toStdString();
        EXPECT_EQ(lines[0]["DATA_OPERACAO"].isNull(), !c.dataOperacao) << name.toStdString();
        if (c.dataOperacao) {
            EXPECT_EQ(dateOf(lines[0]["DATA_OPERACAO"]), QDate(2015, 5, 15));
        }
        EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), c.credit) << name.toStdString();
        EXPECT_EQ(dateOf(lines[1]["DATA_CREDITO"]), c.headerCredit) << name.toStdString();
        // Occurrence 15 settles for every member. Occurrence 90 settles only for Sulinvest, which
        // has no occurrence date to depend on.
        EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), c.settles15 ? 1 : 0) << name.toStdString();
        EXPECT_EQ(lines[1]["EXECUTA_MOV_BANCARIO"].toDouble(), c.settles90 ? 1 : 0) << name.toStdString();
        // Only members with a bank ask the target whether an occurrence settles. Each detail is
        // asked once.
        if (c.settlesBank > 0) {
            const std::vector<std::pair<double, double>> asked{{15, c.settlesBank}, {90, c.settlesBank}};
            EXPECT_EQ(t.settlingCalls, asked) << name.toStdString();
        } else {
            EXPECT_TRUE(t.settlingCalls.empty()) << name.toStdString();
        }

        // A rejected file name aborts with the member's own label in the message.
        FakeTarget refused;
        refused.ArquivoImportado = path;
        refused.nameFits = false;
        EXPECT_THROW(runImport(c.importer, refused), platform::SilentAbort);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_EQ(refused.messages[0].text, fileNameMessage(name)) << name.toStdString();

        // The CNAB 240 item shows its message without aborting.
        FakeTarget cnab240;
        cnab240.ArquivoImportado = path;
        cnab240.rgLayout.setItemIndex(0);
        runImport(c.importer, cnab240);
        ASSERT_EQ(cnab240.messages.size(), 1u);
        EXPECT_EQ(cnab240.messages[0].text, QStringLiteral("Layout \"CNAB240\" não disponível para ") +
                                                QString::fromUtf8(c.layoutLabel));

        // CNAB 444 is read without a message by the first five members. The others store nothing,
        // also silently.
        FakeTarget cnab444;
        cnab444.ArquivoImportado = path;
        cnab444.rgLayout.setItemIndex(2);
        runImport(c.importer, cnab444);
        EXPECT_EQ(cnab444.cdsRetorno.RecordCount(), c.acceptsCnab444 ? 2 : 0) << name.toStdString();
        EXPECT_TRUE(cnab444.messages.empty());
    }
    // The name-check message is the fixed text around the label, with a CR between its two
    // sentences.
    EXPECT_EQ(fileNameMessage(QStringLiteral("o Banco Bradesco.")),
              QStringLiteral("Nome do arquivo fora do padrão para o Banco Bradesco.\rVerifique os prefixos e "
                             "extensões de retorno, cadastrados no Banco."));
}

// Real return files of other public CNAB projects, with the values their own tests assert.
TEST(BradescoRealFiles, brcobrancaReturnReadsAsItsProjectAsserts) {
    // An empty path means the peer files are not present.
    const QString path = peerFixture(QStringLiteral("brcobranca/retorno/CNAB400BRADESCO.RET"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    // Occurrence 2 does not settle.
    t.liquida[{2, 237}] = 0;
    runImport(layouts::ex_importa_retorno_cobranca_bradesco, t);
    const auto lines = t.lines();
    // Header, six details (records 2 to 7; the project counts seven records with the header), trailer.
    ASSERT_EQ(lines.size(), 6u);
    // 8 = header, six details and trailer.
    EXPECT_EQ(t.ProgressaoImportacao.Max(), 8);
    const QVariantMap &first = lines[0];
    EXPECT_EQ(first["NOSSO_NUMERO"].toString(), "00000000030"); // 000000000303 without its check digit
    EXPECT_DOUBLE_EQ(first["VALOR_PAGO"].toDouble(), 1450.00);
    EXPECT_DOUBLE_EQ(first["VALOR_DESPESA"].toDouble(), 1.60);
    EXPECT_EQ(first["CODIGO_OCORRENCIA"].toDouble(), 2);
    EXPECT_EQ(dateOf(first["DATA_MOVIMENTO"]), QDate(2015, 5, 15));
    EXPECT_EQ(dateOf(first["DATA_CREDITO"]), QDate(2015, 5, 15));
    EXPECT_EQ(first["LINHA"].toDouble(), 2);
    // Five "00" codes, each the accepted-entry description.
    EXPECT_EQ(first["MOTIVO_REJEICAO"].toString(),
              QStringList(5, QStringLiteral("Ocorrência aceita")).join(", "));
    EXPECT_EQ(dateOf(lines[1]["DATA_CREDITO"]), QDate(2015, 5, 15)); // blank: the header's date
    EXPECT_EQ(lines[5]["LINHA"].toDouble(), 7);
    EXPECT_EQ(lines[5]["CODIGO_OCORRENCIA"].toDouble(), 10);
}

TEST(BradescoRealFiles, cnabPhpReturnReadsAsItsProjectAsserts) {
    const QString path = peerFixture(QStringLiteral("CnabPHP/cnab400__retorno-cb030400-bradesco.ret"));
    if (path.isEmpty()) GTEST_SKIP() << "real bank files not present";
    FakeTarget t;
    t.ArquivoImportado = path;
    // Occurrence 6 of bank 237 settles, which the second line's EXECUTA_MOV_BANCARIO checks.
    t.liquida[{6, 237}] = 1;
    runImport(layouts::ex_importa_retorno_cobranca_bradesco, t);
    const auto lines = t.lines();
    ASSERT_GE(lines.size(), 2u);
    const QVariantMap &second = lines[1];
    EXPECT_EQ(second["NOSSO_NUMERO"].toString(), "00000000009"); // 97 with its check digit
    EXPECT_DOUBLE_EQ(second["VALOR_PAGO"].toDouble(), 5.00);
    EXPECT_EQ(second["CODIGO_OCORRENCIA"].toDouble(), 6);
    EXPECT_EQ(dateOf(second["DATA_MOVIMENTO"]), QDate(2012, 4, 11));
    EXPECT_EQ(dateOf(second["DATA_CREDITO"]), QDate(2012, 4, 13));
    EXPECT_EQ(second["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    // The first detail has no credit date of its own, so it takes the header's.
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2012, 4, 13)); // the header's credit date
}

TEST(ImporterCatalogue, everyNameResolvesToItsLayoutAndAmongTheModuleExports) {
    // The catalogue is the one place a name is spelled: each once, each read by its family's layout
    // (detection and the import find layouts by these names), each exported by the module.
    const QStringList names = importerNames();
    // A set that is as large as the list proves no name appears twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_TRUE(names.contains("ex_importa_retorno_RedFactoring"));
    // An unknown name resolves to no importer.
    EXPECT_EQ(findImporter(QStringLiteral("ex_importa_retorno_cobranca_nenhum")), nullptr);
    // The built module is loaded so that each catalogue name can be checked as one of its exported
    // symbols.
    QLibrary module(QStringLiteral(COBRANCA_LIBRARY_PATH));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    for (const QString &name : names) {
        EXPECT_NE(findImporter(name), nullptr) << name.toStdString();
        EXPECT_NE(findLayout(name), nullptr) << name.toStdString();
        // Each name is looked up as a symbol of that exact spelling.
        EXPECT_NE(module.resolve(name.toLatin1().constData()), nullptr) << name.toStdString();
    }
}
