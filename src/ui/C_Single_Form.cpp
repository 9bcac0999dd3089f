#include "ui/C_Single_Form.h"

namespace ui {

TCF_Single_Form7::TCF_Single_Form7(const QString &name) : TCF_Global_Form7(name) {
    setCaption(QStringLiteral("<coloque um título aqui>"));
    B_Sair.setCaption(QStringLiteral("&Sair"));
    B_Sair.Hint = QStringLiteral("Fechar a janela");
    Localizar.setCaption(QStringLiteral("Localizar"));
    Localizar.ShortCut = QStringLiteral("F9");
    LimparFiltro.setCaption(QStringLiteral("Limpar Filtro"));
    LimparFiltro.ShortCut = QStringLiteral("F10");
    Sair1.setCaption(QStringLiteral("&Sair"));
    Sair1.ShortCut = QStringLiteral("Ctrl+F4");
    B_Sair.OnClick = [this] { B_SairClick(); };
    Sair1.OnClick = [this] { Sair1Click(); };
}

} // namespace ui
