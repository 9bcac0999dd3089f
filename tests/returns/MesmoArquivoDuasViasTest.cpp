// The same Bradesco return imported and processed twice from the same demo database: once by a
// person on the detail screen, once by `cobranca retorno importar --processar` on a twin database.
// Both end with the same rows in every table the import and the processing write, key for key.

#include "ReturnScreens.h"

#include <QFileInfo>
#include <QProcess>

using namespace platform;
using namespace returnstest;

class MesmoArquivoDuasVias : public ReturnScreens {};
COBRANCA_DATABASE_TEST_SUITE(MesmoArquivoDuasVias);

TEST_P(MesmoArquivoDuasVias, theScreenAndTheCommandLeaveTheSameDatabase) {
    // The twin: a database of its own with the same demo data, for the command.
    testsupport::TestDatabase gemeo(GetParam(), true);
    {
        Transaction t(gemeo.connection());
        erp::loadDemoData(gemeo.connection());
        t.commit();
    }
    const QString usuario = erp::Routines(gemeo.connection()).sessionUser();
    if (usuario != u"ORBIS")
        for (int empresa : {1, 2}) {
            Query q(gemeo.connection(),
                    QStringLiteral(
                        "INSERT INTO ORBIS.EMPRESAS_PERMITIDAS (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"));
            q.ParamByName(QStringLiteral("U")).setAsString(usuario);
            q.ParamByName(QStringLiteral("E")).setAsInteger(empresa);
            q.ExecSQL();
        }

    // Entries, a payment in full, a payment short of the value and one with no credit date.
    const auto valor = [this](int i) {
        return scalar(QStringLiteral(
                          "SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(qint64(titulos[i])))
            .toDouble();
    };
    std::vector<Detalhe> detalhes = {
        {contaBradesco, titulos[0], QString(), 2, QStringLiteral("150130"), 0},
        {contaBradesco, titulos[1], QString(), 2, QStringLiteral("150130"), 0},
        {contaBradesco, titulos[0], QString(), 6, QStringLiteral("150130"), valor(0)},
        {contaBradesco, titulos[1], QString(), 6, QStringLiteral("160130"), valor(1) - 10},
        {contaBradesco, titulos[3], QString(), 6, QStringLiteral("000000"), valor(3)},
    };
    for (size_t i = 0; i < detalhes.size(); ++i)
        detalhes[i].sequencial = int(i) + 2;
    const QString tela = arquivo(QStringLiteral("CB150201.RET"), detalhes);
    QTemporaryDir outraPasta;
    const QString comando = QDir(outraPasta.path()).filePath(QStringLiteral("CB150201.RET"));
    ASSERT_TRUE(QFile::copy(tela, comando));

    // The person: a new return on the Bradesco account, the file imported, then processed.
    abreLista();
    {
        Dialogos d;
        DialogsScope scope(d);
        d.expectOpenFile(tela).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
        novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &t) {
            t.DBEContaCorrente.setText(numeroBradesco);
            t.DBEContaCorrente.Exit();
            ReturnScreens::importa(t);
            d.expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"),
                            ModalResult::Yes)
                .expectMessage(QStringLiteral("Processamento concluído!\rForam processadas 5 linhas."));
            t.B_ProcessarRetorno.Click();
            EXPECT_EQ(t.UltimoProcessamento.resultado, returns::TF_ArquivoRetornoDetalhe::Resultado::Sucesso);
        });
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        EXPECT_TRUE(d.allAnswered());
    }

    // The command, on the twin.
    QProcess p;
    p.start(QStringLiteral(COBRANCA_HOST_PATH),
            {QStringLiteral("retorno"), QStringLiteral("importar"), QStringLiteral("--db"),
             gemeo.dbArgument(), QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--banco"),
             QStringLiteral("237"), QStringLiteral("--conta"), numeroBradesco, QStringLiteral("--arquivo"),
             comando, QStringLiteral("--processar"), QStringLiteral("--sim")});
    ASSERT_TRUE(p.waitForFinished(600000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString()
                               << p.readAllStandardOutput().toStdString();

    // Both processed files were renamed so they are not imported again.
    EXPECT_FALSE(QFileInfo::exists(tela));
    EXPECT_FALSE(QFileInfo::exists(comando));
    int receipts = 0;
    for (const TabelaDoRetorno &t : kTabelasDoRetorno) {
        SCOPED_TRACE(t.tabela);
        const QStringList pelaTela = linhasDaTabela(main(), t);
        const QStringList peloComando = linhasDaTabela(gemeo.connection(), t);
        ASSERT_EQ(pelaTela.size(), peloComando.size());
        for (int i = 0; i < pelaTela.size(); ++i) {
            // Only the columns that differ, to be read at a glance.
            const QStringList a = pelaTela[i].split(QStringLiteral(" | ")),
                              b = peloComando[i].split(QStringLiteral(" | "));
            ASSERT_EQ(a.size(), b.size());
            for (int k = 0; k < a.size(); ++k)
                EXPECT_EQ(a[k].toStdString(), b[k].toStdString()) << "row " << i;
        }
        if (QLatin1StringView(t.tabela) == u"ORBIS_FIN.RECEBIMENTO_TITULO") receipts = int(pelaTela.size());
    }
    EXPECT_EQ(receipts, 3); // the comparison is of a run that booked something
}
