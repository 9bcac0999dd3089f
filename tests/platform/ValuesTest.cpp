#include "platform/Values.h"
#include "platform/Codec.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Values, numbersReadWithTheRegionalCommaOrAPlainPoint) {
    const struct {
        const char *text;
        double value;
    } cases[] = {{"1.234,56", 1234.56}, {"1,5", 1.5}, {"1.5", 1.5},
                 {" -0,01 ", -0.01},    {"10", 10},   {"1e3", 1000}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
    for (const char *bad : {"", "abc", "1,2,3", "12a", "R$ 10"}) {
        EXPECT_THROW(StrToFloat(QString::fromUtf8(bad)), Error) << bad;
        EXPECT_EQ(StrToFloatDef(QString::fromUtf8(bad), -1), -1) << bad;
    }
    EXPECT_EQ(FloatToStr(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(FormatMoney(1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(FormatMoney(-0.5), QStringLiteral("-0,50"));
}

TEST(Values, shortDatesAreDayMonthYear) {
    EXPECT_EQ(DateToStr(QDate(2026, 2, 3)), QStringLiteral("03/02/2026"));
    EXPECT_EQ(StrToDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    EXPECT_EQ(StrToDate(QStringLiteral("1/2/26")), QDate(2026, 2, 1));
    for (const char *bad : {"31/02/2026", "310299", "", "2026-12-31", "aa/bb/cccc"})
        EXPECT_THROW(StrToDate(QString::fromUtf8(bad)), Error) << bad;
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), QStringLiteral("05/01/2026"));
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 1, 5), QTime(8, 9, 10))),
              QStringLiteral("05/01/2026 08:09:10"));
}

TEST(Values, dayZeroIsTheThirtiethOfDecember1899) {
    EXPECT_EQ(DateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0);
    EXPECT_EQ(DateTimeToDouble(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(DoubleToDateTime(46006.25), QDateTime(QDate(2025, 12, 15), QTime(6, 0)));
}

TEST(Values, roundingIsHalfToEvenWithoutBinaryNoise) {
    const struct {
        double in;
        int decimals;
        double out;
    } cases[] = {{2.675, 2, 2.68},  {2.665, 2, 2.66},   {0.125, 2, 0.12}, {0.135, 2, 0.14},
                 {-1.005, 2, -1.0}, {1.15, 1, 1.2},     {1.25, 1, 1.2},   {10.0 / 3, 2, 3.33},
                 {1234.5, 0, 1234}, {0.1 + 0.2, 2, 0.3}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.in, c.decimals), c.out) << c.in << " " << c.decimals;
}

TEST(Values, variantsConvertNullToEmptyAndZero) {
    EXPECT_EQ(VarToStr(QVariant()), QString());
    EXPECT_EQ(VarToFloat(QVariant()), 0);
    EXPECT_FALSE(VarToDateTime(QVariant()).isValid());
    EXPECT_EQ(VarToDateTime(QStringLiteral("2026-12-15 10:30:00")),
              QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    EXPECT_EQ(VarToDateTime(QStringLiteral("2026-12-15")), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_EQ(VarToDateTime(QStringLiteral("2026-12-15T10:30:05.000")),
              QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5)));
    // A time not in the stored form, or an impossible one, leaves midnight of a good date.
    EXPECT_EQ(VarToDateTime(QStringLiteral("2026-12-15 10:30")), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_EQ(VarToDateTime(QStringLiteral("2026-12-15 25:30:00")),
              QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_EQ(VarToStr(QVariant(2.5)), QStringLiteral("2,5"));
}

TEST(BankFileCodec, windows1252RoundTripsAndMarksWhatItLacks) {
    const BankFileCodec codec(QStringLiteral("windows-1252"));
    const QString text = QStringLiteral("AÇÃO ção € “x” – ü");
    const QByteArray bytes = codec.encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(uchar(bytes[1]), 0xC7);
    EXPECT_EQ(uchar(bytes[9]), 0x80); // the euro sign lives in the 0x80 block
    EXPECT_EQ(codec.decode(bytes), text);
    EXPECT_EQ(codec.encode(QStringLiteral("a→b")), QByteArray("a?b"));
    EXPECT_EQ(BankFileCodec(QStringLiteral("iso-8859-1")).encode(QStringLiteral("€é")), QByteArray("?\xE9"));
    EXPECT_THROW(BankFileCodec(QStringLiteral("no-such-page")), Error);
}
