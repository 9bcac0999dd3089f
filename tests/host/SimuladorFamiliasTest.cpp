// The simulated Banco do Brasil, Caixa and Santander: a remittance written at each bank's positions
// in, the return that bank sends out, read back with the importers that read it; the refusals of
// what a bank cannot read; and real remittances of other projects answered title by title.

#include "SimuladorBanco.h"
#include "simulador/Simulador.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Campos = std::vector<std::pair<int, QString>>;

// A 400-character record of blanks with the given texts at their 1-based positions.
QString linha(const Campos &campos) {
    QString texto(400, u' ');
    for (const auto &[pos, valor] : campos)
        texto.replace(pos - 1, valor.size(), valor);
    return texto;
}

QString campo(const QString &registro, int pos, int len) {
    return registro.mid(pos - 1, len);
}

QString valor13(qint64 centavos) {
    // 13 digits with zeros on the left, e.g. 99999999 gives "0000099999999".
    return QString::number(centavos).rightJustified(13, u'0');
}

// Three titles, the first with a second instruction in the same remittance, the second sent without
// its nosso número; an extra record of the layout between them.
QStringList remessaBrasil() {
    // The same account code goes at 27 of the header and 18 of each detail.
    const QString conta = QStringLiteral("33251000289353");
    auto detalhe = [&](const char *controle, const char *nosso, const char *comando, qint64 valor, int seq) {
        return linha({{1, "7"},
                      {2, "0211222333000181"},
                      {18, conta},
                      {32, "1622420"},
                      {39, controle},
                      {64, nosso},
                      {92, "019"},
                      {107, "17"},
                      {109, comando},
                      {111, "NF1001/1"},
                      {121, "250524"},
                      {127, valor13(valor)},
                      {395, QString::number(seq).rightJustified(6, u'0')}});
    };
    // A "5" record sits between title 1's entry and its "06" change. Title 2 has a zero number;
    // title 3 is worth 999999.99. The convênio 1622420 sits at 130 of the header.
    return {linha({{1, "01REMESSA01COBRANCA"},
                   {27, conta},
                   {47, "EMPRESA DE TESTE LTDA"},
                   {77, "001BANCO DO BRASIL"},
                   {95, "090524"},
                   {101, "0000042"},
                   {130, "1622420"},
                   {395, "000001"}}),
            detalhe("0000000015000000000001001", "16224200000000077", "01", 145000, 2),
            linha({{1, "599200000000000000000000030"}, {395, "000003"}}),
            detalhe("0000000015000000000001001", "16224200000000077", "06", 145000, 4),
            detalhe("0000000015000000000001002", "00000000000000000", "01", 100, 5),
            detalhe("0000000015000000000001003", "16224200000000079", "01", 99999999, 6),
            linha({{1, "9"}, {395, "000007"}})};
}

QStringList remessaCaixa() {
    auto detalhe = [](const char *emissao, const char *nosso, const char *documento, qint64 valor, int seq) {
        return linha({{1, "10211222333000181000"},
                      {21, "1103388"},
                      {28, emissao},
                      {30, "00"},
                      {32, "0000000015000000000001001"},
                      {57, nosso},
                      {107, "01"},
                      {109, "01"},
                      {111, documento},
                      {121, "250524"},
                      {127, valor13(valor)},
                      {140, "10400000"},
                      {148, "01"},
                      {395, QString::number(seq).rightJustified(6, u'0')}});
    };
    // A header, three details, and a "2" record after title 2. The sequence runs without gaps to
    // the trailer, 000006.
    return {
        linha({{1, "01REMESSA01COBRANCA"},
               {27, "3337"},
               {31, "1103388"},
               {47, "EMPRESA DE TESTE LTDA"},
               {77, "104C ECON FEDERAL"},
               {95, "090524"},
               {101, "007"},
               {390, "00035"},
               {395, "000001"}}),
        detalhe("20", "14000000073110483", "73110483", 145000, 2),
        detalhe("11", "11000000000000000", "73110484", 100, 3),
        linha({{1, "2"}, {57, "11"}, {140, "104"}, {143, "NAO RECEBER APOS O VENCIMENTO"}, {395, "000004"}}),
        detalhe("20", "14000000073110485", "73110485", 99999999, 5),
        linha({{1, "9"}, {395, "000006"}})};
}

QStringList remessaSantander() {
    auto detalhe = [](const char *controle, const char *nosso, qint64 valor, int seq) {
        return linha({{1, "10211222333000181"},
                      {18, "17777751042700080112"},
                      {38, controle},
                      {63, nosso},
                      {108, "5"},
                      {109, "01"},
                      {111, "NF1001/1"},
                      {121, "250524"},
                      {127, valor13(valor)},
                      {140, "033"},
                      {148, "01"},
                      {395, QString::number(seq).rightJustified(6, u'0')}});
    };
    // Three details with no extra records; the trailer "9000004" is followed by its sequence
    // 000005.
    return {linha({{1, "01REMESSA01COBRANCA"},
                   {27, "17777751042700080112"},
                   {47, "EMPRESA DE TESTE LTDA"},
                   {77, "033SANTANDER"},
                   {95, "090524"},
                   {101, "0000000000000000"},
                   {395, "000001"}}),
            detalhe("0000000015000000000001001", "00000123", 145000, 2),
            detalhe("0000000015000000000001002", "00000000", 100, 3),
            detalhe("0000000015000000000001003", "00000131", 99999999, 4),
            linha({{1, "9000004"}, {395, "000005"}})};
}

void grava(const QString &caminho, const QStringList &registros) {
    QFile f(caminho);
    // On failure ASSERT_TRUE returns from grava only, and the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((registros.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// The return's records, after checking each is 400 characters ending CR LF and numbered in order.
QStringList registrosDoRetorno(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    QStringList registros = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    registros.removeLast();
    for (int i = 0; i < registros.size(); ++i) {
        EXPECT_EQ(registros[i].size(), 400) << "record " << i + 1;
        // The return numbers its records 1, 2, 3… at 395.
        EXPECT_EQ(campo(registros[i], 395, 6), QString::number(i + 1).rightJustified(6, u'0'))
            << "record " << i + 1;
    }
    return registros;
}

struct Familia {
    const char *nome;
    QStringList (*remessa)();
    const char *importador;
    const char *banco; // header 77-79 of the return
    // entrada and liquidacao are the occurrence codes expected for an entry and for a settlement.
    double entrada, liquidacao;
    int posicaoTarifa, tamanhoTarifa; // where the bank writes its fee
    qint64 tarifa;
    int alteracoes; // due-date changes the remittance sends after an entry, each confirmed with 14
};

// For example, Banco do Brasil writes a 280-cent fee in 7 digits at 182, confirms entries with 2,
// settles with 6, and has one due-date change.
const Familia kFamilias[] = {
    {"Banco do Brasil", remessaBrasil, "ex_importa_retorno_cobranca_brasil", "001", 2, 6, 182, 7, 280, 1},
    {"Caixa", remessaCaixa, "ex_importa_retorno_cobranca_caixav2", "104", 1, 21, 176, 13, 115, 0},
    {"Santander", remessaSantander, "ex_importa_retorno_cobranca_santander", "033", 2, 6, 176, 13, 210, 0},
};

} // namespace

TEST(SimuladorFamilias, eachBankConfirmsEveryTitleOnceAndSettlesTheFirstOnesOnTheNextBusinessDay) {
    QTemporaryDir dir;
    const QDate sexta(2024, 5, 10);
    for (const Familia &f : kFamilias) {
        SCOPED_TRACE(f.nome);
        const QString remessa = dir.filePath(QStringLiteral("remessa.rem")),
                      retorno = dir.filePath("retorno.ret");
        grava(remessa, f.remessa());
        // 66.7 percent of three titles settles two.
        const host::SimulacaoResultado r = host::simularBanco(remessa, retorno, 66.7, sexta);
        EXPECT_EQ(r.titulos, 3);
        EXPECT_EQ(r.confirmados, 3);
        EXPECT_EQ(r.liquidados, 2);
        const QStringList registros = registrosDoRetorno(retorno);
        // The header, three entries, the changes, two settlements and the trailer.
        ASSERT_EQ(registros.size(), 1 + 3 + f.alteracoes + 2 + 1);
        EXPECT_EQ(campo(registros.first(), 1, 9), "02RETORNO");
        EXPECT_EQ(campo(registros.first(), 77, 3), QString::fromLatin1(f.banco));
        EXPECT_EQ(campo(registros.last(), 1, 1), "9");
        // The settlements sit at 4 and 5, shifted by each change record in front of them.
        for (int i : {4, 5})
            EXPECT_EQ(campo(registros[i + f.alteracoes], f.posicaoTarifa, f.tamanhoTarifa),
                      QString::number(f.tarifa).rightJustified(f.tamanhoTarifa, u'0'));

        importers::LeituraRetorno lidas =
            importers::readRecords(*importers::findLayout(QString::fromLatin1(f.importador)), registros);
        EXPECT_EQ(lidas.cabecalho.banco, QString::fromLatin1(f.banco));
        // A due-date change is confirmed as such, right after its title's entry, not as a second entry.
        ASSERT_EQ(lidas.linhas.size(), 5u + f.alteracoes);
        for (int i = 0; i < f.alteracoes; ++i) {
            EXPECT_EQ(lidas.linhas[1].CODIGO_OCORRENCIA, 14);
            EXPECT_EQ(lidas.linhas[1].NOSSO_NUMERO, lidas.linhas[0].NOSSO_NUMERO);
            lidas.linhas.erase(lidas.linhas.begin() + 1);
        }
        // Indexed by line: titles 1 to 3 entered, then titles 1 and 2 settled.
        const double valores[] = {1450.00, 1.00, 999999.99, 1450.00, 1.00};
        QStringList nossos;
        for (int i = 0; i < 5; ++i) {
            const importers::LinhaRetorno &l = lidas.linhas[i];
            const bool liquidacao = i >= 3;
            EXPECT_EQ(l.CODIGO_OCORRENCIA, liquidacao ? f.liquidacao : f.entrada) << i;
            EXPECT_EQ(l.DATA_MOVIMENTO, sexta) << i;
            EXPECT_EQ(l.VALOR_PAGO, liquidacao ? valores[i] : 0) << i;
            if (liquidacao) {
                EXPECT_EQ(l.DATA_CREDITO, QDate(2024, 5, 13)) << "Monday after a Friday";
            } else {
                nossos << l.NOSSO_NUMERO;
            }
            EXPECT_FALSE(l.NOSSO_NUMERO.trimmed().isEmpty()) << i;
        }
        EXPECT_EQ(lidas.linhas[3].NOSSO_NUMERO, nossos[0])
            << "settled under the number it was registered with";
        // removeDuplicates returns how many it removed, so 0 means the three numbers differ.
        EXPECT_EQ(nossos.removeDuplicates(), 0) << "the bank's own number is not another title's";
        EXPECT_NE(nossos[1].right(8), QStringLiteral("00000000"))
            << "a number given to the title sent without one";
    }
}

TEST(SimuladorFamilias, returnsCarryWhatEachImporterFindsItsTitleAndAccountBy) {
    QTemporaryDir dir;
    const QString remessa = dir.filePath(QStringLiteral("remessa.rem")),
                  retorno = dir.filePath("retorno.ret");
    const struct {
        const char *nome;
        QStringList (*remessa)();
        const char *importador;
        double chaveTitulo, chaveConta;
        const char *identificacao;
        double numeroConta;
    } casos[] = {
        {"Banco do Brasil", remessaBrasil, "ex_importa_retorno_cobranca_brasil", 1001, 15,
         "0000000015000000000001001", 28935},
        {"Caixa, seven-digit code", remessaCaixa, "ex_importa_retorno_cobranca_caixav2", 73110483, 0,
         "1103388", 1103388},
        {"Santander", remessaSantander, "ex_importa_retorno_cobranca_santander", 1001, 15,
         "17777751042700080112", 77510427},
        {"Banespa", remessaSantander, "ex_importa_retorno_cobranca_banespa", 1001, 15, "17777751042700080112",
         0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        grava(remessa, c.remessa());
        // At 0 percent nothing is settled, and only the entries are read.
        const int titulos = host::simularBanco(remessa, retorno, 0, QDate(2024, 5, 10)).titulos;
        EXPECT_EQ(titulos, 3);
        const importers::LeituraRetorno lidas = importers::readRecords(
            *importers::findLayout(QString::fromLatin1(c.importador)), registrosDoRetorno(retorno));
        ASSERT_GE(lidas.linhas.size(), 3u);
        const importers::LinhaRetorno &l = lidas.linhas[0];
        EXPECT_EQ(l.titulo.chave, c.chaveTitulo);
        EXPECT_EQ(l.conta.chave, c.chaveConta);
        EXPECT_EQ(l.conta.identificacao, QString::fromLatin1(c.identificacao));
        EXPECT_EQ(l.conta.numeroConta, c.numeroConta);
    }
}

// Santander, Banespa and Bocom BBM all name "033" at 77-79; Bocom BBM's is Bradesco's layout, with
// the system mark "MX" at 109-110.
TEST(SimuladorFamilias, eachRemittanceGoesToTheBankOfItsLayout) {
    const QString cabecalho = QStringLiteral("01REMESSA01COBRANCA");
    const struct {
        const char *nome;
        QString header;
        const char *familia;
    } casos[] = {
        {"Santander", linha({{1, cabecalho}, {77, "033SANTANDER"}, {101, QString(16, u'0')}}),
         "Santander CNAB 400"},
        {"Banespa", linha({{1, cabecalho}, {77, "033SANTANDER"}, {101, "01600BPI"}}), "Santander CNAB 400"},
        {"Bocom BBM", linha({{1, cabecalho}, {77, "033SANTANDER"}, {109, "MX0000042"}}), "Bradesco CNAB 400"},
        {"Banco do Brasil", linha({{1, cabecalho}, {77, "001BANCO DO BRASIL"}}), "Banco do Brasil CBR641"},
        {"Caixa", linha({{1, cabecalho}, {77, "104C ECON FEDERAL"}}), "Caixa CNAB 400"},
    };
    for (const auto &c : casos) {
        // The family is chosen from the header record alone.
        const host::simulador::Familia *f = host::simulador::familiaDaRemessa({c.header});
        ASSERT_NE(f, nullptr) << c.nome;
        EXPECT_EQ(f->nome, QString::fromLatin1(c.familia)) << c.nome;
    }
}

TEST(SimuladorFamilias, refusesWhatTheBankCannotReadAndWritesNothing) {
    QTemporaryDir dir;
    QStringList seisDigitos = remessaBrasil();
    // Blanks the seven-character convênio at 130-136.
    seisDigitos[0].replace(129, 7, QString(7, u' '));
    QStringList valorComLetras = remessaCaixa();
    // Puts an X into the 13-character value at 127 of the first detail.
    valorComLetras[1].replace(126, 13, QStringLiteral("00000000001X3"));
    QStringList curto = remessaSantander();
    curto[2].truncate(200);
    QStringList nenhum = remessaSantander();
    // Replaces the bank's code and name at 77-94 with a code no family answers.
    nenhum[0].replace(76, 18, QStringLiteral("999BANCO NENHUM   "));
    const struct {
        const char *nome;
        QStringList registros;
    } casos[] = {
        {"Banco do Brasil, agreement of six digits", seisDigitos},
        {"Caixa, letters in a value", valorComLetras},
        {"Santander, a detail cut short", curto},
        {"a bank nobody answers", nenhum},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString in = dir.filePath(QStringLiteral("in.rem")),
                      out = dir.filePath(QStringLiteral("out.ret"));
        grava(in, c.registros);
        EXPECT_THROW(host::simularBanco(in, out, 50, QDate(2024, 5, 10)), platform::Error);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// Real remittances of other public CNAB projects are answered title by title.
TEST(SimuladorFamilias, answersRealRemittancesOfOtherProjects) {
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    QTemporaryDir dir;
    int found = 0;
    for (const char *rel :
         {"brcobranca/remessa/remessa-banco-brasil-cnab400.rem", "OCA-l10n-brazil/teste_remessa_bb400.REM",
          "brcobranca/remessa/remessa-santander-cnab400.rem", "marcodpt-cnab/remessa_cobranca__caixa.txt"}) {
        QFile f(root + u'/' + QLatin1StringView(rel));
        if (!f.open(QIODevice::ReadOnly)) continue;
        ++found;
        SCOPED_TRACE(rel);
        int detalhes = 0;
        // Details start with '1', or with '7' in Banco do Brasil's layout. CRs left by the LF
        // split do not affect startsWith.
        for (const QByteArray &l : f.readAll().split('\n'))
            if (l.startsWith('1') || l.startsWith('7')) ++detalhes;
        const QString retorno = dir.filePath(QStringLiteral("retorno.ret"));
        const host::SimulacaoResultado r = host::simularBanco(f.fileName(), retorno, 100, QDate(2024, 5, 10));
        EXPECT_EQ(r.titulos, detalhes);
        // Each detail is confirmed and settled, and the return adds its header and trailer.
        EXPECT_EQ(registrosDoRetorno(retorno).size(), 2 + 2 * detalhes);
    }
    if (found == 0) GTEST_SKIP() << "no peer fixtures under " << root.toStdString();
}
