#pragma once
// The return-file list screen: the returns of one company and bank within a period, a new return,
// the detail screen for a new or chosen return, setting a return aside or deleting it, the warning
// about returns still waiting to be processed, and the folder return files are picked from.

#include "platform/ClientDataSet.h"
#include "platform/Components.h"
#include "returns/ServicosRetorno.h"
#include "session/Utilities.h"
#include "ui/C_EntryGrid7.h"
#include "ui/NumEdit.h"
#include "ui/sgDataControl.h"
#include "ui/sgPesquisa.h"

namespace returns {

class TF_ArquivoRetorno : public ui::TCF_EntryGrid7 {
public:
    explicit TF_ArquivoRetorno(platform::Connection &connection = session::mainConnection());
    ~TF_ArquivoRetorno() override;

    // Filters: the company (first row "< Todas >", code 0), the bank with its lookup and name,
    // and the period.
    platform::ClientDataSet qryEmpresa; // CODIGO_EMPRESA, DESCRICAO
    platform::ComboBox comboEmpresas{QStringLiteral("comboEmpresas"), this};
    ui::TNumEdit nedtCodBanco{QStringLiteral("nedtCodBanco"), this}; // whole number, no separators
    ui::TsgPesquisa sgPesquisa1{QStringLiteral("sgPesquisa1"), this};
    platform::Label lblBanco{QStringLiteral("lblBanco"), this};
    platform::DateEdit cxDataInicial{QStringLiteral("cxDataInicial"), this};
    platform::DateEdit cxDataFinal{QStringLiteral("cxDataFinal"), this};

    // The warning about pending returns.
    platform::Panel gbAtencao{QStringLiteral("gbAtencao"), this};
    platform::Label lblAtencao{QStringLiteral("lblAtencao"), &gbAtencao};
    platform::Button btnVerificarCasos{QStringLiteral("btnVerificarCasos"), &gbAtencao};

    platform::Grid cxGrid1{QStringLiteral("cxGrid1"), this};
    // Exports the grid to a spreadsheet when the list has a current row.
    platform::Button B_Exportar{QStringLiteral("B_Exportar"), &ToolBar1};
    void B_ExportarClick();
    QString GridStyleSheet; // the banded style sheet of the grid
    // The data control's delete button: never shown, clicked by the screen after the set-aside
    // rules allowed a delete.
    platform::Button btnExcluirRetorno{QStringLiteral("btnExcluirRetorno"), &ToolBar1};
    ui::TsgDataControl sgDataControl1{QStringLiteral("sgDataControl1"), this};

    // The folder the detail screen's open dialogs start in.
    QString DiretorioRetorno;

    // The folder of the company's financial parameters; empty when there is none.
    QString PegarDiretorioRetorno(double empresa);
    // Remembers the folder and stores it in the company's financial parameters at once.
    void SetarDiretorioRetorno(const QString &diretorio, double empresa);
    void SetarParametroMainQuery();
    // The set-aside rules; true when the return has no lines and is to be deleted instead.
    bool ValidacaoRetornoExcluir();
    // The selected company has at least one pending return (any bank, any date).
    bool VisualizaAtencao();

    // The company chosen in the list (0: "< Todas >").
    double EmpresaSelecionada();
    // Chooses the company in the list; false when the list does not hold it.
    bool SelecionaEmpresa(double empresa);

    void FormCreate() override;
    void FormShow() override;
    void B_LocalizaClick();
    void comboEmpresasExit() { AtualizaAtencao(); }
    void B_NovoClick(); // the checks before a new return
    void B_ExcluiClick();
    void cxGrid1DblClick() { B_Altera.Click(); }
    void AtualizaAtencao();
    // "Verificar Casos": the attention list, modal.
    void btnVerificarCasosClick();

    // Row colours, read by the renderer: the text colour of a list row ("#rrggbb").
    QString CorTextoLinha(int row) const;
    static inline const QString CorTextoSelecionada = QStringLiteral("#ffffff");
    static inline const QString &CorFundoSelecionada = kCorFundoSelecionada;

protected:
    void Main_CDSAfterOpen() override;
    void Main_CDSAfterInsert();
    void Main_CDSBeforePost();
    void recusaExclusao();
    void Main_CDSBeforeDelete();

private:
    double bancoDigitado() const;
    void abreEmpresas();
};

// The current list screen (the module's exports open it). Only one list screen is current at a
// time; the newest one opened.
extern TF_ArquivoRetorno *F_ArquivoRetorno;

} // namespace returns
