// The person's work on the lines before processing: setting lines aside, the selection buttons,
// the Itaú correction, the title detail, and the colours the grid draws the lines in.

#include "erp/RegrasBanco.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "returns/U_ArquivoRetornoDetalheTitulo.h"

namespace returns {

using namespace platform;
using importers::TtipoMensagem;

namespace {

const QString kNenhumSelecionado = QStringLiteral("Nenhum registro selecionado para ser excluído!");

double numeroEm(const ClientDataSet &ds, int row, const char *coluna) {
    const Field *f = const_cast<ClientDataSet &>(ds).FindField(QString::fromLatin1(coluna));
    return f ? VarToFloat(ds.valueAt(row, f->Index())) : 0;
}

QVariant valorEm(const ClientDataSet &ds, int row, const char *coluna) {
    const Field *f = const_cast<ClientDataSet &>(ds).FindField(QString::fromLatin1(coluna));
    return f ? ds.valueAt(row, f->Index()) : QVariant();
}

} // namespace

// ------------------------------------------------------------------------------ setting aside

void TF_ArquivoRetornoDetalhe::B_ExcluirClick() {
    // Nothing to set aside.
    if (!cdsRetorno.Active() || cdsRetorno.IsEmpty()) {
        dialogs().messageBox(kNenhumSelecionado, QStringLiteral(".:: Advertência ::."), MsgIcon::Warning,
                             mbOK);
        Abort();
    }
    // The person confirms.
    if (dialogs().messageBox(QStringLiteral("Deseja realmente excluir o registro selecionado?"),
                             QStringLiteral(".:: Confirmação de Exclusão ::."), MsgIcon::Warning,
                             mbYes | mbNo) != ModalResult::Yes)
        return;
    // The key list starts empty; a pending line is stored first.
    session::LimpaClausulaIn(1);
    cdsRetorno.CheckBrowseMode();
    cdsRetorno.First();
    // Every row the grid shows, in its order; a line number may repeat, so rows are walked, not
    // looked up.
    int marcadas = 0;
    const int seleciona = cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).Index();
    for (const int row : cxGridRetorno.RowsShown()) {
        if (VarToFloat(cdsRetorno.valueAt(row, seleciona)) != 1) continue;
        ++marcadas;
        session::InsereClausulaIn(
            1, cdsRetorno.valueAt(row, cdsRetorno.FieldByName(QStringLiteral("LINHA")).Index()));
        cdsRetorno.setRecNo(row + 1);
        cdsRetorno.Edit();
        cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).setAsInteger(0);
        cdsRetorno.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(1);
        cdsRetorno.Post();
    }
    // No box ticked.
    if (marcadas == 0) {
        ExibeMensagem(kNenhumSelecionado, TtipoMensagem::alerta);
        cxGridRetorno.SetFocus();
        Abort();
    }
    // The buttons follow what is left.
    atualizaBotoes();
}

// ------------------------------------------------------------------------------ selection

void TF_ArquivoRetornoDetalhe::marcaSelecao(int (*novo)(const QVariant &atual)) {
    if (!cdsRetorno.Active() || cdsRetorno.IsEmpty()) return;
    cdsRetorno.CheckBrowseMode();
    const int seleciona = cdsRetorno.FieldByName(QStringLiteral("SELECIONA")).Index();
    const int atual = cdsRetorno.RecNo();
    cdsRetorno.DisableControls();
    for (const int row : cxGridRetorno.RowsShown()) {
        const int valor = novo(cdsRetorno.valueAt(row, seleciona));
        if (!VarIsNull(cdsRetorno.valueAt(row, seleciona)) &&
            VarToFloat(cdsRetorno.valueAt(row, seleciona)) == valor)
            continue; // nothing to store
        cdsRetorno.setRecNo(row + 1);
        cdsRetorno.Edit();
        cdsRetorno.Fields(seleciona).setAsInteger(valor);
        cdsRetorno.Post();
    }
    cdsRetorno.setRecNo(atual);
    cdsRetorno.EnableControls();
}

void TF_ArquivoRetornoDetalhe::btnSelecionarTodosClick() {
    marcaSelecao([](const QVariant &) { return 1; });
}

void TF_ArquivoRetornoDetalhe::btnDesmarcarTodosClick() {
    marcaSelecao([](const QVariant &) { return 0; });
}

void TF_ArquivoRetornoDetalhe::btnInverterSelecaoClick() {
    // 1 becomes 0; anything else, an empty box included, becomes 1.
    marcaSelecao([](const QVariant &v) { return !VarIsNull(v) && VarToFloat(v) == 1 ? 0 : 1; });
}

// ------------------------------------------------------------------------------ Itaú correction

void TF_ArquivoRetornoDetalhe::cdsRetornoAfterScroll() {
    bool corrige = false;
    if (cdsRetorno.Active() && !cdsRetorno.IsEmpty() && lista_.cabecalho && !retornoProcessado())
        corrige = erp::regras::itauTituloNaoRegistrado(
            codigo_banco, cdsRetorno.FieldByName(QStringLiteral("CODIGO_OCORRENCIA")).AsFloat(),
            cdsRetorno.FieldByName(QStringLiteral("MOTIVO_REJEICAO")).AsString());
    B_Corrige.setEnabled(corrige);
}

void TF_ArquivoRetornoDetalhe::B_CorrigeClick() {
    if (!cdsRetorno.Active() || cdsRetorno.IsEmpty()) return;
    const double instrucao = matching.BuscaInstrucaoBanco(12, codigo_banco);
    const QVariant descricao =
        session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), instrucao);
    cdsRetorno.Edit();
    cdsRetorno.FieldByName(QStringLiteral("CODIGO_OCORRENCIA")).setAsInteger(12);
    cdsRetorno.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).setValue(descricao);
    cdsRetorno.Post();
    cdsRetornoAfterScroll();
}

// ------------------------------------------------------------------------------ title detail

void TF_ArquivoRetornoDetalhe::B_DetalhesClick() {
    if (!cdsRetorno.Active() || cdsRetorno.IsEmpty()) return;
    TF_ArquivoRetornoDetalheTitulo titulo(c_);
    titulo.chave_titulo = cdsRetorno.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
    titulo.ShowModal();
}

void TF_ArquivoRetornoDetalhe::B_ExportarClick() {
    if (cdsRetorno.Active() && !cdsRetorno.IsEmpty()) session::ExportaGridExcel(cxGridRetorno);
}

void TF_ArquivoRetornoDetalhe::cxGridRetornoDblClick() {
    if (B_Detalhes.Enabled()) B_DetalhesClick();
}

// ------------------------------------------------------------------------------ colours

bool TF_ArquivoRetornoDetalhe::tituloLiquidado(int row) const {
    // The date the import copied onto the line, or the title's own when the lines were read back.
    return !VarIsNull(valorEm(cdsRetorno, row, "DATA_BAIXA")) ||
           !VarIsNull(valorEm(cdsRetorno, row, "DATA_BAIXA_TITULO"));
}

const QHash<QString, QString> &TF_ArquivoRetornoDetalhe::CoresEstilo() {
    static const QHash<QString, QString> cores = {
        {QStringLiteral("EstiloVerde"), QStringLiteral("#008000")},
        {QStringLiteral("EstiloVermelho"), QStringLiteral("#ff0000")},
        {QStringLiteral("EstiloPreto"), QStringLiteral("#000000")},
    };
    return cores;
}

QString TF_ArquivoRetornoDetalhe::EstiloLinha(int row) const {
    if (!cdsRetorno.Active() || row < 0 || row >= cdsRetorno.RecordCount())
        return QStringLiteral("EstiloPreto");
    if (numeroEm(cdsRetorno, row, "PROCESSADO") == 1) return QStringLiteral("EstiloVerde");
    if (numeroEm(cdsRetorno, row, "REJEITADO") == 1) return QStringLiteral("EstiloVermelho");
    return QStringLiteral("EstiloPreto");
}

TF_ArquivoRetornoDetalhe::CoresCelula TF_ArquivoRetornoDetalhe::CorCelula(int row, bool selecionada) const {
    static const QString preto = QStringLiteral("#000000"), vermelho = QStringLiteral("#ff0000"),
                         cinza = QStringLiteral("#808080"), branco = QStringLiteral("#ffffff"),
                         fundoSelecionado = QStringLiteral("#0a246a"), // 6956042
        // A title settled before: highlighted in a dark red on a rose ground, so it is not taken
        // for a line the processing rejected (bright red).
        vermelhoEscuro = QStringLiteral("#a00000"), fundoRosa = QStringLiteral("#ffe4e1");
    CoresCelula cor{preto, QString()};
    if (!cdsRetorno.Active() || row < 0 || row >= cdsRetorno.RecordCount()) return cor;
    // The bank does not know the title: Itaú's occurrence 16, until this screen processed once.
    if (!processou && erp::regras::itauOcorrenciaTituloNaoRegistrado(
                          codigo_banco, numeroEm(cdsRetorno, row, "CODIGO_OCORRENCIA")))
        cor.texto = vermelho;
    if (numeroEm(cdsRetorno, row, "EXCLUIDO") == 1) {
        cor.texto = cinza;
    } else if (tituloLiquidado(row) && VarToStr(valorEm(cdsRetorno, row, "DESC_SITUACAO")) != u"OK") {
        cor = {vermelhoEscuro, fundoRosa}; // the title was settled before this line was processed
    } else if (selecionada) {
        cor = {branco, fundoSelecionado};
    }
    return cor;
}

} // namespace returns
