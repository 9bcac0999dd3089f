// The web-service page of the return detail screen against the local boleto service: the file
// sent, the consult written as the page's lines, the marks and "Excluir Registro", a failed
// re-consult that keeps the lines it would have replaced, and the processing that closes the
// return.

#include "ReturnScreens.h"
#include "platform/Values.h"
#include "support/ServicoBoletosLocal.h"

using namespace returnstest;
using platform::DialogsScope;
using platform::ModalResult;
using platform::ScriptedDialogs;

class ServicoBoletosTela : public ReturnScreens {
protected:
    void SetUp() override {
        ReturnScreens::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(servico.endereco().isEmpty());
        // The Bradesco account's returns go through the service.
        exec(QStringLiteral(
                 "UPDATE ORBIS_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE SEQUENCIAL_CONTA_CORRENTE "
                 "= %1")
                 .arg(qint64(contaBradesco)));
        for (const auto &[chave, valor] :
             {std::pair{"COBRANCA_WEBSERVICE_ENDERECO", servico.endereco()},
              std::pair{"COBRANCA_WEBSERVICE_CNPJ_SH", QStringLiteral("11222333000181")},
              std::pair{"COBRANCA_WEBSERVICE_TOKEN_SH", QStringLiteral("00112233445566778899aabbccddeeff")},
              std::pair{"COBRANCA_WEBSERVICE_CNPJ_CEDENTE", QStringLiteral("24056954000184")}})
            qputenv(chave, valor.toUtf8());
        qunsetenv("COBRANCA_CONFIG");
        // An entry for every title, and the first two paid.
        std::vector<Detalhe> detalhes;
        for (int i = 0; i < titulos.size(); ++i) {
            const QString nosso =
                scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                      "SEQUENCIAL_TITULO_RECEBER = %1")
                           .arg(qint64(titulos[i])))
                    .toString();
            detalhes.push_back({contaBradesco, titulos[i], nosso, 2, QStringLiteral("151226"), 0, i + 2});
            const double valor = scalar(QStringLiteral("SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                                       "SEQUENCIAL_TITULO_RECEBER = %1")
                                            .arg(qint64(titulos[i])))
                                     .toDouble();
            if (i < 2)
                detalhes.push_back({contaBradesco, titulos[i], nosso, 6, QStringLiteral("151226"), valor,
                                    int(titulos.size()) + i + 2});
        }
        movimentos = int(detalhes.size());
        path = arquivo(QStringLiteral("CB151201.RET"), detalhes);
    }
    void TearDown() override {
        for (const char *chave : {"COBRANCA_WEBSERVICE_ENDERECO", "COBRANCA_WEBSERVICE_CNPJ_SH",
                                  "COBRANCA_WEBSERVICE_TOKEN_SH", "COBRANCA_WEBSERVICE_CNPJ_CEDENTE"})
            qunsetenv(chave);
        ReturnScreens::TearDown();
    }
    int linhas() {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = %1")
                .arg(qint64(retornoAtual())));
    }

    testsupport::ServicoBoletosLocal servico;
    QString path;
    int movimentos = 0;
};
COBRANCA_DATABASE_TEST_SUITE(ServicoBoletosTela);

TEST_P(ServicoBoletosTela, sendConsultMarkDeleteAndProcessTheReturnOnItsPage) {
    abreLista();
    const QString sobrepor = QStringLiteral("Deseja realmente sobrepor os registros já carregados?\r\r"
                                            "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!");
    Dialogos d;
    d.expectOpenFile(path)
        .expectMessage(QStringLiteral("Arquivo de Retorno Importado com sucesso."))
        .expectMessage(QStringLiteral("Processo de Consulta de títulos no Plug Boleto concluído!"))
        .expectMessage(QStringLiteral("Deseja remover o(s) registro(s) selecionado(s) ?"), ModalResult::Yes)
        .expectMessage(sobrepor, ModalResult::Yes)
        .expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"), ModalResult::Yes)
        .expectMessage(
            QStringLiteral("Processamento concluído!\rForam processadas %1 linhas.").arg(movimentos - 1));
    DialogsScope scope(d);
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numeroBradesco);
        tela.DBEContaCorrente.Exit();
        ASSERT_TRUE(tela.PNL_RetornoPlugBoleto.Visible());
        EXPECT_FALSE(tela.B_ConsultaRetornoPlugBoleto.Enabled()); // not sent yet
        importa(tela);
        EXPECT_TRUE(tela.B_ConsultaRetornoPlugBoleto.Enabled());

        tela.B_ConsultaRetornoPlugBoleto.Click();
        ASSERT_EQ(tela.CDS_RetornoPlugBoleto.RecordCount(), movimentos);
        EXPECT_EQ(linhas(), movimentos);
        EXPECT_TRUE(tela.B_ProcessarRetorno.Enabled());

        // Mark all, then invert: nothing marked. Mark the first line and delete it.
        tela.B_MarcarTodosPlugBoleto.Click();
        tela.B_InverterSelecaoPlugBoleto.Click();
        auto &cds = tela.CDS_RetornoPlugBoleto;
        const int marca = cds.FieldByName(QStringLiteral("SELECIONA_EXCLUI")).Index();
        for (int row = 0; row < cds.RecordCount(); ++row)
            EXPECT_EQ(platform::VarToFloat(cds.valueAt(row, marca)), 0);
        cds.First();
        cds.Edit();
        cds.FieldByName(QStringLiteral("SELECIONA_EXCLUI")).setAsInteger(1);
        cds.Post();
        tela.B_ExcluiTituloPlugBoleto.Click();
        EXPECT_EQ(linhas(), movimentos - 1);
        EXPECT_EQ(cds.RecordCount(), movimentos - 1);

        // A re-consult the service fails keeps the lines it was to replace.
        servico.falha(QStringLiteral("consulta"), QStringLiteral("500"));
        EXPECT_THROW(tela.B_ConsultaRetornoPlugBoleto.Click(), platform::Error);
        EXPECT_EQ(linhas(), movimentos - 1);
        EXPECT_EQ(cds.RecordCount(), movimentos - 1);
        servico.semFalhas();

        // Processed: the paid titles settle, and the page closes.
        tela.B_ProcessarRetorno.Click();
        EXPECT_EQ(count(QStringLiteral(
                            "SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER "
                            "IN (%1, %2) AND DATA_BAIXA IS NOT NULL")
                            .arg(qint64(titulos[0]))
                            .arg(qint64(titulos[1]))),
                  2);
        EXPECT_EQ(tela.LBL_SituacaoPB.Caption(), QStringLiteral("Processado"));
        EXPECT_FALSE(tela.B_ConsultaRetornoPlugBoleto.Enabled());
        EXPECT_FALSE(tela.B_ImportarArquivo.Enabled());
        EXPECT_FALSE(tela.B_ProcessarRetorno.Enabled());
    });
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
}
