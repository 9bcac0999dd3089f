// The simulated banks for CNAB 240 (any bank), Sicoob's CNAB 400 and Sicredi: remittances written
// here at the banks' positions in, the return each bank sends out, checked at its positions and read
// back by the module's importer of that return.

#include "SimuladorBanco.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A record of `width` blanks with the texts at their 1-based positions.
QString record(std::initializer_list<std::pair<int, QString>> fields, int width) {
    // Each field replaces as many blanks as it has characters, so a field that runs past `width`
    // makes the record longer than `width`. Where two fields overlap, the later one in the list
    // wins.
    QString r(width, u' ');
    for (const auto &[pos, text] : fields)
        r.replace(pos - 1, text.size(), text);
    return r;
}

// Reads by 1-based position, as the layouts are written. For example, at(r, 143, 9) returns
// indexes 142 to 150. QString::mid shortens the result rather than failing when it runs past the
// end.
QString at(const QString &r, int pos, int len) {
    return r.mid(pos - 1, len);
}

// Right-aligns the value and fills it with zeros, so cents(250, 15) gives "000000000000250". The
// width is a minimum: a longer number is not cut.
QString cents(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Title keys 101, 102, 103; the second is sent twice (entry, then a change of due date).
const qint64 kValores[] = {150000, 2550, 99999};

// Builds the 25-character control field: "0000000007" followed by 100 + titulo in 15 digits. Title
// 1 gives "0000000007000000000000101". The importer reads it back as account key 7 and title key
// 101.
QString controle(int titulo) {
    return QStringLiteral("0000000007") + cents(100 + titulo, 15);
}

// Builds the file header and the batch header, then a P and a Q segment for each of the four
// instructions, then the batch trailer and the file trailer. The bank's code is the first three
// characters of every record.
QStringList remessa240(const QString &banco) {
    QStringList r{record({{1, banco + "00000"},
                          {18, "211222333000181"},
                          {73, "EMPRESA DE TESTE"},
                          {143, "1"},
                          {158, "000042"},
                          {164, "087"}},
                         240),
                  record({{1, banco + "00011R01"}, {14, "045"}, {184, "00000042"}}, 240)};
    // Counts the P and Q segments. After the loop it is 8, which the batch trailer and the
    // expected segment numbers of the return both rely on.
    int n = 0;
    bool segunda = false; // title 2's second instruction
    for (int titulo : {1, 2, 2, 3}) {
        // Title 3 goes out with its number blank so that the bank has to assign one.
        const QString nosso = titulo == 3 ? QString() : QStringLiteral("00000000%1").arg(titulo);
        // std::exchange returns the old flag and sets it. The first instruction for title 2 is
        // therefore an entry ("P 01"), and only its second is the due-date change ("P 06").
        const bool alteracao = titulo == 2 && std::exchange(segunda, true);
        r << record({{1, banco + "00013"},
                     {9, cents(++n, 5)},
                     {14, alteracao ? "P 06" : "P 01"},
                     {18, "01234 000000098765  "},
                     {38, nosso},
                     {58, "1"},
                     {63, QStringLiteral("NF%1/1").arg(titulo)},
                     {78, "20082026"},
                     {86, cents(kValores[titulo - 1], 15)},
                     {196, controle(titulo)}},
                    240);
        r << record({{1, banco + "00013"}, {9, cents(++n, 5)}, {14, "Q 01"}}, 240);
    }
    // The batch trailer counts n + 2 = 10 records: the 8 segments plus the batch's own header and
    // trailer.
    r << record({{1, banco + "00015"}, {18, cents(n + 2, 6)}}, 240) << record({{1, banco + "99999"}}, 240);
    return r;
}

// A Sicoob CNAB 400 remittance: a header, one detail per instruction, and the trailer "9". The
// fields are listed out of position order, which is harmless because none of them overlap.
QStringList remessaSicoob() {
    QStringList r{record(
        {{1, "01REMESSA01COBRANCA"}, {27, "1234X01234567"}, {77, "756BANCOOBCED"}, {101, "0000042"}}, 400)};
    bool segunda = false;
    for (int titulo : {1, 2, 2, 3})
        r << record({{1, "1"},
                     {38, controle(titulo)},
                     {109, titulo == 2 && std::exchange(segunda, true) ? "06" : "01"},
                     {63, titulo == 3 ? QString(12, u'0')
                                      : QStringLiteral("00000000%1").arg(titulo).leftJustified(12, u'5')},
                     {111, QStringLiteral("NF%1/1").arg(titulo)},
                     {121, "200826"},
                     {127, cents(kValores[titulo - 1], 13)}},
                    400);
    r << record({{1, "9"}}, 400);
    return r;
}

// A Sicredi remittance. Each detail ("1AA") is followed by a message record "2", which the bank
// does not answer. Title 3 goes out without a number at 48.
QStringList remessaSicredi() {
    QStringList r{record(
        {{1, "01REMESSA01COBRANCA       32108"}, {77, "748SICREDI"}, {95, "20260815"}, {111, "0000042"}},
        400)};
    bool segunda = false;
    for (int titulo : {1, 2, 2, 3}) {
        r << record({{1, "1AA"},
                     {109, titulo == 2 && std::exchange(segunda, true) ? "06" : "01"},
                     {48, titulo == 3 ? QString() : QStringLiteral("26200000%1").arg(titulo)},
                     {111, QStringLiteral("NF%1/1").arg(titulo)},
                     {121, "200826"},
                     {127, cents(kValores[titulo - 1], 13)},
                     {149, "A"}},
                    400);
        r << record({{1, "2"}}, 400); // a message record
    }
    // The trailer carries the "1" of a remittance; the return's trailer carries "2" in the same
    // place.
    r << record({{1, "9174832108"}}, 400);
    return r;
}

class SimuladorCooperativas : public ::testing::Test {
protected:
    // One directory per test. answer() writes fixed file names into it, so each call overwrites
    // the previous remittance and return.
    QTemporaryDir dir;

    // Writes the remittance, asks the bank for `pago` % paid on Friday 2026-08-14, returns the records.
    QStringList answer(const QStringList &remessa, host::SimulacaoResultado *res = nullptr,
                       double pago = 50) {
        const QString in = dir.filePath(QStringLiteral("remessa.rem")),
                      out = dir.filePath(QStringLiteral("r.ret"));
        QFile f(in);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Every record, including the last, ends with CR LF, and the text is written as Latin-1.
        f.write(remessa.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        f.close();
        // Passes the percentage to settle and Friday 2026-08-14 as the movement date, so credits
        // fall on Monday the 17th.
        const host::SimulacaoResultado r = host::simularBanco(in, out, pago, QDate(2026, 8, 14));
        if (res) *res = r;
        QFile ret(out);
        EXPECT_TRUE(ret.open(QIODevice::ReadOnly));
        const QByteArray bytes = ret.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Every LF in the return must be part of a CR LF.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
        QStringList records = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        // Splitting on the final CR LF leaves an empty string at the end, and this drops it.
        records.removeLast();
        return records;
    }
};

// What the module's importer reads from the bank's return.
importers::LeituraRetorno readBack(const char *importer, const QStringList &records, int item, double bank) {
    // The layout is looked up by the importer's name, and EXPECT_NE records a failure without
    // stopping the test.
    const importers::ImporterLayout *layout = importers::findLayout(QString::fromLatin1(importer));
    EXPECT_NE(layout, nullptr);
    importers::LeituraRetorno preparada;
    preparada.conta = 70;
    return importers::readRecords(*layout, records, item, bank, preparada);
}

} // namespace

TEST_F(SimuladorCooperativas, cnab240ConfirmsEachTitleOnceAndSettlesTheFirstHalfWithFeeAndCredit) {
    for (const char *banco : {"085", "756"}) {
        SCOPED_TRACE(banco);
        host::SimulacaoResultado res;
        const QStringList r = answer(remessa240(QString::fromLatin1(banco)), &res);
        // Three distinct titles across four instructions. At 50 percent, one of the three is
        // settled.
        EXPECT_EQ(res.titulos, 3);
        EXPECT_EQ(res.confirmados, 3);
        EXPECT_EQ(res.liquidados, 1);
        // 2 headers, plus a T and a U segment for each of the four instructions, plus a T/U pair
        // for the one settlement, plus 2 trailers: 14 records in all.
        ASSERT_EQ(r.size(), 2 + 2 * 4 + 2 * 1 + 2); // 3 entries, the new due date, 1 settlement
        for (const QString &rec : r) {
            EXPECT_EQ(rec.size(), 240);
            EXPECT_EQ(rec.left(3), QString::fromLatin1(banco));
        }
        // The return's file header carries code "2" followed by the movement date 14082026.
        EXPECT_EQ(at(r[0], 143, 9), "214082026");
        EXPECT_EQ(at(r[1], 8, 2), "1T");
        EXPECT_EQ(at(r[1], 200, 8), "17082026") << "credit on the Monday";
        // Records 2 to 11 are numbered 1 to 10 at 9-13. Even indexes are T segments and odd
        // indexes are U segments.
        for (int i = 2; i < 12; ++i)
            EXPECT_EQ(at(r[i], 9, 6), cents(i - 1, 5) + (i % 2 == 0 ? "T" : "U"));
        EXPECT_EQ(at(r[2], 16, 2), "02");
        EXPECT_EQ(at(r[2], 38, 20), QStringLiteral("000000001").leftJustified(20));
        EXPECT_EQ(at(r[4], 16, 2), "02");
        // r[6] is the T segment answering the fourth instruction, title 2's change of due date.
        EXPECT_EQ(at(r[6], 16, 2), "14") << "the new due date confirmed, not a second entry";
        EXPECT_EQ(at(r[6], 106, 25), controle(2));
        EXPECT_NE(at(r[8], 38, 20).trimmed(), "") << "a number of the bank's own";
        EXPECT_EQ(at(r[10], 16, 2), "06");
        EXPECT_EQ(at(r[10], 106, 25), controle(1));
        // The settlement's T segment carries the fee of 250 cents at 199 and the control field
        // echoed at 106.
        EXPECT_EQ(at(r[10], 199, 15), cents(250, 15)) << "fee";
        // The U segment carries the paid amount, the full 150000 cents, and the credit date at
        // 146.
        EXPECT_EQ(at(r[11], 78, 15), cents(150000, 15));
        EXPECT_EQ(at(r[11], 146, 8), "17082026");
        EXPECT_EQ(at(r[12], 18, 6), "000012");
        // The file trailer holds 1 batch and 14 records.
        EXPECT_EQ(at(r[13], 18, 12), "000001000014");

        // The same CNAB 240 return is read by the generic importer for 085 and by Sicoob's
        // importer for 756.
        const importers::LeituraRetorno l = banco == QLatin1String("085")
                                                ? readBack("ex_importa_retorno_cobranca_cnab240", r, 0, 85)
                                                : readBack("ex_importa_retorno_cobranca_sicoob", r, 0, 756);
        // One line per T/U pair: three entries, the change, and the settlement at index 4.
        ASSERT_EQ(l.linhas.size(), 5u);
        EXPECT_EQ(l.linhas[4].titulo.chave, 101);
        EXPECT_EQ(l.linhas[4].conta.chave, 7);
        EXPECT_EQ(l.linhas[4].CODIGO_OCORRENCIA, 6);
        EXPECT_DOUBLE_EQ(l.linhas[4].VALOR_PAGO, 1500.00);
        EXPECT_EQ(l.linhas[4].DATA_CREDITO, QDate(2026, 8, 17));
        EXPECT_TRUE(l.linhas[4].liquidacao.liquida);
        EXPECT_FALSE(l.linhas[0].liquidacao.liquida);
        for (const importers::LinhaRetorno &linha : l.linhas)
            EXPECT_TRUE(linha.problemas.isEmpty());
    }
}

TEST_F(SimuladorCooperativas, sicoobCnab400AnswersInItsOwnLayout) {
    const QStringList r = answer(remessaSicoob());
    // A header, the four instructions answered, one settlement, and the trailer.
    ASSERT_EQ(r.size(), 1 + 4 + 1 + 1);
    for (const QString &rec : r)
        EXPECT_EQ(rec.size(), 400);
    // The return names its service with a Ç that the remittance does not carry, so the return is
    // read as Latin-1.
    EXPECT_EQ(at(r[0], 1, 19), QString::fromUtf8("02RETORNO01COBRANÇA"));
    EXPECT_EQ(at(r[0], 77, 13), "756BANCOOBCED");
    EXPECT_EQ(at(r[0], 95, 6), "140826");
    // The number sent at 63 comes back unchanged.
    EXPECT_EQ(at(r[1], 63, 12), "000000001555");
    EXPECT_EQ(at(r[3], 109, 2), "14");
    EXPECT_EQ(at(r[4], 63, 11), "00042000003") << "the cooperative's number for the one sent without";
    // The occurrence code "06" and the movement date 140826 share positions 109-116.
    EXPECT_EQ(at(r[5], 109, 8), "06140826");
    // The credit date 170826 is followed by the fee of 190 cents in 7 digits.
    EXPECT_EQ(at(r[5], 176, 13), "170826" + cents(190, 7));
    EXPECT_EQ(at(r[5], 254, 13), cents(150000, 13));
    EXPECT_EQ(at(r[6], 1, 7), "9201756");
    EXPECT_EQ(at(r[6], 18, 8), "00000003") << "titles registered";
    // The trailer's sequence 000007 equals its record number.
    EXPECT_EQ(at(r[6], 395, 6), "000007");

    const importers::LeituraRetorno l = readBack("ex_importa_retorno_cobranca_sicoob", r, 1, 756);
    ASSERT_EQ(l.linhas.size(), 5u);
    EXPECT_EQ(l.linhas[4].titulo.chave, 101);
    // Of the twelve characters at 63, the importer's number keeps eleven.
    EXPECT_EQ(l.linhas[4].NOSSO_NUMERO, "00000000155");
    EXPECT_DOUBLE_EQ(l.linhas[4].VALOR_PAGO, 1500.00);
    EXPECT_EQ(l.linhas[4].DATA_CREDITO, QDate(2026, 8, 17));
}

TEST_F(SimuladorCooperativas, sicrediCreditsThePaidAmountLessItsFeeAndNamesTheBeneficiary) {
    const QStringList r = answer(remessaSicredi());
    // The message records "2" get no answer, so the count matches Sicoob's.
    ASSERT_EQ(r.size(), 1 + 4 + 1 + 1);
    for (const QString &rec : r)
        EXPECT_EQ(rec.size(), 400);
    // The header echoes the remittance's code 32108 after the service name.
    EXPECT_EQ(at(r[0], 1, 31), "02RETORNO01COBRANCA       32108");
    EXPECT_EQ(at(r[0], 77, 10), "748SICREDI");
    EXPECT_EQ(at(r[0], 95, 8), "20260814");
    EXPECT_EQ(at(r[1], 48, 15), QStringLiteral("262000001").leftJustified(15));
    EXPECT_EQ(at(r[3], 109, 2), "14");
    EXPECT_EQ(at(r[4], 48, 6), "262000") << "Sicredi's own number: year, byte 2 and sequence";
    EXPECT_EQ(at(r[5], 109, 18), "06140826" + QStringLiteral("NF1/1").leftJustified(10));
    EXPECT_EQ(at(r[5], 176, 13), cents(180, 13));
    // Sicredi writes the paid amount less its fee: 150000 - 180 = 149820 cents.
    EXPECT_EQ(at(r[5], 254, 13), cents(150000 - 180, 13));
    EXPECT_EQ(at(r[5], 329, 8), "20260817");
    EXPECT_EQ(at(r[6], 1, 10), "9274832108");

    const importers::LeituraRetorno l = readBack("ex_importa_retorno_cobranca_sicredi", r, 1, 748);
    ASSERT_EQ(l.linhas.size(), 5u);
    EXPECT_EQ(l.linhas[4].NOSSO_NUMERO, "262000001");
    // The importer adds the fee back: 1498.20 + 1.80 = 1500.00.
    EXPECT_DOUBLE_EQ(l.linhas[4].VALOR_PAGO, 1500.00) << "what was credited plus the fee";
    EXPECT_DOUBLE_EQ(l.linhas[4].VALOR_DESPESA, 1.80);
    EXPECT_EQ(l.linhas[4].DATA_CREDITO, QDate(2026, 8, 17));
}

TEST_F(SimuladorCooperativas, refusesRemittancesItCannotReadAndWritesNothing) {
    QStringList curto = remessa240("085");
    // The first P segment becomes 239 characters long.
    curto[2].chop(1);
    QStringList letras = remessa240("085");
    // Index 89 is position 90, inside the value at 86-100 of the first P segment.
    letras[2].replace(89, 3, "ABC");
    QStringList semTrailer = remessaSicredi();
    semTrailer.removeLast();
    const struct {
        const char *name;
        QStringList records;
    } cases[] = {{"a CNAB 240 record of 239 characters", curto},
                 {"letters in a CNAB 240 value", letras},
                 {"a Sicredi remittance without its trailer", semTrailer}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("in.rem")),
                      out = dir.filePath(QStringLiteral("out.ret"));
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.records.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        f.close();
        // Every case must throw platform::Error and leave no return file behind.
        EXPECT_THROW(host::simularBanco(in, out, 50, QDate(2026, 8, 14)), platform::Error);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Real CNAB 240 and Sicoob remittances written by other public projects, answered and read back.
TEST_F(SimuladorCooperativas, answersRealRemittancesOfOtherProjects) {
    // The environment variable, when set, overrides the fixture root next to the sources.
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    const struct {
        const char *path;
        const char *importer;
        int item;
        int valuePosition, valueLength; // of the title's value in the remittance's detail
    } cases[] = {
        {"brcobranca/remessa/remessa-ailos-cnab240.rem", "ex_importa_retorno_cobranca_cnab240", 0, 86, 15},
        {"brcobranca/remessa/remessa-banco_brasil-cnab240.rem", "ex_importa_retorno_cobranca_cnab240", 0, 86,
         15},
        {"brcobranca/remessa/remessa-caixa-cnab240.rem", "ex_importa_retorno_cobranca_cnab240", 0, 86, 15},
        {"brcobranca/remessa/remessa-santander-cnab240.rem", "ex_importa_retorno_cobranca_cnab240", 0, 86,
         15},
        {"brcobranca/remessa/remessa-unicred-cnab240.rem", "ex_importa_retorno_cobranca_cnab240", 0, 86, 15},
        {"brcobranca/remessa/remessa-bancoob-cnab240.rem", "ex_importa_retorno_cobranca_sicoob", 0, 86, 15},
        {"brcobranca/remessa/remessa-sicoob-cnab400.rem", "ex_importa_retorno_cobranca_sicoob", 1, 127, 13},
    };
    int found = 0;
    for (const auto &c : cases) {
        QFile f(root + u'/' + QLatin1StringView(c.path));
        // Fixtures that are absent are skipped one by one. The test skips as a whole only if none
        // was found.
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++found;
        SCOPED_TRACE(c.path);
        // Drops CRs, splits on LF and removes blank lines, so fixtures with either line ending
        // read the same.
        QStringList remessa = QString::fromLatin1(f.readAll()).remove(u'\r').split(u'\n');
        remessa.removeAll(QString());
        // In CNAB 240 the first P segment is the third line, after the file and batch headers. In
        // CNAB 400 the first detail is the second line.
        const QString detalhe = c.item == 0 ? remessa[2] : remessa[1];
        host::SimulacaoResultado res;
        // At 100 percent, the single title of each fixture is settled.
        const QStringList r = answer(remessa, &res, 100);
        EXPECT_EQ(res.titulos, 1);
        EXPECT_EQ(res.liquidados, 1);
        // The bank is the header's first three characters taken as a number.
        const importers::LeituraRetorno l = readBack(c.importer, r, c.item, remessa[0].left(3).toDouble());
        // Two lines: the entry and its settlement.
        ASSERT_EQ(l.linhas.size(), 2u);
        EXPECT_EQ(l.linhas[1].CODIGO_OCORRENCIA, 6);
        // The paid value must equal the remittance's value in cents divided by 100.
        EXPECT_DOUBLE_EQ(l.linhas[1].VALOR_PAGO,
                         at(detalhe, c.valuePosition, c.valueLength).toDouble() / 100);
        EXPECT_TRUE(l.linhas[1].problemas.isEmpty());
    }
    if (found == 0) GTEST_SKIP() << "no peer fixtures under " << root.toStdString();
}
