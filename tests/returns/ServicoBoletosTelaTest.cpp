// The web-service page of the return detail screen against the local boleto service: the file
// sent, the consult written as the page's lines, the marks and "Excluir Registro", a failed
// re-consult that keeps the lines it would have replaced, and the processing that closes the
// return.

#include "ReturnScreens.h"
#include "platform/Values.h"
#include "support/ServicoBoletosLocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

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
    ScriptedDialogs d;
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

namespace {

// One movement of a boleto as the service lists it.
QJsonObject movimento(const char *codigo, const char *mensagem) {
    return {{"codigo", codigo},
            {"mensagem", QString::fromUtf8(mensagem)},
            {"data", "15/12/2026"},
            {"taxa", "0,00"}};
}

// A paid boleto of the service, with its movements in the order the service gives them.
QJsonObject boletoPago(const QString &id, const QString &nosso, const char *titulo, const char *pago,
                       const char *desconto, const QJsonArray &movimentos) {
    return {{"IdIntegracao", id},
            {"situacao", "LIQUIDADO"},
            {"PagamentoRealizado", "true"},
            {"PagamentoValorPago", pago},
            {"TituloValor", titulo},
            {"TituloValorJuros", "0,00"},
            {"TituloValorDesconto", desconto},
            {"TituloNossoNumeroImpressao", nosso},
            {"TituloNossoNumero", nosso},
            {"CedenteConta", ""},
            {"CedenteContaNumeroDV", ""},
            {"CedenteAgencia", ""},
            {"CedenteAgenciaDV", ""},
            {"TituloNumeroDocumento", id},
            {"PagamentoData", "15/12/2026"},
            {"PagamentoDataCredito", "16/12/2026"},
            {"TituloDataEmissao", "01/12/2026"},
            {"CedenteCarteira", "9"},
            {"PagamentoValorOutrasDespesas", "0,00"},
            {"TituloMovimentos", movimentos}};
}

} // namespace

// A recorded answer of the service: boletos paid once, each with several movements.
class ServicoBoletosGravado : public ServicoBoletosTela {
protected:
    void SetUp() override {
        ServicoBoletosTela::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < 3; ++i)
            nossos << scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                            "SEQUENCIAL_TITULO_RECEBER = %1")
                                 .arg(qint64(titulos[i])))
                          .toString();
        // The boleto of 6.155,78 paid 6.100,00 with a discount of 55,78.
        exec(QStringLiteral(
                 "UPDATE ORBIS_FIN.TITULO_RECEBER SET VALOR = 6155.78 WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                 .arg(qint64(titulos[0])));
        for (int i = 1; i < 3; ++i)
            exec(QStringLiteral(
                     "UPDATE ORBIS_FIN.TITULO_RECEBER SET VALOR = 100 WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                     .arg(qint64(titulos[i])));
        const QJsonArray boletos{
            boletoPago("PB1", nossos[0], "6155,78", "6100,00", "55,78",
                       {movimento("2", "Entrada Confirmada"), movimento("6", "Liquidação")}),
            boletoPago("PB2", nossos[1], "100,00", "100,00", "0,00",
                       {movimento("2", "Entrada Confirmada"), movimento("6", "Liquidação"),
                        movimento("28", "Débito de Tarifas/Custas")}),
            // No payment code: the last movement stands for the payment.
            boletoPago("PB3", nossos[2], "100,00", "100,00", "0,00",
                       {movimento("2", "Entrada Confirmada"), movimento("14", "Vencimento Alterado")}),
        };
        const QJsonObject gravado{
            {"titulos", QJsonArray{QJsonObject{{"idIntegracao", "PB1"}}, QJsonObject{{"idIntegracao", "PB2"}},
                                   QJsonObject{{"idIntegracao", "PB3"}}}},
            {"titulosNaoConciliados", QJsonArray()},
            {"boletos", boletos}};
        gravados.emplace(QHash<QString, QByteArray>{{kToken, QJsonDocument(gravado).toJson()}});
        ASSERT_FALSE(gravados->endereco().isEmpty());
        qputenv("COBRANCA_WEBSERVICE_ENDERECO", gravados->endereco().toUtf8());
    }
    // What the lines of a title booked.
    int contagem(const char *tabela, double titulo) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.%1 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                         .arg(QString::fromLatin1(tabela))
                         .arg(qint64(titulo)));
    }

    const QString kToken = QStringLiteral("0f1e2d3c-gravado");
    QStringList nossos;
    std::optional<testsupport::ServicoBoletosLocal> gravados;
};
COBRANCA_DATABASE_TEST_SUITE(ServicoBoletosGravado);

TEST_P(ServicoBoletosGravado, aBoletoPaidOnceIsBookedOnceOnTheMovementThatSettlesIt) {
    abreLista();
    ScriptedDialogs d;
    d.expectOpenFile(path)
        .expectMessage(QStringLiteral("Arquivo de Retorno Importado com sucesso."))
        .expectMessage(QStringLiteral("Processo de Consulta de títulos no Plug Boleto concluído!"))
        .expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"), ModalResult::Yes)
        .expectMessage(QStringLiteral("Processamento concluído!\rForam processadas 7 linhas."));
    DialogsScope scope(d);
    novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
        tela.DBEContaCorrente.setText(numeroBradesco);
        tela.DBEContaCorrente.Exit();
        importa(tela);
        // The return's protocol is the one whose answer was recorded.
        exec(QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET TOKEN_RETORNO_PLUGBOLETO = '%1' WHERE "
                            "SEQUENCIAL_RETORNO = %2")
                 .arg(kToken)
                 .arg(qint64(retornoAtual())));
        tela.B_ConsultaRetornoPlugBoleto.Click();
        ASSERT_EQ(tela.CDS_RetornoPlugBoleto.RecordCount(), 7);

        // The settle flag on one line per boleto: its payment movement, or its last one.
        const struct {
            int titulo;
            int ocorrenciaServico; // the movement whose line books the payment
        } liquidacoes[] = {{0, 6}, {1, 6}, {2, 14}};
        for (const auto &l : liquidacoes) {
            SCOPED_TRACE(l.titulo);
            const QString linhasDoTitulo =
                QStringLiteral("FROM ORBIS_FIN.ARQUIVO_RETORNO a WHERE a.SEQUENCIAL_RETORNO = %1 AND "
                               "a.SEQUENCIAL_TITULO_RECEBER = %2")
                    .arg(qint64(retornoAtual()))
                    .arg(qint64(titulos[l.titulo]));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) ") + linhasDoTitulo +
                            QStringLiteral(" AND a.EXECUTA_MOV_BANCARIO = 1")),
                      1);
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) ") + linhasDoTitulo +
                      QStringLiteral(" AND a.EXECUTA_MOV_BANCARIO = 1 AND a.CODIGO_OCORRENCIA = (SELECT "
                                     "CODIGO_INSTRUCAO_COBRANCA FROM ORBIS_FIN.INSTRUCAO_COBRANCA WHERE "
                                     "OCORRENCIA_PLUGBOLETO = %1)")
                          .arg(l.ocorrenciaServico)),
                1);
        }

        tela.B_ProcessarRetorno.Click();
    });
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    // One payment: one receipt, one bank movement and at most one rebate for each title.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString recebimentos =
            QStringLiteral("ORBIS_FIN.RECEBIMENTO_TITULO r WHERE r.SEQUENCIAL_TITULO_RECEBER = %1")
                .arg(qint64(titulos[i]));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + recebimentos), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT r.SEQUENCIAL_MOVIMENTO_BANCARIO) FROM ") +
                        recebimentos),
                  1);
        EXPECT_LE(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RELAC_ABATIMENTO_COBRANCA b, ") +
                        recebimentos +
                        QStringLiteral(" AND r.ID_RECEBIMENTO_TITULO = b.ID_RECEBIMENTO_TITULO")),
                  1);
    }
    // 6.100,00 received for the boleto of 6.155,78, booked once.
    EXPECT_NEAR(
        scalar(QStringLiteral("SELECT SUM(m.VALOR) FROM ORBIS_FIN.MOVIMENTO_BANCARIO m JOIN "
                              "ORBIS_FIN.RECEBIMENTO_TITULO r ON r.SEQUENCIAL_MOVIMENTO_BANCARIO = "
                              "m.SEQUENCIAL_MOVIMENTO_BANCARIO WHERE r.SEQUENCIAL_TITULO_RECEBER = %1")
                   .arg(qint64(titulos[0])))
            .toDouble(),
        6100.00, 0.001);
}
