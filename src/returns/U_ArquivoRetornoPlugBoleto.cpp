// The boleto web service's page of the detail screen (accounts "PM" and "PA"): the file sent to the
// service, the consult that writes the return's lines from its reconciliation, the grid of those
// lines with its delete marks, and the buttons that follow the return's state (not sent, sent,
// processed). The screen only asks the person and shows; ServicoBoletos does the work.

#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "session/Utilities.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace returns {

using namespace platform;
using importers::TtipoMensagem;

namespace {

// These column names are shared by the query's parameter, the header lookup, the grid's delete
// column and the delete loop's key.
const QString SEQUENCIAL_RETORNO = QStringLiteral("SEQUENCIAL_RETORNO"),
              SELECIONA_EXCLUI = QStringLiteral("SELECIONA_EXCLUI"),
              ID_ARQUIVO_RETORNO = QStringLiteral("ID_ARQUIVO_RETORNO");

// The key list of the web-service grid's deletions.
constexpr int kListaExclusao = 22;

} // namespace

// Starts with the web-service page, its state label, the progress bar and the processing label
// hidden, and wires the page's buttons to their handlers.
void TF_ArquivoRetornoDetalhe::configuraPlugBoleto() {
    PNL_RetornoPlugBoleto.setVisible(false);
    LBL_SituacaoPB.setVisible(false);
    B_ConsultaRetornoPlugBoleto.setCaption(QStringLiteral("Consultar"));
    LBL_SituacaoPlugBoleto.setCaption(QStringLiteral("Situação:"));
    LBL_SituacaoPB.setCaption(QStringLiteral("Em Processamento"));
    B_MarcarTodosPlugBoleto.setCaption(QStringLiteral("Selecionar Todos Plug Boleto"));
    B_DesmarcarTodosPlugBoleto.setCaption(QStringLiteral("Desmarcar Todos Boletos"));
    B_InverterSelecaoPlugBoleto.setCaption(QStringLiteral("Inverter Seleção"));
    B_ExcluiTituloPlugBoleto.setCaption(QStringLiteral("Excluir Registro"));
    LBL_SituacaoProcessamento.setVisible(false);
    PGB_RetornoPlugBoleto.setVisible(false);
    B_ConsultaRetornoPlugBoleto.OnClick = [this] { B_ConsultaRetornoPlugBoletoClick(); };
    B_ExcluiTituloPlugBoleto.OnClick = [this] { B_ExcluiTituloPlugBoletoClick(); };
    B_MarcarTodosPlugBoleto.OnClick = [this] { B_MarcarTodosPlugBoletoClick(); };
    B_DesmarcarTodosPlugBoleto.OnClick = [this] { B_DesmarcarTodosPlugBoletoClick(); };
    B_InverterSelecaoPlugBoleto.OnClick = [this] { B_InverterSelecaoPlugBoletoClick(); };

    // SITUACAO 'O'/'R' becomes OK/REJEITADO and CONCILIADO 'S'/'N' becomes Sim/Não.
    // SELECIONA_EXCLUI is 0 on every read, so each reopen clears all delete marks. The LEFT JOINs
    // keep lines with no account, title or client.
    Q_RetornoPlugBoleto.setSQL(QStringLiteral(
        "SELECT a.*, cc.NOME, cc.LAYOUT_REMESSA, cc.LAYOUT_RETORNO, "
        "CASE a.SITUACAO WHEN 'O' THEN 'OK' WHEN 'R' THEN 'REJEITADO' ELSE '' END AS DESC_SITUACAO, "
        "CASE a.CONCILIADO WHEN 'S' THEN 'Sim' WHEN 'N' THEN 'Não' END AS DESC_CONCILIADO, "
        "cl.RAZAO_SOCIAL, cl.CODIGO_CLIENTE, 0 AS SELECIONA_EXCLUI "
        "FROM ORBIS_FIN.ARQUIVO_RETORNO a "
        "LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = a.SEQUENCIAL_CONTA_CORRENTE "
        "LEFT JOIN ORBIS_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = a.SEQUENCIAL_TITULO_RECEBER "
        "LEFT JOIN ORBIS_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
        "WHERE a.SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO ORDER BY a.LINHA, a.ID_ARQUIVO_RETORNO"));
    // ID_ARQUIVO_RETORNO identifies a line. The delete handler below collects these values, not
    // line numbers.
    DSP_RetornoPlugBoleto.keyFields = {ID_ARQUIVO_RETORNO};
    CDS_RetornoPlugBoleto.Name = QStringLiteral("CDS_RetornoPlugBoleto");
    CDS_RetornoPlugBoleto.setProvider(&DSP_RetornoPlugBoleto);
    // The marks live on the screen only: nothing of this dataset is written back.
    CDS_RetornoPlugBoleto.AfterOpen = [](DataSet &ds) {
        // Runs on every open, so the provider flags of every field, the computed columns included,
        // are cleared each time the lines are reread.
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i).ProviderFlags = 0;
    };
    CXG_RetornoPlugBoleto.DataSource = &CDS_RetornoPlugBoleto;
    CXG_RetornoPlugBoleto.SelectedRowColor = QStringLiteral("#0a246a");
    CXG_RetornoPlugBoleto.Columns = {
        {SELECIONA_EXCLUI, QStringLiteral("Excluir"), true, 50, {}},
        {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("Chave Título"), true, 80, {}},
        {QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número Título"), true, 90, {}},
        {QStringLiteral("DESC_CONCILIADO"), QStringLiteral("Conciliado"), true, 70, {}},
        {QStringLiteral("NUMERO_CONTA_CORRENTE"), QStringLiteral("Conta"), true, 80, {}},
        {QStringLiteral("NUMERO_AGENCIA"), QStringLiteral("Agência"), true, 60, {}},
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), true, 100, {}},
        {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cliente"), true, 60, {}},
        {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), true, 200, {}},
        {QStringLiteral("CODIGO_OCORRENCIA"), QStringLiteral("Ocorrencia"), true, 70, {}},
        {QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição"), true, 200, {}},
        {QStringLiteral("CARTEIRA_TITULO"), QStringLiteral("Carteira"), true, 60, {}},
    };
}

// The dataset is closed before the parameter is set, so Open rereads the lines of the return at
// the list's current row.
void TF_ArquivoRetornoDetalhe::abreRetornoPlugBoleto() {
    CDS_RetornoPlugBoleto.Close();
    Q_RetornoPlugBoleto.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    CDS_RetornoPlugBoleto.Open();
}

// The return, company and account come from the header's current row; the bank comes from this
// screen's codigo_banco.
RetornoServico TF_ArquivoRetornoDetalhe::retornoServico() const {
    ClientDataSet &h = cabecalho();
    return {retornoAtual(), h.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), codigo_banco,
            h.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat()};
}

// "Importar Arquivo" of a web-service account: the file goes to the service, its token is kept.
void TF_ArquivoRetornoDetalhe::importaWebService() {
    // A cancelled dialog or an empty path returns before any state, folder or line changes.
    FileDialogRequest pedido;
    pedido.title = QStringLiteral("Arquivo de Retorno");
    pedido.folder = *lista().pasta;
    const std::optional<QString> escolhido = dialogs().openFile(pedido);
    if (!escolhido || escolhido->isEmpty()) return; // nothing sent, the token kept
    ArquivoImportado = *escolhido;
    // The chosen file's folder is handed to the list, to be remembered for the company selected
    // there.
    lista().guardaPasta(QFileInfo(ArquivoImportado).absolutePath(), empresaSelecionada());
    QFile file(ArquivoImportado);
    // The whole file is read before excluiLinhas and the send, so an unreadable file throws with
    // nothing touched.
    if (!file.open(QIODevice::ReadOnly))
        throw IOError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(ArquivoImportado, file.errorString()));
    const QByteArray arquivo = file.readAll();
    excluiLinhas();
    servicoBoletos.EnviaRetornoPlugBoleto(retornoServico(), arquivo);
    // The list shows the stored token.
    const double retorno = retornoAtual();
    cabecalho().Refresh();
    cabecalho().Locate(SEQUENCIAL_RETORNO, {retorno});
    abreRetornoPlugBoleto();
    AtualizaBotoesPlugBoleto(true);
}

void TF_ArquivoRetornoDetalhe::B_ConsultaRetornoPlugBoletoClick() {
    // substituir becomes true only when lines are already loaded and the person confirmed the
    // overwrite; with an empty grid the consult starts at once.
    bool substituir = false;
    if (CDS_RetornoPlugBoleto.Active() && !CDS_RetornoPlugBoleto.IsEmpty()) {
        if (!ExibeMensagem(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\r\r"
                                          "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!"),
                           TtipoMensagem::confirmacao))
            return;
        substituir = true;
    }
    LBL_SituacaoProcessamento.setCaption(
        QStringLiteral("Processo de Consulta de Títulos Iniciado... Aguarde!!"));
    LBL_SituacaoProcessamento.setVisible(true);
    B_ConsultaRetornoPlugBoleto.setEnabled(false);
    dialogs().setBusy(true);
    // Whatever happens: the lines as the database holds them, the buttons by the return's state.
    const auto mostra = qScopeGuard([this] {
        dialogs().setBusy(false);
        LBL_SituacaoProcessamento.setVisible(false);
        try {
            abreRetornoPlugBoleto();
            AtualizaBotoesPlugBoleto(true);
        } catch (...) { // the consult's own error is the one to show
        }
    });
    // Passes the return's keys, the overwrite choice and the last chosen file path.
    UltimaConsulta = servicoBoletos.ConsultaRetornoPlugBoleto(retornoServico(), substituir, ArquivoImportado);
    // Any result other than Concluida stops here with no message; the guard still rereads the
    // lines and sets the buttons.
    if (UltimaConsulta.situacao != ResultadoConsulta::Situacao::Concluida) return;
    abreRetornoPlugBoleto();
    // cdsLog is closed and reopened so the log record is read again after the consult.
    cdsLog.Close();
    cdsLog.Open();
    LBL_SituacaoProcessamento.setCaption(QStringLiteral("Processo de Consulta de Títulos Concluido!"));
    ExibeMensagem(QStringLiteral("Processo de Consulta de títulos no Plug Boleto concluído!"),
                  TtipoMensagem::informacao);
    AtualizaBotoesPlugBoleto(true);
    // AtualizaBotoesPlugBoleto leaves Processar untouched when the token lookup is empty. This
    // still enables it if the consult wrote lines.
    if (!B_ProcessarRetorno.Enabled() && !CDS_RetornoPlugBoleto.IsEmpty())
        B_ProcessarRetorno.setEnabled(true);
}

void TF_ArquivoRetornoDetalhe::B_ExcluiTituloPlugBoletoClick() {
    if (!ExibeMensagem(QStringLiteral("Deseja remover o(s) registro(s) selecionado(s) ?"),
                       TtipoMensagem::confirmacao))
        return;
    // Posts a pending mark edit so the loop below reads its value.
    CDS_RetornoPlugBoleto.CheckBrowseMode();
    CDS_RetornoPlugBoleto.DisableControls();
    // Re-enables the grid's controls on every exit, including a throw from the delete.
    const auto retoma = qScopeGuard([this] { CDS_RetornoPlugBoleto.EnableControls(); });
    {
        // The key list and the DELETE share this transaction, which is committed only after the
        // DELETE has run.
        Transaction t(c_);
        // The list is emptied first so keys from an earlier deletion are not deleted again. The
        // DELETE names list 22 literally, so it must match kListaExclusao.
        session::LimpaClausulaIn(kListaExclusao);
        const int marca = CDS_RetornoPlugBoleto.FieldByName(SELECIONA_EXCLUI).Index();
        const int id = CDS_RetornoPlugBoleto.FieldByName(ID_ARQUIVO_RETORNO).Index();
        // Walks every row of the dataset, not only the rows the grid shows. With no row marked,
        // the DELETE removes nothing and the lines are still reread.
        for (int row = 0; row < CDS_RetornoPlugBoleto.RecordCount(); ++row)
            if (VarToFloat(CDS_RetornoPlugBoleto.valueAt(row, marca)) == 1)
                session::InsereClausulaIn(kListaExclusao, CDS_RetornoPlugBoleto.valueAt(row, id));
        Query apaga(c_, QStringLiteral("DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE ID_ARQUIVO_RETORNO IN "
                                       "(SELECT NUMERO FROM ORBIS.CLAUSULA_IN WHERE CHAVE = 22)"));
        apaga.ExecSQL();
        t.commit();
    }
    // Rereading resets every mark to 0. false skips the token check, so the buttons change only if
    // no lines are left.
    abreRetornoPlugBoleto();
    AtualizaBotoesPlugBoleto(false);
}

// Only the rows the grid shows are touched, and rows already at the value are skipped. RecNo is
// 1-based, hence row + 1. The cursor ends on the first row, not the one it started on.
void TF_ArquivoRetornoDetalhe::MarcaSelecaoPlugBoleto(int valor) {
    if (!CDS_RetornoPlugBoleto.Active() || CDS_RetornoPlugBoleto.IsEmpty()) return;
    CDS_RetornoPlugBoleto.CheckBrowseMode();
    const int marca = CDS_RetornoPlugBoleto.FieldByName(SELECIONA_EXCLUI).Index();
    CDS_RetornoPlugBoleto.DisableControls();
    for (const int row : CXG_RetornoPlugBoleto.RowsShown()) {
        if (VarToFloat(CDS_RetornoPlugBoleto.valueAt(row, marca)) == valor) continue;
        CDS_RetornoPlugBoleto.setRecNo(row + 1);
        CDS_RetornoPlugBoleto.Edit();
        CDS_RetornoPlugBoleto.Fields(marca).setAsInteger(valor);
        CDS_RetornoPlugBoleto.Post();
    }
    CDS_RetornoPlugBoleto.EnableControls();
    CDS_RetornoPlugBoleto.First();
}

// Every shown row is edited: 0 becomes 1 and any other value becomes 0. The cursor is then put
// back on the row it started on.
void TF_ArquivoRetornoDetalhe::B_InverterSelecaoPlugBoletoClick() {
    if (!CDS_RetornoPlugBoleto.Active() || CDS_RetornoPlugBoleto.IsEmpty()) return;
    CDS_RetornoPlugBoleto.CheckBrowseMode();
    const int marca = CDS_RetornoPlugBoleto.FieldByName(SELECIONA_EXCLUI).Index();
    const int atual = CDS_RetornoPlugBoleto.RecNo();
    CDS_RetornoPlugBoleto.DisableControls();
    for (const int row : CXG_RetornoPlugBoleto.RowsShown()) {
        CDS_RetornoPlugBoleto.setRecNo(row + 1);
        CDS_RetornoPlugBoleto.Edit();
        CDS_RetornoPlugBoleto.Fields(marca).setAsInteger(
            VarToFloat(CDS_RetornoPlugBoleto.valueAt(row, marca)) == 0 ? 1 : 0);
        CDS_RetornoPlugBoleto.Post();
    }
    CDS_RetornoPlugBoleto.setRecNo(atual);
    CDS_RetornoPlugBoleto.EnableControls();
}

// A processed return disables four buttons and shows "Processado"; Importar can then never come
// back on here. An empty or closed dataset disables three buttons but leaves Importar on. Without
// verificaToken, a non-empty dataset leaves every button as it was. With a token, Consultar is on,
// and Processar and Excluir follow whether lines exist: for example, sent but with no lines gives
// Consultar on and the other two off. With no token, Consultar is off and Processar and Excluir
// keep their state.
void TF_ArquivoRetornoDetalhe::AtualizaBotoesPlugBoleto(bool verificaToken) {
    // Processed: nothing more to do with it.
    if (servicoBoletos.RetornoProcessado(retornoAtual())) {
        for (Button *b : {&B_ProcessarRetorno, &B_ImportarArquivo, &B_ConsultaRetornoPlugBoleto,
                          &B_ExcluiTituloPlugBoleto})
            b->setEnabled(false);
        LBL_SituacaoPB.setCaption(QStringLiteral("Processado"));
        return;
    }
    if (!CDS_RetornoPlugBoleto.Active() || CDS_RetornoPlugBoleto.IsEmpty())
        for (Button *b : {&B_ExcluiTituloPlugBoleto, &B_ProcessarRetorno, &B_ConsultaRetornoPlugBoleto})
            b->setEnabled(false);
    if (!verificaToken) return;
    // Sent: it may be consulted, and what was consulted processed or deleted.
    const bool enviado = !servicoBoletos.BuscaTokenRetorno(retornoAtual()).isEmpty();
    B_ConsultaRetornoPlugBoleto.setEnabled(enviado);
    if (enviado) {
        const bool linhas = CDS_RetornoPlugBoleto.Active() && !CDS_RetornoPlugBoleto.IsEmpty();
        B_ProcessarRetorno.setEnabled(linhas);
        B_ExcluiTituloPlugBoleto.setEnabled(linhas);
    }
}

} // namespace returns
