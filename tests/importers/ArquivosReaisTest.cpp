// Real return files of other public CNAB projects as the acceptance corpus: every file of a bank
// the catalogue reads is recognised by the importer `retorno ler` would choose, read into as many
// lines as it has details, and gives the values the other project's own tests assert. Where our
// layout reads a field at other positions than the real file carries it, the row says so and
// asserts what our layout reads. Files of banks outside the catalogue are refused with the reason.

#include "FakeTarget.h"

#include "importers/Deteccao.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace importers;
using namespace importers::test;

namespace {

// One value of a detail: "ocorrencia", "nossoNumero" (the text ours contains), "pago", "despesa",
// "desconto", "movimento", "credito" (an invalid date: none), "problema" (the text one of the
// line's remarks contains).
struct Campo {
    const char *nome;
    QVariant valor;
};

struct Afirmado {
    std::size_t indice; // the detail, counted from 0
    std::vector<Campo> campos;
};

struct ArquivoReal {
    const char *arquivo;
    const char *importador; // the suffix of ex_importa_retorno_cobranca_
    std::size_t linhas;
    std::vector<Afirmado> afirmados;
};

QDate d(int dia, int mes, int ano) {
    return QDate(ano, mes, dia);
}

const QVariant kSemData = QVariant(QDate());

void confere(const LinhaRetorno &l, const Campo &c) {
    const QString nome = QString::fromLatin1(c.nome);
    SCOPED_TRACE(c.nome);
    if (nome == u"ocorrencia") {
        EXPECT_EQ(l.CODIGO_OCORRENCIA, c.valor.toDouble());
    } else if (nome == u"nossoNumero") {
        EXPECT_TRUE(l.NOSSO_NUMERO.contains(c.valor.toString())) << l.NOSSO_NUMERO.toStdString();
    } else if (nome == u"pago") {
        EXPECT_DOUBLE_EQ(l.VALOR_PAGO, c.valor.toDouble());
    } else if (nome == u"despesa") {
        EXPECT_DOUBLE_EQ(l.VALOR_DESPESA, c.valor.toDouble());
    } else if (nome == u"desconto") {
        EXPECT_DOUBLE_EQ(l.VALOR_DESCONTO, c.valor.toDouble());
    } else if (nome == u"movimento") {
        EXPECT_EQ(l.DATA_MOVIMENTO, c.valor.toDate());
    } else if (nome == u"credito") {
        EXPECT_EQ(l.DATA_CREDITO, c.valor.toDate());
    } else if (nome == u"problema") {
        const QStringList todos = l.problemas + l.avisos;
        EXPECT_TRUE(todos.join(u'|').contains(c.valor.toString())) << todos.join(u'|').toStdString();
    } else {
        ADD_FAILURE() << "unknown field";
    }
}

// clang-format off
const std::vector<ArquivoReal> &corpus() {
    static const std::vector<ArquivoReal> arquivos = {
    // ---- Bradesco
    {"brcobranca/retorno/CNAB400BRADESCO.RET", "bradesco", 6,
     {{0, {{"ocorrencia", 2}, {"nossoNumero", "0000000003"}, {"pago", 1450.00}, {"despesa", 1.60},
           {"movimento", d(15, 5, 2015)}}}}},
    // Its due date (12/04/2012) is not read from the file: the line takes the title's.
    {"CnabPHP/cnab400__retorno-cb030400-bradesco.ret", "bradesco", 7,
     {{0, {{"ocorrencia", 2}}},
      {1, {{"pago", 5.00}, {"nossoNumero", "9"}, {"movimento", d(11, 4, 2012)}}}}},
    {"laravel-boleto/retorno/cnab400/bradesco.ret", "bradesco", 7, {{0, {{"ocorrencia", 2}}}}},
    {"laravel-boleto/exemplos/bradesco.ret", "bradesco", 1,
     {{0, {{"ocorrencia", 2}, {"movimento", d(20, 10, 2016)}, {"pago", 100.00}}}}},
    // A type 4 PIX record after the first detail, and no trailer: three titles all the same.
    {"BoletoNetCore/BancoBradescoCarteira09__arquivoRetorno.ret", "bradesco", 3,
     {{0, {{"ocorrencia", 2}}},
      {1, {{"ocorrencia", 6}, {"pago", 30.00}, {"credito", d(5, 8, 2025)}}},
      {2, {{"ocorrencia", 10}}}}},
    {"BoletoNetCore/BancoBradescoCarteira19__arquivoRetorno.ret", "bradesco", 3,
     {{0, {{"ocorrencia", 2}}},
      {1, {{"ocorrencia", 6}, {"pago", 30.00}, {"credito", d(5, 8, 2025)}}},
      {2, {{"ocorrencia", 10}}}}},

    // ---- Itaú. The Itaú layout adds the fee to the amount paid (what the title was paid with, the
    // bank's fee included), so where the other projects assert the amount received net of the fee,
    // the line carries that amount plus the fee.
    {"CnabPHP/cnab400__retorno-cnab400-itau.ret", "itau_jan00", 4,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "231327"}, {"pago", 209.97 + 3.33}, {"despesa", 3.33},
           {"desconto", 176.45}, {"movimento", d(20, 6, 2013)}, {"credito", d(21, 6, 2013)}}}}},
    {"laravel-boleto/retorno/cnab400/itau.ret", "itau_jan00", 4,
     {{0, {{"ocorrencia", 6}, {"pago", 209.97 + 3.33}, {"despesa", 3.33}}}}},
    {"OpenCnabPHP/teste.ret", "itau_jan00", 4, {{0, {{"ocorrencia", 6}, {"nossoNumero", "231327"}}}}},
    {"OpenCnabPHP/retorno_cnab400_itau.ret", "itau_jan00", 4, {{0, {{"ocorrencia", 6}, {"nossoNumero", "231327"}}}}},
    {"brcobranca/retorno/CNAB400ITAU.RET", "itau_jan00", 52,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "00000011"}, {"pago", 37.90 + 2.10}, {"despesa", 2.10},
           {"movimento", d(20, 5, 2013)}, {"credito", d(21, 5, 2013)}}}}},
    {"brcobranca/retorno/CNAB400.RET", "itau_jan00", 52,
     {{0, {{"nossoNumero", "00000011"}, {"pago", 37.90 + 2.10}, {"despesa", 2.10}, {"credito", d(21, 5, 2013)}}}}},
    {"OpenCnabPHP/CN03116A.RET", "itau_jan00", 1,
     {{0, {{"ocorrencia", 2}, {"nossoNumero", "00000029"}, {"movimento", d(3, 11, 2016)}}}}},
    {"OpenCnabPHP/CN04116A.RET", "itau_jan00", 1,
     {{0, {{"ocorrencia", 16}, {"nossoNumero", "00000029"}, {"pago", 0.0}}}}},
    // Paid 12.00: 8.10 to the account and 3.90 of fee.
    {"OpenCnabPHP/CN07116A.RET", "itau_jan00", 1,
     {{0, {{"ocorrencia", 6}, {"pago", 8.10 + 3.90}, {"despesa", 3.90}, {"credito", d(8, 11, 2016)}}}}},
    {"laravel-boleto/exemplos/itau.ret", "itau_jan00", 1, {{0, {{"ocorrencia", 2}, {"movimento", d(20, 10, 2016)}}}}},
    {"laravel-boleto/retorno/cnab400/pine.ret", "pine", 5,
     {{0, {{"ocorrencia", 6}, {"movimento", d(13, 1, 2023)}, {"pago", 11642.98}}}}},
    {"laravel-boleto/exemplos/pine.ret", "pine", 5, {{0, {{"ocorrencia", 6}, {"pago", 11642.98}}}}},

    // ---- Santander
    {"brcobranca/retorno/CNAB400SANTANDER.RET", "santander", 52,
     {{0, {{"nossoNumero", "00000011"}, {"pago", 37.90}, {"despesa", 2.10}, {"credito", d(21, 5, 2013)}}}}},
    {"laravel-boleto/retorno/cnab400/santander.ret", "santander", 1, {}},
    {"laravel-boleto/retorno/cnab400/santander_pix.ret", "santander", 1, {}},
    {"laravel-boleto/exemplos/santander.ret", "santander", 1, {}},
    {"laravel-boleto/exemplos/santander_pix.ret", "santander", 1, {}},
    {"BoletoNetCore/BancoSantanderCarteira101Tests__arquivoRetorno.ret", "santander", 1, {{0, {{"ocorrencia", 2}}}}},

    // ---- Banco do Brasil. Real CNAB 400 files carry the fee at 182-188; the Banco do Brasil
    // layout reads it at 189-201, which these files leave zero: their fee reads as 0.
    {"brcobranca/retorno/CBR64310.RET", "brasil", 26,
     {{0, {{"nossoNumero", "16224200000000003"}, {"pago", 90.64}, {"movimento", d(20, 1, 2009)},
           {"credito", d(22, 1, 2009)}}}}},
    {"OCA-l10n-brazil/CNAB400BANCOBRASIL_tarifa.RET", "brasil", 1,
     {{0, {{"ocorrencia", 2}, {"movimento", d(6, 2, 2024)}, {"pago", 0.0}, {"despesa", 0.0} /* 2.34 at 182-188 */}}}},
    {"CnabPHP/cnab400__retorno-cnab400-bb.ret", "brasil", 1,
     {{0, {{"ocorrencia", 6}, {"pago", 25.00}, {"nossoNumero", "11122450000000290"}, {"credito", d(10, 9, 2015)},
           {"movimento", d(8, 9, 2015)}}}}},
    {"laravel-boleto/retorno/cnab400/banco_brasil.ret", "brasil", 1, {{0, {{"pago", 25.00}}}}},
    {"laravel-boleto/retorno/cnab400/bb.ret", "brasil", 1, {{0, {{"ocorrencia", 2}, {"movimento", d(20, 10, 2016)}}}}},
    {"laravel-boleto/exemplos/bb.ret", "brasil", 1, {{0, {{"ocorrencia", 2}}}}},
    // Type 1 details with a six-digit agreement: the fund's member of the family reads them.
    {"ACBr/retorno/RetBB400.ret", "fidcs_exodus", 2,
     {{0, {{"ocorrencia", 6}, {"pago", 957.15}, {"movimento", d(4, 9, 2014)}, {"credito", d(5, 9, 2014)},
           {"despesa", 0.0} /* 2.80 at 182-188 */}}}},
    // Unicred files under Banco do Brasil's code (001): read by the same member, as a Banco do
    // Brasil file. Their fee (1.60 at 182-188) reads as 0 as above; the lines of 401 characters
    // are remarked and never settled.
    {"brcobranca/retorno/CNAB400UNICRED.RET", "fidcs_exodus", 1,
     {{0, {{"ocorrencia", 6}, {"pago", 444.00}, {"despesa", 0.0}}}}},
    {"OCA-l10n-brazil/CNAB400UNICRED_valor_menor_1.RET", "fidcs_exodus", 2,
     {{0, {{"ocorrencia", 2}, {"problema", "Registro com 401 caracteres"}}}}},
    {"OCA-l10n-brazil/CNAB400UNICRED_valor_menor_2.RET", "fidcs_exodus", 2,
     {{0, {{"ocorrencia", 6}, {"pago", 295.00}, {"problema", "Registro com 401 caracteres"}}}}},
    {"OCA-l10n-brazil/CNAB400UNICRED_valor_maior_3.RET", "fidcs_exodus", 2, {{0, {{"ocorrencia", 2}}}}},
    {"OCA-l10n-brazil/CNAB400UNICRED_valor_maior_4.RET", "fidcs_exodus", 2,
     {{0, {{"ocorrencia", 6}, {"pago", 310.00}, {"problema", "Registro com 401 caracteres"}}}}},

    // ---- Caixa CNAB 400. The project's test takes two boletos of three details: the third
    // (occurrence 34, nothing paid) is a line here as every detail is.
    {"node-boleto/caixa_edi.spec__ediFileContent.ret", "caixa", 3,
     {{0, {{"ocorrencia", 21}, {"nossoNumero", "73110483"}, {"pago", 1.13}, {"movimento", d(1, 2, 2021)},
           {"credito", d(2, 2, 2021)}}},
      {1, {{"ocorrencia", 1}, {"pago", 0.0}}}}},
    {"laravel-boleto/retorno/cnab400/cef.ret", "caixa", 1, {{0, {{"ocorrencia", 2}, {"movimento", d(20, 10, 2016)}}}}},
    {"laravel-boleto/exemplos/cef.ret", "caixa", 1, {{0, {{"ocorrencia", 2}}}}},

    // ---- The catalogue's own CNAB 400 layouts
    // The real file leaves 296-301 zero, where the Banco do Nordeste layout reads the credit date:
    // no credit date (the other project asserts the occurrence date for it).
    {"brcobranca/retorno/CNAB400BANCONORDESTE.RET", "banconordeste", 1,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "00000116"}, {"movimento", d(19, 11, 2014)}, {"pago", 175.00},
           {"despesa", 2.60}, {"credito", kSemData}}}}},
    {"laravel-boleto/retorno/cnab400/bnb.ret", "banconordeste", 10,
     {{0, {{"ocorrencia", 2}, {"movimento", d(7, 3, 2017)}}}}},
    {"laravel-boleto/exemplos/bnb.ret", "banconordeste", 10, {{0, {{"ocorrencia", 2}}}}},
    {"laravel-boleto/retorno/cnab400/hsbc.ret", "hsbc", 1, {{0, {{"ocorrencia", 2}, {"movimento", d(20, 10, 2016)}}}}},
    {"laravel-boleto/exemplos/hsbc.ret", "hsbc", 1, {{0, {{"ocorrencia", 2}}}}},
    // Placeholder data: its fee is padded with blanks after the digits and reads as 345,99; its
    // amount paid has blanks between digits and reads as 0 with a remark; its detail is 374
    // characters long.
    {"BoletoBr/RetornoCompletoHsbc.txt", "hsbc", 1,
     {{0, {{"despesa", 345.99}, {"pago", 0.0}, {"problema", "Valor inválido nas posições 254 a 266"},
           {"problema", "Registro com 374 caracteres"}}}}},
    {"laravel-boleto/retorno/cnab400/fibra.ret", "fibrav3", 11,
     {{0, {{"ocorrencia", 6}, {"movimento", d(13, 1, 2023)}, {"pago", 58590.00}}}}},
    {"laravel-boleto/exemplos/fibra.ret", "fibrav3", 11, {{0, {{"ocorrencia", 6}, {"pago", 58590.00}}}}},
    // Synthetic. The title's value (1.793,71 at 153-165) and rebate (563,51 at 228-240) the project
    // asserts are not read into the line; its credit date is the occurrence date, where the file
    // also writes one at 386-391 (11/12/2022).
    {"marcodpt-cnab/retorno_cobranca__daycoval.txt", "daycoval_102018", 9,
     {{0, {{"ocorrencia", 6}, {"movimento", d(31, 12, 2022)}, {"despesa", 0.42}, {"credito", d(31, 12, 2022)}}}}},

    // ---- Sicredi CNAB 400
    {"BoletoNet-boletonet/RetornoSicredi.txt", "sicredi", 2, {{0, {{"ocorrencia", 6}, {"movimento", d(2, 2, 2017)}}}}},
    {"laravel-boleto/retorno/cnab400/sicredi.ret", "sicredi", 1, {{0, {{"ocorrencia", 2}, {"movimento", d(11, 11, 2016)}}}}},
    {"laravel-boleto/exemplos/sicredi.ret", "sicredi", 1, {{0, {{"ocorrencia", 2}}}}},

    // ---- CNAB 240. Real files carry the collection fee in segment T (199-213); the CNAB 240
    // layout reads the line's expenses from segment U (108-122, other expenses): the fee the other
    // projects assert is not the line's expense.
    {"brcobranca/retorno/CNAB240.RET", "cnab240", 35,
     {{0, {{"nossoNumero", "00020673"}, {"pago", 344.00}, {"despesa", 0.04} /* fee 1.03 in T */,
           {"credito", d(2, 1, 2012)}}}}},
    {"brcobranca/retorno/CNAB240SICOOB.RET", "sicoob", 3,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "83"}, {"pago", 2.00}, {"despesa", 0.0} /* 1.70 in T */,
           {"movimento", d(10, 8, 2015)}}}}},
    {"OpenCnabPHP/sicoob-example.ret", "sicoob", 5, {{0, {{"ocorrencia", 11}, {"movimento", d(11, 12, 2018)}}}}},
    {"CnabPHP/cnab240__retorno_cnab240_caixa.ret", "cnab240", 9,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "11136997"}, {"pago", 80.00}, {"despesa", 0.0} /* 1.25 in T */,
           {"movimento", d(6, 1, 2014)}, {"credito", d(7, 1, 2014)}}}}},
    {"laravel-boleto/retorno/cnab240/caixa.ret", "cnab240", 9, {{0, {{"ocorrencia", 6}, {"pago", 80.00}}}}},
    {"OpenCnabPHP/retorno_cnab240_caixa.ret", "cnab240", 9, {{0, {{"nossoNumero", "240000000000000019"}}}}},
    {"OpenCnabPHP/R2100095.RET", "cnab240", 36,
     {{0, {{"ocorrencia", 6}, {"pago", 49.00}, {"movimento", d(20, 12, 2016)}, {"credito", d(21, 12, 2016)}}}}},
    {"OpenCnabPHP/RETORNOCEF091116.ret", "cnab240", 2,
     {{0, {{"ocorrencia", 6}, {"pago", 8.00}, {"movimento", d(8, 11, 2016)}, {"credito", d(9, 11, 2016)}}}}},
    // A segment W alone: no title detail.
    {"OpenCnabPHP/RETORNOCEF081116.ret", "cnab240", 0, {}},
    {"ACBr/retorno/RetCaixa240.ret", "cnab240", 1,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "000000000190001"}, {"pago", 1.00}, {"despesa", 0.0} /* 2.28 in T */,
           {"movimento", d(31, 1, 2013)}, {"credito", d(1, 2, 2013)}}}}},
    {"brcobranca/retorno/CNAB240SANTANDER.RET", "cnab240", 2,
     {{0, {{"nossoNumero", "1406"}, {"pago", 10.00}, {"despesa", 0.0} /* 3.92 in T */, {"credito", d(1, 4, 2016)}}}}},
    // The project asserts the title's value (10.00, segment T); the line carries the amount paid
    // (segment U), 11.00.
    {"CnabPHP/cnab240__retorno_santander.ret", "cnab240", 1,
     {{0, {{"nossoNumero", "1040"}, {"ocorrencia", 17}, {"pago", 11.00}, {"movimento", d(4, 6, 2014)}}}}},
    {"laravel-boleto/retorno/cnab240/santander.ret", "cnab240", 1, {{0, {{"nossoNumero", "1040"}}}}},
    {"python-cnab/cobranca.santander.ret", "cnab240", 1,
     {{0, {{"ocorrencia", 17}, {"movimento", d(4, 8, 2011)}, {"credito", d(5, 8, 2011)}}}}},
    {"CnabPHP/cnab240__retorno_bb.ret", "cnab240", 5, {{0, {{"pago", 40.00}, {"nossoNumero", "196"}}}}},
    {"laravel-boleto/retorno/cnab240/banco_brasil.ret", "cnab240", 5, {{0, {{"pago", 40.00}, {"nossoNumero", "196"}}}}},
    {"brcobranca/retorno/CNAB240SICREDI.CRT", "cnab240", 2,
     {{0, {{"ocorrencia", 2}, {"nossoNumero", "172000595"}, {"pago", 0.0}, {"despesa", 0.0},
           {"movimento", d(6, 4, 2017)}, {"credito", kSemData}}}}},
    {"brcobranca/retorno/CNAB240AILOS.RET", "cnab240", 3,
     {{0, {{"ocorrencia", 6}, {"nossoNumero", "83"}, {"pago", 2.00}, {"despesa", 0.0} /* 1.70 in T */,
           {"movimento", d(10, 8, 2015)}, {"credito", d(10, 8, 2015)}}}}},
    {"OCA-l10n-brazil/CNAB240AILOS.RET", "cnab240", 2,
     {{0, {{"ocorrencia", 6}, {"movimento", d(6, 12, 2021)}, {"credito", d(7, 12, 2021)}}}}},
    {"OCA-l10n-brazil/CNAB240AILOS_tarifa.RET", "cnab240", 1,
     {{0, {{"ocorrencia", 23}, {"movimento", d(23, 11, 2023)}, {"despesa", 0.0} /* 17.00 in T */}}}},
    {"OCA-l10n-brazil/CNAB240AILOS_tarifa_zero.RET", "cnab240", 1, {{0, {{"ocorrencia", 23}, {"despesa", 0.0}}}}},
    {"python-cnab/cobranca.itau.ret", "cnab240", 2, {{0, {{"ocorrencia", 2}, {"movimento", d(5, 7, 2012)}}}}},
    {"laravel-boleto/retorno/cnab240/btg.ret", "cnab240", 2, {{0, {{"ocorrencia", 2}, {"movimento", d(15, 6, 2021)}}}}},
    {"laravel-boleto/exemplos/btg.ret", "cnab240", 2, {{0, {{"ocorrencia", 2}}}}},
    // The bank's model file, with no title detail.
    {"brcobranca/docs/docs_AILOS_arquivo_modelo.txt", "cnab240", 0, {}},
    };
    return arquivos;
}
// clang-format on

} // namespace

TEST(ArquivosReais, everyReturnOfACatalogueBankIsReadIntoItsDetailsWithThePeersValues) {
    int lidos = 0;
    for (const ArquivoReal &a : corpus()) {
        const QString caminho = peerFixture(QString::fromLatin1(a.arquivo));
        if (caminho.isEmpty()) continue;
        ++lidos;
        SCOPED_TRACE(a.arquivo);
        const Deteccao d = detectaArquivo(caminho);
        ASSERT_EQ(d.importador,
                  QStringLiteral("ex_importa_retorno_cobranca_") + QString::fromLatin1(a.importador));
        const LeituraRetorno l = leRetorno(caminho, d);
        ASSERT_EQ(l.linhas.size(), a.linhas);
        for (const Afirmado &af : a.afirmados) {
            SCOPED_TRACE(af.indice);
            for (const Campo &c : af.campos)
                confere(l.linhas.at(af.indice), c);
        }
    }
    if (lidos == 0) GTEST_SKIP() << "real bank files not present";
}

TEST(ArquivosReais, returnsOfBanksOutsideTheCatalogueAndRemittancesAreRefusedSayingWhy) {
    const struct {
        const char *arquivo, *mensagem;
    } recusados[] = {
        {"brcobranca/retorno/CNAB400BANRISUL.RET", "banco 041, registros de 400 posições"},
        {"laravel-boleto/retorno/cnab400/banrisul.ret", "banco 041, registros de 400 posições"},
        {"laravel-boleto/exemplos/banrisul.ret", "banco 041, registros de 400 posições"},
        {"brcobranca/retorno/CNAB400BANCOBRASILIA.RET", "banco 070, registros de 400 posições"},
        {"brcobranca/retorno/CNAB400CREDISIS.RET", "banco 097, registros de 400 posições"},
        {"brcobranca/docs/docs_credisis_RETORNO_CNAB400_MODELO.txt", "banco 097, registros de 400 posições"},
        {"BoletoNetCore/BancoInterCarteira110Tests__arquivoTeste.ret",
         "banco 077, registros de 400 posições"},
        {"BoletoNetCore/BancoInterCarteira110Tests__arquivoTeste1.ret",
         "banco 077, registros de 400 posições"},
        {"laravel-boleto/retorno/cnab400/inter.ret", "banco 077, registros de 400 posições"},
        {"laravel-boleto/exemplos/inter.ret", "banco 077, registros de 400 posições"},
        {"laravel-boleto/retorno/cnab400/delbank.ret", "banco 435, registros de 400 posições"},
        {"laravel-boleto/exemplos/delbank.ret", "banco 435, registros de 400 posições"},
        {"laravel-boleto/retorno/cnab400/ourinvest.ret", "banco 712, registros de 400 posições"},
        {"laravel-boleto/retorno/cnab400/retorno_banco_fake.ret", "banco 999, registros de 400 posições"},
        // Remittances named as returns.
        {"laravel-boleto/retorno/cnab400/retorno_banco_fake_2.ret",
         "O arquivo é uma remessa, não um retorno: banco 999"},
        {"laravel-boleto-wandersonmax/safra.ret", "O arquivo é uma remessa, não um retorno: banco 422"},
    };
    int lidos = 0;
    for (const auto &r : recusados) {
        const QString caminho = peerFixture(QString::fromLatin1(r.arquivo));
        if (caminho.isEmpty()) continue;
        ++lidos;
        SCOPED_TRACE(r.arquivo);
        const Deteccao d = detectaArquivo(caminho);
        EXPECT_FALSE(d.reconhecido());
        EXPECT_TRUE(d.mensagem().contains(QString::fromUtf8(r.mensagem))) << d.mensagem().toStdString();
    }
    if (lidos == 0) GTEST_SKIP() << "real bank files not present";
}
