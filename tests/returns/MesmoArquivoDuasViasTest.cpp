// The same Bradesco return imported and processed twice from the same demo database: once by a
// person on the detail screen, once by `cobranca retorno importar --processar` on a twin database.
// Both end with the same rows in every table the import and the processing write, key for key.

#include "ReturnScreens.h"

#include <QFileInfo>
#include <QProcess>

using namespace platform;
using namespace returnstest;

namespace {

// The tables an import and its processing write, and the columns that may differ between two runs
// on two databases: the moment they ran, and the folder the file was in.
const struct {
    const char *tabela;
    const char *ordem;
    QStringList ignoradas;
} kTabelas[] = {
    {"ORBIS_FIN.RETORNO", "SEQUENCIAL_RETORNO", {"DATA", "NOME_ARQUIVO"}},
    {"ORBIS_FIN.ARQUIVO_RETORNO", "ID_ARQUIVO_RETORNO", {}},
    {"ORBIS_FIN.LOG_RETORNO", "ID_LOG_RETORNO", {"DATA", "ARQUIVO"}},
    {"ORBIS_FIN.LOG_RETORNO_ITEM", "ID_LOG_RETORNO_ITEM", {}},
    {"ORBIS_FIN.LOG_RETORNO_ERRO", "ID_LOG_RETORNO_ERRO", {}},
    {"ORBIS_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", {"DATA_RETORNO_CARTEIRA"}},
    {"ORBIS_FIN.RECEBIMENTO_TITULO", "ID_RECEBIMENTO_TITULO", {}},
    {"ORBIS_FIN.MOVIMENTO_BANCARIO", "SEQUENCIAL_MOVIMENTO_BANCARIO", {}},
    {"ORBIS_FIN.INSTRUCAO_TITULO", "SEQUENCIAL_INSTRUCAO_RECEBER", {}},
};

// Every row of the table as text, column by column, without the columns the runs may differ in.
QStringList linhas(Connection &c, const char *tabela, const char *ordem, const QStringList &ignoradas) {
    Query q(c, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                   .arg(QLatin1StringView(tabela), QLatin1StringView(ordem)));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList valores;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const QString nome = q.Fields(i).FieldName().toUpper();
            if (ignoradas.contains(nome)) continue;
            valores << nome + u'=' +
                           (q.Fields(i).IsNull() ? QStringLiteral("<nulo>") : q.Fields(i).AsString());
        }
        out << valores.join(QStringLiteral(" | "));
    }
    return out;
}

} // namespace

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
        ScriptedDialogs d;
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
    for (const auto &t : kTabelas) {
        SCOPED_TRACE(t.tabela);
        const QStringList pelaTela = linhas(main(), t.tabela, t.ordem, t.ignoradas);
        const QStringList peloComando = linhas(gemeo.connection(), t.tabela, t.ordem, t.ignoradas);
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
