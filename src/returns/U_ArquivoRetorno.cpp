/*
 * The list screen of bank return files, filtered by the company chosen in the combo, the bank
 * typed in the search field and an inclusive date range. The situation and counts come from the
 * shared log summary. qryEmpresa is the company list, and its current record is the selected
 * company. nedtCodBanco's text is the bank. Both feed SetarParametroMainQuery, which must run
 * before the grid is opened. Editing goes through the detail form that sgDataControl1 creates.
 * Deleting runs B_ExcluiClick, then ValidacaoRetornoExcluir, then sgDataControl1.Delete, whose
 * pre-check is recusaExclusao and whose in-transaction step is Main_CDSBeforeDelete. The attention
 * panel shows whether the company has pending returns.
 */
#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoAtencao.h"

#include "erp/Routines.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetornoDetalhe.h"

#include <algorithm>

namespace returns {

using namespace platform;

// The open instance, if any. The destructor clears it only when it still points to this screen.
TF_ArquivoRetorno *F_ArquivoRetorno = nullptr;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

void alerta(const QString &text) {
    dialogs().messageBox(text, kAdvertencia, MsgIcon::Warning, mbOK);
}

// `condicao` is appended right after the return filter, so it must be empty or start with " AND".
double contaLinhas(Connection &c, double retorno, const QString &condicao) {
    Query q(c, QStringLiteral(
                   "SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO") +
                   condicao);
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.Open();
    return q.Fields(0).AsFloat();
}

} // namespace

// The date filter truncates r.DATA to the day, so both ends of the range are whole days. The four
// parameters are filled only by SetarParametroMainQuery.
TF_ArquivoRetorno::TF_ArquivoRetorno(Connection &connection)
    : TCF_EntryGrid7(connection, QStringLiteral("ORBIS_FIN.RETORNO"), QStringLiteral("F_ArquivoRetorno")) {
    setCaption(QStringLiteral("Arquivo de Retorno"));
    Main_DSP.keyFields = {QStringLiteral("SEQUENCIAL_RETORNO")};
    Main_QRY.setSQL(
        QStringLiteral(
            "SELECT r.SEQUENCIAL_RETORNO, r.CODIGO_BANCO, r.CODIGO_EMPRESA, r.DATA, r.NOME_ARQUIVO, "
            "r.SEQUENCIAL_CONTA_CORRENTE, r.SITUACAO_PLUGBOLETO, r.TOKEN_RETORNO_PLUGBOLETO, "
            "r.EXCLUIDO, b.NOME AS NOME_BANCO, COALESCE(l.PROCESSADO, 0) AS PROCESSADO, "
            "l.IMPORTADOS AS REGISTROS_IMPORTADOS, l.REJEITADOS AS REGISTROS_REJEITADOS, "
            "COALESCE(l.EXCLUIDO, 0) AS REGISTROS_EXCLUIDOS, l.TOTAL AS TOTAL_REGISTROS, "
            "cc.NUMERO_CONTA, ") +
        situacaoRetornoSql() +
        QStringLiteral(" AS SITUACAO FROM ORBIS_FIN.RETORNO r "
                       "LEFT JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = r.CODIGO_BANCO ") +
        logsPorRetornoSql() +
        QStringLiteral("LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                       "ON cc.SEQUENCIAL_CONTA_CORRENTE = r.SEQUENCIAL_CONTA_CORRENTE "
                       "WHERE r.CODIGO_EMPRESA = :EMPRESA AND r.CODIGO_BANCO = :BANCO AND ") +
        connection.dialect().truncDate(QStringLiteral("r.DATA")) +
        QStringLiteral(" BETWEEN :DATA_INICIAL AND :DATA_FINAL "
                       "ORDER BY r.DATA DESC, r.SEQUENCIAL_RETORNO DESC"));
    Main_CDS.AfterInsert = [this](DataSet &) { Main_CDSAfterInsert(); };
    Main_CDS.BeforePost = [this](DataSet &) { Main_CDSBeforePost(); };
    Main_CDS.BeforeDelete = [this](DataSet &) { Main_CDSBeforeDelete(); };

    qryEmpresa.Name = QStringLiteral("qryEmpresa");
    // Combo items are built from qryEmpresa in record order. Record numbers start at 1, so item 0
    // ("< Todas >", code 0) is record 1.
    comboEmpresas.OnClick = [this] {
        if (comboEmpresas.ItemIndex() >= 0 && comboEmpresas.ItemIndex() < qryEmpresa.RecordCount())
            qryEmpresa.setRecNo(comboEmpresas.ItemIndex() + 1);
    };

    // The bank search writes the code (column 1) into nedtCodBanco and the name (column 2) into
    // lblBanco. A bank is listed when it has an importer routine or an account flagged
    // UTILIZA_COBREBEMX.
    ui::TKestrela &k = sgPesquisa1.KestrelaOptions();
    k.Connection = &connection;
    // Banks whose returns have an importer, and banks with an account read through the outside
    // billing component.
    k.setSQL({QStringLiteral("SELECT b.CODIGO_BANCO \"Código\", b.NOME \"Nome\" FROM ORBIS_FIN.BANCO b"),
              QStringLiteral("WHERE TRIM(COALESCE(b.RETORNO_COBRANCA_ELETRONICA, '')) <> ''"),
              QStringLiteral("OR EXISTS (SELECT 1 FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                             "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = "
                             "b.CODIGO_BANCO AND cc.UTILIZA_COBREBEMX = 1)"),
              QStringLiteral("ORDER BY b.CODIGO_BANCO")});
    k.Result = 1;
    k.ResultDesc = 2;
    k.Description = &lblBanco;
    k.MsgNotFound = QStringLiteral("Banco Não Encontrado ou sem Rotina de Retorno cadastrada");
    k.setReturn(&nedtCodBanco);

    gbAtencao.setCaption(QStringLiteral(" Atenção "));
    lblAtencao.setCaption(QStringLiteral("Exitem arquivos de retornos pendentes de processamento."));
    btnVerificarCasos.setCaption(QStringLiteral("Verificar Casos"));
    // Hidden until AtualizaAtencao finds pending returns.
    gbAtencao.setVisible(false);

    cxGrid1.DataSource = &Main_CDS;
    const QString registros = QStringLiteral("Registros");
    cxGrid1.Columns = {
        {QStringLiteral("SEQUENCIAL_RETORNO"), QStringLiteral("Nº Retorno"), true, 80, {}},
        {QStringLiteral("DATA"), QStringLiteral("Data"), true, 120, {}},
        {QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Nome do Arquivo"), true, 260, {}},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação"), true, 90, {}},
        {QStringLiteral("REGISTROS_IMPORTADOS"), QStringLiteral("Importados"), true, 70, registros},
        {QStringLiteral("REGISTROS_REJEITADOS"), QStringLiteral("Rejeitados"), true, 70, registros},
        {QStringLiteral("REGISTROS_EXCLUIDOS"), QStringLiteral("Ignorado"), true, 70, registros},
        {QStringLiteral("TOTAL_REGISTROS"), QStringLiteral("Total"), true, 70, registros},
    };
    cxGrid1.SelectedRowColor = CorFundoSelecionada;
    PrintGrid.DBGrid = &cxGrid1;
    PrintGrid.Title = Caption();

    // The data control deletes through this hidden button. The visible B_Exclui runs the
    // validation first and calls the deletion only when it allows it.
    btnExcluirRetorno.setVisible(false);
    B_Localiza.OnClick = [this] { B_LocalizaClick(); };
    B_Novo.OnClick = [this] { B_NovoClick(); };
    B_Exclui.OnClick = [this] { B_ExcluiClick(); };
    btnVerificarCasos.OnClick = [this] { btnVerificarCasosClick(); };
    B_Exportar.setCaption(QStringLiteral("Exportar"));
    B_Exportar.Hint = QStringLiteral("Exporta o grid para uma planilha");
    B_Exportar.OnClick = [this] { B_ExportarClick(); };
    B_Sair.setParent(&ToolBar1); // "Sair" stays the last button of the bar
    nedtCodBanco.setDecimals(0);
    nedtCodBanco.ShowSeparator = false;
    nedtCodBanco.setText(QString());
}

void TF_ArquivoRetorno::B_ExportarClick() {
    if (Main_CDS.Active() && !Main_CDS.IsEmpty()) session::ExportaGridExcel(cxGrid1);
}

// The attention list runs modally for the selected company. Picking a case sets the bank and puts
// that day in both date fields. Exit() then lets the bank field act as if the user had left it,
// and the search runs again.
void TF_ArquivoRetorno::btnVerificarCasosClick() {
    // The chosen return's bank and day, searched on this screen.
    TF_ArquivoRetornoAtencao atencao(
        EmpresaSelecionada(),
        [this](double banco, const QDate &dia) {
            nedtCodBanco.setText(FloatToStr(banco));
            cxDataInicial.setDate(dia);
            cxDataFinal.setDate(dia);
            nedtCodBanco.Exit();
            B_LocalizaClick();
        },
        Main_QRY.connection());
    atencao.ShowModal();
}

TF_ArquivoRetorno::~TF_ArquivoRetorno() {
    // The data control is detached before the dataset it points to is destroyed.
    sgDataControl1.MainTable = nullptr;
    if (F_ArquivoRetorno == this) F_ArquivoRetorno = nullptr;
}

void TF_ArquivoRetorno::FormCreate() {
    TCF_EntryGrid7::FormCreate();
    // The search is this screen's own, not a filter component's.
    Localizar.setVisible(true);
    Localizar.OnClick = [this] { B_LocalizaClick(); };
    sgDataControl1.MainTable = &Main_CDS;
    sgDataControl1.BeforeDeleteCheck = [this] { recusaExclusao(); };
    // Each detail form gets the list's dataset plus callbacks for the company, bank, bank name and
    // return folder. The form's save buttons are registered with the data control for that form.
    sgDataControl1.FormDetail = [this]() -> std::unique_ptr<Form> {
        auto detalhe = std::make_unique<TF_ArquivoRetornoDetalhe>(Main_QRY.connection());
        // What the detail takes of this screen, handed in: it never reaches back for it.
        detalhe->setLista(
            {&Main_CDS, [this] { return EmpresaSelecionada(); }, [this] { return bancoDigitado(); },
             [this] { return lblBanco.Caption(); }, &DiretorioRetorno,
             [this](const QString &pasta, double empresa) { SetarDiretorioRetorno(pasta, empresa); },
             [this](double empresa) { return PegarDiretorioRetorno(empresa); }});
        sgDataControl1.setButtonPost(&detalhe->B_Grava);
        sgDataControl1.setButtonPostInsert(&detalhe->B_Novo);
        return detalhe;
    };
    sgDataControl1.setButtonInsert(&B_Novo);
    sgDataControl1.setButtonEdit(&B_Altera);
    sgDataControl1.setButtonDelete(&btnExcluirRetorno);
    GridStyleSheet = QStringLiteral("Default2");
    abreEmpresas();
}

// Only companies the session user may access are listed. Each label is the code padded to two
// digits plus the company name, e.g. code 7 gives "(07) " followed by the name. The list is sorted
// by that label text, and "< Todas >" with code 0 is put first after sorting.
void TF_ArquivoRetorno::abreEmpresas() {
    Connection &c = Main_QRY.connection();
    Query q(c, QStringLiteral(
                   "SELECT e.CODIGO_EMPRESA, e.RAZAO_SOCIAL FROM ORBIS_FIS.EMPRESA e "
                   "WHERE e.CODIGO_EMPRESA IN (SELECT p.CODIGO_EMPRESA FROM ORBIS.EMPRESAS_PERMITIDAS p "
                   "WHERE p.USUARIO = :USUARIO)"));
    q.ParamByName(QStringLiteral("USUARIO")).setAsString(erp::Routines(c).sessionUser());
    q.Open();
    std::vector<DataSet::Row> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({q.Fields(0).AsFloat(),
                        QStringLiteral("(%1) ").arg(q.Fields(0).AsInteger(), 2, 10, QLatin1Char('0')) +
                            q.Fields(1).AsString()});
    std::sort(rows.begin(), rows.end(),
              [](const DataSet::Row &a, const DataSet::Row &b) { return a[1].toString() < b[1].toString(); });
    rows.insert(rows.begin(), DataSet::Row{0.0, QStringLiteral("< Todas >")});
    qryEmpresa.LoadData({{QStringLiteral("CODIGO_EMPRESA"), FieldType::Float, 0},
                         {QStringLiteral("DESCRICAO"), FieldType::String, 120}},
                        std::move(rows));
    QStringList items;
    for (int r = 0; r < qryEmpresa.RecordCount(); ++r)
        items << qryEmpresa.valueAt(r, 1).toString();
    comboEmpresas.Items = items;
}

// Returns 0 when the list is closed or empty, and also when "< Todas >" is current.
double TF_ArquivoRetorno::EmpresaSelecionada() {
    if (!qryEmpresa.Active() || qryEmpresa.IsEmpty()) return 0;
    return qryEmpresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
}

// Moves both the combo and qryEmpresa's current record, so they stay in step. When the code is not
// listed, it returns false and leaves the selection as it was.
bool TF_ArquivoRetorno::SelecionaEmpresa(double empresa) {
    if (!qryEmpresa.Active()) abreEmpresas();
    for (int r = 0; r < qryEmpresa.RecordCount(); ++r)
        if (qryEmpresa.valueAt(r, 0).toDouble() == empresa) {
            comboEmpresas.setItemIndex(r);
            qryEmpresa.setRecNo(r + 1);
            return true;
        }
    return false;
}

void TF_ArquivoRetorno::FormShow() {
    // Steps run in this order: the session company, today in both dates, then the parameters, all
    // before the base FormShow runs.
    SelecionaEmpresa(double(session::EmpresaSessao()));
    const QDate hoje = session::DataHoraServidor().date();
    cxDataInicial.setDate(hoje);
    cxDataFinal.setDate(hoje);
    SetarParametroMainQuery();
    TCF_EntryGrid7::FormShow();
    // The list stays closed until the user searches.
    Main_CDS.Close();
    AtualizaBotoes();
    // The company's default bank is used only when no bank is typed. An empty or non-numeric value
    // leaves the field as it is.
    if (bancoDigitado() == 0) {
        const QVariant padrao =
            session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.PARAMETROS"), QStringLiteral("BANCO_PADRAO"),
                                     QStringLiteral("CODIGO_EMPRESA"), EmpresaSelecionada());
        if (!VarIsNull(padrao) && !VarToStr(padrao).isEmpty()) {
            nedtCodBanco.setText(FloatToStr(StrToFloatDef(VarToStr(padrao), 0)));
            nedtCodBanco.Exit();
        }
    }
    // The attention panel depends on the company selected above, so it is updated last.
    AtualizaAtencao();
}

double TF_ArquivoRetorno::bancoDigitado() const {
    // Empty or non-numeric text gives 0.
    return StrToFloatDef(nedtCodBanco.Text().trimmed(), 0);
}

void TF_ArquivoRetorno::SetarParametroMainQuery() {
    Main_QRY.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaSelecionada());
    Main_QRY.ParamByName(QStringLiteral("BANCO")).setAsFloat(bancoDigitado());
    Main_QRY.ParamByName(QStringLiteral("DATA_INICIAL")).setAsDate(cxDataInicial.Date());
    Main_QRY.ParamByName(QStringLiteral("DATA_FINAL")).setAsDate(cxDataFinal.Date());
}

void TF_ArquivoRetorno::B_LocalizaClick() {
    nedtCodBanco.SetFocus();
    // On a reversed range the message is shown and the silent abort ends the click, so the query
    // is not reopened.
    if (cxDataFinal.Date() < cxDataInicial.Date()) {
        dialogs().messageBox(
            QStringLiteral("A Data Inicial não poderá ser maior que a Data Final! Por favor, verifique! "),
            QStringLiteral(".:: Erro ::."), MsgIcon::Error, mbOK);
        Abort();
    }
    // The parameters are reread from the controls on each search, so a company or bank changed
    // since the last search takes effect.
    SetarParametroMainQuery();
    Main_CDS.Close();
    Main_CDS.Open();
    AtualizaAtencao();
}

void TF_ArquivoRetorno::Main_CDSAfterOpen() {
    SetFlagKey(Main_CDS, {QStringLiteral("SEQUENCIAL_RETORNO")});
    // These columns come from joins and the log summary. Clearing their provider flags keeps them
    // out of what ApplyUpdates writes to ORBIS_FIN.RETORNO.
    for (const char *derived :
         {"NOME_BANCO", "REGISTROS_IMPORTADOS", "REGISTROS_REJEITADOS", "REGISTROS_EXCLUIDOS",
          "TOTAL_REGISTROS", "PROCESSADO", "NUMERO_CONTA", "SITUACAO"})
        if (Field *f = Main_CDS.FindField(QString::fromLatin1(derived))) f->ProviderFlags = 0;
    TCF_EntryGrid7::Main_CDSAfterOpen();
}

void TF_ArquivoRetorno::B_NovoClick() {
    const double banco = bancoDigitado();
    // An empty or unknown bank (code 0 included) stops the insert before any row is added.
    if (VarIsNull(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                                           QStringLiteral("CODIGO_BANCO"), banco))) {
        alerta(QStringLiteral("O Banco informado (") + FloatToStr(banco) +
               QStringLiteral(
                   ") não foi localizado !\r\rInforme um Banco válido para processar um novo retorno."));
        Abort();
    }
    DiretorioRetorno = PegarDiretorioRetorno(EmpresaSelecionada());
    // With the grid closed, the parameters are set so that opening it for the insert uses the
    // current filters.
    if (!Main_CDS.Active()) SetarParametroMainQuery();
}

void TF_ArquivoRetorno::Main_CDSAfterInsert() {
    // The key is taken from ORBIS_FIN.SQ_RETORNO as soon as the row exists. The company and bank
    // come from the current filters.
    Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO"))
        .setAsFloat(Main_QRY.connection().nextValue(QStringLiteral("ORBIS_FIN.SQ_RETORNO")));
    Main_CDS.FieldByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(EmpresaSelecionada());
    Main_CDS.FieldByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(bancoDigitado());
    Main_CDS.FieldByName(QStringLiteral("NOME_BANCO")).setAsString(lblBanco.Caption());
    Main_CDS.FieldByName(QStringLiteral("DATA")).setAsDateTime(session::DataHoraServidor());
    Main_CDS.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(0);
    // A new return has no log rows: it is pending and counts nothing yet.
    Main_CDS.FieldByName(QStringLiteral("PROCESSADO")).setAsInteger(0);
    Main_CDS.FieldByName(QStringLiteral("SITUACAO")).setAsString(QStringLiteral("Pendente"));
}

void TF_ArquivoRetorno::Main_CDSBeforePost() {
    Field &nome = Main_CDS.FieldByName(QStringLiteral("NOME_ARQUIVO"));
    // A blank file name is saved as ".".
    if (nome.AsString().trimmed().isEmpty()) nome.setAsString(QStringLiteral("."));
}

QString TF_ArquivoRetorno::PegarDiretorioRetorno(double empresa) {
    Query q(
        Main_QRY.connection(),
        QStringLiteral("SELECT DIRETORIO_RETORNO FROM ORBIS_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"));
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.Open();
    // Returns an empty string when the company has no parameters row.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

void TF_ArquivoRetorno::SetarDiretorioRetorno(const QString &diretorio, double empresa) {
    // The member changes even when the UPDATE matches no row, i.e. when the company has no
    // ORBIS_FIN.PARAMETROS row.
    DiretorioRetorno = diretorio;
    Query q(Main_QRY.connection(),
            QStringLiteral("UPDATE ORBIS_FIN.PARAMETROS SET DIRETORIO_RETORNO = :DIRETORIO "
                           "WHERE CODIGO_EMPRESA = :EMPRESA"));
    q.ParamByName(QStringLiteral("DIRETORIO")).setAsString(diretorio);
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresa);
    q.ExecSQL();
}

// The row is refused when it is already set aside, is processed, or has any line that is not
// ignored. Otherwise every line is ignored, or there are none. The log rows get the number of
// ignored lines in EXCLUIDO. With no lines at all it returns true and the real deletion follows.
// For example, 3 lines that are all ignored give log EXCLUIDO = 3 after the user confirms, the
// return is flagged EXCLUIDO = 1 and reads "Excluída", and false is returned.
bool TF_ArquivoRetorno::ValidacaoRetornoExcluir() {
    Connection &c = Main_QRY.connection();
    const double retorno = Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat();
    if (Main_CDS.FieldByName(QStringLiteral("EXCLUIDO")).AsFloat() > 0) {
        alerta(QStringLiteral("ATENÇÃO: Esse Retoro já esta Excluído/Ignorado!"));
        Abort();
    }
    if (Main_CDS.FieldByName(QStringLiteral("PROCESSADO")).AsFloat() > 0) {
        alerta(QStringLiteral("ATENÇÃO: Não é possível excluir um retorno já processado!"));
        Abort();
    }
    if (contaLinhas(c, retorno, QStringLiteral(" AND COALESCE(EXCLUIDO, 0) <> 1")) > 0) {
        alerta(QStringLiteral(
            "ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!\r"
            "Excluir os itens importados antes de prosseguir com a exclusão desta retorno."));
        Abort();
    }
    const double ignoradas = contaLinhas(c, retorno, QStringLiteral(" AND EXCLUIDO = 1"));
    if (ignoradas > 0 &&
        dialogs().messageBox(QStringLiteral("Deseja realmente Ignorar/Excluir esse Retorno?\r\r"
                                            "OBS: ESSE RETORNO SERÁ IGNORADO POR COMPLETO!"),
                             QStringLiteral(".:: Confirmação ::."), MsgIcon::Question,
                             mbYes | mbNo) != ModalResult::Yes)
        Abort();
    Query log(c, QStringLiteral("UPDATE ORBIS_FIN.LOG_RETORNO SET EXCLUIDO = :EXCLUIDO "
                                "WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    log.ParamByName(QStringLiteral("EXCLUIDO")).setAsFloat(ignoradas);
    log.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    log.ExecSQL();
    // No lines means nothing needs keeping, so the row can be deleted outright.
    if (contaLinhas(c, retorno, QString()) == 0) return true;

    // Here every line is ignored, so the flag becomes 1. Reopening refreshes the derived columns,
    // and Locate brings the cursor back to the same return.
    Main_CDS.Edit();
    Main_CDS.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(ignoradas > 0 ? 1 : 0);
    Main_CDS.Post();
    Main_CDS.ApplyUpdates();
    Main_CDS.Close();
    Main_CDS.Open();
    Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {retorno});
    return false;
}

void TF_ArquivoRetorno::B_ExcluiClick() {
    // With an empty or closed grid there is nothing to delete, and the attention panel is not
    // refreshed either.
    if (!Main_CDS.Active() || Main_CDS.IsEmpty()) return;
    if (ValidacaoRetornoExcluir()) sgDataControl1.Delete();
    AtualizaAtencao();
}

// Before the deletion's transaction: what refuses it, with its message.
void TF_ArquivoRetorno::recusaExclusao() {
    Connection &c = Main_QRY.connection();
    const double retorno = Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat();
    if (Main_CDS.FieldByName(QStringLiteral("PROCESSADO")).AsFloat() > 0) {
        alerta(QStringLiteral("ATENÇÃO: Este retorno já foi processado e não poderá ser excluido!"));
        Abort();
    }
    // Any line counts here, ignored ones included, so a return with lines can only be set aside,
    // never deleted.
    if (contaLinhas(c, retorno, QString()) > 0) {
        alerta(QStringLiteral(
            "ATENÇÃO: Este retorno não poderá ser excluido enquanto possuir arquivo importado!"));
        Abort();
    }
}

// Inside the deletion's transaction: the return's log goes with it.
void TF_ArquivoRetorno::Main_CDSBeforeDelete() {
    Connection &c = Main_QRY.connection();
    const double retorno = Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat();
    // All log rows of the return are removed, not only the first.
    Query log(c, QStringLiteral("DELETE FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    log.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    log.ExecSQL();
}

bool TF_ArquivoRetorno::VisualizaAtencao() {
    // Counts the selected company's pending returns over every bank and date, ignoring the grid's
    // filters. A return with no log row counts as pending.
    Query q(Main_QRY.connection(), QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RETORNO r ") +
                                       logsPorRetornoSql() +
                                       QStringLiteral("WHERE r.CODIGO_EMPRESA = :EMPRESA AND ") +
                                       situacaoRetornoSql() + QStringLiteral(" = 'Pendente'"));
    q.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(EmpresaSelecionada());
    q.Open();
    return q.Fields(0).AsFloat() > 0;
}

void TF_ArquivoRetorno::AtualizaAtencao() {
    const bool pendentes = VisualizaAtencao();
    // One result drives visibility, enabled state and the button, so the three always agree.
    gbAtencao.setVisible(pendentes);
    gbAtencao.setEnabled(pendentes);
    btnVerificarCasos.setEnabled(pendentes);
}

// The first three letters of the upper-cased situation pick the color: "EXC" is grey, "PEN" is
// red, and anything else is black. A missing column or a row out of range is black too. FindField
// is not const, hence the const_cast.
QString TF_ArquivoRetorno::CorTextoLinha(int row) const {
    const Field *f = const_cast<ClientDataSet &>(Main_CDS).FindField(QStringLiteral("SITUACAO"));
    if (!f || row < 0 || row >= Main_CDS.RecordCount()) return QStringLiteral("#000000");
    const QString situacao = VarToStr(Main_CDS.valueAt(row, f->Index())).toUpper().left(3);
    if (situacao == u"EXC") return QStringLiteral("#808080");
    if (situacao == u"PEN") return QStringLiteral("#ff0000");
    return QStringLiteral("#000000");
}

} // namespace returns
