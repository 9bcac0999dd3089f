// Finding a return's importer from the file alone, and reading it with no database.

#include "FakeTarget.h"

#include "importers/Deteccao.h"
#include "importers/reasons/Ocorrencias.h"

#include <gtest/gtest.h>

using namespace importers;
using namespace importers::test;

namespace {

// `tipo` replaces the return marker at 1, so "01REMESSA" turns the header into a remittance's.
QString bradescoHeader(const QString &tipo = QStringLiteral("02RETORNO")) {
    return record({{1, tipo + "01COBRANCA"}, {77, "237BRADESCO"}, {395, "000001"}});
}

// The detail detection reads: type 1, a number at 71, occurrence 06 dated 11 Apr 2012 ("110412"),
// and 5.00 paid ("…500" at 254).
QString bradescoDetail() {
    return record({{1, "1"},
                   {71, "00000000097"},
                   {109, "06"},
                   {111, "110412"},
                   {254, "0000000000500"},
                   {395, "000002"}});
}

} // namespace

TEST(Deteccao, headerBankAndWidthNameTheImporterOrTheMessage) {
    // Each case is a list of records, the importer expected by name, and the message expected when
    // nothing recognises the file.
    const struct {
        const char *caso;
        QStringList registros;
        const char *importador; // "" when none reads it
        const char *mensagem;   // the message when none does
    } cases[] = {
        {"CNAB 400 of a bank the catalogue has",
         {bradescoHeader(), bradescoDetail()},
         "ex_importa_retorno_cobranca_bradesco",
         ""},
        {"a header one blank too long carries the code a position later",
         {record({{1, "02RETORNO01COBRANCA"}, {78, "237BRADESCO"}}, 401), bradescoDetail()},
         "ex_importa_retorno_cobranca_bradesco",
         ""},
        {"CNAB 240 of any bank goes to the FEBRABAN importer",
         {record({{1, "08500000"}}, 240), record({{1, "08500011T"}}, 240)},
         "ex_importa_retorno_cobranca_cnab240",
         ""},
        {"Sicoob's CNAB 240 to its own importer",
         {record({{1, "75600000"}}, 240)},
         "ex_importa_retorno_cobranca_sicoob",
         ""},
        {"a bank the catalogue lacks",
         {record({{1, "02RETORNO"}, {77, "999"}})},
         "",
         "Nenhum importador reconhece o arquivo: banco 999, registros de 400 posições."},
        {"a CNAB 400 remittance",
         {bradescoHeader(QStringLiteral("01REMESSA")), bradescoDetail()},
         "",
         "O arquivo é uma remessa, não um retorno: banco 237, registros de 400 posições."},
        {"no header at all",
         {QStringLiteral("qualquer texto")},
         "",
         "Nenhum importador reconhece o arquivo: banco não identificado, registros de 14 posições."},
        {"an empty file",
         {},
         "",
         "Nenhum importador reconhece o arquivo: banco não identificado, registros de 0 posições."},
    };
    // The record width in a message is that of the records given: "qualquer texto" is 14
    // characters and an empty list gives 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caso);
        const Deteccao d = detectaRetorno(c.registros);
        EXPECT_EQ(d.importador, QString::fromLatin1(c.importador));
        // The message is compared only when nothing was recognised.
        if (!d.reconhecido()) {
            EXPECT_EQ(d.mensagem(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(Deteccao, membersOfOneBankAreToldApartByTheRecordsTheyRead) {
    // Banco do Brasil: type 7 details (seven-digit agreement) for the bank's importer, type 1
    // (six-digit) for the fund's, which the bank's importer skips.
    const QString header = record({{1, "02RETORNO01COBRANCA"}, {77, "001BANCO DO BRASIL"}});
    // Same header, different detail types: a type 7 detail picks the bank's importer and a type 1
    // detail the fund's.
    const Deteccao sete = detectaRetorno({header, record({{1, "7"}, {109, "06"}})});
    EXPECT_EQ(sete.importador, "ex_importa_retorno_cobranca_brasil");
    const Deteccao seis = detectaRetorno({header, record({{1, "1"}, {109, "06"}})});
    EXPECT_EQ(seis.importador, "ex_importa_retorno_cobranca_fidcs_exodus");
    // The fund's importer is chosen, yet the bank's importer is still listed among the
    // alternatives.
    EXPECT_TRUE(seis.alternativas.contains("ex_importa_retorno_cobranca_brasil"));
}

TEST(Deteccao, aForcedImporterReadsWhatDetectionRefuses) {
    Files files;
    // Bank 999 in the header is one no importer has, so detection by the file alone fails.
    const QString path = files.write("r.ret", {record({{1, "02RETORNO"}, {77, "999"}}), bradescoDetail()});
    EXPECT_FALSE(detectaArquivo(path).reconhecido());
    // Forcing bank 237 picks that bank's importer although the header names another.
    const Deteccao porBanco = detectaForcado(path, QString(), QStringLiteral("237"));
    EXPECT_EQ(porBanco.importador, "ex_importa_retorno_cobranca_bradesco");
    // Forcing by importer name ignores the header entirely; the named importer then reads the
    // detail as its own layout.
    const Deteccao porNome =
        detectaForcado(path, QStringLiteral("ex_importa_retorno_cobranca_athena"), QString());
    ASSERT_TRUE(porNome.reconhecido());
    const LeituraRetorno l = leRetorno(path, porNome);
    ASSERT_EQ(l.linhas.size(), 1u);
    EXPECT_EQ(l.linhas[0].CODIGO_OCORRENCIA, 6);
    // "…500" at 254 read with two implied decimals gives 5.00.
    EXPECT_DOUBLE_EQ(l.linhas[0].VALOR_PAGO, 5.00);
    // A name no importer has is not recognised even when forced.
    EXPECT_FALSE(detectaForcado(path, QStringLiteral("ex_importa_nada"), QString()).reconhecido());
}

// Real returns of other public projects: the bank found from the file and the values their own
// tests assert, as the importer types them.
TEST(DeteccaoRealFiles, everyReturnOfALayoutTheModuleHasIsRecognisedAndRead) {
    // Each row holds the detail a peer project asserts, as an index into our lines, with the
    // values we type from it; an empty nossoNumero makes the contains check always pass.
    const struct {
        const char *file;
        const char *importador;
        const char *banco;
        std::size_t linhas;
        std::size_t indice;      // the detail the project asserts
        const char *nossoNumero; // inside ours
        double ocorrencia, pago;
        QDate movimento, credito;
    } cases[] = {
        {"brcobranca/retorno/CNAB400BRADESCO.RET", "bradesco", "237", 6, 0, "0000000003", 2, 1450.00,
         QDate(2015, 5, 15), QDate(2015, 5, 15)},
        {"CnabPHP/cnab400__retorno-cb030400-bradesco.ret", "bradesco", "237", 7, 1, "00000000009", 6, 5.00,
         QDate(2012, 4, 11), QDate(2012, 4, 13)},
        {"CnabPHP/cnab400__retorno-cnab400-itau.ret", "itau_jan00", "341", 4, 0, "231327", 6, 209.97 + 3.33,
         QDate(2013, 6, 20), QDate(2013, 6, 21)},
        {"brcobranca/retorno/CBR64310.RET", "brasil", "001", 26, 0, "16224200000000003", 6, 90.64,
         QDate(2009, 1, 20), QDate(2009, 1, 22)},
        {"ACBr/retorno/RetBB400.ret", "fidcs_exodus", "001", 2, 0, "", 6, 957.15, QDate(2014, 9, 4),
         QDate(2014, 9, 5)},
        {"OCA-l10n-brazil/CNAB400BANCOBRASIL_tarifa.RET", "brasil", "001", 1, 0, "2417143", 2, 0,
         QDate(2024, 2, 6), QDate()},
        {"brcobranca/retorno/CNAB240.RET", "cnab240", "001", 35, 0, "00020673", 17, 344.00,
         QDate(2011, 12, 29), QDate(2012, 1, 2)},
        {"brcobranca/retorno/CNAB240SICOOB.RET", "sicoob", "756", 3, 0, "0000000083", 6, 2.00,
         QDate(2015, 8, 10), QDate(2015, 8, 10)},
        {"CnabPHP/cnab240__retorno_cnab240_caixa.ret", "cnab240", "104", 9, 0, "11136997", 6, 80.00,
         QDate(2014, 1, 6), QDate(2014, 1, 7)},
        {"brcobranca/retorno/CNAB240SANTANDER.RET", "cnab240", "033", 2, 0, "0000000001406", 2, 10.00,
         QDate(2016, 4, 1), QDate(2016, 4, 1)},
        {"OCA-l10n-brazil/CNAB240AILOS_tarifa.RET", "cnab240", "085", 1, 0, "489", 23, 0, QDate(2023, 11, 23),
         QDate()},
        {"node-boleto/caixa_edi.spec__ediFileContent.ret", "caixa", "104", 3, 0, "73110483", 21, 1.13,
         QDate(2021, 2, 1), QDate(2021, 2, 2)},
        {"BoletoNet-boletonet/RetornoSicredi.txt", "sicredi", "748", 2, 0, "", 6, 792.42, QDate(2017, 2, 2),
         QDate(2017, 2, 3)},
        {"BoletoBr/RetornoCompletoHsbc.txt", "hsbc", "399", 1, 0, "", 0, 0, QDate(), QDate()},
        {"marcodpt-cnab/retorno_cobranca__daycoval.txt", "daycoval_102018", "707", 9, 0, "", 6, 9359.38,
         QDate(2022, 12, 31), QDate(2022, 12, 31)},
        {"laravel-boleto/retorno/cnab400/fibra.ret", "fibrav3", "224", 11, 0, "00113365", 6, 58590.00,
         QDate(2023, 1, 13), QDate(2023, 1, 16)},
    };
    // Counts the files actually found so that the test skips only when none of them is present.
    int read = 0;
    for (const auto &c : cases) {
        const QString path = peerFixture(QString::fromLatin1(c.file));
        if (path.isEmpty()) continue;
        ++read;
        SCOPED_TRACE(c.file);
        const Deteccao d = detectaArquivo(path);
        EXPECT_EQ(d.importador,
                  QStringLiteral("ex_importa_retorno_cobranca_") + QString::fromLatin1(c.importador));
        EXPECT_EQ(d.banco, QString::fromLatin1(c.banco));
        // A file that is not recognised has already failed the checks above; reading it would only
        // add noise.
        if (!d.reconhecido()) continue;
        const LeituraRetorno l = leRetorno(path, d);
        // ASSERT stops at a wrong count before indexing a line that may not exist.
        ASSERT_EQ(l.linhas.size(), c.linhas);
        const LinhaRetorno &x = l.linhas[c.indice];
        // Ours may hold more than the project's number (padding, check digits), so containment is
        // checked rather than equality.
        EXPECT_TRUE(x.NOSSO_NUMERO.contains(QString::fromLatin1(c.nossoNumero)))
            << x.NOSSO_NUMERO.toStdString();
        EXPECT_EQ(x.CODIGO_OCORRENCIA, c.ocorrencia);
        EXPECT_DOUBLE_EQ(x.VALOR_PAGO, c.pago);
        EXPECT_EQ(x.DATA_MOVIMENTO, c.movimento);
        EXPECT_EQ(x.DATA_CREDITO, c.credito);
    }
    // Banks the module has no layout for, and remittances: the message names what was found.
    const struct {
        const char *file;
        const char *mensagem;
    } refused[] = {
        {"brcobranca/retorno/CNAB400BANRISUL.RET",
         "Nenhum importador reconhece o arquivo: banco 041, registros de 400 posições."},
        {"laravel-boleto/retorno/cnab400/inter.ret",
         "Nenhum importador reconhece o arquivo: banco 077, registros de 400 posições."},
        {"marcodpt-cnab/remessa_cobranca__daycoval.txt",
         "O arquivo é uma remessa, não um retorno: banco 707, registros de 400 posições."},
    };
    for (const auto &r : refused) {
        const QString path = peerFixture(QString::fromLatin1(r.file));
        if (path.isEmpty()) continue;
        // Refused files count as read too: a present remittance alone keeps the test from
        // skipping.
        ++read;
        SCOPED_TRACE(r.file);
        const Deteccao d = detectaArquivo(path);
        EXPECT_FALSE(d.reconhecido());
        EXPECT_EQ(d.mensagem(), QString::fromUtf8(r.mensagem));
    }
    if (read == 0) GTEST_SKIP() << "real bank files not present";
}

TEST(Ocorrencias, commonMeaningByRecordFamily) {
    // The second argument picks the record family: 1 for CNAB 400 occurrences, 0 for CNAB 240
    // movements.
    EXPECT_EQ(reasons::descricaoOcorrencia(6, 1), "Liquidação");
    EXPECT_EQ(reasons::descricaoOcorrencia(10, 1), "Baixa conforme instruções");
    EXPECT_EQ(reasons::descricaoOcorrencia(10, 0), ""); // not a FEBRABAN CNAB 240 movement
    EXPECT_EQ(reasons::descricaoOcorrencia(23, 0), "Remessa a Cartório");
    // An occurrence that is not a whole number has no description.
    EXPECT_EQ(reasons::descricaoOcorrencia(6.5, 1), "");
}
