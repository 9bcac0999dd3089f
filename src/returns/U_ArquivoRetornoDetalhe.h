#pragma once
// The return detail screen: the lines of one bank return, the choice of the account, the import
// of a return file into the return's lines (the importer named by the bank or the account, or the
// outside billing component), the services the importers call, and the user's corrections of a
// line's title and account. Every value of the return itself is read from the current row of the
// list screen, which hands it in (ListaDoDetalhe).

#include "importers/ImportTarget.h"
#include "platform/ClientDataSet.h"
#include "platform/Components.h"
#include "returns/ImportacaoRetorno.h"
#include "returns/Matching.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/ServicoBoletos.h"
#include "session/Utilities.h"
#include "ui/C_DetailGrid7.h"
#include "ui/sgPesquisa.h"

#include <QHash>
#include <functional>
#include <memory>

namespace returns {

// What the detail screen takes of the list screen it was opened from.
struct ListaDoDetalhe {
    platform::ClientDataSet *cabecalho = nullptr; // the returns, the current row the detail's return
    std::function<double()> empresa;              // the company chosen on the list
    std::function<double()> bancoDigitado;        // the bank code typed on the list
    std::function<QString()> rotuloBanco;         // the list's bank label (the file-name message's)
    QString *pasta = nullptr;                     // the folder the file dialogs open in
    std::function<void(const QString &pasta, double empresa)> guardaPasta; // remembered per company
    std::function<QString(double empresa)> pastaDaEmpresa;
};

class TF_ArquivoRetornoDetalhe : public ui::TCF_DetailGrid7 {
public:
    explicit TF_ArquivoRetornoDetalhe(platform::Connection &connection = session::mainConnection());
    ~TF_ArquivoRetornoDetalhe() override;
    void setLista(ListaDoDetalhe lista) { lista_ = std::move(lista); }

    // Screen state.
    QString ArquivoImportado;            // full path of the chosen return file
    double codigo_banco = 0;             // bank of the return
    double SeqConta = 0;                 // account of BuscaRetornoCobrancaConta
    double FSequencialContaCorrente = 0; // account resolved from the typed number
    int utiliza_cobrebemx = 0;           // 1: the account reads returns through the billing component
    bool processou = false;
    bool validandoColunaGrid = false;

    // Header.
    platform::Panel pnlTopo{QStringLiteral("pnlTopo"), this};
    int pnlTopoHeight = 109;
    platform::Label lblContaCorrente{QStringLiteral("lblContaCorrente"), &pnlTopo};
    platform::Panel pnlContaCorrente{QStringLiteral("pnlContaCorrente"), &pnlTopo};
    platform::DBEdit DBEContaCorrente{QStringLiteral("DBEContaCorrente"), &pnlContaCorrente};
    ui::TsgPesquisa sgPesquisaConta{QStringLiteral("sgPesquisaConta"), &pnlContaCorrente};
    platform::Label lblNomeConta{QStringLiteral("lblNomeConta"), &pnlContaCorrente};
    platform::Label LBL_SituacaoPB{QStringLiteral("LBL_SituacaoPB"), &pnlTopo}; // web-service state

    // Buttons.
    platform::Button B_ImportarArquivo{QStringLiteral("B_ImportarArquivo"), &ToolBar1};
    platform::Button B_ProcessarRetorno{QStringLiteral("B_ProcessarRetorno"), &ToolBar1};
    platform::Button B_Excluir{QStringLiteral("B_Excluir"), &ToolBar1};
    platform::Button B_Detalhes{QStringLiteral("B_Detalhes"), &ToolBar1};
    platform::Button B_Corrige{QStringLiteral("B_Corrige"), &ToolBar1};
    platform::Button B_Exportar{QStringLiteral("B_Exportar"), &ToolBar1};
    platform::Button btnSelecionarTodos{QStringLiteral("btnSelecionarTodos"), this};
    platform::Button btnDesmarcarTodos{QStringLiteral("btnDesmarcarTodos"), this};
    platform::Button btnInverterSelecao{QStringLiteral("btnInverterSelecao"), this};

    // The line grid, or the web-service panel.
    platform::Panel pnlGrade{QStringLiteral("pnlGrade"), this};
    platform::Grid cxGridRetorno{QStringLiteral("cxGridRetorno"), &pnlGrade};
    platform::Grid cxGridErros{QStringLiteral("cxGridErros"), this}; // LINHA and MENSAGEM of cdsErros
    bool GradeEditavel = false;
    // The boleto web service's page (accounts "PM" and "PA"): the lines its consult wrote.
    platform::Panel PNL_RetornoPlugBoleto{QStringLiteral("PNL_RetornoPlugBoleto"), this};
    platform::Button B_ConsultaRetornoPlugBoleto{QStringLiteral("B_ConsultaRetornoPlugBoleto"),
                                                 &PNL_RetornoPlugBoleto};
    platform::Label LBL_SituacaoPlugBoleto{QStringLiteral("LBL_SituacaoPlugBoleto"), &PNL_RetornoPlugBoleto};
    platform::Grid CXG_RetornoPlugBoleto{QStringLiteral("CXG_RetornoPlugBoleto"), &PNL_RetornoPlugBoleto};
    platform::Panel panBotoesGridPlug{QStringLiteral("panBotoesGridPlug"), &PNL_RetornoPlugBoleto};
    platform::Button B_MarcarTodosPlugBoleto{QStringLiteral("B_MarcarTodosPlugBoleto"), &panBotoesGridPlug};
    platform::Button B_DesmarcarTodosPlugBoleto{QStringLiteral("B_DesmarcarTodosPlugBoleto"),
                                                &panBotoesGridPlug};
    platform::Button B_InverterSelecaoPlugBoleto{QStringLiteral("B_InverterSelecaoPlugBoleto"),
                                                 &panBotoesGridPlug};
    platform::Label LBL_SituacaoProcessamento{QStringLiteral("LBL_SituacaoProcessamento"),
                                              &panBotoesGridPlug};
    platform::Button B_ExcluiTituloPlugBoleto{QStringLiteral("B_ExcluiTituloPlugBoleto"), &panBotoesGridPlug};
    platform::ProgressBar PGB_RetornoPlugBoleto{QStringLiteral("PGB_RetornoPlugBoleto"),
                                                &PNL_RetornoPlugBoleto};

    // Lookups of the manual corrections: the chosen key lands in the hidden edit.
    ui::TsgPesquisa sgPesquisaTitulo{QStringLiteral("sgPesquisaTitulo"), this};
    platform::Edit edtPesquisaTitulo{QStringLiteral("edtPesquisaTitulo"), this};
    ui::TsgPesquisa sgPesquisaContaLinha{QStringLiteral("sgPesquisaContaLinha"), this};
    platform::Edit edtPesquisaContaLinha{QStringLiteral("edtPesquisaContaLinha"), this};

    platform::RadioGroup rgLayout{QStringLiteral("rgLayout"), this}; // the account's return layout
    platform::ProgressBar ProgressaoImportacao{QStringLiteral("ProgressaoImportacao"), this};

    // Datasets.
    platform::ClientDataSet cdsRetorno; // the return lines
    platform::ClientDataSet cdsLog;     // the return's log record
    platform::ClientDataSet cdsErros;   // the log's error lines
    platform::Query qryBanco;
    platform::Query qryContaCorrente;
    platform::Query qryRetorno;
    platform::Provider dspRetorno;
    platform::Query qryLog;
    platform::Provider dspLog;
    platform::Query qryErros;
    platform::Provider dspErros;
    platform::Query Q_RetornoPlugBoleto;
    platform::Provider DSP_RetornoPlugBoleto;
    platform::ClientDataSet CDS_RetornoPlugBoleto; // the web-service lines, with the delete mark

    returns::Matching matching;
    returns::ImportacaoRetorno importacao;       // the import "Importar Arquivo" runs
    returns::ProcessamentoRetorno processamento; // the run "Processar Retorno" starts
    returns::ServicoBoletos servicoBoletos;      // the send and the consult of the web service

    // Handlers.
    void FormShow() override;
    void DBEContaCorrenteExit();
    void B_ImportarArquivoClick();
    // Processes the lines: settlements, instructions and the bank's numbers, in one transaction.
    void B_ProcessarRetornoClick();

    // What the last processing run did.
    using Resultado = ResultadoProcessamento::Resultado;
    ResultadoProcessamento UltimoProcessamento;

    // The boleto web service's page.
    void B_ConsultaRetornoPlugBoletoClick();
    void B_ExcluiTituloPlugBoletoClick();
    void B_MarcarTodosPlugBoletoClick() { MarcaSelecaoPlugBoleto(1); }
    void B_DesmarcarTodosPlugBoletoClick() { MarcaSelecaoPlugBoleto(0); }
    void B_InverterSelecaoPlugBoletoClick();
    void MarcaSelecaoPlugBoleto(int valor);
    void AtualizaBotoesPlugBoleto(bool verificaToken);
    // What the last consult did.
    ResultadoConsulta UltimaConsulta;

    // Line maintenance before processing.
    void B_ExcluirClick();
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();
    void B_CorrigeClick();
    void B_DetalhesClick();
    void B_ExportarClick();
    void cxGridRetornoDblClick();
    void cdsRetornoAfterScroll();

    // Line colours, read by the renderer. The content style is "EstiloVerde" (processed),
    // "EstiloVermelho" (rejected) or "EstiloPreto"; a cell is drawn with the text and background
    // colours ("#rrggbb", background empty for the grid's own).
    QString EstiloLinha(int row) const;
    struct CoresCelula {
        QString texto, fundo;
    };
    CoresCelula CorCelula(int row, bool selecionada) const;
    static const QHash<QString, QString> &CoresEstilo();

    // The screen's services (the import and the processing use them through their services).
    bool NomeArquivoPadraoBanco(double CodigoBanco, const QString &NomeArquivo);
    bool ExibeMensagem(const QString &mensagem, importers::TtipoMensagem tipoMensagem);
    void SetSequencialContaCorrente(double chave) { FSequencialContaCorrente = chave; }

    // Manual corrections of the current line (only while the return is not processed).
    void ColunaTituloBotaoClick();
    void ColunaTituloValida(const QString &valor);
    void ColunaContaBotaoClick();
    void ColunaContaValida(const QString &valor);

    // What the import found, for a summary: lines, lines with a title, lines with an account,
    // lines with remarks.
    struct Resumo {
        int linhas = 0, titulos = 0, contas = 0, observacoes = 0;
    };
    Resumo ResumoLinhas();
    // The last import ended with the completion message; what it did.
    bool ImportacaoConcluida = false;
    returns::ResultadoImportacao UltimaImportacao;

private:
    const ListaDoDetalhe &lista() const;
    ListaDoDetalhe lista_;
    platform::ClientDataSet &cabecalho() const;
    double retornoAtual() const;
    double empresaSelecionada() const;
    bool retornoProcessado() const;
    bool retornoExcluido() const;
    void abreLinhas();
    void abreBanco();
    void atualizaBotoes();
    void escolhePainel(const QString &tipoRemessa);
    QString tipoRemessaDaConta();
    double resolveChaveConta(const QString &numero, int &quantas);
    void gravaCabecalho();
    void excluiLinhas();
    void importaArquivo();
    void importaWebService();
    void configuraPlugBoleto();
    void abreRetornoPlugBoleto();
    RetornoServico retornoServico() const;
    bool webService_ = false; // the account's returns go through the boleto web service
    void cdsRetornoBeforePost();
    void cdsRetornoAfterPost();
    void cdsRetornoAfterDelete();
    void cdsLogAfterInsert();
    void cdsLogAfterPost();
    void trocaChave(const QString &coluna, double nova, const QString &rotulo);
    // A line's title or account may be corrected: lines, not processed, no correction running.
    bool corrigivel() const;
    bool tituloLiquidado(int row) const; // the line's title was settled when the lines were read
    void marcaSelecao(int (*novo)(const QVariant &atual));
    void preencheConta(double chave);

    platform::Connection &c_;
    bool contaAberta_ = false; // qryContaCorrente was opened by the account exit
};

} // namespace returns
