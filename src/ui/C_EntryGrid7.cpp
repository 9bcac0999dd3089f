#include "ui/C_EntryGrid7.h"

#include "erp/Routines.h"
#include "platform/Dialogs.h"
#include "ui/RecError.h"

namespace ui {

using namespace platform;

void TGridPrinter::Print() const {
    if (printer()) printer()(*this);
}

std::function<void(const TGridPrinter &)> &TGridPrinter::printer() {
    static std::function<void(const TGridPrinter &)> installed;
    return installed;
}

static void setup(Component &c, const QString &caption, const QString &hint, const QString &shortCut = {}) {
    c.setCaption(caption);
    c.Hint = hint;
    c.ShortCut = shortCut;
}

TCF_EntryGrid7::TCF_EntryGrid7(Connection &connection, const QString &updateTable, const QString &name)
    : TCF_Global_Form7(name), Main_QRY(connection), Main_DSP(Main_QRY, updateTable) {
    setup(B_Novo, QStringLiteral("&Novo"), QStringLiteral("Cria um novo registro"));
    setup(B_Altera, QStringLiteral("&Altera"), QStringLiteral("Altera o registro corrente"));
    setup(btnIgnorado, QStringLiteral("&Ignorado"), QString());
    btnIgnorado.setVisible(false);
    setup(B_Exclui, QStringLiteral("&Exclui"), QStringLiteral("Exclui o registro corrente"));
    setup(B_Localiza, QStringLiteral("&Localiza"), QStringLiteral("Localiza um registro"));
    setup(B_Print, QStringLiteral("&Imprime"), QStringLiteral("Imprime relatório de conferência"));
    setup(B_Sair, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    setup(Novo1, QStringLiteral("&Novo"), QString(), QStringLiteral("Insert"));
    setup(Altera1, QStringLiteral("&Altera"), QString(), QStringLiteral("Alt+Enter"));
    setup(Exclui1, QStringLiteral("&Exclui"), QString(), QStringLiteral("Ctrl+Delete"));
    setup(Localizar, QStringLiteral("Localizar"), QString(), QStringLiteral("F9"));
    setup(LimparFiltro, QStringLiteral("Limpar Filtro"), QString(), QStringLiteral("F10"));
    setup(Imprime1, QStringLiteral("&Imprime"), QString(), QStringLiteral("Ctrl+P"));
    setup(Sair1, QStringLiteral("&Sair"), QString(), QStringLiteral("Ctrl+F4"));

    B_Print.OnClick = [this] { B_PrintClick(); };
    B_Sair.OnClick = [this] { B_SairClick(); };
    Novo1.OnClick = [this] { Novo1Click(); };
    Altera1.OnClick = [this] { Altera1Click(); };
    Exclui1.OnClick = [this] { Exclui1Click(); };
    Imprime1.OnClick = [this] { Imprime1Click(); };
    Sair1.OnClick = [this] { Sair1Click(); };

    Main_QRY.Name = QStringLiteral("Main_QRY");
    Main_CDS.Name = QStringLiteral("Main_CDS");
    Main_CDS.setProvider(&Main_DSP);
    Main_CDS.AfterOpen = [this](DataSet &) { Main_CDSAfterOpen(); };
    Main_CDS.AfterPost = [this](DataSet &) { Main_CDSAfterPost(); };
    Main_CDS.AfterDelete = [this](DataSet &) { Main_CDSAfterDelete(); };
    Main_CDS.OnReconcileError = HandleReconcileError;
}

TCF_EntryGrid7::~TCF_EntryGrid7() {
    Main_CDS.AfterOpen = nullptr;
    Main_CDS.Close();
}

void TCF_EntryGrid7::FormCreate() {
    LigaFiltro(Localizar, LimparFiltro);
}

void TCF_EntryGrid7::FormShow() {
    dialogs().processMessages();
    erp::Routines routines(Main_QRY.connection());
    // A row for this screen (its name) wins over the user's general row.
    NO_Insert = routines.get_NO_INSERT(Name) == 1;
    NO_Update = routines.get_NO_UPDATE(Name) == 1;
    NO_Delete = routines.get_NO_DELETE(Name) == 1;
    Main_CDS.Open();
    AtualizaBotoes();
}

void TCF_EntryGrid7::followButton(MenuItem &item, const Button &button) {
    item.setEnabled(button.Enabled() && button.Visible());
}

void TCF_EntryGrid7::AtualizaBotoes() {
    B_Novo.setEnabled(!NO_Insert);
    const bool hasRecord = Main_CDS.Active() && !Main_CDS.IsEmpty();
    // A denied button is disabled even while hidden, so showing it later never grants the right.
    if (B_Altera.Visible() || NO_Update) B_Altera.setEnabled(hasRecord && !NO_Update);
    if (B_Exclui.Visible() || NO_Delete) B_Exclui.setEnabled(hasRecord && !NO_Delete);
    if (B_Print.Visible()) B_Print.setEnabled(hasRecord);
    followButton(Novo1, B_Novo);
    followButton(Altera1, B_Altera);
    followButton(Exclui1, B_Exclui);
    followButton(Imprime1, B_Print);
}

} // namespace ui
