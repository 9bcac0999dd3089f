// The whole cycle with the `cobranca` command on the demo database: every remittance the module
// writes, the bank's simulated answer, import and processing; the paid titles end settled with
// their receipts and bank movements, and running the cycle again settles nothing twice.

#include "HostRun.h"

#include <QDir>
#include <QRegularExpression>

using hosttest::cobranca;
using hosttest::Execucao;

class Ciclo : public hosttest::HostDatabaseTest {
protected:
    QVariant scalar(platform::Connection &c, const QString &sql) {
        platform::Query q(c, sql);
        q.Open();
        return q.Fields(0).Value();
    }
};
COBRANCA_DATABASE_TEST_SUITE(Ciclo);

TEST_P(Ciclo, settlesThePaidDemoTitlesOnceWithTheirReceiptsAndBankMovements) {
    ASSERT_EQ(
        cobranca({QStringLiteral("init-db"), QStringLiteral("--db"), target(), QStringLiteral("--demo")})
            .code,
        0);
    hosttest::permiteEmpresas(target(), {1, 2});
    const QString pasta = QDir(db->folder()).filePath(QStringLiteral("ciclo"));
    // A percentage out of range is told before anything is written.
    const Execucao fora =
        cobranca({QStringLiteral("ciclo"), QStringLiteral("--db"), target(), QStringLiteral("--pasta"), pasta,
                  QStringLiteral("--liquidar"), QStringLiteral("150")});
    EXPECT_EQ(fora.code, 2) << fora.err.toStdString();
    EXPECT_FALSE(QDir(pasta).exists());
    {
        auto c = host::openDatabase(target());
        EXPECT_EQ(scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO")).toInt(), 0);
    }

    // Quiet: the screens' messages of each import and processing stay off standard error.
    const Execucao r =
        cobranca({QStringLiteral("ciclo"), QStringLiteral("--db"), target(), QStringLiteral("--pasta"), pasta,
                  QStringLiteral("--liquidar"), QStringLiteral("50"), QStringLiteral("--quiet")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("falha:"))) << r.out.toStdString();

    // One row per remittance: sent, returned, settled, rejected.
    static const QRegularExpression linha(
        QStringLiteral(R"(^\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s)"),
        QRegularExpression::MultilineOption);
    int contas = 0, liquidados = 0;
    for (auto it = linha.globalMatch(r.out); it.hasNext();) {
        const auto m = it.next();
        SCOPED_TRACE(m.captured(0).toStdString());
        ++contas;
        EXPECT_GT(m.captured(3).toInt(), 0);                     // titles sent
        EXPECT_GE(m.captured(4).toInt(), m.captured(3).toInt()); // every title answered, some twice
        EXPECT_GT(m.captured(5).toInt(), 0);                     // titles settled
        EXPECT_EQ(m.captured(6).toInt(), 0);                     // lines rejected
        liquidados += m.captured(5).toInt();
    }
    EXPECT_GE(contas, 25);
    // The correspondent banks, Votorantim and Sifra/Opinião take part, each account with the importer
    // of its return.
    for (const char *conta :
         {"abc_brasil / ex_importa_retorno_cobranca_abc_brasil",
          "abc_brasilv2 / ex_importa_retorno_cobranca_abc_brasil",
          "correspondente_autbank / ex_importa_retorno_cobranca_correspondente_autbank",
          "daycoval / ex_importa_retorno_cobranca_daycoval",
          "daycoval_102018 / ex_importa_retorno_cobranca_daycoval_102018",
          "daycovalv1 / ex_importa_retorno_cobranca_daycoval",
          "daycovalv2 / ex_importa_retorno_cobranca_daycoval", "fibra / ex_importa_retorno_cobranca_fibrav3",
          "fibra_v3 / ex_importa_retorno_cobranca_fibrav3", "fibra_v4 / ex_importa_retorno_cobranca_fibrav4",
          "fibra_v5 / ex_importa_retorno_cobranca_fibrav4",
          "rendimento / ex_importa_retorno_cobranca_rendimento",
          "rendimento_v2 / ex_importa_retorno_cobranca_rendimento",
          "sifra_opiniao / ex_importa_retorno_cobranca_sifra_opiniao",
          "sofisa / ex_importa_retorno_cobranca_sofisa", "sofisav2 / ex_importa_retorno_cobranca_sofisa_v2",
          "sofisav2_sacador / ex_importa_retorno_cobranca_sofisa_v2",
          "sofisav3_sacador / ex_importa_retorno_cobranca_sofisa_v2",
          "votorantim / ex_importa_retorno_cobranca_votorantim"})
        EXPECT_TRUE(r.out.contains(QStringLiteral("ex_gera_remessa_cobranca_") + QLatin1StringView(conta)))
            << conta;
    for (const char *gerador : {"ex_gera_remessa_cobranca_cnab240", "ex_gera_remessa_cobranca_sicoob",
                                "ex_gera_remessa_cobranca_sicredi", "ex_gera_remessa_cobranca_sicrediv1"})
        EXPECT_TRUE(r.out.contains(QLatin1StringView(gerador) + QStringLiteral(" / ")))
            << gerador << " not in the cycle";

    // A remittance left out is named with the reason, once.
    EXPECT_EQ(r.out.count(QStringLiteral("Fora do ciclo: remessa")),
              r.out.count(QStringLiteral("Fora do ciclo:")));
    // Every importer configured has its return written by the simulated bank.
    EXPECT_FALSE(r.out.contains(QStringLiteral("o banco simulado não escreve o retorno")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("ex_gera_remessa_cobranca_intercap): nem a conta nem o banco têm importador")));

    auto c = host::openDatabase(target());
    // Every receipt has its bank movement of the same amount; the settled titles are paid off.
    EXPECT_EQ(
        scalar(*c, QStringLiteral(
                       "SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO r JOIN "
                       "ORBIS_FIN.MOVIMENTO_BANCARIO m ON m.SEQUENCIAL_MOVIMENTO_BANCARIO = "
                       "r.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE m.VALOR = r.VALOR_LIQUIDO AND m.ORIGEM = 'R'"))
            .toInt(),
        scalar(*c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO")).toInt());
    EXPECT_EQ(
        scalar(*c, QStringLiteral(
                       "SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER t WHERE DATA_BAIXA IS NOT NULL AND "
                       "(SELECT SUM(VALOR_BRUTO) FROM ORBIS_FIN.RECEBIMENTO_TITULO r WHERE "
                       "r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER) >= t.VALOR"))
            .toInt(),
        liquidados);
    const QString totais = r.out.section(QStringLiteral("Recebimentos de títulos:"), 1);
    ASSERT_FALSE(totais.isEmpty());

    // The same answers once more: nothing is settled twice.
    const Execucao again =
        cobranca({QStringLiteral("ciclo"), QStringLiteral("--db"), target(), QStringLiteral("--pasta"),
                  pasta + QStringLiteral("2"), QStringLiteral("--liquidar"), QStringLiteral("50")});
    ASSERT_EQ(again.code, 0) << again.err.toStdString() << again.out.toStdString();
    EXPECT_EQ(again.out.section(QStringLiteral("Recebimentos de títulos:"), 1), totais);
}
