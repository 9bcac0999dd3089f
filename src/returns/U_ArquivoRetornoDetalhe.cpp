/*
 * Drives the detail screen of one return. It reads the header row from the list screen (lista_),
 * opens the bank, the return's lines, its log and its errors, and resolves the account the file is
 * read with. It imports a file into lines through the import service and stores each line change
 * at once. It also lets a line's title or account key be corrected by hand, with an audit entry.
 * FormShow must run only after lista_ holds a header, since cabecalho() and every method that
 * reads the return throw until then. The account's remittance type PM or PA switches the screen
 * from the line grid to the web-service panel.
 */
#include "returns/U_ArquivoRetornoDetalhe.h"

#include "erp/RegrasBanco.h"
#include "erp/Routines.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/ContaRetorno.h"
#include "returns/LinhasRetorno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

namespace returns {

using namespace platform;
using importers::TtipoMensagem;

namespace {

// Column names used in many places below, each spelled once here.
const QString SEQUENCIAL_RETORNO = QStringLiteral("SEQUENCIAL_RETORNO"),
              SEQUENCIAL_CONTA_CORRENTE = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
              NUMERO_CONTA = QStringLiteral("NUMERO_CONTA"),
              CODIGO_EMPRESA = QStringLiteral("CODIGO_EMPRESA"),
              SEQUENCIAL_TITULO_RECEBER = QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
              LINHA = QStringLiteral("LINHA");

// Active accounts of the bank for the company or its branches; number and key narrow them when
// given. QTDE counts the accounts the number alone matches.
const QString kContasFiltro =
    QStringLiteral("FROM ORBIS_FIN.CONTA_CORRENTE %1 JOIN ORBIS_FIN.AGENCIA %2 ON %2.SEQUENCIAL_AGENCIA = "
                   "%1.SEQUENCIAL_AGENCIA "
                   "JOIN ORBIS_FIS.EMPRESA %3 ON %3.CODIGO_EMPRESA = %1.CODIGO_EMPRESA "
                   "WHERE %1.ATIVA = 'S' AND %2.CODIGO_BANCO = :BANCO "
                   "AND (%1.CODIGO_EMPRESA = :EMPRESA OR %3.CODIGO_EMPRESA_MATRIZ = :EMPRESA) "
                   "AND (:QUALQUER_NUMERO = 1 OR %1.NUMERO_CONTA = :NUMERO)");

// A field counts as empty when it is null or holds only whitespace. Both the header's account
// number and a line's title number are tested this way.
bool vazio(const Field &f) {
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

// Runs a statement, or shows nothing: used by the clean-ups of the screen's own rows.
void executa(Connection &c, const QString &sql, double retorno) {
    // Only SEQUENCIAL_RETORNO is bound, so the statement may use that parameter and no other.
    Query q(c, sql);
    q.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retorno);
    q.ExecSQL();
}

// Marks a line's title or account column as being corrected while the correction runs, so the
// correction's own changes to the line do not start another one.
class ColunaEmCorrecao {
public:
    // The flag stays set for the guard's lifetime and is cleared by the destructor, so it drops
    // even when the correction leaves through Abort or another exception.
    explicit ColunaEmCorrecao(bool &flag) : flag_(flag) { flag_ = true; }
    ~ColunaEmCorrecao() { flag_ = false; }
    ColunaEmCorrecao(const ColunaEmCorrecao &) = delete;
    ColunaEmCorrecao &operator=(const ColunaEmCorrecao &) = delete;

private:
    bool &flag_;
};

} // namespace

// Each provider is tied to its query and to the table its changes are written to. The plug-boleto
// provider writes to the same ARQUIVO_RETORNO table as the lines.
TF_ArquivoRetornoDetalhe::TF_ArquivoRetornoDetalhe(Connection &connection)
    : TCF_DetailGrid7(QStringLiteral("F_ArquivoRetornoDetalhe")), qryBanco(connection),
      qryContaCorrente(connection), qryRetorno(connection),
      dspRetorno(qryRetorno, QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO")), qryLog(connection),
      dspLog(qryLog, QStringLiteral("ORBIS_FIN.LOG_RETORNO")), qryErros(connection),
      dspErros(qryErros, QStringLiteral("ORBIS_FIN.LOG_RETORNO_ERRO")), Q_RetornoPlugBoleto(connection),
      DSP_RetornoPlugBoleto(Q_RetornoPlugBoleto, QStringLiteral("ORBIS_FIN.ARQUIVO_RETORNO")),
      matching(connection), importacao(connection), processamento(connection), servicoBoletos(connection),
      c_(connection) {
    setCaption(QStringLiteral("Importação do Arquivo Retorno"));
    rgLayout.setCaption(QStringLiteral("Layout do Arquivo"));
    // The item order is the layout number. rgLayout.ItemIndex() goes into the import request as
    // is, and a line's LAYOUT_RETORNO or the account's layoutRetorno picks the item by position.
    // So 0 is the first item and 3 the last.
    rgLayout.Items = {QStringLiteral("CNAB240 Febraban"), QStringLiteral("CNAB 400"),
                      QStringLiteral("CNAB 444"), QStringLiteral("CNAB240 Autbank")};
    ProgressaoImportacao.setVisible(false);
    lblContaCorrente.setCaption(QStringLiteral("Conta Corrente"));
    B_ImportarArquivo.setCaption(QStringLiteral("Importar Arquivo"));
    B_ProcessarRetorno.setCaption(QStringLiteral("Processar Retorno"));
    B_Excluir.setCaption(QStringLiteral("&Excluir"));
    B_Detalhes.setCaption(QStringLiteral("&Detalhes"));
    B_Corrige.setCaption(QStringLiteral("&Corrige"));
    B_Exportar.setCaption(QStringLiteral("Exportar"));
    btnSelecionarTodos.setCaption(QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodos.setCaption(QStringLiteral("Desmarcar Todos"));
    btnInverterSelecao.setCaption(QStringLiteral("Inverter Seleção"));
    // These two hidden edits only carry the correction lookups' results back to the correction
    // methods.
    edtPesquisaTitulo.setVisible(false);
    edtPesquisaContaLinha.setVisible(false);

    // Import and processing share this callback. Setting the maximum on every call lets each
    // service report its own total; for example, 40 done of 200 puts the bar at a fifth.
    const auto progresso = [this](const Progresso &p) {
        ProgressaoImportacao.setMax(p.total);
        ProgressaoImportacao.setPosition(p.feitos); // drawn at once, without running the event loop
    };
    importacao.setProgresso(progresso);
    processamento.setProgresso(progresso);
    B_ImportarArquivo.OnClick = [this] { B_ImportarArquivoClick(); };
    B_ProcessarRetorno.OnClick = [this] { B_ProcessarRetornoClick(); };
    B_Excluir.OnClick = [this] { B_ExcluirClick(); };
    B_Corrige.OnClick = [this] { B_CorrigeClick(); };
    B_Detalhes.OnClick = [this] { B_DetalhesClick(); };
    B_Exportar.OnClick = [this] { B_ExportarClick(); };
    btnSelecionarTodos.OnClick = [this] { btnSelecionarTodosClick(); };
    btnDesmarcarTodos.OnClick = [this] { btnDesmarcarTodosClick(); };
    btnInverterSelecao.OnClick = [this] { btnInverterSelecaoClick(); };
    DBEContaCorrente.OnExit = [this] { DBEContaCorrenteExit(); };
    DBEContaCorrente.OnKeyDown = [this](int &key) {
        if (key == 0x01000032) { // F3 opens the account lookup
            // Setting the key to 0 consumes it, so the edit does not also handle F3 itself.
            key = 0;
            sgPesquisaConta.Click();
        }
    };

    // One row per bank, holding the flags FormShow reads. UTILIZA_COBREBEMX is the highest value
    // among the bank's accounts, or 0 when there are none. RETORNO_COBRANCA_CONTA is 1 when any
    // account has a non-blank return setting. POSSUI_CNAB240 counts the accounts whose
    // LAYOUT_REMESSA is 0. None of these subqueries tests ATIVA, so inactive accounts count too.
    qryBanco.setSQL(QStringLiteral(
        "SELECT b.CODIGO_BANCO, b.NOME, b.RETORNO_COBRANCA_ELETRONICA, b.PREFIXO_RETORNO, "
        "b.EXTENSAO_RETORNO, "
        "TRIM(REPLACE(COALESCE(b.PREFIXO_RETORNO, ''), '.', '')) AS PREFIXO_RETORNO_SEM_PONTO, "
        "COALESCE((SELECT MAX(cc.UTILIZA_COBREBEMX) FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA "
        "a "
        "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = b.CODIGO_BANCO), 0) AS "
        "UTILIZA_COBREBEMX, "
        "CASE WHEN EXISTS (SELECT 1 FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
        "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = b.CODIGO_BANCO "
        "AND TRIM(COALESCE(cc.RETORNO_COBRANCA_ELETRONICA, '')) <> '') THEN 1 ELSE 0 END AS "
        "RETORNO_COBRANCA_CONTA, "
        "(SELECT COUNT(*) FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
        "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE a.CODIGO_BANCO = b.CODIGO_BANCO "
        "AND cc.LAYOUT_REMESSA = 0) AS POSSUI_CNAB240 "
        "FROM ORBIS_FIN.BANCO b WHERE b.CODIGO_BANCO = :CODIGO_BANCO"));
    // kContasFiltro is expanded twice with different aliases so the QTDE subquery and the outer
    // query do not share names. The subquery is not tied to the outer row and ignores CHAVE. So
    // QTDE counts every active account the filter matches, while the outer rows are narrowed to
    // CHAVE when it is above zero. Example: two accounts numbered 123 for the company, with CHAVE
    // set to one of them, give one row with QTDE 2.
    qryContaCorrente.setSQL(
        QStringLiteral(
            "SELECT cc.SEQUENCIAL_CONTA_CORRENTE, cc.NUMERO_CONTA, cc.DIGITO, cc.NOME, cc.LAYOUT_RETORNO, "
            "cc.TIPO_REMESSA, cc.UTILIZA_COBREBEMX, ag.CODIGO_AGENCIA, ag.DIGITO AS DIGITO_AGENCIA, "
            "(SELECT COUNT(*) ") +
        kContasFiltro.arg(QStringLiteral("c2"), QStringLiteral("a2"), QStringLiteral("e2")) +
        QStringLiteral(") AS QTDE ") +
        kContasFiltro.arg(QStringLiteral("cc"), QStringLiteral("ag"), QStringLiteral("em")) +
        QStringLiteral(" AND (:CHAVE <= 0 OR cc.SEQUENCIAL_CONTA_CORRENTE = :CHAVE) "
                       "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    // CHAVE starts at 0, which the filter reads as no narrowing to a single account.
    qryContaCorrente.ParamByName(QStringLiteral("CHAVE")).setAsFloat(0);

    qryRetorno.setSQL(sqlLinhasRetorno());
    cdsRetorno.Name = QStringLiteral("cdsRetorno");
    configuraLinhas(cdsRetorno, dspRetorno);
    cdsRetorno.BeforePost = [this](DataSet &) { cdsRetornoBeforePost(); };
    cdsRetorno.AfterPost = [this](DataSet &) { cdsRetornoAfterPost(); };
    cdsRetorno.AfterDelete = [this](DataSet &) { cdsRetornoAfterDelete(); };
    cdsRetorno.AfterScroll = [this](DataSet &) { cdsRetornoAfterScroll(); };
    cxGridRetorno.DataSource = &cdsRetorno;
    cxGridRetorno.SelectedRowColor = QStringLiteral("#0a246a");
    cxGridRetorno.Columns = {
        {QStringLiteral("SELECIONA"), QStringLiteral("Excluir"), true, 50, {}},
        {QStringLiteral("LINHA"), QStringLiteral("Linha"), true, 50, {}},
        {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("Título"), true, 70, {}},
        {QStringLiteral("NUMERO_TITULO"), QStringLiteral("Nº Título"), true, 90, {}},
        {QStringLiteral("NOSSO_NUMERO"), QStringLiteral("Nosso Número"), true, 100, {}},
        {QStringLiteral("CODIGO_OCORRENCIA"), QStringLiteral("Ocorrência"), true, 70, {}},
        {QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição da Ocorrência"), true, 180, {}},
        {QStringLiteral("DATA_MOVIMENTO"), QStringLiteral("Data Movimento"), true, 90, {}},
        {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), true, 90, {}},
        {QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Título"), true, 90, {}},
        {QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), true, 90, {}},
        {QStringLiteral("DATA_BAIXA"), QStringLiteral("Data Baixa"), true, 90, {}},
        {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("Conta"), true, 60, {}},
        {QStringLiteral("NOME"), QStringLiteral("Nome da Conta"), true, 150, {}},
        {QStringLiteral("DESC_SITUACAO"), QStringLiteral("Situação"), true, 80, {}},
        {QStringLiteral("MOTIVO_REJEICAO"), QStringLiteral("Motivo da Rejeição"), true, 220, {}},
        {QStringLiteral("OBS_IMPORTACAO"), QStringLiteral("Observação"), true, 220, {}},
    };
    cxGridErros.DataSource = &cdsErros;
    cxGridErros.Columns = {{QStringLiteral("LINHA"), QStringLiteral("Linha"), true, 60, {}},
                           {QStringLiteral("MENSAGEM"), QStringLiteral("Mensagem"), true, 600, {}}};

    qryLog.setSQL(
        QStringLiteral("SELECT * FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO "
                       "ORDER BY ID_LOG_RETORNO"));
    // The provider writes log rows by ID_LOG_RETORNO; the AfterOpen hook also marks that field as
    // the key on each open.
    dspLog.keyFields = {QStringLiteral("ID_LOG_RETORNO")};
    cdsLog.Name = QStringLiteral("cdsLog");
    cdsLog.setProvider(&dspLog);
    cdsLog.AfterOpen = [](DataSet &ds) { SetFlagKey(ds, {QStringLiteral("ID_LOG_RETORNO")}); };
    cdsLog.AfterInsert = [this](DataSet &) { cdsLogAfterInsert(); };
    cdsLog.AfterPost = [this](DataSet &) { cdsLogAfterPost(); };

    // The errors of the return, from the last processing run on once one ran in this screen
    // (`DESDE`: the last error row before that run; 0 shows them all).
    qryErros.setSQL(
        QStringLiteral("SELECT e.* FROM ORBIS_FIN.LOG_RETORNO_ERRO e JOIN ORBIS_FIN.LOG_RETORNO l "
                       "ON l.ID_LOG_RETORNO = e.ID_LOG_RETORNO WHERE l.SEQUENCIAL_RETORNO = "
                       ":SEQUENCIAL_RETORNO AND e.ID_LOG_RETORNO_ERRO > :DESDE "
                       "ORDER BY e.ID_LOG_RETORNO, e.LINHA"));
    qryErros.ParamByName(QStringLiteral("DESDE")).setAsFloat(0);
    dspErros.keyFields = {QStringLiteral("ID_LOG_RETORNO_ERRO")};
    cdsErros.Name = QStringLiteral("cdsErros");
    cdsErros.setProvider(&dspErros);
    configuraPlugBoleto();

    // The account lookup: active accounts of the bank for the company or its branches.
    ui::TKestrela &conta = sgPesquisaConta.KestrelaOptions();
    conta.Connection = &connection;
    conta.setSQL({QStringLiteral("SELECT cc.NUMERO_CONTA \"N° Conta\", cc.NOME \"Descrição Conta\", "
                                 "cc.SEQUENCIAL_CONTA_CORRENTE \"Chave Conta Corrente\" "
                                 "FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                                 "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                                 "JOIN ORBIS_FIS.EMPRESA e ON e.CODIGO_EMPRESA = cc.CODIGO_EMPRESA"),
                  QStringLiteral("WHERE cc.ATIVA = 'S' AND a.CODIGO_BANCO = :BANCO AND "
                                 "(cc.CODIGO_EMPRESA = :EMPRESA OR e.CODIGO_EMPRESA_MATRIZ = :EMPRESA)"),
                  QStringLiteral("ORDER BY cc.NUMERO_CONTA")});
    // Result 1 is the account number column, not its key, and ResultDesc 2 is the description
    // shown in lblNomeConta.
    conta.Result = 1;
    conta.ResultDesc = 2;
    conta.Description = &lblNomeConta;
    // The parameters are matched by name, ignoring case, and filled again on every lookup, so the
    // bank and company current at that moment are used. empresaSelecionada() throws while no list
    // screen is attached.
    sgPesquisaConta.OnParam = [this](ui::TsgPesquisa &p) {
        for (ui::TKestrelaParam &param : p.KestrelaOptions().Params) {
            if (param.Name.compare(QStringLiteral("BANCO"), Qt::CaseInsensitive) == 0)
                param.setAsFloat(codigo_banco);
            if (param.Name.compare(QStringLiteral("EMPRESA"), Qt::CaseInsensitive) == 0)
                param.setAsFloat(empresaSelecionada());
        }
    };
    // Clicking the lookup runs the edit's exit handling, so the number goes through the same
    // resolution as a typed one.
    sgPesquisaConta.OnClick = [this] { DBEContaCorrente.Exit(); };

    // The corrections' lookups.
    ui::TKestrela &titulo = sgPesquisaTitulo.KestrelaOptions();
    titulo.Connection = &connection;
    // Titles are limited to the return's bank only, not to the company.
    titulo.setSQL(
        {QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER \"Chave Título\", t.NUMERO_TITULO \"N° Titulo\", "
                        "t.VALOR \"Valor\", c.RAZAO_SOCIAL \"Razão Social Cliente\", "
                        "c.NOME_FANTASIA \"Nome Fantasia Cliente\" "
                        "FROM ORBIS_FIN.TITULO_RECEBER t "
                        "JOIN ORBIS_FIN.CLIENTE c ON c.CODIGO_CLIENTE = t.CODIGO_CLIENTE"),
         QStringLiteral("WHERE t.CODIGO_BANCO = :BANCO ORDER BY t.SEQUENCIAL_TITULO_RECEBER")});
    titulo.Result = 1;
    titulo.ResultDesc = 2;
    titulo.setReturn(&edtPesquisaTitulo);
    ui::TKestrela &contaLinha = sgPesquisaContaLinha.KestrelaOptions();
    contaLinha.Connection = &connection;
    contaLinha.setSQL(
        {QStringLiteral(
             "SELECT cc.NUMERO_CONTA \"N° Conta\", cc.DIGITO \"Digito Conta\", cc.NOME \"Descrição Conta\", "
             "a.CODIGO_AGENCIA \"N° Agencia\", a.DIGITO \"Digito Agência\", "
             "cc.SEQUENCIAL_CONTA_CORRENTE \"Chave Conta Corrente\" "
             "FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
             "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA"),
         QStringLiteral(
             "WHERE cc.ATIVA = 'S' AND a.CODIGO_BANCO = :BANCO ORDER BY a.CODIGO_AGENCIA, cc.NUMERO_CONTA")});
    // Result 6 is the sixth selected column, the account key, which the corrections read as a
    // number; ResultDesc 3 is the account's description.
    contaLinha.Result = 6;
    contaLinha.ResultDesc = 3;
    contaLinha.setReturn(&edtPesquisaContaLinha);
    // Every parameter is set to the bank. That fits because both correction lookups take only
    // BANCO. The account lookup for a line has no company filter.
    const auto bancoDaLinha = [this](ui::TsgPesquisa &p) {
        for (ui::TKestrelaParam &param : p.KestrelaOptions().Params)
            param.setAsFloat(codigo_banco);
    };
    sgPesquisaTitulo.OnParam = bancoDaLinha;
    sgPesquisaContaLinha.OnParam = bancoDaLinha;
}

// The open, post and delete handlers are detached before each close, so none of them runs from the
// close against a screen being destroyed.
TF_ArquivoRetornoDetalhe::~TF_ArquivoRetornoDetalhe() {
    for (ClientDataSet *ds : {&cdsRetorno, &cdsLog, &cdsErros}) {
        ds->AfterOpen = nullptr;
        ds->AfterPost = nullptr;
        ds->AfterDelete = nullptr;
        ds->Close();
    }
}

// ------------------------------------------------------------------------------ the return header

const ListaDoDetalhe &TF_ArquivoRetornoDetalhe::lista() const {
    // Every header read goes through here, so all of them throw this error until the list screen
    // has handed over its header data set.
    if (!lista_.cabecalho) throw Error(QStringLiteral("A tela de arquivos de retorno não está aberta."));
    return lista_;
}

ClientDataSet &TF_ArquivoRetornoDetalhe::cabecalho() const {
    return *lista().cabecalho;
}

double TF_ArquivoRetornoDetalhe::retornoAtual() const {
    return cabecalho().FieldByName(SEQUENCIAL_RETORNO).AsFloat();
}

double TF_ArquivoRetornoDetalhe::empresaSelecionada() const {
    return lista().empresa();
}

// Processed and set-aside returns are read-only in this screen. FormShow and atualizaBotoes both
// test these two flags; any value other than 0 counts as set.
bool TF_ArquivoRetornoDetalhe::retornoProcessado() const {
    return cabecalho().FieldByName(QStringLiteral("PROCESSADO")).AsFloat() != 0;
}

bool TF_ArquivoRetornoDetalhe::retornoExcluido() const {
    return cabecalho().FieldByName(QStringLiteral("EXCLUIDO")).AsFloat() != 0;
}

// Posts a pending edit, writes the header to the database, then puts it back into edit. The header
// is left in edit, so later field changes need no Edit call of their own.
void TF_ArquivoRetornoDetalhe::gravaCabecalho() {
    ClientDataSet &h = cabecalho();
    if (h.State() == DataSetState::Edit || h.State() == DataSetState::Insert) h.Post();
    h.ApplyUpdates();
    h.Edit();
}

// ------------------------------------------------------------------------------ opening

void TF_ArquivoRetornoDetalhe::abreBanco() {
    qryBanco.Close();
    qryBanco.ParamByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(codigo_banco);
    qryBanco.Open();
}

// Reloads the lines of the current header's return. It runs after every import and after the
// direct delete, so the grid matches the database.
void TF_ArquivoRetornoDetalhe::abreLinhas() {
    cdsRetorno.Close();
    qryRetorno.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    cdsRetorno.Open();
}

// Per-return state is reset first because the same screen can be shown again for another return.
// codigo_banco must be set before abreBanco and before any lookup reads it.
void TF_ArquivoRetornoDetalhe::FormShow() {
    ClientDataSet &h = cabecalho();
    codigo_banco = h.FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat();
    processou = false;
    utiliza_cobrebemx = 0;
    contaAberta_ = false;
    ImportacaoConcluida = false;
    abreBanco();

    // The account caption shows when the bank reads returns per account, either through the
    // component or through an account return setting. The panel also shows for a bank with any
    // account whose LAYOUT_REMESSA is 0.
    const bool porConta = qryBanco.FieldByName(QStringLiteral("UTILIZA_COBREBEMX")).AsFloat() != 0 ||
                          qryBanco.FieldByName(QStringLiteral("RETORNO_COBRANCA_CONTA")).AsFloat() != 0;
    lblContaCorrente.setVisible(porConta);
    pnlContaCorrente.setVisible(porConta ||
                                qryBanco.FieldByName(QStringLiteral("POSSUI_CNAB240")).AsFloat() != 0);
    pnlTopoHeight = 109;

    abreLinhas();
    if (h.State() == DataSetState::Browse) h.Edit();
    // The header's account key is taken from the line the data set sits on just after opening, and
    // it is cleared when there are no lines.
    h.FieldByName(SEQUENCIAL_CONTA_CORRENTE)
        .setValue(cdsRetorno.IsEmpty() ? QVariant()
                                       : cdsRetorno.FieldByName(SEQUENCIAL_CONTA_CORRENTE).Value());
    // Any value other than PROCESSADO (trimmed, any case), including an empty one, shows "Em
    // Processamento".
    const QString plug = h.FieldByName(QStringLiteral("SITUACAO_PLUGBOLETO")).AsString().trimmed();
    LBL_SituacaoPB.setCaption(plug.compare(QStringLiteral("PROCESSADO"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("Processado")
                                  : QStringLiteral("Em Processamento"));
    abreRetornoPlugBoleto();
    // When there are lines, the layout and account name shown come from the first line.
    if (!cdsRetorno.IsEmpty()) {
        cdsRetorno.First();
        rgLayout.setItemIndex(int(cdsRetorno.FieldByName(QStringLiteral("LAYOUT_RETORNO")).AsInteger()));
        lblNomeConta.setCaption(cdsRetorno.FieldByName(QStringLiteral("NOME")).AsString());
    }

    cdsLog.Close();
    qryLog.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    cdsLog.Open();
    cdsErros.Close();
    qryErros.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    qryErros.ParamByName(QStringLiteral("DESDE")).setAsFloat(0);
    cdsErros.Open();

    *lista().pasta = lista().pastaDaEmpresa(empresaSelecionada());

    // In a processed or set-aside return, import, save and the selection buttons are disabled and
    // the grid is locked. Sair and Exportar are turned back on after atualizaBotoes.
    const bool editavel = !retornoProcessado() && !retornoExcluido();
    for (Component *c :
         {static_cast<Component *>(&rgLayout), static_cast<Component *>(&B_ImportarArquivo),
          static_cast<Component *>(&B_Grava), static_cast<Component *>(&btnSelecionarTodos),
          static_cast<Component *>(&btnDesmarcarTodos), static_cast<Component *>(&btnInverterSelecao)})
        c->setEnabled(editavel);
    GradeEditavel = editavel;
    atualizaBotoes();
    if (!editavel) {
        B_Sair.setEnabled(true);
        B_Exportar.setEnabled(true);
        if (cdsRetorno.IsEmpty())
            dialogs().messageBox(
                QStringLiteral("Esse Retorno não possui Histórico de Importação de Arquivo! "),
                QStringLiteral(".:: Informação ::."), MsgIcon::Information, mbOK);
    }

    DBEContaCorrente.DataSource = &h;
    DBEContaCorrente.DataField = NUMERO_CONTA;
    DBEContaCorrente.LoadFromField();
    // A header without an account number lets the user type one when the return is editable, and
    // it starts with the line grid. A header with a number has it resolved at once, as if the user
    // had left the edit, and the edit is then locked.
    if (vazio(h.FieldByName(NUMERO_CONTA))) {
        DBEContaCorrente.setEnabled(editavel);
        sgPesquisaConta.setEnabled(editavel);
        escolhePainel(QString());
    } else {
        DBEContaCorrenteExit();
        DBEContaCorrente.setEnabled(false);
        sgPesquisaConta.setEnabled(false);
    }
    if (webService_) AtualizaBotoesPlugBoleto(true);
}

// Only the remittance types PM and PA switch to the web-service panel. Any other value, empty
// included, shows the line grid with its selection buttons. webService_ keeps the choice for
// FormShow and the account exit.
void TF_ArquivoRetornoDetalhe::escolhePainel(const QString &tipoRemessa) {
    const bool webService = tipoRemessa == u"PM" || tipoRemessa == u"PA";
    webService_ = webService;
    PNL_RetornoPlugBoleto.setVisible(webService);
    LBL_SituacaoPB.setVisible(webService);
    pnlGrade.setVisible(!webService);
    for (Button *b : {&btnSelecionarTodos, &btnDesmarcarTodos, &btnInverterSelecao})
        b->setVisible(!webService);
}

// The account can be changed only while the return is editable and has no lines; once lines exist,
// the account is locked.
void TF_ArquivoRetornoDetalhe::atualizaBotoes() {
    const bool semLinhas = !cdsRetorno.Active() || cdsRetorno.IsEmpty();
    const bool editavel = !retornoProcessado() && !retornoExcluido();
    DBEContaCorrente.setEnabled(editavel && semLinhas);
    sgPesquisaConta.setEnabled(editavel && semLinhas);
    B_Detalhes.setEnabled(!semLinhas);
    B_Excluir.setEnabled(!semLinhas && editavel);
    B_ProcessarRetorno.setEnabled(!semLinhas && editavel);
    // The Itaú correction: a title the bank says it does not have.
    bool corrige = false;
    // Only the current line's occurrence and rejection reason are tested, and only while the
    // return is not processed.
    if (!semLinhas && !retornoProcessado())
        corrige = erp::regras::itauTituloNaoRegistrado(
            codigo_banco, cdsRetorno.FieldByName(QStringLiteral("CODIGO_OCORRENCIA")).AsFloat(),
            cdsRetorno.FieldByName(QStringLiteral("MOTIVO_REJEICAO")).AsString());
    B_Corrige.setEnabled(corrige);
}

// ------------------------------------------------------------------------------ the account

double TF_ArquivoRetornoDetalhe::resolveChaveConta(const QString &numero, int &quantas) {
    const ContaRetorno conta = contaDoRetorno(c_, codigo_banco, empresaSelecionada(), numero);
    quantas = conta.situacao == ContaRetorno::Situacao::Inexistente ? 0
              : conta.situacao == ContaRetorno::Situacao::Repetida  ? 2
                                                                    : 1;
    return conta.chave;
}

void TF_ArquivoRetornoDetalhe::DBEContaCorrenteExit() {
    ClientDataSet &h = cabecalho();
    const QString numero = h.FieldByName(NUMERO_CONTA).AsString().trimmed();
    // Nothing happens for an empty number or one that reads as zero. Text that is not a number
    // makes StrToFloatDef give -1, so it is still looked up. Example: "000" returns here, while
    // "A12" goes on.
    if (numero.isEmpty() || StrToFloatDef(numero, -1) == 0) return;

    const ContaRetorno conta = contaDoRetorno(c_, codigo_banco, empresaSelecionada(), numero);
    using Situacao = ContaRetorno::Situacao;
    // Inexistente and Repetida stop with a dialog and leave the header untouched; the other
    // situations go on.
    switch (conta.situacao) {
    case Situacao::Inexistente:
        dialogs().messageBox(mensagemConta(conta.situacao), QStringLiteral("Atenção"), MsgIcon::Error, mbOK);
        return;
    case Situacao::Repetida:
        dialogs().messageBox(mensagemConta(conta.situacao), QStringLiteral("Atenção"), MsgIcon::Warning,
                             mbOK);
        return;
    default:
        break;
    }
    // The account the import reads with (its agency and digits for the outside component).
    qryContaCorrente.Close();
    qryContaCorrente.ParamByName(QStringLiteral("BANCO")).setAsFloat(codigo_banco);
    qryContaCorrente.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresaSelecionada());
    // QUALQUER_NUMERO 0 makes both the row filter and QTDE test the typed number, and CHAVE
    // narrows the rows to the resolved account.
    qryContaCorrente.ParamByName(QStringLiteral("QUALQUER_NUMERO")).setAsInteger(0);
    qryContaCorrente.ParamByName(QStringLiteral("NUMERO")).setAsString(numero);
    qryContaCorrente.ParamByName(QStringLiteral("CHAVE")).setAsFloat(conta.chave);
    qryContaCorrente.Open();
    // This tells the import that qryContaCorrente already holds this header's account, so the
    // import does not reopen it by key.
    contaAberta_ = true;
    if (h.State() == DataSetState::Browse) h.Edit();
    // NaoEncontrada clears both header columns, the shown name and the remembered key. The import
    // then refuses until a new number is given.
    if (conta.situacao == Situacao::NaoEncontrada) {
        ExibeMensagem(mensagemConta(conta.situacao), TtipoMensagem::erro);
        h.FieldByName(NUMERO_CONTA).Clear();
        h.FieldByName(SEQUENCIAL_CONTA_CORRENTE).Clear();
        DBEContaCorrente.LoadFromField();
        lblNomeConta.setCaption(QString());
        SetSequencialContaCorrente(0);
        utiliza_cobrebemx = 0;
        return;
    }
    SetSequencialContaCorrente(conta.chave);
    lblNomeConta.setCaption(conta.nome);
    // With several accounts, the key and name of the one contaDoRetorno chose are kept. The number
    // is cleared and the focus is put back on the edit, so a number must be typed or picked again
    // before importing.
    if (conta.situacao == Situacao::Varias) {
        h.FieldByName(NUMERO_CONTA).Clear();
        DBEContaCorrente.LoadFromField();
        DBEContaCorrente.SetFocus();
        ExibeMensagem(mensagemConta(conta.situacao), TtipoMensagem::alerta);
        return;
    }
    // Only a single resolved account sets the layout and locks the choice, since the layout comes
    // from the account.
    rgLayout.setItemIndex(conta.layoutRetorno);
    rgLayout.setEnabled(false);
    // The header is stored as soon as a non-zero key is known; a zero key leaves it unsaved here.
    if (FSequencialContaCorrente != 0) {
        h.FieldByName(SEQUENCIAL_CONTA_CORRENTE).setAsFloat(FSequencialContaCorrente);
        gravaCabecalho();
    }
    // utiliza_cobrebemx is 1 only when the account uses the outside component.
    utiliza_cobrebemx = conta.componente ? 1 : 0;
    escolhePainel(conta.tipoRemessa);
    if (webService_) AtualizaBotoesPlugBoleto(true);
}

// Uses the header's stored key, or resolves the typed number when that key is 0. If no account row
// matches the key, the result is an empty type, which escolhePainel and the import treat as a file
// import.
QString TF_ArquivoRetornoDetalhe::tipoRemessaDaConta() {
    ClientDataSet &h = cabecalho();
    double chave = h.FieldByName(SEQUENCIAL_CONTA_CORRENTE).AsFloat();
    if (chave == 0) {
        int quantas = 0;
        chave = resolveChaveConta(h.FieldByName(NUMERO_CONTA).AsString().trimmed(), quantas);
    }
    Query q(c_, QStringLiteral(
                    "SELECT TIPO_REMESSA FROM ORBIS_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = "
                    ":CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// ------------------------------------------------------------------------------ import

void TF_ArquivoRetornoDetalhe::excluiLinhas() {
    // The lines are deleted directly in the database, bypassing cdsRetorno, so its AfterDelete log
    // clean-up does not run; abreLinhas then reloads the grid.
    executa(c_,
            QStringLiteral(
                "DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :SEQUENCIAL_RETORNO"),
            retornoAtual());
    abreLinhas();
}

void TF_ArquivoRetornoDetalhe::B_ImportarArquivoClick() {
    ImportacaoConcluida = false;
    ClientDataSet &h = cabecalho();
    if (vazio(h.FieldByName(NUMERO_CONTA))) {
        ExibeMensagem(QStringLiteral("Cota Corrente não informada! Por favor, verifique! "),
                      TtipoMensagem::erro);
        return;
    }
    // The header is stored before anything else, so even a cancelled file choice leaves the typed
    // account saved.
    gravaCabecalho();
    processou = false;

    const QString tipoRemessa = tipoRemessaDaConta();
    // PM and PA accounts never read a file: the web-service path runs, and the overwrite question
    // is not asked.
    if (tipoRemessa == u"PM" || tipoRemessa == u"PA") {
        importaWebService();
        return;
    }
    // Declining keeps the loaded lines and stops the import.
    if (!cdsRetorno.IsEmpty() &&
        !ExibeMensagem(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\r\r"
                                      "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!"),
                       TtipoMensagem::confirmacao))
        return;

    ProgressaoImportacao.setVisible(true);
    // The guard hides the bar on every way out, including exceptions and the Abort inside
    // importaArquivo.
    const auto esconde = qScopeGuard([this] { ProgressaoImportacao.setVisible(false); });

    FileDialogRequest pedido;
    pedido.title = QStringLiteral("Arquivo de Retorno");
    pedido.folder = *lista().pasta;
    const std::optional<QString> escolhido = dialogs().openFile(pedido);
    if (!escolhido || escolhido->isEmpty()) return;

    ArquivoImportado = *escolhido;
    // The file's folder is remembered for the company, and the next open dialog starts there.
    lista().guardaPasta(QFileInfo(ArquivoImportado).absolutePath(), empresaSelecionada());
    const double chaveConta = h.FieldByName(SEQUENCIAL_CONTA_CORRENTE).AsFloat();
    // This runs when qryContaCorrente was not opened during this showing. The account is then read
    // by key alone: QUALQUER_NUMERO 1 drops the number test, so the "0" number is never compared.
    if (!contaAberta_ && chaveConta != 0) {
        // The header's own account (not the first account of the bank) decides how it is read.
        qryContaCorrente.Close();
        qryContaCorrente.ParamByName(QStringLiteral("BANCO")).setAsFloat(codigo_banco);
        qryContaCorrente.ParamByName(QStringLiteral("EMPRESA")).setAsFloat(empresaSelecionada());
        qryContaCorrente.ParamByName(QStringLiteral("QUALQUER_NUMERO")).setAsInteger(1);
        qryContaCorrente.ParamByName(QStringLiteral("NUMERO")).setAsString(QStringLiteral("0"));
        qryContaCorrente.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chaveConta);
        qryContaCorrente.Open();
        contaAberta_ = true;
        // Only a value of exactly 1 on the account selects the outside component; no row gives 0.
        utiliza_cobrebemx =
            !qryContaCorrente.IsEmpty() &&
                    qryContaCorrente.FieldByName(QStringLiteral("UTILIZA_COBREBEMX")).AsInteger() == 1
                ? 1
                : 0;
    }

    importaArquivo();
    // If the import did not complete, nothing more happens; the guard inside importaArquivo has
    // already refreshed the grids.
    if (!ImportacaoConcluida) return;

    atualizaBotoes();
    // Processing is offered only when atualizaBotoes left it enabled, which needs lines and an
    // editable return.
    if (B_ProcessarRetorno.Enabled() &&
        ExibeMensagem(QStringLiteral("Deseja processar o retorno?"), TtipoMensagem::confirmacao))
        B_ProcessarRetornoClick();
}

// The request's account starts as the header's key. With the component, the key of the row in
// qryContaCorrente replaces it, and agency and account strings are built as number-dash-digit.
// Example: agency 1234 with digit 5 and account 6789 with digit 0 give "1234-5" and "6789-0". With
// no open row, both become "-".
void TF_ArquivoRetornoDetalhe::importaArquivo() {
    PedidoImportacao pedido;
    pedido.retorno = retornoAtual();
    pedido.banco = codigo_banco;
    pedido.empresa = cabecalho().FieldByName(CODIGO_EMPRESA).AsFloat();
    pedido.conta = cabecalho().FieldByName(SEQUENCIAL_CONTA_CORRENTE).AsFloat();
    pedido.numeroConta = cabecalho().FieldByName(NUMERO_CONTA).AsString().trimmed();
    pedido.layout = rgLayout.ItemIndex();
    pedido.arquivo = ArquivoImportado;
    pedido.componente = utiliza_cobrebemx == 1;
    if (pedido.componente) {
        const auto texto = [this](const char *campo) {
            return qryContaCorrente.Active() && !qryContaCorrente.IsEmpty()
                       ? qryContaCorrente.FieldByName(QString::fromLatin1(campo)).AsString().trimmed()
                       : QString();
        };
        pedido.agencia = texto("CODIGO_AGENCIA") + u'-' + texto("DIGITO_AGENCIA");
        pedido.contaComDigito = texto("NUMERO_CONTA") + u'-' + texto("DIGITO");
        pedido.pasta = *lista().pasta;
        pedido.bancoDigitado = lista().bancoDigitado();
        pedido.rotuloBanco = lista().rotuloBanco();
        if (qryContaCorrente.Active() && !qryContaCorrente.IsEmpty())
            pedido.conta = qryContaCorrente.FieldByName(SEQUENCIAL_CONTA_CORRENTE).AsFloat();
    }
    // Whatever the import did, the screen shows the return as the database has it.
    const auto mostra = qScopeGuard([this] {
        abreLinhas();
        cdsLog.Close();
        cdsLog.Open();
        cdsErros.Close();
        cdsErros.Open();
        atualizaBotoes();
    });
    // The refresh guard above runs after this even when importa throws, so the grids show what was
    // written before the failure.
    UltimaImportacao = importacao.importa(pedido);
    ImportacaoConcluida = UltimaImportacao.concluida;
    if (UltimaImportacao.recusada) Abort(); // the action ends quietly: the refusal was shown
}

// ------------------------------------------------------------------------------ the lines

void TF_ArquivoRetornoDetalhe::cdsRetornoBeforePost() {
    // Each line is handed to empresaDaLinha with the header's company just before it is posted.
    empresaDaLinha(cdsRetorno, cabecalho().FieldByName(CODIGO_EMPRESA).AsFloat());
}

void TF_ArquivoRetornoDetalhe::cdsRetornoAfterPost() {
    // Stored at once. A line the database refuses leaves the change log as it was before it, so
    // the caller's guard can drop it and the next line is stored on its own.
    try {
        cdsRetorno.ApplyUpdates(0);
    } catch (...) {
        cdsRetorno.CancelUpdates();
        throw;
    }
}

// This is the same store-or-roll-back as after a post. The log clean-up below runs only once the
// delete is stored.
void TF_ArquivoRetornoDetalhe::cdsRetornoAfterDelete() {
    try {
        cdsRetorno.ApplyUpdates(0);
    } catch (...) {
        cdsRetorno.CancelUpdates();
        throw;
    }
    // While any line is left, the logs stay.
    if (!cdsRetorno.IsEmpty()) return;
    // The last line is gone: so is the return's log, with its items and errors.
    Query logs(c_,
               QStringLiteral("SELECT ID_LOG_RETORNO FROM ORBIS_FIN.LOG_RETORNO WHERE SEQUENCIAL_RETORNO = "
                              ":SEQUENCIAL_RETORNO"));
    logs.ParamByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    logs.Open();
    for (logs.First(); !logs.Eof(); logs.Next()) {
        // Each log and its rows are committed together, one log at a time. Errors and items are
        // deleted before the log row they reference through ID_LOG_RETORNO.
        Transaction t(c_);
        for (const char *table :
             {"ORBIS_FIN.LOG_RETORNO_ERRO", "ORBIS_FIN.LOG_RETORNO_ITEM", "ORBIS_FIN.LOG_RETORNO"}) {
            Query d(
                c_,
                QStringLiteral("DELETE FROM %1 WHERE ID_LOG_RETORNO = :ID").arg(QString::fromLatin1(table)));
            d.ParamByName(QStringLiteral("ID")).setValue(logs.Fields(0).Value());
            d.ExecSQL();
        }
        t.commit();
    }
    // Both grids are reopened so they drop the deleted rows.
    cdsErros.Close();
    cdsErros.Open();
    cdsLog.Close();
    cdsLog.Open();
}

// ------------------------------------------------------------------------------ the log

void TF_ArquivoRetornoDetalhe::cdsLogAfterInsert() {
    // The key is drawn from the sequence when the row is inserted, so an insert that is cancelled
    // still uses up a sequence value. The date comes from the server.
    cdsLog.FieldByName(QStringLiteral("ID_LOG_RETORNO"))
        .setAsFloat(c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_LOG_RETORNO")));
    cdsLog.FieldByName(SEQUENCIAL_RETORNO).setAsFloat(retornoAtual());
    cdsLog.FieldByName(QStringLiteral("DATA")).setAsDateTime(session::DataHoraServidor());
    cdsLog.FieldByName(QStringLiteral("EXCLUIDO")).setAsInteger(0);
}

// Copies the log's counts into the header, with TOTAL_REGISTROS as their sum; for example, 95
// imported and 5 rejected give 100. It also copies the log's PROCESSADO flag. The header is only
// changed in memory here, while the log row is applied at once.
void TF_ArquivoRetornoDetalhe::cdsLogAfterPost() {
    ClientDataSet &h = cabecalho();
    if (h.State() == DataSetState::Browse) h.Edit();
    const double importados = cdsLog.FieldByName(QStringLiteral("IMPORTADOS")).AsFloat();
    const double rejeitados = cdsLog.FieldByName(QStringLiteral("REJEITADOS")).AsFloat();
    h.FieldByName(QStringLiteral("REGISTROS_IMPORTADOS")).setAsFloat(importados);
    h.FieldByName(QStringLiteral("REGISTROS_REJEITADOS")).setAsFloat(rejeitados);
    h.FieldByName(QStringLiteral("TOTAL_REGISTROS")).setAsFloat(importados + rejeitados);
    h.FieldByName(QStringLiteral("PROCESSADO"))
        .setValue(cdsLog.FieldByName(QStringLiteral("PROCESSADO")).Value());
    cdsLog.ApplyUpdates();
}

// ------------------------------------------------------------------------------ services

bool TF_ArquivoRetornoDetalhe::ExibeMensagem(const QString &mensagem, TtipoMensagem tipoMensagem) {
    return returns::ExibeMensagem(dialogs(), mensagem, tipoMensagem);
}

// The check uses the header's account key together with the bank passed in.
bool TF_ArquivoRetornoDetalhe::NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo) {
    return returns::NomeArquivoPadraoBanco(c_, cabecalho().FieldByName(SEQUENCIAL_CONTA_CORRENTE).AsFloat(),
                                           CodigoBanco, NomeArquivo);
}

// ------------------------------------------------------------------------------ manual corrections

void TF_ArquivoRetornoDetalhe::trocaChave(const QString &coluna, double nova, const QString &rotulo) {
    const double antiga = cdsRetorno.FieldByName(coluna).AsFloat();
    // An equal, non-null key changes nothing and writes no audit entry. A null column is always
    // written, even when nova equals the value it reads as.
    if (antiga == nova && !cdsRetorno.FieldByName(coluna).IsNull()) return;
    if (cdsRetorno.State() == DataSetState::Browse) cdsRetorno.Edit();
    cdsRetorno.FieldByName(coluna).setAsFloat(nova);
    // Any column other than the title key is treated as the account key. The line's account and
    // agency text columns are refilled from that key before the post.
    if (coluna != SEQUENCIAL_TITULO_RECEBER) preencheConta(nova);
    // The post stores the line at once through AfterPost. If the database refuses it, the
    // exception leaves before the audit entry is written.
    cdsRetorno.Post();
    // Example entry tail: " Linha(12), chave Tit. Antiga(0), chave Tit. Nova(345)".
    session::GravaLogAuditoria(
        QStringLiteral("F_ArquivoRetornoDetalhe"), QStringLiteral("update"),
        QStringLiteral("Alterou registro de retorno do arquivo \"") + ArquivoImportado +
            QStringLiteral("\":") + QStringLiteral(" Linha(") + cdsRetorno.FieldByName(LINHA).AsString() +
            QStringLiteral("),") + QStringLiteral(" chave %1 Antiga(").arg(rotulo) + FloatToStr(antiga) +
            QStringLiteral("),") + QStringLiteral(" chave %1 Nova(").arg(rotulo) + FloatToStr(nova) + u')');
}

// For an unknown key, the four text columns keep their old values while the key column changes.
void TF_ArquivoRetornoDetalhe::preencheConta(double chave) {
    Query q(c_,
            QStringLiteral("SELECT cc.NUMERO_CONTA, cc.DIGITO, a.CODIGO_AGENCIA, a.DIGITO AS DIGITO_AGENCIA "
                           "FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                           "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                           "WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :CHAVE"));
    q.ParamByName(QStringLiteral("CHAVE")).setAsFloat(chave);
    q.Open();
    if (q.IsEmpty()) return;
    cdsRetorno.FieldByName(QStringLiteral("NUMERO_CONTA_CORRENTE")).setAsString(q.Fields(0).AsString());
    cdsRetorno.FieldByName(QStringLiteral("DIGITO_CONTA_CORRENTE")).setAsString(q.Fields(1).AsString());
    cdsRetorno.FieldByName(QStringLiteral("NUMERO_AGENCIA")).setAsString(q.Fields(2).AsString());
    cdsRetorno.FieldByName(QStringLiteral("DIGITO_AGENCIA")).setAsString(q.Fields(3).AsString());
}

// Corrections are refused while one is already running (the guard's flag), for a processed return,
// and when there are no lines.
bool TF_ArquivoRetornoDetalhe::corrigivel() const {
    return !validandoColunaGrid && !retornoProcessado() && !cdsRetorno.IsEmpty();
}

void TF_ArquivoRetornoDetalhe::ColunaTituloBotaoClick() {
    // The title lookup opens only for lines whose title number is blank.
    if (!corrigivel() || !vazio(cdsRetorno.FieldByName(QStringLiteral("NUMERO_TITULO")))) return;
    const ColunaEmCorrecao emCorrecao(validandoColunaGrid);
    // The edit is cleared first, so an empty text afterwards means the lookup closed without a
    // choice.
    edtPesquisaTitulo.setText(QString());
    sgPesquisaTitulo.Click();
    const QString escolhido = edtPesquisaTitulo.Text().trimmed();
    if (!escolhido.isEmpty())
        trocaChave(SEQUENCIAL_TITULO_RECEBER, StrToFloatDef(escolhido, 0), QStringLiteral("Tit."));
}

void TF_ArquivoRetornoDetalhe::ColunaTituloValida(const QString &valor) {
    if (!corrigivel()) return;
    const ColunaEmCorrecao emCorrecao(validandoColunaGrid);
    const QString texto = valor.trimmed();
    if (texto.isEmpty()) return;
    // -1 marks text that is not a number, for example "abc". A negative key, or one not found
    // among this bank's titles, shows the warning and ends the action through Abort, so trocaChave
    // is not reached.
    const double chave = StrToFloatDef(texto, -1);
    if (chave < 0 || VarIsNull(session::BuscaValorCampo(QStringLiteral("ORBIS_FIN.TITULO_RECEBER"),
                                                        QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                                                        QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave,
                                                        QStringLiteral("CODIGO_BANCO = :BANCO"),
                                                        {{QStringLiteral("BANCO"), codigo_banco}}))) {
        ExibeMensagem(QStringLiteral("Título do \"") +
                          qryBanco.FieldByName(QStringLiteral("NOME")).AsString() +
                          QStringLiteral("\" não encontrado !"),
                      TtipoMensagem::alerta);
        Abort();
    }
    trocaChave(SEQUENCIAL_TITULO_RECEBER, chave, QStringLiteral("Tit."));
}

void TF_ArquivoRetornoDetalhe::ColunaContaBotaoClick() {
    if (!corrigivel()) return;
    const ColunaEmCorrecao emCorrecao(validandoColunaGrid);
    edtPesquisaContaLinha.setText(QString());
    sgPesquisaContaLinha.Click();
    const QString escolhido = edtPesquisaContaLinha.Text().trimmed();
    if (!escolhido.isEmpty())
        trocaChave(SEQUENCIAL_CONTA_CORRENTE, StrToFloatDef(escolhido, 0), QStringLiteral("CC"));
}

void TF_ArquivoRetornoDetalhe::ColunaContaValida(const QString &valor) {
    if (!corrigivel()) return;
    const ColunaEmCorrecao emCorrecao(validandoColunaGrid);
    // Takes the first active account of the bank with that number, in key order, across every
    // company.
    Query q(c_,
            QStringLiteral("SELECT cc.SEQUENCIAL_CONTA_CORRENTE FROM ORBIS_FIN.CONTA_CORRENTE cc "
                           "JOIN ORBIS_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                           "WHERE cc.ATIVA = 'S' AND a.CODIGO_BANCO = :BANCO AND cc.NUMERO_CONTA = :NUMERO "
                           "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(codigo_banco);
    // Unlike the title column, a blank value is searched for too.
    q.ParamByName(QStringLiteral("NUMERO")).setAsString(valor.trimmed());
    q.Open();
    if (q.IsEmpty()) {
        ExibeMensagem(QStringLiteral("Conta Corrente do \"") +
                          qryBanco.FieldByName(QStringLiteral("NOME")).AsString() +
                          QStringLiteral("\" não encontrada !"),
                      TtipoMensagem::alerta);
        Abort();
    }
    trocaChave(SEQUENCIAL_CONTA_CORRENTE, q.Fields(0).AsFloat(), QStringLiteral("CC"));
}

// Counts over all rows by position without moving the cursor, so no scroll handler runs. It counts
// the lines, the lines with a positive title key, those with a positive account key, and those
// with a non-blank observation. Example: title keys 10, 0 and 25 count two titles. A closed data
// set gives all zeros.
TF_ArquivoRetornoDetalhe::Resumo TF_ArquivoRetornoDetalhe::ResumoLinhas() {
    Resumo r;
    if (!cdsRetorno.Active()) return r;
    const int titulo = cdsRetorno.FieldByName(SEQUENCIAL_TITULO_RECEBER).Index();
    const int conta = cdsRetorno.FieldByName(SEQUENCIAL_CONTA_CORRENTE).Index();
    const int obs = cdsRetorno.FieldByName(QStringLiteral("OBS_IMPORTACAO")).Index();
    r.linhas = cdsRetorno.RecordCount();
    for (int row = 0; row < r.linhas; ++row) {
        r.titulos += VarToFloat(cdsRetorno.valueAt(row, titulo)) > 0;
        r.contas += VarToFloat(cdsRetorno.valueAt(row, conta)) > 0;
        r.observacoes += !VarToStr(cdsRetorno.valueAt(row, obs)).trimmed().isEmpty();
    }
    return r;
}

} // namespace returns
