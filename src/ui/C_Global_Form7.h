#pragma once
// The root of every screen of the module: the tool-bar frame the descendants put their buttons
// into, Enter moving to the next control (the renderer's keyboard handling), and the helpers that
// tell a provider which fields identify a row and which are written.

#include "platform/Components.h"
#include "platform/DataSet.h"

#include <QStringList>

namespace ui {

// A screen's filter component: what the "Localizar" (F9) and "Limpar Filtro" (F10) menu items run.
// A screen that has one holds it as a component that also derives from this interface.
class TFiltro {
public:
    virtual ~TFiltro() = default;
    virtual void Localiza() = 0;
    virtual void LimparFiltro() = 0;
};

class TCF_Global_Form7 : public platform::Form {
public:
    explicit TCF_Global_Form7(const QString &name = QStringLiteral("CF_Global_Form7"));

    platform::Panel Panel_ToolBar{QStringLiteral("Panel_ToolBar"), this};
    platform::Panel Bevel_Panel{QStringLiteral("Bevel_Panel"), &Panel_ToolBar};
    platform::Panel Panel_TopToolBar{QStringLiteral("Panel_TopToolBar"), &Panel_ToolBar};
    platform::Panel ToolBar1{QStringLiteral("ToolBar1"), &Panel_TopToolBar};
    platform::Panel Template_Separator1{QStringLiteral("Template_Separator1"), &ToolBar1};
    platform::Panel Panel_Separator_1{QStringLiteral("Panel_Separator_1"), &Panel_ToolBar};

    // Key fields get in-update, in-where and in-key; every other field loses in-where and in-key,
    // so the provider finds changed rows by the key fields alone.
    static void SetFlagKey(platform::DataSet &DataSet, const QStringList &Keys);
    // Each named field gets exactly `Flags`.
    static void SetFlagField(platform::DataSet &DataSet, const QStringList &Field, int Flags);

    // The steps of the form's creation, run once before it is first shown (the descendants'
    // components exist by then).
    virtual void FormCreate() {}
    // Runs every time the form is shown.
    virtual void FormShow() {}

protected:
    void DoShow() override;
    // The form's filter component, looked for among its components; nullptr when there is none.
    TFiltro *FindFiltro() const;
    // With a filter component the two menu items run its search and clear-filter and are shown;
    // without one both are hidden.
    void LigaFiltro(platform::MenuItem &Localizar, platform::MenuItem &LimparFiltro);

private:
    bool created_ = false;
};

} // namespace ui
