// The field routines and the record writer every remittance layout is written with.

#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include "platform/Codec.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

using namespace remittance;

TEST(Formatting, formataCampoAlignsPadsAndCutsFromTheLeft) {
    const struct {
        const char *valor;
        char tipo;
        int tamanho;
        bool cortar;
        const char *expected;
    } cases[] = {
        {" 123 ", 'N', 6, true, "000123"},       // trimmed, right-aligned, zero-filled
        {"ABCDEFGH", 'A', 5, true, "ABCDE"},     // cut keeps the leftmost characters
        {"12345678", 'N', 5, true, "12345"},     // numbers too lose their rightmost digits
        {"", 'A', 3, false, "   "},              // empty alphanumeric becomes blanks
        {"", 'N', 4, true, "0000"},              // empty numeric becomes zeros
        {"ABCDEFGH", 'A', 5, false, "ABCDEFGH"}, // without cutting a long value stays whole
        {"\t ab\r\n", 'A', 4, true, "ab  "},     // control characters trimmed like blanks
        {" a b ", 'A', 4, true, "a b "},         // inner blanks kept
        {"12-3x", 'N', 7, true, "0012-3x"},      // non-digits are not removed
        {"abc", 'A', 4, true, "abc "},           // case is not changed
        {"abc", 'X', 5, true, "abc"},            // another kind pads nothing
        {"abcdef", 'X', 3, true, "abc"},         // ...but still cuts
        {"abc", 'A', 3, true, "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataCampo(QString::fromUtf8(c.valor), QChar(c.tipo), c.tamanho, c.cortar),
                  QString::fromUtf8(c.expected))
            << c.valor << ' ' << c.tipo << c.tamanho;
}

TEST(Formatting, completaBrancosZerosAndEspacosPadWithoutTrimmingOrCutting) {
    EXPECT_EQ(CompletaBrancos(" x", 3), " x ");
    EXPECT_EQ(CompletaBrancos("abcd", 2), "abcd");
    EXPECT_EQ(CompletaBrancos("", 2), "  ");
    EXPECT_EQ(CompletaZeros("1234567", 4), "1234567");
    EXPECT_EQ(CompletaZeros(" 1", 4), "00 1");
    EXPECT_EQ(CompletaZeros("", 3), "000");
    EXPECT_EQ(Espacos(3), "   ");
    EXPECT_EQ(Espacos(0), "");
    EXPECT_EQ(Espacos(-2), "");
}

TEST(Formatting, removeAcentosReplacesTheTableAndPassesEverythingElse) {
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"São João D'Ávila", "Sao Joao D Avila"},
        {"ÀÁÂÃÄÅÆ àáâãäåæ ¦ª", "AAAAAAA aaaaaaa aa"},
        {"Çç¢ ÈÉÊË èéêë", "Ccc EEEE eeee"},
        {"ÌÍÎÏ¡ ìíîï", "IIIII iiii"},
        {"ÒÓÔÕÖØ òóôõöø§°º", "OOOOOO ooooooooo"},
        {"ÙÚÛ ùúûµ", "UUU uuuu"},
        {"ÝŸ ýÿ¥ Ññ Ð ß ²³", "YY yyy Nn D b 23"},
        {"Œ œŠ Žž ƒ", "R SS Zz f"},
        {"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡", "                  "},
        {"Üü ü", "Üü ü"},                             // diaeresis on U is kept
        {"ABC xyz 0-9 /.,;:*", "ABC xyz 0-9 /.,;:*"}, // plain text unchanged
        {"“ ’ –", "“ ’ –"},                           // only the closing double quote is a blank
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveAcentos(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Formatting, campoUKeepsItsWidthWhenACapitalIsTwoLetters) {
    const struct {
        const char *text;
        int n;
        const char *expected;
    } cases[] = {
        {"João da Silva", 8, "JOAO DA "},
        {"Weiß", 4, "WEIS"}, // "ß" upper-cases to "SS": cut after, not before
        {"Straße", 8, "STRASSE "},
        {"", 3, "   "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CampoU(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Formatting, campoUWritesEveryCharacterOfTheCodePageAsTheCodePageHoldsIt) {
    // Characters whose capital the code page lacks take their accent-table letter's capital.
    const struct {
        const char *text, *expected;
    } cases[] = {{"µ", "U"}, {"ƒ", "F"}, {"ß", "SS"}, {"ÿ", "Y"}, {"š", "S"},    {"ž", "Z"},
                 {"é", "E"}, {"ñ", "N"}, {"ü", "Ü"},  {"€", "€"}, {"Dµa", "DUA"}};
    for (const auto &c : cases)
        EXPECT_EQ(CampoU(QString::fromUtf8(c.text), 3).trimmed(), QString::fromUtf8(c.expected)) << c.text;

    // Every character of windows-1252 through the name path: written, it reads back the same (no
    // "?" for a character the code page lacks).
    const platform::BankFileCodec cp1252(QStringLiteral("windows-1252"));
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        const QString ch = cp1252.decode(QByteArray(1, char(byte)));
        const bool indefinido = ch.size() != 1 || ch[0] == QChar::ReplacementCharacter ||
                                (ch[0].unicode() >= 0x80 && ch[0].unicode() < 0xA0);
        if (indefinido) continue; // the five bytes the code page leaves undefined
        const QString campo = CampoU(ch, 2);
        SCOPED_TRACE(QStringLiteral("0x%1 %2 -> %3").arg(byte, 2, 16).arg(ch, campo).toStdString());
        EXPECT_EQ(cp1252.decode(cp1252.encode(campo)), campo);
        EXPECT_EQ(campo.size(), 2);
    }
}

TEST(Formatting, somenteNumerosKeepsOnlyAsciiDigitsInOrder) {
    EXPECT_EQ(SomenteNumeros("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(SomenteNumeros(QString::fromUtf8("CPF ١٢ x")), ""); // other scripts' digits are not digits here
    EXPECT_EQ(SomenteNumeros(""), "");
}

TEST(Formatting, arredondaCasasSendsAnExactHalfToTheEvenNeighbour) {
    const struct {
        int casas;
        double valor;
        double expected;
    } cases[] = {
        {2, 0.125, 0.12},
        {2, 0.375, 0.38},
        {2, 2.675, 2.68}, // 2.675 × 100 is held as exactly 267.5
        {0, 2.5, 2.0},
        {0, 3.5, 4.0},
        {0, -2.5, -2.0},
        {2, -0.125, -0.12},
        {2, 1.006, 1.01},
        {2, 1.004, 1.0},
        {3, 0.1235, 0.124},
        {2, 7.0, 7.0},
        {2, 2.345 + 0.1, 2.45}, // the sum is held
                                // as 2.4450000000000003:
                                // rounded as held
        {2, 2.445, 2.44},       // held as 2.44499999999999984
        {255, 0.1, 0.1},        // more decimals than a double holds leaves the value alone
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ArredondaCasas(c.casas, c.valor), c.expected) << c.casas << ' ' << c.valor;
}

TEST(Formatting, separaTextoKeepsTheSeparatorAndCleansEachPiece) {
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"sem separador", {"sem separador"}},
        {"", {""}}, // no separator: the text is the only item, even empty
        {" a ;b*c;  resto ", {"a ;", "bc;", "  resto "}}, // the rest is neither trimmed nor cleaned
        {";;*;x;", {";", ";", ";", "x;"}},
        {" * ;", {" ;"}}, // trimmed before the "*" is removed
        {"a;   ", {"a;", "   "}},
    };
    QStringList lista{"left over"};
    for (const auto &c : cases) {
        SeparaTexto(u';', QString::fromUtf8(c.text), lista);
        EXPECT_EQ(lista, c.expected) << c.text;
    }
}

TEST(RecordWriter, buildsTheRecordFromContiguousPieces) {
    RecordWriter w(10);
    w.add(1, 1, "0").add(2, 4, "ABCD").add(6, 5, "00001");
    EXPECT_EQ(w.finish(10), "0ABCD00001");
    w.add(1, 2, "xy"); // reusable for the next record
    EXPECT_EQ(w.finish(2), "xy");
}

TEST(RecordWriter, refusesMisplacedPiecesNamingThePosition) {
    const struct {
        int position;
        int length;
        const char *text;
        const char *named;
    } cases[] = {
        {7, 2, "ab", "7"}, // gap after position 5
        {5, 2, "ab", "5"}, // overlaps the previous piece
        {6, 3, "ab", "6"}, // text shorter than its field
        {6, 1, "ab", "6"}, // text longer than its field
    };
    for (const auto &c : cases) {
        RecordWriter w;
        w.add(1, 5, "12345");
        try {
            w.add(c.position, c.length, c.text);
            ADD_FAILURE() << "accepted a piece at " << c.position;
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.what();
        }
    }
}

TEST(RecordWriter, refusesARecordOfTheWrongWidth) {
    for (int width : {4, 6}) {
        RecordWriter w;
        w.add(1, 5, "12345");
        try {
            w.finish(width);
            ADD_FAILURE() << "accepted width " << width;
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::number(width))) << e.what();
        }
    }
}

TEST(RecordWriter, writesControlCharactersAsBlanks) {
    // A CR LF in a payer's name would split the detail into forged records; a NUL would end it.
    const struct {
        QString text;
        const char *written;
    } cases[] = {
        {QStringLiteral("AB\r\nC"), "AB  C"},
        {QString::fromUtf8("A\0BCD", 5), "A BCD"},
        {QStringLiteral("\tABC\x7f"), " ABC "},
        {QStringLiteral("\x1f\x01 AB"), "   AB"},
    };
    for (const auto &c : cases) {
        RecordWriter w(7);
        w.add(1, 1, "1").add(2, 5, c.text).add(7, 1, "9");
        EXPECT_EQ(w.finish(7), QLatin1Char('1') + QString::fromUtf8(c.written) + QLatin1Char('9'));
    }
}

TEST(Formatting, numericFieldsTakeDigitsThatFitAndNothingElse) {
    EXPECT_EQ(CampoNumerico(QStringLiteral(" 2047 "), 6), "002047");
    EXPECT_EQ(CampoNumerico(QString(), 3), "000");
    EXPECT_EQ(CampoNumerico(QStringLiteral("123456"), 6), "123456");
    EXPECT_EQ(ZerosNumerico(QStringLiteral("42"), 4), "0042");
    EXPECT_EQ(ZerosNumerico(QString(), 2), "00");

    // Each of these would reach the bank as a different amount, date or account.
    for (const char *bad : {"-204774", "2047.74", "2047,74", "1E+30", "12A4", "150120265", "12 34", "+12"}) {
        for (auto format : {CampoNumerico, ZerosNumerico}) {
            try {
                format(QString::fromLatin1(bad), 8);
                ADD_FAILURE() << "accepted " << bad;
            } catch (const CampoNumericoInvalido &e) {
                EXPECT_EQ(e.valor, QString::fromLatin1(bad));
                EXPECT_EQ(e.tamanho, 8);
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(bad))) << e.what();
            }
        }
    }
    // Zeros in front never trim: a blank before the number is not a digit.
    EXPECT_THROW(ZerosNumerico(QStringLiteral(" 12"), 4), CampoNumericoInvalido);
}
