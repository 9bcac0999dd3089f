#include "ui/C_DetailGrid7.h"

namespace ui {

using namespace platform;

static void setup(Component &c, const QString &caption, const QString &hint, const QString &shortCut = {}) {
    c.setCaption(caption);
    c.Hint = hint;
    c.ShortCut = shortCut;
}

TCF_DetailGrid7::TCF_DetailGrid7(const QString &name) : TCF_Global_Form7(name) {
    setup(B_Novo, QStringLiteral("&Novo"), QStringLiteral("Gravar e inserir um registro"));
    setup(B_Grava, QStringLiteral("&Grava"), QStringLiteral("Gravar e fechar a tela"));
    setup(B_Sair, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    setup(Novo1, QStringLiteral("&Novo"), QString(), QStringLiteral("Insert"));
    setup(Grava1, QStringLiteral("&Grava"), QString(), QStringLiteral("Ctrl+S"));
    setup(Sair1, QStringLiteral("&Sair"), QString(), QStringLiteral("Ctrl+F4"));
    setup(Adiciona1, QStringLiteral("&Adiciona"), QString(), QStringLiteral("Ctrl+Insert"));
    setup(Modifica1, QStringLiteral("&Modifica"), QString(), QStringLiteral("Ctrl+Enter"));
    setup(Exclui1, QStringLiteral("&Exclui"), QString(), QStringLiteral("Ctrl+Delete"));

    B_Novo.OnClick = [this] { B_NovoClick(); };
    B_Sair.OnClick = [this] { B_SairClick(); };
    Novo1.OnClick = [this] { B_Novo2Click(); };
    Grava1.OnClick = [this] { B_Grava2Click(); };
    Sair1.OnClick = [this] { B_SairClick(); };
}

} // namespace ui
