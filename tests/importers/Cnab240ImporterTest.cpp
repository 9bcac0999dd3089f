// CNAB 240 returns: the all-banks importer and Sicoob's (CNAB 240 and CNAB 400). A line per segment
// T completed by the segments after it, the bank's branches, when a line settles, the batch's credit
// date, what bad files give, and real files of other projects.

#include "FakeTarget.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// Layout names as findLayout and findImporter know them; the kSicoob layout reads 240-wide records
// on item 0 and 400-wide ones on item 1.
const char *const kGeneric = "ex_importa_retorno_cobranca_cnab240";
const char *const kSicoob = "ex_importa_retorno_cobranca_sicoob";

// Builds one 240-wide record from position and text pairs; every CNAB 240 builder below goes
// through here.
QString record240(const Fields &fields) {
    return record(fields, 240);
}

// File header: the bank code at 1, the bank name at 103 and the file date at 144 as DDMMYYYY,
// which the first test reads back as 16 July 2026.
QString fileHeader(const QString &bank = QStringLiteral("085")) {
    return record240({{1, bank + "00000"}, {18, "2"}, {103, "AILOS"}, {144, "16072026"}});
}
// Batch header; its date at 200 is the batch credit date that guaranteed collection falls back to
// when segment U has no occurrence date.
QString batchHeader(const QString &creditDate = QStringLiteral("17072026"), const QString &bank = "085") {
    return record240({{1, bank + "00011T01"}, {200, creditDate}});
}
// Segment T of title `titulo` (account key 7) with the occurrence, at position `n` of the batch.
QString segmentT(int n, const QString &occurrence = QStringLiteral("06"), const Fields &more = {}) {
    // The sequence at 9 is n padded with zeros to five digits, so n = 3 gives "00003"; the text at
    // 106 holds both keys the first test reads back, account 7 and title 1234.
    Fields fields{{1, "0850001300000T"},
                  {9, QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))},
                  {16, occurrence},
                  {24, "000001071312"},
                  {38, "00012345678901234567"},
                  {106, "0000000007000000000001234"}};
    // Extra fields come after the defaults, which is how callers pass overrides such as a new
    // occurrence or a date at 138.
    fields.insert(fields.end(), more.begin(), more.end());
    return record240(fields);
}
QString segmentU(int n, const Fields &more = {}) {
    // Segment U defaults: paid amount at 78 and expense at 108, both with two implied decimals,
    // occurrence date 20 July at 138 and credit date 21 July at 146.
    Fields fields{{1, "0850001300000U"},   {9, QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'))},
                  {78, "000000000150000"}, {108, "000000000000250"},
                  {138, "20072026"},       {146, "21072026"}};
    fields.insert(fields.end(), more.begin(), more.end());
    return record240(fields);
}
// Batch trailer: the record count at 18, six digits.
QString batchTrailer(int records) {
    return record240({{1, "08500015"}, {18, QStringLiteral("%1").arg(records, 6, 10, QLatin1Char('0'))}});
}
// File trailer: batch count 1 at 18 and record count at 24.
QString fileTrailer(int records) {
    return record240(
        {{1, "08599999"}, {18, "000001"}, {24, QStringLiteral("%1").arg(records, 6, 10, QLatin1Char('0'))}});
}

// A whole file: headers, one T and U per occurrence, trailers with the right counts.
QStringList file(const QStringList &occurrences = {"06"}) {
    QStringList r{fileHeader(), batchHeader()};
    int n = 0;
    for (const QString &o : occurrences) {
        // T and U share the running counter, so each title takes two consecutive sequence numbers.
        r << segmentT(++n, o);
        r << segmentU(++n);
    }
    // n ends as the number of segments, so one occurrence gives n = 2, a batch count of 4
    // (segments plus batch header and trailer) and a file count of 6 (adding the file header and
    // trailer).
    r << batchTrailer(n + 2) << fileTrailer(n + 4);
    return r;
}

// Reads records held in memory as layout item `item` for bank `bank`; the defaults, item 0 and
// bank 85, match fileHeader.
LeituraRetorno read(const char *importer, const QStringList &records, int item = 0, double bank = 85) {
    const ImporterLayout *layout = findLayout(QString::fromLatin1(importer));
    EXPECT_NE(layout, nullptr);
    return readRecords(*layout, records, item, bank);
}

} // namespace

TEST(Cnab240Layout, segmentTAndItsUMakeOneLine) {
    // One occurrence gives a single line that takes keys, nosso número and occurrence from T, and
    // amounts and dates from U.
    const LeituraRetorno r = read(kGeneric, file());
    EXPECT_EQ(r.cabecalho.banco, "085");
    EXPECT_EQ(r.cabecalho.nomeBanco, "AILOS");
    EXPECT_EQ(r.cabecalho.dataArquivo, QDate(2026, 7, 16));
    EXPECT_EQ(r.cabecalho.dataCredito, "17072026");
    ASSERT_EQ(r.linhas.size(), 1u);
    const LinhaRetorno &l = r.linhas[0];
    EXPECT_EQ(l.titulo.banco, 85);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.titulo.nossoNumero, "00012345678901234567");
    EXPECT_EQ(l.NOSSO_NUMERO, "00012345678901234567");
    EXPECT_EQ(l.SEU_NUMERO, "0000000007000000000001234");
    EXPECT_EQ(l.conta.banco, 85);
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.numeroConta, 1071312);
    EXPECT_EQ(l.conta.identificacao, "0000000007000000000001234");
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    // 150000 with two implied decimals is 1500.00, and 250 is 2.50.
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 1500.00);
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 2.50);
    EXPECT_EQ(l.DATA_MOVIMENTO, QDate(2026, 7, 20));
    EXPECT_EQ(l.DATA_CREDITO, QDate(2026, 7, 21));
    // With an occurrence date present, the guaranteed credit date is that date, 20 July, not the
    // credit date of 21 July.
    ASSERT_TRUE(l.DATA_CREDITO_CAUCIONADA.has_value());
    EXPECT_EQ(*l.DATA_CREDITO_CAUCIONADA, QDate(2026, 7, 20));
    EXPECT_EQ(l.MOTIVO_REJEICAO, "");
    // The rejection reason must be empty yet not null; QString tells the two apart, so both are
    // checked.
    EXPECT_FALSE(l.MOTIVO_REJEICAO.isNull());
    // LINHA numbers lines from 1 in the order of their segments T.
    EXPECT_EQ(l.LINHA, 1);
    EXPECT_TRUE(l.liquidacao.liquida);
    EXPECT_TRUE(l.problemas.isEmpty());
}

TEST(Cnab240Layout, bankAndLayoutItemChooseTheNossoNumeroAndAccountNumber) {
    // Each row: importer, bank passed to the read, layout item, and the nosso número and account
    // number expected.
    const struct {
        const char *importer;
        double bank;
        int item;
        const char *nossoNumero;
        double account;
    } cases[] = {
        {kGeneric, 85, 0, "00012345678901234567", 1071312}, {kGeneric, 341, 0, "123456789", 71312},
        {kGeneric, 85, 1, "78901234567", 1071312},          {kGeneric, 341, 1, "78901234567", 71312},
        {kSicoob, 756, 0, "00012345678901234567", 1071312},
    };
    // On item 0, bank 341 takes a shorter nosso número and account than bank 85 from the same
    // records; on item 1 both banks give the same nosso número, and the title always carries the
    // bank passed in.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.importer) + " bank " + std::to_string(int(c.bank)) + " item " +
                     std::to_string(c.item));
        const LeituraRetorno r = read(c.importer, file(), c.item, c.bank);
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].NOSSO_NUMERO, c.nossoNumero);
        EXPECT_EQ(r.linhas[0].conta.numeroConta, c.account);
        EXPECT_EQ(r.linhas[0].titulo.banco, c.bank);
    }
}

TEST(Cnab240Layout, linhaCountsSegmentsTAndASegmentYOverwritesTheAmountsOfU) {
    // Sequence numbers start at 7 here, so LINHA cannot be the record sequence.
    QStringList r{fileHeader(), batchHeader()};
    // The last record is a U relettered Y at 14, after the third title's U; batch count 9 is seven
    // segments plus the two batch records, and file count 11 adds the two file records.
    r << segmentT(7) << segmentU(8) << segmentT(9) << segmentU(10) << segmentT(11) << segmentU(12)
      << segmentU(13, {{14, "Y"}, {78, "000000000000777"}, {138, "22072026"}}) << batchTrailer(9)
      << fileTrailer(11);
    const LeituraRetorno l = read(kGeneric, r);
    ASSERT_EQ(l.linhas.size(), 3u);
    // Three segments T made three lines, so the last has LINHA 3 and detalhes is 3.
    EXPECT_EQ(l.linhas[2].LINHA, 3);
    // The Y's amount 777, read as 7.77, and its date 22 July replace the U's values for the line
    // it follows; the line before keeps 1500.00.
    EXPECT_DOUBLE_EQ(l.linhas[2].VALOR_PAGO, 7.77);
    EXPECT_EQ(l.linhas[2].DATA_MOVIMENTO, QDate(2026, 7, 22));
    EXPECT_DOUBLE_EQ(l.linhas[1].VALOR_PAGO, 1500.00);
    EXPECT_EQ(l.detalhes, 3);
}

TEST(Cnab240Layout, settlesByTheOccurrenceListsOfSegmentsTAndU) {
    // atT says whether a lone segment T settles the line and withU whether it settles once its U
    // follows, e.g. bank 237 with "17" settles only with U while 341 settles either way.
    const struct {
        const char *importer;
        double bank;
        const char *occurrence;
        bool atT, withU;
    } cases[] = {
        {kGeneric, 237, "17", false, true}, {kGeneric, 341, "17", true, true},
        {kGeneric, 341, "08", true, true},  {kGeneric, 237, "08", false, false},
        {kGeneric, 237, "25", false, true}, {kGeneric, 85, "02", false, false},
        {kSicoob, 756, "06", true, true},   {kSicoob, 756, "25", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.importer) + " bank " + std::to_string(int(c.bank)) + " occurrence " +
                     c.occurrence);
        const QString o = QString::fromLatin1(c.occurrence);
        // This T has no U and there is no file trailer; the batch count 3 covers header, T and
        // trailer.
        const LeituraRetorno alone =
            read(c.importer, {fileHeader(), batchHeader(), segmentT(1, o), batchTrailer(3)}, 0, c.bank);
        ASSERT_EQ(alone.linhas.size(), 1u);
        EXPECT_EQ(alone.linhas[0].liquidacao.liquida, c.atT);
        // bancoInstrucao stays 0 in these CNAB 240 reads, while the CNAB 400 read below gives 756.
        EXPECT_EQ(alone.linhas[0].liquidacao.bancoInstrucao, 0);
        const LeituraRetorno both = read(c.importer, file({o}), 0, c.bank);
        ASSERT_EQ(both.linhas.size(), 1u);
        EXPECT_EQ(both.linhas[0].liquidacao.liquida, c.withU);
    }
}

TEST(Cnab240Layout, guaranteedCollectionCreditsOnTheOccurrenceOrTheBatchCreditDate) {
    // The guaranteed credit date is taken in order: the U's occurrence date at 138, else the batch
    // header's credit date, else the U's own credit date.
    const struct {
        const char *condition;
        QString batchCredit, occurrence;
        QDate expected;
    } cases[] = {
        {"occurrence date", "17072026", "20072026", QDate(2026, 7, 20)},
        {"no occurrence date: the batch's credit date", "17072026", "00000000", QDate(2026, 7, 17)},
        {"neither: the credit date of the segment", "00000000", "00000000", QDate(2026, 7, 21)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        // All-zero dates count as absent, so each case falls through to the next source; these
        // files carry no trailers.
        const LeituraRetorno r = read(kGeneric, {fileHeader(), batchHeader(c.batchCredit), segmentT(1),
                                                 segmentU(2, {{138, c.occurrence}})});
        ASSERT_EQ(r.linhas.size(), 1u);
        EXPECT_EQ(r.linhas[0].DATA_CREDITO_CAUCIONADA.value_or(QDate()), c.expected);
        // DATA_CREDITO itself stays 21 July in every case, untouched by the fallback.
        EXPECT_EQ(r.linhas[0].DATA_CREDITO, QDate(2026, 7, 21));
    }
}

TEST(Cnab240Layout, badRecordsGiveNoHalfReadLines) {
    // A segment U with no T before it in its batch completes nothing.
    LeituraRetorno r =
        read(kGeneric, {fileHeader(), batchHeader(), segmentU(1), batchTrailer(3), fileTrailer(5)});
    EXPECT_TRUE(r.linhas.empty());
    // The T's batch ends before the U arrives in a new batch; its amount 9999.99 must not reach
    // the title, and with right counts the line has no problems.
    r = read(kGeneric, {fileHeader(), batchHeader(), segmentT(1), batchTrailer(3), batchHeader(),
                        segmentU(1, {{78, "000000000999999"}}), batchTrailer(3), fileTrailer(8)});
    ASSERT_EQ(r.linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(r.linhas[0].VALOR_PAGO, 0) << "another batch's U is not this title's";
    EXPECT_TRUE(r.linhas[0].problemas.isEmpty());

    // Letters in amounts, an impossible date, a record cut short.
    r = read(kGeneric, {fileHeader(), batchHeader(), segmentT(1),
                        segmentU(2, {{78, "0000000001A0000"}, {138, "31022026"}}), segmentT(3),
                        record240({{1, "0850001300004U"}}).left(100)});
    // The T before a cut-short U still gives its line, whose dates stay invalid and expense 0.
    ASSERT_EQ(r.linhas.size(), 2u);
    // "0000000001A0000" reads as 0 instead of failing the file, and 31 February gives an invalid
    // date.
    EXPECT_DOUBLE_EQ(r.linhas[0].VALOR_PAGO, 0);
    EXPECT_FALSE(r.linhas[0].DATA_MOVIMENTO.isValid());
    EXPECT_FALSE(r.linhas[1].DATA_MOVIMENTO.isValid());
    EXPECT_FALSE(r.linhas[1].DATA_CREDITO.isValid());
    EXPECT_DOUBLE_EQ(r.linhas[1].VALOR_DESPESA, 0);
}

TEST(Cnab240Layout, trailerCountsThatDisagreeKeepTheLinesFromBeingSettled) {
    // batchCount and fileCount replace the counts of a two-title file, whose right values are 6
    // and 8.
    const struct {
        const char *condition;
        int batchCount, fileCount;
        bool problem;
    } cases[] = {
        {"counts as FEBRABAN", 6, 8, false},
        {"batch counting its segments alone", 4, 8, false},
        {"batch count short", 5, 8, true},
        {"file count long", 6, 9, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        QStringList f = file({"06", "06"});
        // The trailers are the last two records file() builds.
        f[f.size() - 2] = batchTrailer(c.batchCount);
        f[f.size() - 1] = fileTrailer(c.fileCount);
        const LeituraRetorno r = read(kGeneric, f);
        ASSERT_EQ(r.linhas.size(), 2u);
        // A batch count of 4, the segments alone, is also accepted; 5, or a file count of 9, puts
        // a problem on every line.
        for (const LinhaRetorno &l : r.linhas)
            EXPECT_EQ(l.problemas.isEmpty(), !c.problem) << l.problemas.join("; ").toStdString();

        // Read as it goes (retorno ler), each line handed on before the trailers that count it:
        // what they find reaches it all the same.
        QTemporaryFile arquivo;
        ASSERT_TRUE(arquivo.open());
        // Records joined by CRLF, with one after the last, are written as Latin-1 for ReturnFile
        // to read from disk.
        arquivo.write(f.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        arquivo.close();
        ReturnFile leitor(arquivo.fileName());
        std::vector<LinhaRetorno> entregues;
        // With a callback, lines go to it instead of into fluxo.linhas, each handed on once its U
        // completes it and before the trailers are read.
        const LeituraRetorno fluxo = readRecords(*findLayout(QString::fromLatin1(kGeneric)), leitor, 0, 85,
                                                 [&entregues](LinhaRetorno &&l) { entregues.push_back(l); });
        EXPECT_TRUE(fluxo.linhas.empty());
        ASSERT_EQ(entregues.size(), r.linhas.size());
        for (std::size_t i = 0; i < entregues.size(); ++i) {
            EXPECT_EQ(entregues[i].VALOR_PAGO, r.linhas[i].VALOR_PAGO); // completed by its segment U
            // Problems the trailers find after a line has left stay in fluxo; problemasTardios
            // adds them by index, so the sum equals the in-memory read.
            EXPECT_EQ(entregues[i].problemas + problemasTardios(fluxo, i), r.linhas[i].problemas);
        }
    }
}

TEST(Cnab240Import, fileNameIsCheckedForTheReturnsBankAndLinesStoredCompleted) {
    // Files writes the records to disk and returns the path the importer opens.
    Files files;
    FakeTarget t;
    t.codigo_banco = 85;
    t.rgLayout.setItemIndex(0);
    t.ArquivoImportado = files.write(QStringLiteral("RET.RET"), file({"06", "02"}));
    // Title key 1234 maps to stored title 55, and account key 7 to a triple whose first value, 70,
    // is the one stored.
    t.titlesByKey.insert(1234, 55);
    t.accountsByKey.insert(7, {70, 71, 0});
    runImport(layouts::ex_importa_retorno_cobranca_cnab240, t);
    // The generic importer checks the file name once, against the target's bank.
    EXPECT_EQ(t.nameChecks, std::vector<double>{85});
    EXPECT_EQ(t.leitura.codigoBanco, 85);
    const auto lines = t.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["SEQUENCIAL_TITULO_RECEBER"].toDouble(), 55);
    EXPECT_EQ(lines[0]["SEQUENCIAL_CONTA_CORRENTE"].toDouble(), 70);
    // Occurrence 06 settles and so runs the bank movement; 02 does not, as for bank 85 in the
    // settling table.
    EXPECT_EQ(lines[0]["EXECUTA_MOV_BANCARIO"].toDouble(), 1);
    EXPECT_EQ(lines[1]["EXECUTA_MOV_BANCARIO"].toDouble(), 0);
    EXPECT_EQ(lines[1]["LINHA"].toDouble(), 2);
    EXPECT_EQ(dateOf(lines[0]["DATA_CREDITO"]), QDate(2026, 7, 21));
    // The importer's own occurrence lists decide settling, so the target's settling callback is
    // never reached.
    EXPECT_TRUE(t.settlingCalls.empty()) << "CNAB 240 settles by its own occurrence lists";
    // Progress counts all 8 records: two file records, two batch records and four segments.
    EXPECT_EQ(t.ProgressaoImportacao.Max(), 8);

    const struct {
        ImportadorRetorno importer;
        double bank;
        const char *message;
    } refused[] = {
        {layouts::ex_importa_retorno_cobranca_cnab240, 85, "Nome do arquivo fora do padrão para o Banco 85."},
        {layouts::ex_importa_retorno_cobranca_sicoob, 756,
         "Nome do arquivo fora do padrão para o Banco do Sicoob."},
    };
    // A name that does not fit aborts silently with one message and no stored lines; the kSicoob
    // importer checks bank 756 though the target's bank is 85.
    for (const auto &c : refused) {
        FakeTarget n;
        n.codigo_banco = 85;
        n.nameFits = false;
        n.ArquivoImportado = t.ArquivoImportado;
        EXPECT_THROW(runImport(c.importer, n), platform::SilentAbort);
        EXPECT_EQ(n.nameChecks, std::vector<double>{c.bank});
        ASSERT_EQ(n.messages.size(), 1u);
        EXPECT_EQ(n.messages[0].text,
                  QString::fromUtf8(c.message) +
                      "\rVerifique os prefixos e extensões de retorno, cadastrados no Banco.");
        EXPECT_EQ(n.cdsRetorno.RecordCount(), 0);
    }
    // With layout item 2, outside the items these layouts give widths for, neither importer stores
    // a line or shows a message.
    for (ImportadorRetorno importer :
         {layouts::ex_importa_retorno_cobranca_cnab240, layouts::ex_importa_retorno_cobranca_sicoob}) {
        FakeTarget other;
        other.codigo_banco = 85;
        other.rgLayout.setItemIndex(2);
        other.ArquivoImportado = t.ArquivoImportado;
        runImport(importer, other);
        EXPECT_EQ(other.cdsRetorno.RecordCount(), 0);
        EXPECT_TRUE(other.messages.empty());
    }
}

TEST(Cnab240Layout, describesItsRecordsForTheFrame) {
    // The flags, header banks and widths per item checked below are what the frame is given about
    // each layout.
    const ImporterLayout *generic = findLayout(QString::fromLatin1(kGeneric));
    const ImporterLayout *sicoob = findLayout(QString::fromLatin1(kSicoob));
    ASSERT_TRUE(generic && sicoob);
    EXPECT_TRUE(generic->bancoDoRetorno);
    EXPECT_EQ(generic->layouts, (std::set<int>{0, 1}));
    EXPECT_EQ(generic->widthFor(0), 240);
    EXPECT_EQ(generic->widthFor(1), 240);
    // The generic layout has bancoDoRetorno and 240 wide on items 0 and 1; the kSicoob one lacks
    // the flag, takes header bank 756 only, and is 400 wide on item 1.
    EXPECT_FALSE(sicoob->bancoDoRetorno);
    EXPECT_EQ(sicoob->headerBanks, (std::set<QString>{"756"}));
    EXPECT_EQ(sicoob->widthFor(0), 240);
    EXPECT_EQ(sicoob->widthFor(1), 400);
}

TEST(SicoobLayout, cnab400DetailReadsWithTheHeadersCreditDate) {
    // CNAB 400 header: bank 756 at 77 and its date at 95 as DDMMYY, 17 July 2026.
    const QString header = record({{1, "02RETORNO01COBRANCA"}, {77, "756BANCOOBCED"}, {95, "170726"}});
    const QString detail = record({{1, "1"},
                                   {32, "071312"},
                                   {38, "0000000007000000000001234"},
                                   {63, "00000000123"},
                                   {109, "06"},
                                   {111, "000000"},
                                   {176, "210726"},
                                   {189, "0000000000170"},
                                   {254, "0000000150000"},
                                   {395, "000002"}});
    // Item 1 selects the 400-wide layout; bank 85 is passed, yet title and account take 756 from
    // the header.
    const LeituraRetorno r = read(kSicoob, {header, detail, record({{1, "9"}})}, 1, 85);
    EXPECT_EQ(r.cabecalho.banco, "756");
    ASSERT_EQ(r.linhas.size(), 1u);
    const LinhaRetorno &l = r.linhas[0];
    EXPECT_EQ(l.titulo.banco, 756);
    EXPECT_EQ(l.titulo.chave, 1234);
    EXPECT_EQ(l.NOSSO_NUMERO, "00000000123");
    EXPECT_EQ(l.conta.banco, 756);
    EXPECT_EQ(l.conta.chave, 7);
    EXPECT_EQ(l.conta.numeroConta, 71312);
    EXPECT_EQ(l.CODIGO_OCORRENCIA, 6);
    // The date at 111 is all zeros, so there is no movement date.
    EXPECT_FALSE(l.DATA_MOVIMENTO.isValid());
    EXPECT_EQ(l.DATA_CREDITO, QDate(2026, 7, 21));
    EXPECT_EQ(l.DATA_CREDITO_CAUCIONADA.value_or(QDate()), QDate(2026, 7, 17)); // the header's
    // 170 and 150000 with two implied decimals give 1.70 and 1500.00.
    EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, 1.70);
    EXPECT_DOUBLE_EQ(l.VALOR_PAGO, 1500.00);
    // LINHA 2 matches both the detail's place after the header and its sequence 000002 at 395.
    EXPECT_EQ(l.LINHA, 2);
    EXPECT_EQ(l.MOTIVO_REJEICAO, "");
    EXPECT_EQ(l.liquidacao.bancoInstrucao, 756);
}

// Real CNAB 240 returns of other public projects, with the values their own tests assert.
TEST(Cnab240RealFiles, readAsTheirProjectsAssert) {
    const struct {
        const char *path;
        const char *importer;
        double bank;
        std::size_t lines;
        const char *nossoNumero; // the number the project asserts, inside ours
        double occurrence, paid;
        QDate movement, credit;
    } cases[] = {
        {"brcobranca/retorno/CNAB240.RET", kGeneric, 1, 35, "00020673", 17, 344.00, QDate(2011, 12, 29),
         QDate(2012, 1, 2)},
        {"brcobranca/retorno/CNAB240SICOOB.RET", kSicoob, 756, 3, "0000000083", 6, 2.00, QDate(2015, 8, 10),
         QDate(2015, 8, 10)},
        {"CnabPHP/cnab240__retorno_cnab240_caixa.ret", kGeneric, 104, 9, "11136997", 6, 80.00,
         QDate(2014, 1, 6), QDate(2014, 1, 7)},
        {"brcobranca/retorno/CNAB240SANTANDER.RET", kGeneric, 33, 2, "0000000001406", 2, 10.00,
         QDate(2016, 4, 1), QDate(2016, 4, 1)},
        {"OCA-l10n-brazil/CNAB240AILOS_tarifa.RET", kGeneric, 85, 1, "489", 23, 0, QDate(2023, 11, 23),
         QDate()},
    };
    // Counts the files found; a missing one is passed over, and only when none is found is the
    // whole test skipped.
    int read = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = peerFixture(QString::fromLatin1(c.path));
        // An empty path means the file is not present.
        if (path.isEmpty()) continue;
        ++read;
        FakeTarget t;
        t.codigo_banco = c.bank;
        t.rgLayout.setItemIndex(0);
        t.ArquivoImportado = path;
        runImport(findImporter(QString::fromLatin1(c.importer)), t);
        const auto lines = t.lines();
        ASSERT_EQ(lines.size(), c.lines);
        const QVariantMap &first = lines[0];
        // Our nosso número can be wider than the number the project asserts, so only containment
        // is checked.
        EXPECT_TRUE(first["NOSSO_NUMERO"].toString().contains(QString::fromLatin1(c.nossoNumero)))
            << first["NOSSO_NUMERO"].toString().toStdString();
        EXPECT_EQ(first["CODIGO_OCORRENCIA"].toDouble(), c.occurrence);
        EXPECT_DOUBLE_EQ(first["VALOR_PAGO"].toDouble(), c.paid);
        EXPECT_EQ(dateOf(first["DATA_MOVIMENTO"]), c.movement);
        EXPECT_EQ(dateOf(first["DATA_CREDITO"]), c.credit);
        // The first line is 1 and the last equals the line count.
        EXPECT_EQ(first["LINHA"].toDouble(), 1);
        EXPECT_EQ(lines.back()["LINHA"].toDouble(), double(c.lines));
        // Every line of these files, trailers included, must come through without problems.
        for (const LinhaRetorno &l : t.leitura.linhas)
            EXPECT_TRUE(l.problemas.isEmpty()) << l.problemas.join("; ").toStdString();
    }
    if (read == 0) GTEST_SKIP() << "real bank files not present";
}
