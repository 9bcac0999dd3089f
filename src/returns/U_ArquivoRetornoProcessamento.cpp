// "Processar Retorno" on the detail screen: what is pending on the screen is saved, the processing
// service runs over the return's lines, and the screen shows the outcome the database now holds.

#include "erp/RegrasBanco.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetornoDetalhe.h"

#include <QScopeGuard>

namespace returns {

using namespace platform;

void TF_ArquivoRetornoDetalhe::B_ProcessarRetornoClick() {
    processou = true;
    // Itaú's error list is read again.
    if (erp::regras::releErrosAoProcessar(codigo_banco)) {
        cdsErros.Close();
        cdsErros.Open();
    }
    // A processed or set-aside return is never processed again (the button is disabled then).
    if (retornoProcessado() || retornoExcluido()) return;

    // What the person changed on the screen reaches the database before the run reads it.
    gravaCabecalho();
    if (cdsLog.State() != DataSetState::Browse) cdsLog.Post();
    cdsLog.ApplyUpdates();
    cdsRetorno.CheckBrowseMode();
    cdsErros.ApplyUpdates();

    PedidoProcessamento pedido;
    pedido.retorno = retornoAtual();
    pedido.banco = codigo_banco;
    pedido.empresa = empresaSelecionada();
    pedido.tipoRemessa = tipoRemessaDaConta();

    // The error panel shows this run's errors once it ends: an earlier run's are no longer the
    // return's state.
    {
        Query ultimo(c_, QStringLiteral("SELECT MAX(e.ID_LOG_RETORNO_ERRO) FROM ORBIS_FIN.LOG_RETORNO_ERRO e "
                                        "JOIN ORBIS_FIN.LOG_RETORNO l ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO "
                                        "WHERE l.SEQUENCIAL_RETORNO = :RETORNO"));
        ultimo.ParamByName(QStringLiteral("RETORNO")).setAsFloat(pedido.retorno);
        ultimo.Open();
        qryErros.ParamByName(QStringLiteral("DESDE"))
            .setAsFloat(ultimo.Fields(0).IsNull() ? 0 : ultimo.Fields(0).AsFloat());
    }

    const QVariant linhaAtual = cdsRetorno.Active() && !cdsRetorno.IsEmpty()
                                    ? cdsRetorno.FieldByName(QStringLiteral("ID_ARQUIVO_RETORNO")).Value()
                                    : QVariant();
    ProgressaoImportacao.setVisible(true);
    B_ImportarArquivo.setEnabled(false);
    cdsRetorno.DisableControls();
    // Whatever happens: the lines, the log and the header read again, back on the line the person
    // was on.
    const auto mostra = qScopeGuard([this, linhaAtual] {
        ProgressaoImportacao.setVisible(false);
        B_ImportarArquivo.setEnabled(!retornoProcessado() && !retornoExcluido());
        try {
            abreLinhas();
            if (!VarIsNull(linhaAtual)) cdsRetorno.Locate(QStringLiteral("ID_ARQUIVO_RETORNO"), {linhaAtual});
            cdsLog.Close();
            cdsLog.Open();
            cdsErros.Close();
            cdsErros.Open();
        } catch (...) { // the run's own error is the one to show
        }
        cdsRetorno.EnableControls();
    });
    UltimoProcessamento = processamento.processa(pedido);
    if (webService_) {
        // The web-service page shows the lines and the return's state as the run left them.
        abreRetornoPlugBoleto();
        AtualizaBotoesPlugBoleto(true);
    }
    if (UltimoProcessamento.resultado == ResultadoProcessamento::Resultado::Nenhum) return;

    // The counters on the header, as the log row says; stored, so leaving asks nothing.
    ClientDataSet &h = cabecalho();
    const bool sucesso = UltimoProcessamento.resultado == ResultadoProcessamento::Resultado::Sucesso;
    if (h.State() == DataSetState::Browse) h.Edit();
    h.FieldByName(QStringLiteral("REGISTROS_IMPORTADOS"))
        .setAsFloat(sucesso ? UltimoProcessamento.processados : 0);
    h.FieldByName(QStringLiteral("REGISTROS_REJEITADOS")).setAsFloat(UltimoProcessamento.rejeitados);
    h.FieldByName(QStringLiteral("TOTAL_REGISTROS"))
        .setAsFloat((sucesso ? UltimoProcessamento.processados : 0) + UltimoProcessamento.rejeitados);
    h.FieldByName(QStringLiteral("PROCESSADO")).setAsInteger(sucesso ? 1 : 0);
    gravaCabecalho();
    if (h.State() == DataSetState::Edit) h.Cancel();
    B_Grava.setEnabled(false);
    if (sucesso) {
        B_ProcessarRetorno.setEnabled(false);
        B_Excluir.setEnabled(false);
    }
}

} // namespace returns
