// The simulated banks of the catalogue's own CNAB 400 layouts: a remittance written here at each
// bank's positions in, its return out, read back by the importer the bank's accounts use.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "simulador/Simulador.h"

#include <gtest/gtest.h>

using namespace host::simulador;

namespace {

// A 400-character record with the given texts at their 1-based positions.
QString registro(const std::vector<std::pair<int, QString>> &campos) {
    // Starts from spaces so every position no field names stays blank. Each replace removes as
    // many characters as it inserts, so the record stays 400 long while each text fits, and a
    // later field overwrites an earlier one where they overlap.
    QString r(400, u' ');
    for (const auto &[pos, texto] : campos)
        r.replace(pos - 1, texto.size(), texto);
    return r;
}

// Pads on the left and never cuts, so zeros(42, 8) gives "00000042".
QString zeros(qint64 v, int n) {
    return QString::number(v).rightJustified(n, u'0');
}

// One simulated bank: the header fields that identify it, where its remittance detail puts the
// control number and the nosso número, which importer reads its return, and the occurrence code
// that importer reports for a payment.
struct Caso {
    const char *banco;
    std::vector<std::pair<int, QString>> header; // besides "01REMESSA"
    int controle, nossoNumero, nossoNumeroLen;   // where the remittance detail carries them
    const char *importador;
    int ocorrenciaPaga;
    bool creditoDaOcorrencia; // the importer takes the occurrence date for the credit
    bool semCredito;          // the bank's return carries no credit date
};

// Titles 1001 to 1003 of account 42, as the remittances write their control numbers.
QString controle(int titulo, int largura) {
    // A width of 21 gives 8 digits of account and 13 of title; any other width gives 10 and 15, so
    // controle(1001, 25) is "0000000042" followed by "000000000001001".
    return largura == 21 ? zeros(42, 8) + zeros(titulo, 13) : zeros(42, 10) + zeros(titulo, 15);
}

// Header, three details and a trailer, numbered 1 to 5 at 395. The second title sends an all-zero
// nosso número, and the others send 500 and 700. Values at 127 are 10000, 20000 and 30000, which
// the importers read as 100.00 to 300.00.
QStringList remessa(const Caso &c) {
    std::vector<std::pair<int, QString>> h = c.header;
    h.push_back({1, QStringLiteral("01REMESSA01COBRANCA")});
    h.push_back({27, QStringLiteral("00000000000004567890")});
    h.push_back({47, QStringLiteral("EMPRESA DE TESTE LTDA")});
    h.push_back({395, QStringLiteral("000001")});
    QStringList r{registro(h)};
    // Every case uses either 21 or 25, and the nosso número position each case gives starts after
    // the control number ends.
    const int largura = c.controle == 21 ? 21 : 25;
    for (int i = 0; i < 3; ++i) {
        r << registro({{1, QStringLiteral("102")},
                       {4, QStringLiteral("11222333000181")},
                       {18, QStringLiteral("EMPRESA-NO-BANCO")},
                       {38, controle(1001 + i, largura)},
                       {c.nossoNumero,
                        i == 1 ? QString(c.nossoNumeroLen, u'0') : zeros((5 + i) * 100, c.nossoNumeroLen)},
                       {108, QStringLiteral("1")},
                       {109, QStringLiteral("01")},
                       {111, QStringLiteral("NF%1").arg(1001 + i)},
                       {121, QStringLiteral("200826")},
                       {127, zeros(10000 * (i + 1), 13)},
                       {395, zeros(i + 2, 6)}});
    }
    r << registro({{1, QStringLiteral("9")}, {395, QStringLiteral("000005")}});
    return r;
}

// Indexes 5 (Credit Partners) and 9 (Indusval) are reused by the layout test below, so reordering
// the table changes what that test checks.
const Caso kCasos[] = {
    {"Banco do Nordeste",
     {{77, QStringLiteral("004B.DO NORDESTE")}},
     25,
     63,
     8,
     "banconordeste",
     6,
     false,
     true},
    {"Banestes", {{77, QStringLiteral("021BANESTES")}}, 25, 63, 10, "banestes", 6, true, false},
    {"BIC", {{77, QStringLiteral("320BICBANCO")}}, 25, 63, 8, "bic", 6, false, false},
    {"Citibank", {{77, QStringLiteral("745CITIBANK")}}, 25, 65, 12, "citibank", 6, false, false},
    {"HSBC", {{77, QStringLiteral("399HSBC")}}, 25, 63, 11, "hsbc", 6, true, false},
    {"Credit Partners",
     {{77, QStringLiteral("999BANCO ITAU SA")}, {381, QStringLiteral("V.2.6")}},
     25,
     71,
     12,
     "creditpartners",
     5,
     false,
     false},
    {"NA",
     {{77, QStringLiteral("999NAFM")}, {381, QStringLiteral("V.1.5")}},
     25,
     71,
     12,
     "factoring_na",
     5,
     false,
     false},
    {"Industrial do Brasil",
     {{77, QStringLiteral("604BCO INDUSTRIAL")}},
     25,
     63,
     10,
     "industrial_brasil",
     6,
     false,
     false},
    {"Paulista", {{77, QStringLiteral("611Banco Paulista")}}, 21, 59, 11, "paulista", 6, false, false},
    {"Indusval", {{77, QStringLiteral("653BANCO INDUSVAL")}}, 25, 63, 20, "indusval", 6, false, false},
    {"Rural", {{77, QStringLiteral("453RURAL")}}, 25, 63, 8, "rural", 6, false, false},
    {"Unibanco", {{77, QStringLiteral("409UNIBANCO")}}, 25, 63, 11, "unibanco", 6, true, false},
};

} // namespace

TEST(SimuladorCatalogo, eachBankAnswersEveryTitleAndPaysTheFirstOnesAsItsImporterReads) {
    const QDate dia(2026, 7, 17); // a Friday: the credit falls on Monday
    for (const Caso &c : kCasos) {
        SCOPED_TRACE(c.banco);
        const QStringList r = remessa(c);
        // The family is chosen from the remittance's own records, which is why each case's header
        // carries the bank code and name at 77.
        const Familia *familia = familiaDaRemessa(r);
        ASSERT_NE(familia, nullptr);
        const QString importador =
            QStringLiteral("ex_importa_retorno_cobranca_") + QString::fromLatin1(c.importador);
        EXPECT_TRUE(familia->importadores.contains(importador));
        // With 67 as the share to settle, three titles give 2.01, which the expectations below
        // count as two settled.
        const Resposta resposta = familia->responde(r, QStringLiteral("R.REM"), {67, dia, importador});
        EXPECT_EQ(resposta.titulos, 3);
        EXPECT_EQ(resposta.confirmados, 3);
        EXPECT_EQ(resposta.liquidados, 2);
        for (const QString &rec : resposta.registros)
            EXPECT_EQ(rec.size(), 400);

        const importers::ImporterLayout *layout = importers::findLayout(importador);
        ASSERT_NE(layout, nullptr);
        const importers::LeituraRetorno lido = importers::readRecords(*layout, resposta.registros);
        EXPECT_TRUE(layout->headerBanks.count(lido.cabecalho.banco)) << lido.cabecalho.banco.toStdString();
        // Three confirmations followed by the two settlements; the header and trailer are not
        // lines.
        ASSERT_EQ(lido.linhas.size(), 5u);
        QStringList numeros;
        for (int i = 0; i < 5; ++i) {
            const importers::LinhaRetorno &l = lido.linhas[std::size_t(i)];
            const bool pago = i >= 3;
            const int titulo = i < 3 ? i : i - 3;
            EXPECT_EQ(l.CODIGO_OCORRENCIA, pago ? c.ocorrenciaPaga : 2) << i;
            EXPECT_EQ(l.DATA_MOVIMENTO, dia) << i;
            EXPECT_DOUBLE_EQ(l.VALOR_PAGO, pago ? 100.0 * (titulo + 1) : 0) << i;
            // Return lines count from record 2, after the header, through record 6.
            EXPECT_EQ(l.LINHA, i + 2) << i;
            // Credit Partners finds its titles by their identifier, Indusval's control number is the
            // key alone: their remittances are not written that way here.
            if (std::string(c.importador) != "creditpartners" && std::string(c.importador) != "indusval") {
                EXPECT_EQ(l.titulo.chave, 1001 + titulo) << i;
                EXPECT_EQ(l.conta.chave, 42) << i;
            }
            // Friday 17 July 2026 credits on Monday the 20th, unless the importer takes the
            // occurrence date or the bank's return carries no credit date.
            if (pago && !c.semCredito) {
                EXPECT_EQ(l.DATA_CREDITO, c.creditoDaOcorrencia ? dia : QDate(2026, 7, 20)) << i;
            }
            // The same number for the same title, a number of its own for each.
            if (!pago) {
                numeros << l.NOSSO_NUMERO;
            } else {
                EXPECT_EQ(l.NOSSO_NUMERO, numeros.at(titulo)) << i;
            }
            EXPECT_FALSE(l.NOSSO_NUMERO.isEmpty()) << i;
        }
        // Three distinct numbers show that the number the bank assigned to the second title
        // differs from 500 and 700.
        EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), 3);
    }
}

TEST(SimuladorCatalogo, remittancesOfOtherLayoutsAreNotTakenForTheirs) {
    Caso c = kCasos[9]; // Indusval's code is Voiter's too: the name tells them apart
    c.header = {{77, QStringLiteral("653VOITER")}};
    const Familia *familia = familiaDaRemessa(remessa(c));
    // Either nothing answers, or what answers is not routed to Indusval's importer.
    EXPECT_TRUE(familia == nullptr ||
                !familia->importadores.contains(QStringLiteral("ex_importa_retorno_cobranca_indusval")));
    // Banks whose returns no importer of the catalogue reads are answered all the same.
    for (const char *banco : {"356BANCO REAL", "630INTERCAP"}) {
        c.header = {{77, QString::fromLatin1(banco)}};
        EXPECT_NE(familiaDaRemessa(remessa(c)), nullptr) << banco;
    }
    // The same header with an unknown version at 381 matches no family.
    c = kCasos[5];
    c.header = {{77, QStringLiteral("999BANCO ITAU SA")}, {381, QStringLiteral("V.9.9")}};
    EXPECT_EQ(familiaDaRemessa(remessa(c)), nullptr);
}

TEST(SimuladorCatalogo, aDetailThatIsNotWhatTheBankReadsIsRefusedNamingIt) {
    QStringList r = remessa(kCasos[0]);
    // Offset 126 covers positions 127 to 139, the value of the second detail, which is record 3 of
    // the file.
    r[2].replace(126, 13, QStringLiteral("00000000ABC00"));
    const Familia *familia = familiaDaRemessa(r);
    ASSERT_NE(familia, nullptr);
    try {
        familia->responde(r, QStringLiteral("X.REM"), {50, QDate(2026, 7, 17), {}});
        FAIL() << "a letter in the value was accepted";
    } catch (const platform::Error &e) {
        // The error must name both the record and the positions of the refused field.
        EXPECT_TRUE(e.message().contains(QStringLiteral("registro 3"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("127 a 139"))) << e.message().toStdString();
    }
}
