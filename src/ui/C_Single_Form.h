#pragma once
// The single-record screen template: exit, and the filter menu items when the screen has a filter.

#include "ui/C_Global_Form7.h"

namespace ui {

class TCF_Single_Form7 : public TCF_Global_Form7 {
public:
    explicit TCF_Single_Form7(const QString &name = QStringLiteral("CF_Single_Form7"));

    platform::Button B_Sair{QStringLiteral("B_Sair"), &ToolBar1};
    platform::MenuItem Localizar{QStringLiteral("Localizar"), this};
    platform::MenuItem LimparFiltro{QStringLiteral("LimparFiltro"), this};
    platform::MenuItem Sair1{QStringLiteral("Sair1"), this};

    void FormCreate() override { LocalizaFiltro(); }
    // Wires Localizar and LimparFiltro to the form's filter component, or hides them.
    void LocalizaFiltro() { LigaFiltro(Localizar, LimparFiltro); }
    void B_SairClick() { Close(); }
    void Sair1Click() { B_Sair.Click(); }
};

} // namespace ui
