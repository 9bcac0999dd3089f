// The conversions every importer applies to the fields it cuts from a record.

#include "FakeTarget.h"

#include "importers/RecordReader.h"
#include "importers/reasons/BradescoReasons.h"
#include "importers/reasons/ReasonTable.h"

#include <gtest/gtest.h>

using importers::RecordReader;

namespace {
// A record cut short after position 73.
const QString kLine = importers::test::record({{1, "ABC"},
                                               {4, "  x  "},
                                               {9, "00012"},
                                               {16, "12a"},
                                               {20, "0000000000250"},
                                               {34, "00000001A0000"},
                                               {48, "150515"},
                                               {54, "310299"},
                                               {60, "000000"},
                                               {66, "20052015"}},
                                              73);
} // namespace

TEST(RecordReader, textIsTrimmedAndEmptyBeyondTheEndOfAShortLine) {
    const RecordReader r(kLine);
    EXPECT_EQ(r.text(1, 3), "ABC");
    EXPECT_EQ(r.text(4, 5), "x"); // blanks either side trimmed
    EXPECT_EQ(r.raw(4, 5), "  x  ");
    EXPECT_EQ(r.text(kLine.size() - 1, 10), "15"); // a field running past the end is cut short
    EXPECT_EQ(r.text(kLine.size() + 1, 5), "");    // a field wholly past the end is empty
    EXPECT_EQ(r.text(395, 6), "");
    EXPECT_EQ(RecordReader(QString()).text(1, 2), "");
    EXPECT_EQ(r.text(0, 3), ""); // no position 0 in a record
}

TEST(RecordReader, numbersAndAmountsDefaultToZeroAndNeverRaise) {
    const struct {
        const char *text;
        double number;
        double money;
    } cases[] = {
        {"00012", 12, 0.12},
        {"0000000000250", 250, 2.50},
        {"0000000145000", 145000, 1450.00},
        {"", 0, 0},
        {"     ", 0, 0},
        {"12a", 0, 0},
        {"00000001A0000", 0, 0}, // a letter inside an amount
        {"1 2", 0, 0},           // a blank inside a number
        {"\x01\xff", 0, 0},      // binary garbage
        {"999999999999999", 999999999999999.0, 9999999999999.99},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(RecordReader::numberFromText(text), c.number) << c.text;
        EXPECT_DOUBLE_EQ(RecordReader::moneyFromText(text), c.money) << c.text;
    }
    const RecordReader r(kLine);
    EXPECT_EQ(r.number(9, 7), 12);
    EXPECT_EQ(r.number(16, 4), 0);
    EXPECT_DOUBLE_EQ(r.money(20, 13), 2.50);
    EXPECT_EQ(r.money(34, 13), 0);
    EXPECT_EQ(r.money(500, 13), 0);
}

TEST(RecordReader, anAmountThatIsNotDigitsAloneReadsAsZeroAndIsListedForTheLineUnlessBlank) {
    const struct {
        const char *field;
        double value;
        bool problem;
    } cases[] = {
        {"0000000204774", 2047.74, false},
        {"0000000000000", 0, false},
        {"-000000204774", 0, true},
        {"00000001E+300", 0, true},
        {"00000002047,7", 0, true},
        {"00000002047.7", 0, true},
        {"0000000ABCDEF", 0, true},
        {"             ", 0, false},
        {"+000000204774", 0, true},
        // Blanks around the digits are padding, as the real HSBC return pads its fee; between
        // digits, or around a sign, they are not.
        {"        12345", 123.45, false},
        {"34599        ", 345.99, false},
        {"    2047474  ", 20474.74, false},
        {"000000 204774", 0, true},
        {"   -12345    ", 0, true},
        {"  12.345     ", 0, true},
    };
    for (const auto &c : cases) {
        const RecordReader r(QStringLiteral("1") + QString::fromLatin1(c.field) + QStringLiteral("9"));
        EXPECT_DOUBLE_EQ(r.money(2, 13), c.value) << c.field;
        EXPECT_EQ(r.problemas().size(), c.problem ? 1 : 0) << c.field;
    }
    // A field the bank left blank holds nothing, and reads so; cut by the end of the line, it does not.
    const RecordReader aparado(QStringLiteral("1"));
    EXPECT_EQ(aparado.money(2, 13), 0);
    EXPECT_TRUE(aparado.problemas().isEmpty());
    const RecordReader curto(QStringLiteral("10000000204"));
    EXPECT_EQ(curto.money(2, 13), 0);
    EXPECT_EQ(curto.problemas(),
              QStringList{QStringLiteral("Valor inválido nas posições 2 a 14: \"0000000204\".")});
}

TEST(RecordReader, datesAreNullForZerosAndForTextsThatAreNotDates) {
    const struct {
        const char *text;
        QDate expected; // invalid: Null
    } cases[] = {
        {"150515", QDate(2015, 5, 15)},
        {"11042012", QDate(2012, 4, 11)},
        {"290224", QDate(2024, 2, 29)},
        {"000000", QDate()},
        {"00000000", QDate()},
        {"310299", QDate()}, // 31 February
        {"290223", QDate()}, // not a leap year
        {"32012015", QDate()},
        {"151315", QDate()}, // month 13
        {"      ", QDate()},
        {"15 515", QDate()},
        {"1505a5", QDate()},
        {"15051", QDate()}, // cut short by the end of the line
        {"+10515", QDate()},
        {"01010000", QDate()}, // there is no year 0
    };
    for (const auto &c : cases) {
        const QDateTime value = RecordReader::dateFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(value.isValid(), c.expected.isValid()) << c.text;
        if (c.expected.isValid()) {
            EXPECT_EQ(value.date(), c.expected) << c.text;
            EXPECT_EQ(value.time(), QTime(0, 0)) << c.text;
        }
    }
    const RecordReader r(kLine);
    EXPECT_EQ(r.date6(48).date(), QDate(2015, 5, 15));
    EXPECT_FALSE(r.date6(54).isValid()); // 310299
    EXPECT_FALSE(r.date6(60).isValid()); // 000000
    EXPECT_EQ(r.date8(66).date(), QDate(2015, 5, 20));
    EXPECT_FALSE(r.date6(kLine.size() - 2).isValid());
}

TEST(RecordReader, twoDigitYearsFallInTheHundredYearsBeginningFiftyYearsBack) {
    const struct {
        int twoDigits, currentYear, expected;
    } cases[] = {
        {76, 2026, 1976}, {75, 2026, 2075}, {0, 2026, 2000}, {99, 2026, 1999}, {26, 2026, 2026},
        {50, 2000, 1950}, {49, 2000, 2049}, {0, 2050, 2000}, {99, 2050, 2099}, {0, 2049, 2000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordReader::fullYear(c.twoDigits, c.currentYear), c.expected)
            << c.twoDigits << " in " << c.currentYear;
    // And the dates of a file read today follow the same window.
    const int start = QDate::currentDate().year() - 50;
    const QString first = QStringLiteral("0101%1").arg(start % 100, 2, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("3112%1").arg((start + 99) % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(RecordReader::dateFromText(first).date().year(), start);
    EXPECT_EQ(RecordReader::dateFromText(last).date().year(), start + 99);
}

TEST(ReasonText, descriptionsAreJoinedByCommaAndUnknownCodesAddNothing) {
    const importers::ReasonTable &table = importers::reasons::bradesco();
    const struct {
        double occurrence;
        const char *field;
        const char *expected;
    } cases[] = {
        {2, "00                  ", "Ocorrência aceita"},
        {3, "0816                ", "Nosso número inválido, Data de vencimento inválida"},
        {3, "9916", "Data de vencimento inválida"}, // unknown first: no leading separator
        {3, "0899", "Nosso número inválido"},       // unknown second: no trailing separator
        {3, "089916", "Nosso número inválido, Data de vencimento inválida"},
        {3, "  08  16", "Nosso número inválido, Data de vencimento inválida"}, // trimmed, empty pairs skipped
        {6, "0816", ""},                                                       // no description for payments
        {28, "03", "Tarifa de sustação"},
        {3, "03", "Código da ocorrência inválida"}, // same code, another occurrence
        {2, "53", "Nº de inscrição do Sacador/avalista inválidos  (CPF/CGC)"}, // stored exactly
        {2, "73", "Débito não agendado -  Data de vencimento inválida"},
        {35, "8182", "Tentativas esgotadas, baixado, Tentativas esgotadas, pendente"},
        {3, "8", ""}, // a lone digit is no code
        {3, "", ""},
        {3.5, "08", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importers::describeReasons(table, c.occurrence, QString::fromUtf8(c.field)),
                  QString::fromUtf8(c.expected))
            << c.occurrence << " " << c.field;
    EXPECT_EQ(table.size(), 125);
}
