#pragma once
// The list screen template: a grid over a main client dataset with new, edit, delete, find and
// print buttons, the first three gated by the user's rights read when the screen is shown.

#include "platform/ClientDataSet.h"
#include "ui/C_Global_Form7.h"

#include <functional>

namespace ui {

// Prints the default report of a screen's grid. The desktop installs the printer; without one
// printing does nothing.
class TGridPrinter {
public:
    platform::Grid *DBGrid = nullptr;
    QString Title;
    void Print() const;
    static std::function<void(const TGridPrinter &)> &printer();
};

class TCF_EntryGrid7 : public TCF_Global_Form7 {
public:
    // `updateTable` is the table the main dataset's changes are written to.
    TCF_EntryGrid7(platform::Connection &connection, const QString &updateTable = QString(),
                   const QString &name = QStringLiteral("CF_EntryGrid7"));
    ~TCF_EntryGrid7() override; // closes Main_CDS

    // The user's denials, read when the screen is shown.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    platform::Button B_Novo{QStringLiteral("B_Novo"), &ToolBar1};
    platform::Button B_Altera{QStringLiteral("B_Altera"), &ToolBar1};
    platform::Button btnIgnorado{QStringLiteral("btnIgnorado"), &ToolBar1};
    platform::Button B_Exclui{QStringLiteral("B_Exclui"), &ToolBar1};
    platform::Button B_Localiza{QStringLiteral("B_Localiza"), &ToolBar1};
    platform::Button B_Print{QStringLiteral("B_Print"), &ToolBar1};
    platform::Button B_Sair{QStringLiteral("B_Sair"), &ToolBar1};

    platform::MenuItem Novo1{QStringLiteral("Novo1"), this};
    platform::MenuItem Altera1{QStringLiteral("Altera1"), this};
    platform::MenuItem Exclui1{QStringLiteral("Exclui1"), this};
    platform::MenuItem Localizar{QStringLiteral("Localizar"), this};
    platform::MenuItem LimparFiltro{QStringLiteral("LimparFiltro"), this};
    platform::MenuItem Imprime1{QStringLiteral("Imprime1"), this};
    platform::MenuItem Sair1{QStringLiteral("Sair1"), this};

    platform::Query Main_QRY;
    platform::Provider Main_DSP;
    platform::ClientDataSet Main_CDS;
    platform::DataSet *const Main_DTS = &Main_CDS;
    TGridPrinter PrintGrid;

    // Looks for the filter component and wires Localizar and LimparFiltro to it (or hides them).
    void FormCreate() override;
    // Lets pending window messages run, reads the rights, opens Main_CDS, refreshes the buttons.
    // An error reading the rights propagates and the data stays closed.
    void FormShow() override;
    // New is enabled unless inserts are denied; with a current record the visible ones among
    // edit (unless denied), delete (unless denied) and print are enabled, without one disabled.
    // The menu items follow their buttons.
    void AtualizaBotoes();

    void B_PrintClick() { PrintGrid.Print(); }
    void B_SairClick() { Close(); }
    void Novo1Click() { B_Novo.Click(); }
    void Altera1Click() { B_Altera.Click(); }
    void Exclui1Click() { B_Exclui.Click(); }
    void Imprime1Click() { B_Print.Click(); }
    void Sair1Click() { B_Sair.Click(); }

protected:
    // The main dataset's events; descendants extending them call these.
    virtual void Main_CDSAfterOpen() { AtualizaBotoes(); }
    virtual void Main_CDSAfterPost() { AtualizaBotoes(); }
    virtual void Main_CDSAfterDelete() { AtualizaBotoes(); }

private:
    void followButton(platform::MenuItem &item, const platform::Button &button);
};

} // namespace ui
