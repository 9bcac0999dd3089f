// The ERP's nosso-número routines against the banks' own examples and against real bank files.

#include "erp/NossoNumero.h"

#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace erp::pkg_remessa;

namespace {

// Checks the nosso-número routines of erp::pkg_remessa, one bank at a time, against fixed expected
// strings. It then checks which rule nossoNumeroImpresso picks for each bank code, the formatting
// of beneficiary codes and dates, and the check digits carried in real return files. Most tables
// are lists of NumberCase run through expectAll, each computed inside its own SCOPED_TRACE so a
// failure names its case. Fixtures are located by peerFixture and split by recordsOf, and a
// missing file skips the test rather than failing it. text converts results to std::string so
// gtest can print them.
std::string text(const QString &value) {
    return value.toStdString();
}

// why labels the failure, compute runs only inside the trace, and expected is the whole string,
// the bank's digit included.
struct NumberCase {
    const char *why;
    std::function<QString()> compute;
    const char *expected;
};

// Every case runs even after a failure, since EXPECT_EQ does not leave the loop.
void expectAll(const std::vector<NumberCase> &cases) {
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text(c.compute()), c.expected);
    }
}

} // namespace

TEST(CheckDigitModulus, publishedExamples) {
    // Itaú's account "0057/12345-7".
    EXPECT_EQ(modulo10(QStringLiteral("005712345")), 7);
    // A módulo 10 sum that is already a multiple of ten gives 0, not 10.
    EXPECT_EQ(modulo10(QStringLiteral("0")), 0);
    // FEBRABAN's módulo 11 example: 018 520 0005 weighted 2 to 9 leaves 6, digit 11 - 6 = 5.
    EXPECT_EQ(modulo11(QStringLiteral("0185200005"), 9), 6);
    // Dots are ignored. Weighted from the right with 2..9 and then 2 again, the digits
    // 5,0,0,0,0,2,5,8,1,0 give 10+14+40+72+2 = 138, remainder 6.
    EXPECT_EQ(modulo11(QStringLiteral("018.520.0005"), 9), 6);
    // Weights restart at 2 after the maximum: Bradesco's "19/00000000002-8" leaves 3 with weights up
    // to 7, but not with weights up to 9.
    EXPECT_EQ(modulo11(QStringLiteral("1900000000002"), 7), 3);
    // With weights up to 7, the 9 and the leading 1 take weights 7 and 2: 4 + 63 + 2 = 69,
    // remainder 3. With weights up to 9 they take 5 and 6: 4 + 45 + 6 = 55, remainder 0.
    EXPECT_NE(modulo11(QStringLiteral("1900000000002"), 9), 3);
}

TEST(NossoNumeroBradesco, numberAndDigitAsTheBankCarriesThem) {
    // Each result is the eleven-digit number followed by one digit computed over carteira and
    // number together. For carteira 03 and number 1, weights 2 and 7 give 2 + 21 = 23, remainder
    // 1, printed as P.
    expectAll({
        {"manual example 19/00000000002-8", [] { return NUMERO_TITULO_BRADESCO("19", "00000000002"); },
         "000000000028"},
        {"remainder 1 prints P (real return)", [] { return NUMERO_TITULO_BRADESCO("09", "51350000004"); },
         "51350000004P"},
        {"remainder 0 prints 0 (real return)", [] { return NUMERO_TITULO_BRADESCO("09", "51350000009"); },
         "513500000090"},
        {"short number zero-filled to 11", [] { return NUMERO_TITULO_BRADESCO("09", "9"); }, "000000000097"},
        {"one-digit carteira is carteira 0n", [] { return NUMERO_TITULO_BRADESCO("9", "9"); },
         "000000000097"},
        {"carteira takes part in the digit", [] { return NUMERO_TITULO_BRADESCO("03", "1"); },
         "00000000001P"},
    });
}

TEST(NossoNumeroBancoDoBrasil, seventeenDigitsWithoutDigitOrElevenWithIt) {
    // A 7-digit agreement only zero-fills the number to 17 digits. Shorter agreements get an
    // eleven-digit number plus a digit, except a number already 17 digits long, which comes back
    // as is.
    expectAll({
        {"7-digit agreement (real CBR643 return)",
         [] { return NUMERO_TITULO_BRASIL("16224200000000003", 7); }, "16224200000000003"},
        {"7-digit agreement zero-fills to 17", [] { return NUMERO_TITULO_BRASIL("123", 7); },
         "00000000000000123"},
        {"6-digit agreement", [] { return NUMERO_TITULO_BRASIL("12345600001", 6); }, "123456000017"},
        {"remainder 1 prints X", [] { return NUMERO_TITULO_BRASIL("12345600005", 6); }, "12345600005X"},
        {"remainder 0 prints 0", [] { return NUMERO_TITULO_BRASIL("12345600013", 6); }, "123456000130"},
        {"4-digit agreement", [] { return NUMERO_TITULO_BRASIL("1234", 4); }, "000000012343"},
        {"free 17-digit number of a 6-digit agreement has no digit",
         [] { return NUMERO_TITULO_BRASIL("12345678901234567", 6); }, "12345678901234567"},
    });
}

TEST(NossoNumeroCaixa, fifteenDigitsAndTheDigitOfTheModalidadeNumber) {
    // Results are 16 characters, 15 number digits then a digit, and a 17-digit number supplies its
    // own modalidade. With the last argument true the digit is left off, giving 15 characters.
    expectAll({
        {"unregistered (24), real return", [] { return NUMERO_TITULO_BANCO_CEF("SR", "11136997", false); },
         "0000000111369979"},
        {"carteira 24", [] { return NUMERO_TITULO_BANCO_CEF("24", "11137889", false); }, "0000000111378897"},
        {"carteira 2", [] { return NUMERO_TITULO_BANCO_CEF("2", "190001", false); }, "0000000001900017"},
        {"registered (14)", [] { return NUMERO_TITULO_BANCO_CEF("RG", "1", false); }, "0000000000000014"},
        {"results 10 and 11 give 0", [] { return NUMERO_TITULO_BANCO_CEF("14", "3", false); },
         "0000000000000030"},
        {"a stored 17-digit number brings its modalidade",
         [] { return NUMERO_TITULO_BANCO_CEF("RG", "24000000011136997", false); }, "0000000111369979"},
        {"outside component appends its own digit",
         [] { return NUMERO_TITULO_BANCO_CEF("SR", "11136997", true); }, "000000011136997"},
    });
}

TEST(NossoNumeroOtherBanks, numberFollowedByTheBanksDigit) {
    // Each bank pads the number to its own width before appending a digit, and maps the
    // exceptional remainders as each case name states; the Kobold routine returns the digit alone.
    expectAll({
        {"HSBC, remainder 1 gives 0", [] { return NUMERO_TITULO_HSBC("1234500001"); }, "12345000010"},
        {"HSBC, weights stop at 7", [] { return NUMERO_TITULO_HSBC("13"); }, "00000000132"},
        {"HSBC, remainder 10 gives 1", [] { return NUMERO_TITULO_HSBC("5"); }, "00000000051"},

        {"Santander manual example", [] { return NUMERO_TITULO_SANTANDER("566612457800"); }, "5666124578002"},
        {"Santander, remainder 1 gives 0", [] { return NUMERO_TITULO_SANTANDER("400000192433"); },
         "4000001924330"},
        {"Santander 7-digit number (real return)", [] { return NUMERO_TITULO_SANTANDER("7144"); },
         "00071447"},
        {"Santander, same digit as the bank's 000000000140-6", [] { return NUMERO_TITULO_SANTANDER("140"); },
         "00001406"},

        {"Safra", [] { return NUMERO_TITULO_SAFRA("12345678"); }, "123456789"},
        {"Safra, remainder 0 gives 1", [] { return NUMERO_TITULO_SAFRA("14"); }, "000000141"},
        {"Safra, remainder 1 gives 0", [] { return NUMERO_TITULO_SAFRA("6"); }, "000000060"},

        {"BIC, agency in the digit", [] { return NUMERO_TITULO_BICBANCO("900", "1"); }, "0000012"},
        {"BIC, remainder 0 gives 1", [] { return NUMERO_TITULO_BICBANCO("123", "45"); }, "0000451"},
        {"BIC, remainder 1 gives 0", [] { return NUMERO_TITULO_BICBANCO("900", "8"); }, "0000080"},

        {"Unibanco", [] { return NUMERO_TITULO_UNIBANCO("1"); }, "00000000019"},
        {"Unibanco, remainder 0 gives 0", [] { return NUMERO_TITULO_UNIBANCO("1234567890"); }, "12345678900"},
        {"Unibanco, remainder 1 gives 0", [] { return NUMERO_TITULO_UNIBANCO("6"); }, "00000000060"},

        {"Citibank", [] { return NUMERO_TITULO_CITIBANK("123"); }, "000000001236"},
        {"Citibank, remainder 1 gives 0", [] { return NUMERO_TITULO_CITIBANK("12345678901"); },
         "123456789010"},

        {"Rural, módulo 10", [] { return NUMERO_TITULO_RURAL("12345678000199", "1234567"); }, "12345674"},
        {"Rural, short number", [] { return NUMERO_TITULO_RURAL("12345678000199", "1"); }, "00000018"},

        {"Sicredi", [] { return NUMERO_TITULO_SICREDI("0710", "05", "12345", "24200001"); }, "242000012"},
        {"Sicredi, remainder 0 gives 0",
         [] { return NUMERO_TITULO_SICREDI("0710", "05", "12345", "24200002"); }, "242000020"},
        {"Sicredi, remainder 1 gives 0",
         [] { return NUMERO_TITULO_SICREDI("0710", "05", "12345", "24200008"); }, "242000080"},
        {"Sicredi, the posto takes part",
         [] { return NUMERO_TITULO_SICREDI("0710", "06", "12345", "24200001"); }, "242000016"},

        {"Kobold: Itaú's manual example 0057/12345 110/12345678-8",
         [] { return NUMERO_TITULO_KOBOLD("00571234511012345678"); }, "8"},
    });
}

TEST(NossoNumero, noNumberGivesNull) {
    // One adapter per routine, with its other arguments fixed, so each can be fed the same number.
    const std::vector<std::function<QString(const QString &)>> routines = {
        [](const QString &n) { return NUMERO_TITULO_BRASIL(n, 7); },
        [](const QString &n) { return NUMERO_TITULO_BANCO_CEF("RG", n, false); },
        [](const QString &n) { return NUMERO_TITULO_BRADESCO("09", n); },
        [](const QString &n) { return NUMERO_TITULO_HSBC(n); },
        [](const QString &n) { return NUMERO_TITULO_BICBANCO("900", n); },
        [](const QString &n) { return NUMERO_TITULO_UNIBANCO(n); },
        [](const QString &n) { return NUMERO_TITULO_SAFRA(n); },
        [](const QString &n) { return NUMERO_TITULO_RURAL("1", n); },
        [](const QString &n) { return NUMERO_TITULO_CITIBANK(n); },
        [](const QString &n) { return NUMERO_TITULO_SANTANDER(n); },
        [](const QString &n) { return NUMERO_TITULO_SICREDI("0710", "05", "12345", n); },
        [](const QString &n) { return NUMERO_TITULO_KOBOLD(n); },
    };
    for (std::size_t i = 0; i < routines.size(); ++i) {
        // The index names the failing routine, in the order of the list above.
        SCOPED_TRACE(i);
        // An absent number and a lone dot must both give a null QString, not merely an empty one.
        EXPECT_TRUE(routines[i](QString()).isNull());
        EXPECT_TRUE(routines[i](QStringLiteral(".")).isNull());
        // "0" is a number: the bank-printed placeholder still gets formatted.
        EXPECT_FALSE(routines[i](QStringLiteral("0")).isEmpty());
    }
}

// The printed number by the bank of the remittance or search, which may not be the title's own.
TEST(NossoNumeroImpresso, theBanksRuleChosenByTheBankCode) {
    // Base title: stored number 2, carteira 19, print carteira 09 and title bank 237; each case
    // uses t or a modified copy of it.
    erp::NossoNumeroTitulo t;
    t.numero = QStringLiteral("2");
    t.carteira = QStringLiteral("19");
    t.carteiraImpressao = QStringLiteral("09");
    t.bancoTitulo = 237;
    // Copies t, applies the lambda to the copy and returns it, so no case changes t.
    const auto com = [&](auto muda) {
        erp::NossoNumeroTitulo c = t;
        muda(c);
        return c;
    };
    struct Case {
        const char *why;
        int banco;
        erp::NossoNumeroTitulo titulo;
        QString expected;
    };
    // Expected values are built with the same per-bank routines, so this table checks which rule
    // and which fields nossoNumeroImpresso picks for each code, not the digits themselves.
    const Case cases[] = {
        {"Bradesco: the wallet to send", 237, t, NUMERO_TITULO_BRADESCO("19", "2")},
        {"Voiter: Bradesco's, blank when there is none", 653, com([](auto &c) { c.numero = "."; }),
         QString(12, u' ')},
        {"ABC Brasil: the print wallet for a Bradesco title", 246, t, NUMERO_TITULO_BRADESCO("09", "2")},
        {"ABC Brasil: nothing for another bank's title", 246, com([](auto &c) { c.bancoTitulo = 341; }),
         QString()},
        {"Pine: the stored number of another bank's title, \".\" read as 0", 224, com([](auto &c) {
             c.bancoTitulo = 341;
             c.numero = ".";
         }),
         QStringLiteral("0")},
        {"BIC: \"0\" in front of the bank's number", 320, com([](auto &c) { c.agencia = "900"; }),
         u'0' + NUMERO_TITULO_BICBANCO("900", "2")},
        {"Banco do Brasil: the agreement's length chooses the form", 1,
         com([](auto &c) { c.codigoEmpresaBanco = " 123456 "; }), NUMERO_TITULO_BRASIL("2", 6)},
        {"Sicredi: agency, post and beneficiary", 748, com([](auto &c) {
             c.agencia = "0710";
             c.posto = "05";
             c.cedente = "12345";
         }),
         NUMERO_TITULO_SICREDI("0710", "05", "12345", "2")},
        {"a bank without a rule: the stored number", 341, t, QStringLiteral("2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(text(erp::nossoNumeroImpresso(c.banco, c.titulo)), text(c.expected));
        // Compared as text, a null and an empty string look the same, so nullness is checked on
        // its own.
        EXPECT_EQ(erp::nossoNumeroImpresso(c.banco, c.titulo).isNull(), c.expected.isNull());
    }
}

TEST(FormataRemessa, beneficiaryCodeAndDateAsTheBankWritesThem) {
    // Code 748 writes the beneficiary code as five digits without its digit; code 237 puts the
    // last digit after a dash. Dates are written yyyyMMdd for 748 and ddMMyy for 237.
    expectAll({
        {"Sicredi drops the digit", [] { return FORMATA_CODIGO_CEDENTE(748, "123456"); }, "12345"},
        {"Sicredi, digit after a dash", [] { return FORMATA_CODIGO_CEDENTE(748, "4146-8"); }, "04146"},
        {"Sicredi, a bare 5-digit code", [] { return FORMATA_CODIGO_CEDENTE(748, "12345"); }, "12345"},
        {"other banks print code-digit", [] { return FORMATA_CODIGO_CEDENTE(237, "1234567"); }, "123456-7"},
        {"a dash already there is kept", [] { return FORMATA_CODIGO_CEDENTE(237, " 123456-7 "); },
         "123456-7"},
        {"Sicredi writes yyyyMMdd", [] { return FORMATA_DATA_REMESSA(748, QDate(2024, 3, 5)); }, "20240305"},
        {"CNAB 400 banks write ddMMyy", [] { return FORMATA_DATA_REMESSA(237, QDate(2024, 3, 5)); },
         "050324"},
    });
    // A blank code and an invalid QDate give null rather than empty strings.
    EXPECT_TRUE(FORMATA_CODIGO_CEDENTE(237, QStringLiteral("  ")).isNull());
    EXPECT_TRUE(FORMATA_DATA_REMESSA(237, QDate()).isNull());
}

// Real return files gathered by other public CNAB projects: every detail carries the check digit the
// bank computed, so each must come out of our routine unchanged. Skipped when the files are absent.
namespace {

// The directory comes from COBRANCA_PEER_FIXTURES, else from the source tree set at build time,
// else from a path relative to the working directory.
QString peerFixture(const char *relative) {
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
#ifdef COBRANCA_SOURCE_DIR
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
#endif
    if (root.isEmpty()) root = QStringLiteral("../shared/fixtures/peers");
    return root + u'/' + QLatin1StringView(relative);
}

// The file's records, without byte-order mark and line ends; empty when the file cannot be read.
QStringList recordsOf(const char *relative) {
    QFile file(peerFixture(relative));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    // The three-byte UTF-8 byte-order mark is dropped so the first record starts with its own
    // record type.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList records;
    // Splitting on LF and chopping a trailing CR handles both line-end styles; a final newline
    // leaves an empty last record, which the size checks in the tests skip.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Read as Latin-1, one byte per character, so string positions match the file's byte
        // columns.
        records << QString::fromLatin1(line);
    }
    return records;
}

} // namespace

TEST(NossoNumeroRealFiles, bradescoReturnDigits) {
    const QStringList records = recordsOf("CnabPHP/cnab400__retorno-cb030400-bradesco.ret");
    // An unreadable or absent file gives no records, and the test is skipped.
    if (records.isEmpty()) GTEST_SKIP() << "peer fixtures not available";
    int checked = 0;
    for (const QString &r : records) {
        // Only detail records: those starting with 1 and long enough to hold the digit at position
        // 82.
        if (!r.startsWith(u'1') || r.size() < 82) continue;
        SCOPED_TRACE(text(r.left(82)));
        // 22-24 carteira, 71-81 number, 82 its digit.
        EXPECT_EQ(text(NUMERO_TITULO_BRADESCO(r.mid(21, 3), r.mid(70, 11))), text(r.mid(70, 12)));
        ++checked;
    }
    // Fails a file whose records were all skipped, so an empty check cannot pass.
    EXPECT_GT(checked, 0);
}

TEST(NossoNumeroRealFiles, itauReturnDigitsForKobold) {
    const QStringList records = recordsOf("brcobranca/retorno/CNAB400ITAU.RET");
    if (records.isEmpty()) GTEST_SKIP() << "peer fixtures not available";
    int checked = 0;
    for (const QString &r : records) {
        if (!r.startsWith(u'1') || r.size() < 94) continue;
        SCOPED_TRACE(text(r.left(94)));
        // 18-21 agency, 24-28 account, 83-85 carteira, 86-93 number, 94 its DAC.
        const QString numero = r.mid(17, 4) + r.mid(23, 5) + r.mid(82, 3) + r.mid(85, 8);
        EXPECT_EQ(text(NUMERO_TITULO_KOBOLD(numero)), text(r.mid(93, 1)));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(NossoNumeroRealFiles, caixaReturnDigits) {
    const QStringList records = recordsOf("CnabPHP/cnab240__retorno_cnab240_caixa.ret");
    if (records.isEmpty()) GTEST_SKIP() << "peer fixtures not available";
    int checked = 0;
    for (const QString &r : records) {
        // Segment T records carry the segment letter at index 13.
        if (r.size() < 57 || r.at(13) != u'T') continue;
        SCOPED_TRACE(text(r.left(57)));
        // Segment T: 40-41 modalidade, 42-56 number, 57 its digit.
        const QString expected = r.mid(41, 15) + r.at(56);
        // Modalidade digit 2 picks carteira SR, anything else RG.
        const QString carteira = r.at(39) == u'2' ? QStringLiteral("SR") : QStringLiteral("RG");
        EXPECT_EQ(text(NUMERO_TITULO_BANCO_CEF(carteira, r.mid(41, 15), false)), text(expected));
        // The same record is also passed as 17 characters starting at the modalidade, with no
        // carteira, so the routine must take the modalidade from the number.
        EXPECT_EQ(text(NUMERO_TITULO_BANCO_CEF(QString(), r.mid(39, 17), false)), text(expected));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
