// The simulated Itaú (and the collection that rides on it) and the simulated Safra: a remittance in,
// the bank's return out, at the bank's positions; and every generator of these families answered
// in a return that its importer reads back to the same titles, settled for what they are worth.

#include "SimuladorBanco.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/Generators.h"
#include "remittance/RecordWriter.h"
#include "remittance/RemessaFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using remittance::Espacos;
using remittance::FormataCampo;
using remittance::RecordWriter;

namespace {

// Positions are 1-based and inclusive as the bank manuals give them, so mid takes pos - 1;
// field(r, 395, 6) reads indexes 394 to 399, the last six characters of a 400-character record.
QString field(const QString &record, int pos, int len) {
    return record.mid(pos - 1, len);
}
// Numeric field of len characters built through FormataCampo, used both to write remittance
// records and to state what a return field must hold, so both sides share one padding rule.
QString N(qint64 v, int len) {
    return FormataCampo(QString::number(v), u'N', len, true);
}
// Alphanumeric counterpart of N, used for names and document numbers.
QString A(const QString &v, int len) {
    return FormataCampo(v, u'A', len, true);
}

// Itaú's check digit of the nosso número, worked out here on its own: módulo 10, weights 2 and 1
// from the right over agency, account, portfolio and number, the digits of each product summed.
QString dacItau(const QString &digits) {
    // Weight starts at 2 on the rightmost digit and alternates; a product of two digits, such as 7
    // × 2 = 14, adds 1 + 4 = 5. For "12": 2 × 2 = 4, then 1 × 1 = 1, sum 5, digit (10 - 5) % 10 =
    // 5.
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int p = digits.at(i).digitValue() * weight;
        sum += p / 10 + p % 10;
        weight = weight == 2 ? 1 : 2;
    }
    // The outer % 10 turns a sum that is a multiple of ten into 0 instead of 10.
    return QString::number((10 - sum % 10) % 10);
}

// Under gtest, a failed open stops only this helper; the calling test carries on and then fails on
// a missing or empty file.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty list when the file cannot be opened, so the caller's record-count assertion is
// what fails. On the way it checks the framing: a final CR LF, no bare LF, and 400 characters per
// record.
QStringList returnRecords(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line ends CR LF";
    QStringList records = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Splitting on the final CR LF leaves an empty string at the end; dropping it leaves exactly
    // one entry per record.
    records.removeLast();
    for (const QString &r : records)
        EXPECT_EQ(r.size(), 400) << r.left(20).toStdString();
    return records;
}

// An Itaú remittance as the bank's manual lays it out: agency 0177, account 65373-0, portfolio 109.
QString headerItau() {
    // The fields add up to 400 characters: 26 + 12 + 8 + 30 + 18 + 6 + 294 + 6. Position 27
    // carries the agency, two zeros, the account and its digit in one 12-character field. The
    // header takes sequence 1 at 395.
    return RecordWriter()
        .add(1, 26, QStringLiteral("01REMESSA01COBRANCA       "))
        .add(27, 12, QStringLiteral("017700653730"))
        .add(39, 8, Espacos(8))
        .add(47, 30, A(QStringLiteral("EMPRESA DE TESTE LTDA"), 30))
        .add(77, 18, A(QStringLiteral("341BANCO ITAU SA"), 18))
        .add(95, 6, QStringLiteral("090524"))
        .add(101, 294, Espacos(294))
        .add(395, 6, N(1, 6))
        .finish(400);
}

// The occurrence goes in at 108 as "I01"; callers overwrite its last two characters, at indexes
// 108 and 109, to send other occurrences. The title's value sits at 127 to 139, and seq at 395
// gives the record's line in the file.
QString detalheItau(const QString &controle, const QString &nosso, const QString &documento, qint64 valor,
                    int seq) {
    return RecordWriter()
        .add(1, 17, QStringLiteral("10212345678000195"))
        .add(18, 12, QStringLiteral("017700653730"))
        .add(30, 8, Espacos(8))
        .add(38, 25, controle)
        .add(63, 8, nosso)
        .add(71, 13, QString(13, u'0'))
        .add(84, 3, QStringLiteral("109"))
        .add(87, 21, Espacos(21))
        .add(108, 3, QStringLiteral("I01"))
        .add(111, 10, A(documento, 10))
        .add(121, 6, QStringLiteral("250524"))
        .add(127, 13, N(valor, 13))
        .add(140, 11, QStringLiteral("3410000001N"))
        .add(151, 84, QStringLiteral("090524") + QString(78, u'0'))
        .add(235, 30, A(QStringLiteral("CLIENTE PAGADOR"), 30))
        .add(265, 130, Espacos(130))
        .add(395, 6, N(seq, 6))
        .finish(400);
}

} // namespace

TEST(SimuladorItau, confirmsEveryTitleOnceAndSettlesTheFirstAtItausReturnPositions) {
    QTemporaryDir dir;
    const QString remessa = dir.filePath(QStringLiteral("CN090501.REM")),
                  retorno = dir.filePath(QStringLiteral("CN.RET"));
    const QString c1 = QStringLiteral("0000000042000000000001001"),
                  c2 = QStringLiteral("0000000042000000000001002");
    writeFile(remessa,
              (QStringList{headerItau(),
                           detalheItau(c1, QStringLiteral("00231327"), QStringLiteral("NF1001/1"), 145000, 2),
                           detalheItau(c2, QStringLiteral("00000000"), QStringLiteral("NF1002/1"), 100, 3),
                           // A rebate for the first title: confirmed as such, not as a second entry.
                           detalheItau(c1, QStringLiteral("00231327"), QStringLiteral("NF1001/1"), 145000, 4)
                               .replace(108, 2, QStringLiteral("04")),
                           QStringLiteral("9") + Espacos(393) + N(5, 6)}
                   .join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n"))
                  .toLatin1());
    // Simulates on Friday 10 May 2024, so the return dates below read 100524 for the occurrence.
    const host::SimulacaoResultado res = host::simularBanco(remessa, retorno, 50, QDate(2024, 5, 10));
    EXPECT_EQ(res.titulos, 2);
    EXPECT_EQ(res.confirmados, 2);
    EXPECT_EQ(res.liquidados, 1);

    const QStringList rec = returnRecords(retorno);
    // One header, three confirmations (two entries and the rebate), one settlement of the first
    // title, and one trailer.
    ASSERT_EQ(rec.size(), 1 + 3 + 1 + 1);
    for (int i = 0; i < rec.size(); ++i)
        EXPECT_EQ(field(rec[i], 395, 6), N(i + 1, 6));
    const QString &h = rec.first();
    EXPECT_EQ(field(h, 1, 38), QStringLiteral("02RETORNO01COBRANCA       017700653730"));
    EXPECT_EQ(field(h, 47, 30), A(QStringLiteral("EMPRESA DE TESTE LTDA"), 30));
    // The span from 77 to 119 also holds the simulation date 100524 and 130524, the Monday after
    // it, which is the date the settlement detail carries at 296.
    EXPECT_EQ(field(h, 77, 43), QStringLiteral("341BANCO ITAU S.A.10052401600BPI00001130524"));

    // The title sent without a number gets one of the bank's, unique in the file.
    const QString assigned = field(rec[2], 63, 8);
    EXPECT_NE(assigned, QStringLiteral("00000000"));
    EXPECT_NE(assigned, QStringLiteral("00231327"));
    // The details come in this order: entry of title 1, entry of title 2, the rebate on title 1,
    // and the settlement of title 1. The rebate and the settlement keep the first title's number.
    const QString nossos[] = {QStringLiteral("00231327"), assigned, QStringLiteral("00231327"),
                              QStringLiteral("00231327")};
    const char *ocorrencias[] = {"I02", "I02", "I12", "I06"};
    for (int i = 0; i < 4; ++i) {
        const QString &d = rec[1 + i];
        const bool liquidacao = i == 3;
        SCOPED_TRACE(d.left(120).toStdString());
        EXPECT_EQ(field(d, 1, 29), QStringLiteral("10212345678000195017700653730"));
        EXPECT_EQ(field(d, 38, 25), i == 1 ? c2 : c1);
        EXPECT_EQ(field(d, 63, 8), nossos[i]);
        // The check digit is computed over agency, account, portfolio and number only. It leaves
        // out the "00" and the account digit that the 12-character identification field carries.
        EXPECT_EQ(field(d, 83, 12), QStringLiteral("109") + nossos[i] + dacItau("017765373109" + nossos[i]));
        // Each occurrence code is followed by the occurrence date, which is the simulation day for
        // every detail.
        EXPECT_EQ(field(d, 108, 9), QLatin1StringView(ocorrencias[i]) + QStringLiteral("100524"));
        EXPECT_EQ(field(d, 117, 10), A(i == 1 ? QStringLiteral("NF1002/1") : QStringLiteral("NF1001/1"), 10));
        EXPECT_EQ(field(d, 147, 19), QStringLiteral("250524") + N(i == 1 ? 100 : 145000, 13));
        EXPECT_EQ(field(d, 176, 13), N(liquidacao ? 250 : 0, 13)) << "fee";
        // Only the settlement carries money: 145000 paid less the 250 fee gives 144750 credited.
        EXPECT_EQ(field(d, 254, 13), N(liquidacao ? 145000 - 250 : 0, 13)) << "credited: paid less the fee";
        EXPECT_EQ(field(d, 296, 6), liquidacao ? QStringLiteral("130524") : QStringLiteral("000000"));
        EXPECT_EQ(field(d, 325, 30), A(QStringLiteral("CLIENTE PAGADOR"), 30));
    }
    const QString &t = rec.last();
    EXPECT_EQ(field(t, 1, 7), QStringLiteral("9201341"));
    // One title stays in collection, the second one, whose value is 100.
    EXPECT_EQ(field(t, 18, 22), N(1, 8) + N(100, 14)) << "left in collection";
    EXPECT_EQ(field(t, 208, 27), N(1, 5) + N(4, 8) + N(145000, 14)) << "details and the value they report";
}

// Every generator of these families, answered and read back by the importer its account uses: the
// same titles, two answers each, the settled ones for their whole value on the next business day.
TEST(SimuladorItau, everyGeneratorOfTheFamiliesIsAnsweredInAReturnItsImporterReadsBack) {
    // layoutItem defaults to 1. The second case sends the same generator under layout item 2. When
    // keyFromNumber is set, the importer is expected to find no account key, 0 instead of 42.
    const struct {
        const char *generator, *importer;
        bool keyFromNumber; // the first Itaú layout sends the title's key alone
        int layoutItem = 1;
    } cases[] = {
        {"ex_gera_remessa_cobranca_itau_jan00", "ex_importa_retorno_cobranca_itau_jan00", false},
        {"ex_gera_remessa_cobranca_itau_jan00", "ex_importa_retorno_cobranca_itau_jan00", false, 2},
        {"ex_gera_remessa_cobranca_itau", "ex_importa_retorno_cobranca_itau_jan00", true},
        {"ex_gera_remessa_cobranca_ubspactual", "ex_importa_retorno_cobranca_ubspactual", false},
        {"ex_gera_remessa_cobranca_voiter", "ex_importa_retorno_cobranca_voiter", false},
        {"ex_gera_remessa_cobranca_pine", "ex_importa_retorno_cobranca_pine", false},
        {"ex_gera_remessa_cobranca_cruzeirodosul", "ex_importa_retorno_cobranca_cruzeirodosul", false},
        {"ex_gera_remessa_cobranca_prosper", "ex_importa_retorno_cobranca_prosper", false},
        {"ex_gera_remessa_cobranca_kobold", "ex_importa_retorno_cobranca_kobold", false},
        {"ex_gera_remessa_cobranca_zfac", "ex_importa_retorno_cobranca_kobold", false},
        {"ex_gera_remessa_cobranca_trend_bank", "ex_importa_retorno_cobranca_trend_bank", false},
        {"ex_gera_remessa_cobranca_safra", "ex_importa_retorno_cobranca_safra", false},
        {"ex_gera_remessa_cobranca_safrav1", "ex_importa_retorno_cobranca_safrav1", false},
        {"ex_gera_remessa_cobranca_safrav2", "ex_importa_retorno_cobranca_safra", false},
        {"ex_gera_remessa_cobranca_safrav3", "ex_importa_retorno_cobranca_safra", false},
    };
    // Friday and the following Monday, so a credit on the next business day skips the weekend.
    const QDate friday(2024, 5, 10), monday(2024, 5, 13);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.generator) + " layout " + std::to_string(c.layoutItem));
        remittance_test::RemessaFixture f(c.layoutItem);
        std::vector<remittance_test::Columns> rows;
        QStringList itauRows;
        // Three titles with keys 501 to 503 and values 10007, 20007 and 30007. These add up to
        // 60021, the 600.21 in VALOR_TOTAL_TITULOS. SEU_NUMERO prefixes "0000000042" to the key
        // padded to 15 digits, e.g. 0000000042000000000000501, and that prefix is the 42 read back
        // as the account key. Only the first title has a rebate, and only the second has a
        // NOTA_SAIDA.
        for (int i = 0; i < 3; ++i) {
            const QString key = QString::number(501 + i);
            remittance_test::Columns row{
                {"NOME_EMPRESA", "EMPRESA DE TESTE COM NOME DE MAIS DE TRINTA LETRAS"},
                {"TIPO_INSCRICAO_EMPRESA", "02"},
                {"INSCRICAO_EMPRESA", "12345678000195"},
                {"IDENTIFICACAO_EMPRESA_COBRANCA", "017700653730"},
                {"CODIGO_EMPRESA_BANCO", "4567890"},
                {"USO_BANCO_COBRANCA", ""},
                {"DATA_REMESSA", "090524"},
                {"NUMERO_REMESSA", "7"},
                {"CARTEIRA_IMPRESSAO", "109"},
                {"CODIGO_CARTEIRA", "3"},
                {"TIPO_CARTEIRA", "I"},
                {"PREFIXO_AGENCIA", "0177"},
                {"CONTA_CORRENTE", "65373"},
                {"DIGITO_CONTA_CORRENTE", "0"},
                {"SEU_NUMERO", QStringLiteral("0000000042") + key.rightJustified(15, u'0')},
                {"SEQUENCIAL_TITULO_RECEBER", key},
                {"NUMERO_TITULO_BANCO", QString::number(1000 + i)},
                {"NOSSO_NUMERO", QStringLiteral("0000100%1").arg(i)},
                {"CODIGO_INSTRUCAO_COBRANCA", "1"},
                {"NUMERO_TITULO", QStringLiteral("NF%1/1").arg(i)},
                {"DATA_VENCIMENTO", "250524"},
                {"VALOR", N(10000 * (i + 1) + 7, 13)},
                {"VALOR_ABERTO", N(10000 * (i + 1) + 7, 13)},
                {"ESPECIE_BOLETO", "01"},
                {"ACEITE_COBRANCA", "N"},
                {"DATA_EMISSAO", "090524"},
                {"INSTRUCAO_1", "0"},
                {"INSTRUCAO_2", "0"},
                {"VALOR_MORA_DIARIA", "0"},
                {"VALOR_MORA_DIARIA_S_FORMATO", "0"},
                {"VALOR_MULTA_DIARIA", "0"},
                {"PORCENTAGEM_MULTA", "0"},
                {"DATA_MULTA", "260524"},
                {"DATA_DESCONTO", "000000"},
                {"VALOR_DESCONTO", "0"},
                {"VALOR_ABATIMENTO", i == 0 ? "1500" : "0"},
                {"MOEDA", "0"},
                {"DIAS_PROTESTO", "0"},
                {"TIPO_COBRANCA", "0"},
                {"TIPO_INSCRICAO_CLIENTE", "02"},
                {"CPF_CNPJ_CLIENTE", "99888777000166"},
                {"RAZAO_SOCIAL_CLIENTE", "CLIENTE PAGADOR"},
                {"ENDERECO_CLIENTE", "RUA A"},
                {"BAIRRO_CLIENTE", "CENTRO"},
                {"CEP_CLIENTE", "01001000"},
                {"CIDADE_CLIENTE", "SAO PAULO"},
                {"UF_CLIENTE", "SP"},
                {"IMPRIME_SACADOR_AVALISTA", "0"},
                {"SACADOR_AVALISTA", ""},
                {"NOTA_SAIDA", i == 1 ? QVariant("88") : QVariant()},
                {"VALOR_TOTAL_NOTA_FORMATADO", "0"},
                {"DATA_EMISSAO_NOTA", "09052024"},
                {"CHAVE_ACESSO_NFE", ""},
                {"NOME_EMPRESA_MAE", QVariant()},
                {"CODIGO_BANCO", "341"},
                {"QTD_TITULOS", "3"},
                {"VALOR_TOTAL_TITULOS", "600.21"},
                {"SEQUENCIAL_LINHA", N(i + 2, 6)},
                {"TOTAL_LINHAS", "000005"}};
            rows.push_back(row);
        }
        f.load(rows);
        // The first layout's own query: the same rows under its column names.
        static const std::pair<const char *, const char *> renamed[] = {
            {"INSCRICAO", "INSCRICAO_EMPRESA"},
            {"CONTA", "CONTA_CORRENTE"},
            {"CARTEIRA", "CARTEIRA_IMPRESSAO"},
            {"DESCONTO", "VALOR_DESCONTO"},
            {"TIPO_INSCRICAO", "TIPO_INSCRICAO_CLIENTE"},
            {"CNPJ", "CPF_CNPJ_CLIENTE"},
            {"RAZAO_SOCIAL", "RAZAO_SOCIAL_CLIENTE"},
            {"ENDERECO", "ENDERECO_CLIENTE"},
            {"BAIRRO", "BAIRRO_CLIENTE"},
            {"CIDADE", "CIDADE_CLIENTE"},
            {"UF", "UF_CLIENTE"},
            {"CEP", "CEP_CLIENTE"},
        };
        std::vector<remittance_test::Columns> itau = rows;
        for (remittance_test::Columns &row : itau)
            for (const auto &[name, from] : renamed)
                row[QString::fromLatin1(name)] = row.value(QString::fromLatin1(from));
        f.loadArquivoItau(itau);
        f.run(remittance::findGenerator(QString::fromLatin1(c.generator)));
        f.expectMessagesAsScripted();

        const QString retorno = f.dir.filePath(QStringLiteral("RET.RET"));
        // With the same remittance path the generator wrote, all three titles are expected to be
        // settled.
        const host::SimulacaoResultado res =
            host::simularBanco(f.form.NomeArquivoRemessa, retorno, 100, friday);
        EXPECT_EQ(res.titulos, 3);
        EXPECT_EQ(res.liquidados, 3);
        const QStringList records = returnRecords(retorno);
        // Header, three confirmations, three settlements and trailer.
        ASSERT_EQ(records.size(), 8);

        const importers::ImporterLayout *layout = importers::findLayout(QString::fromLatin1(c.importer));
        ASSERT_NE(layout, nullptr);
        const importers::LeituraRetorno read = importers::readRecords(*layout, records);
        ASSERT_EQ(read.linhas.size(), 6u);
        // The bank in the header is checked only for layouts that list the banks they accept.
        if (!layout->headerBanks.empty()) {
            EXPECT_TRUE(layout->headerBanks.count(read.cabecalho.banco))
                << read.cabecalho.banco.toStdString();
        }
        for (int i = 0; i < 6; ++i) {
            const importers::LinhaRetorno &l = read.linhas[std::size_t(i)];
            const int titulo = i % 3;
            const bool paid = i >= 3;
            SCOPED_TRACE(i);
            EXPECT_EQ(l.titulo.chave, 501 + titulo);
            EXPECT_EQ(l.conta.chave, c.keyFromNumber ? 0 : 42);
            EXPECT_EQ(l.CODIGO_OCORRENCIA, paid ? 6 : 2);
            EXPECT_EQ(l.DATA_MOVIMENTO, friday);
            // A settlement pays the title's full VALOR with no rebate taken off; e.g. i = 4 is
            // title 1, paid 20007 / 100 = 200.07.
            EXPECT_DOUBLE_EQ(l.VALOR_PAGO, paid ? (10000 * (titulo + 1) + 7) / 100.0 : 0);
            // The credit on the next business day, or the occurrence date where the layout takes that.
            if (paid) {
                EXPECT_TRUE(l.DATA_CREDITO == monday || l.DATA_CREDITO == friday);
            }
            // The liquida flag is checked only where the line carries no bank instruction.
            if (l.liquidacao.bancoInstrucao == 0) {
                EXPECT_EQ(l.liquidacao.liquida, paid);
            }
            // Line numbers in the return start at 2, after the header.
            EXPECT_EQ(l.LINHA, i + 2);
            EXPECT_FALSE(l.NOSSO_NUMERO.isEmpty());
            if (paid) {
                // A settlement must repeat the nosso número its confirmation carried, so a number
                // the bank assigns stays the same across both answers.
                EXPECT_EQ(l.NOSSO_NUMERO, read.linhas[std::size_t(titulo)].NOSSO_NUMERO);
            }
        }
    }
}

TEST(SimuladorItau, refusesWhatNoneOfItsBanksWroteAndWritesNothing) {
    QTemporaryDir dir;
    // One valid detail, which the cases below cut short or alter.
    const QString detail =
        detalheItau(QString(25, u'0'), QStringLiteral("00000001"), QStringLiteral("X"), 100, 2);
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"another bank at 77-94", headerItau().replace(76, 18, A(QStringLiteral("999BANCO NENHUM"), 18))},
        {"a detail cut short", headerItau() + "\r\n" + detail.left(300)},
        {"letters in a value",
         headerItau() + "\r\n" + QString(detail).replace(126, 13, QStringLiteral("00000000001X0"))},
        {"a Safra detail cut short", QStringLiteral("01REMESSA01COBRANCA       ").leftJustified(76) +
                                         QStringLiteral("422BANCO SAFRA").leftJustified(324) + "\r\n1" +
                                         QString(100, u'0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("in.rem")),
                      out = dir.filePath(QStringLiteral("out.ret"));
        // The same input and output paths serve every case. The exists check after each throw
        // shows that refusing a file leaves no partial return behind.
        writeFile(in, (c.text + QStringLiteral("\r\n")).toLatin1());
        EXPECT_THROW(host::simularBanco(in, out, 50, QDate(2024, 5, 10)), platform::Error);
        EXPECT_FALSE(QFile::exists(out));
    }
}

// The Safra remittance of another project (placeholder data) writes the title's value two places to
// the right of where Safra reads it: the simulated bank refuses it, naming the positions.
TEST(SimuladorSafra, refusesTheMisalignedSafraRemittanceOfAnotherProject) {
    // The fixture root comes from the environment first and falls back to a path next to the
    // source tree. Without the file the test is skipped, not failed.
    QString root = qEnvironmentVariable("COBRANCA_PEER_FIXTURES");
    if (root.isEmpty()) root = QStringLiteral(COBRANCA_SOURCE_DIR "/../shared/fixtures/peers");
    const QString path = root + QStringLiteral("/laravel-boleto-wandersonmax/safra.ret");
    if (!QFile::exists(path)) GTEST_SKIP() << "no peer fixtures under " << root.toStdString();
    QTemporaryDir dir;
    const QString retorno = dir.filePath(QStringLiteral("SAFRA.RET"));
    try {
        host::simularBanco(path, retorno, 50, QDate(2024, 5, 10));
        // Reached only when simularBanco returns normally, which this test counts as a failure.
        ADD_FAILURE() << "accepted";
    } catch (const platform::Error &e) {
        // The error message has to name the field's positions, 127 to 139.
        EXPECT_TRUE(e.message().contains(QStringLiteral("127 a 139"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(retorno));
}
