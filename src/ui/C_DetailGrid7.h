#pragma once
// The detail screen template: new (save and start another), save and close, exit.

#include "ui/C_Global_Form7.h"

namespace ui {

class TCF_DetailGrid7 : public TCF_Global_Form7 {
public:
    explicit TCF_DetailGrid7(const QString &name = QStringLiteral("CF_DetailGrid7"));

    platform::Button B_Novo{QStringLiteral("B_Novo"), &ToolBar1};
    platform::Button B_Grava{QStringLiteral("B_Grava"), &ToolBar1};
    platform::Button B_Sair{QStringLiteral("B_Sair"), &ToolBar1};

    platform::MenuItem Novo1{QStringLiteral("Novo1"), this};
    platform::MenuItem Grava1{QStringLiteral("Grava1"), this};
    platform::MenuItem Sair1{QStringLiteral("Sair1"), this};
    // The grid's own menu, for the descendant to fill.
    platform::MenuItem Adiciona1{QStringLiteral("Adiciona1"), this};
    platform::MenuItem Modifica1{QStringLiteral("Modifica1"), this};
    platform::MenuItem Exclui1{QStringLiteral("Exclui1"), this};

    // New runs the form's own show handling again, starting the next record.
    void B_NovoClick() { FormShow(); }
    void B_Novo2Click() { B_Novo.Click(); }
    void B_Grava2Click() { B_Grava.Click(); }
    void B_SairClick() { Close(); }
};

} // namespace ui
