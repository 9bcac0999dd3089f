// The simulated correspondent banks and Votorantim: their remittances in, the returns they send out,
// read back at the positions of the banks' return layouts.

#include "SimuladorBanco.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "simulador/Simulador.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using remittance::FormataCampo;

namespace {

QString field(const QString &record, int pos, int len) {
    return record.mid(pos - 1, len);
}
// Used both to build and to check fields, so expected values are formatted exactly as the written
// ones.
QString N(qint64 v, int len) {
    return FormataCampo(QString::number(v), u'N', len, true);
}
QString blanks(int n) {
    return QString(n, u' ');
}

// A record of blanks with the given texts at their 1-based positions.
QString record(std::initializer_list<std::pair<int, QString>> fields, int width = 400) {
    QString text(width, u' ');
    for (const auto &[pos, value] : fields)
        text.replace(pos - 1, value.size(), value);
    return text;
}

struct Titulo {
    const char *seuNumero, *nossoNumero;
    qint64 valor;
};
// The three titles every answer() call expects: three confirmed, two settled at 67 percent.
const Titulo titulos[] = {
    {"0000000042000000000001001", "00000303   ", 145000}, // the original edition: eight digits
    {"0000000042000000000001002", "00000000000", 100},    // left for the bank to number
    {"0000000042000000000001003", "12345678901", 2550},
};

// Builds a header with the bank's code and name at 77, then for each title a detail followed by an
// invoice record "4", then the trailer. The sequence at 395 counts every record from 000001.
QString remessaCorrespondente(const char *banco) {
    QStringList r{record({{1, "01REMESSA01COBRANCA"},
                          {27, "00000000000004567890"},
                          {47, "EMPRESA DE TESTE LTDA"},
                          {77, QString::fromLatin1(banco)},
                          {95, "090524"},
                          {395, "000001"}})};
    int seq = 1;
    for (const Titulo &t : titulos) {
        r << record({{1, "10212345678000195"},
                     {18, "00000000000004567890"},
                     {38, t.seuNumero},
                     {63, t.nossoNumero},
                     {108, "101"},
                     {111, "NF1001/1"},
                     {121, "250524"},
                     {127, N(t.valor, 13)},
                     {140, QString::fromLatin1(banco).left(3) + "00000" + "01N"},
                     {395, N(++seq, 6)}});
        r << record({{1, "4"}, {395, N(++seq, 6)}}); // an invoice record between the details
    }
    r << record({{1, "9"}, {395, N(++seq, 6)}});
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Votorantim's date sits right after the 23-character bank name, at 100. The "CL001" mark at 390
// is what it is recognised by. Its details have no invoice records, and the layout is shifted: the
// title's number takes 10 digits at 63, and the value sits at 94.
QString remessaVotorantim() {
    QStringList r{record({{1, "01REMESSA01COBRANCA"},
                          {47, "EMPRESA DE TESTE LTDA"},
                          {77, "655BANCO VOTORANTIM S/A090524"},
                          {390, "CL001000001"}})};
    int seq = 1;
    for (const Titulo &t : titulos)
        r << record({{1, "10212345678000195000004567890"},
                     {38, t.seuNumero},
                     {63, QString::fromLatin1(t.nossoNumero).left(10)},
                     {73, "00101"},
                     {78, "NF1001/1"},
                     {88, "250524"},
                     {94, N(t.valor, 13)},
                     {395, N(++seq, 6)}});
    r << record({{1, "9"}, {395, N(++seq, 6)}});
    return r.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList returnRecords(const QString &path) {
    QFile f(path);
    // A missing return file yields no records, so size checks fail rather than crash.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends CR LF";
    QStringList records = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    records.removeLast();
    for (const QString &r : records)
        EXPECT_EQ(r.size(), 400) << r.left(20).toStdString();
    return records;
}

class SimuladorCorrespondente : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised after dir because members are built in declaration order; moving dir below these
    // would use it before it exists.
    QString remessa = dir.filePath(QStringLiteral("REMESSA.REM"));
    QString retorno = dir.filePath(QStringLiteral("RETORNO.RET"));

    // 67 percent of three titles settles two of them. Every call asserts 3/3/2, so only
    // remittances of these three titles fit.
    QStringList answer(const QString &text, double percentual = 67) {
        QFile f(remessa);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
        f.close();
        const host::SimulacaoResultado res =
            host::simularBanco(remessa, retorno, percentual, QDate(2024, 5, 10));
        EXPECT_EQ(res.titulos, 3);
        EXPECT_EQ(res.confirmados, 3);
        EXPECT_EQ(res.liquidados, 2);
        return returnRecords(retorno);
    }
};

} // namespace

TEST_F(SimuladorCorrespondente, everyBankOfTheFamilyConfirmsAllAndSettlesTheFirstTitlesAtItsPositions) {
    for (const char *banco : {"246BANCO ABCBRASIL", "623BANCO PAN S.A.", "212BANCO ORIGINAL",
                              "707DAYCOVAL SA", "224BANCO FIBRA S/A", "633BCO RENDIMENTO", "637SOFISA S/A"}) {
        SCOPED_TRACE(banco);
        const QStringList rec = answer(remessaCorrespondente(banco));
        ASSERT_EQ(rec.size(), 1 + 3 + 2 + 1);
        // The return numbers its own records 1 to 7; the invoice records are not answered.
        for (int i = 0; i < rec.size(); ++i)
            EXPECT_EQ(field(rec[i], 395, 6), N(i + 1, 6));
        // The header echoes the 20-digit code sent at 27.
        EXPECT_EQ(field(rec[0], 1, 46), "02RETORNO01COBRANCA       00000000000004567890");
        EXPECT_EQ(field(rec[0], 77, 3), QString::fromLatin1(banco).left(3));
        EXPECT_EQ(field(rec[0], 95, 6), "100524");

        // The number the bank gives the title sent without one is its own, and comes back the same.
        const QString assigned = field(rec[2], 63, 11);
        EXPECT_NE(assigned, QString(11, u'0'));
        EXPECT_NE(assigned.trimmed(), "00000303");
        const QString nossos[] = {"00000303   ", assigned, "12345678901"};
        // Indexes 0-2 are the entries of titles 0-2. Indexes 3-4 are the settlements of titles 0
        // and 1.
        for (int i = 0; i < 5; ++i) {
            const QString &d = rec[1 + i];
            const bool liquidacao = i >= 3;
            const int t = liquidacao ? i - 3 : i;
            SCOPED_TRACE(d.left(110).toStdString());
            EXPECT_EQ(field(d, 1, 37), "10212345678000195"
                                       "00000000000004567890");
            EXPECT_EQ(field(d, 38, 25), titulos[t].seuNumero);
            EXPECT_EQ(field(d, 63, 11), nossos[t]);
            // At 95, the title's number as a 13-digit value, e.g. "00000303   " becomes 303.
            EXPECT_EQ(field(d, 95, 13), N(nossos[t].trimmed().toLongLong(), 13));
            EXPECT_EQ(field(d, 108, 9), liquidacao ? "106100524" : "102100524"); // carteira, occurrence, date
            EXPECT_EQ(field(d, 117, 10), "NF1001/1  ");
            EXPECT_EQ(field(d, 147, 19), "250524" + N(titulos[t].valor, 13));
            EXPECT_EQ(field(d, 176, 13), N(liquidacao ? 250 : 0, 13)) << "fee";
            EXPECT_EQ(field(d, 254, 13), N(liquidacao ? titulos[t].valor : 0, 13)) << "amount paid";
            EXPECT_EQ(field(d, 386, 6), liquidacao ? "130524" : "000000")
                << "credit on Monday after a Friday";
        }
        EXPECT_EQ(field(rec.last(), 1, 7), "9201" + QString::fromLatin1(banco).left(3));
        // The trailer holds 3 titles and their total, 147650 cents. At 58 it holds the 2 settled
        // titles and 145100.
        EXPECT_EQ(field(rec.last(), 18, 22), N(3, 8) + N(145000 + 100 + 2550, 14));
        EXPECT_EQ(field(rec.last(), 58, 22), N(2, 8) + N(145000 + 100, 14));
    }
}

TEST_F(SimuladorCorrespondente, votorantimAnswersWithTheOccurrenceAt101AndTheCreditAt296) {
    const QStringList rec = answer(remessaVotorantim());
    ASSERT_EQ(rec.size(), 1 + 3 + 2 + 1);
    EXPECT_EQ(field(rec[0], 77, 29), "655BANCO VOTORANTIM S/A100524");
    EXPECT_EQ(field(rec[0], 390, 11), "CL001000001");
    for (int i = 0; i < 5; ++i) {
        const QString &d = rec[1 + i];
        const bool liquidacao = i >= 3;
        const int t = liquidacao ? i - 3 : i;
        SCOPED_TRACE(d.left(110).toStdString());
        EXPECT_EQ(field(d, 38, 25), titulos[t].seuNumero);
        // Votorantim writes the occurrence at 101 and leaves 109-110 blank.
        EXPECT_EQ(field(d, 101, 2), liquidacao ? "06" : "02");
        EXPECT_EQ(field(d, 109, 2), "  ");
        EXPECT_EQ(field(d, 111, 6), "100524");
        EXPECT_EQ(field(d, 176, 13), N(liquidacao ? 190 : 0, 13));
        EXPECT_EQ(field(d, 254, 13), N(liquidacao ? titulos[t].valor : 0, 13));
        EXPECT_EQ(field(d, 296, 6), liquidacao ? "130524" : "000000");
        EXPECT_EQ(field(d, 367, 8), blanks(8));
        // Sequence i + 2: the header is 1 and no records sit between the details.
        EXPECT_EQ(field(d, 395, 6), N(i + 2, 6));
    }
    EXPECT_NE(field(rec[2], 63, 10), QString(10, u'0')) << "the bank numbers a title sent without one";
}

TEST_F(SimuladorCorrespondente, refusesWhatIsNotTheFamilysRemittanceAndWritesNothing) {
    const QString abc = remessaCorrespondente("246BANCO ABCBRASIL");
    const QString bv = remessaVotorantim();
    struct Case {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"a bank outside the family", remessaCorrespondente("999BANCO NENHUM")},
        {"Votorantim without its CL001 mark",
         QString(bv).replace(QStringLiteral("CL001"), QStringLiteral("     "))},
        {"a detail cut short", abc.left(402 + 300)},
        {"letters in the value", QString(abc).replace(402 + 126, 13, QStringLiteral("00000001A5000"))},
        {"Votorantim detail cut short", bv.left(402 + 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(remessa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text.toLatin1());
        f.close();
        // Removing first means the check below sees only what this call might write.
        QFile::remove(retorno);
        EXPECT_THROW(host::simularBanco(remessa, retorno, 50, QDate(2024, 5, 10)), platform::Error);
        EXPECT_FALSE(QFile::exists(retorno));
    }
    // These importers are among the ones the simulator answers for.
    EXPECT_TRUE(host::simulador::importadorSimulado(QStringLiteral("ex_importa_retorno_cobranca_sofisa_v2")));
    EXPECT_TRUE(
        host::simulador::importadorSimulado(QStringLiteral("ex_importa_retorno_cobranca_votorantim")));
}

// A real Daycoval remittance of another public CNAB project, answered title by title.
TEST_F(SimuladorCorrespondente, answersARealDaycovalRemittance) {
    const QString path = QStringLiteral(
        COBRANCA_SOURCE_DIR "/../shared/fixtures/peers/marcodpt-cnab/remessa_cobranca__daycoval.txt");
    if (!QFile::exists(path)) GTEST_SKIP() << "real bank files not present";
    // At 100 percent every title is settled.
    const host::SimulacaoResultado res = host::simularBanco(path, retorno, 100, QDate(2024, 5, 10));
    // Nine instructions over six titles: each instruction confirmed, each title settled once.
    EXPECT_EQ(res.titulos, 6);
    EXPECT_EQ(res.liquidados, 6);
    const QStringList rec = returnRecords(retorno);
    // A header, a trailer, 9 confirmations and 6 settlements.
    ASSERT_EQ(rec.size(), 2 + 9 + 6);
    EXPECT_EQ(field(rec[1], 117, 10), "59723666-D");
    EXPECT_EQ(field(rec[1], 153, 13), "0000000179371");
}
