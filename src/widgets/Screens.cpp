// The layouts of the module's screens. Each window only places the screen's components; what they
// do stays in the screen.

#include "widgets/Screens.h"

#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoAtencao.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "session/Utilities.h"
#include "ui/C_PesquisaGlobal_sg.h"
#include "ui/NumEdit.h"
#include "ui/RecError.h"
#include "ui/sgDBEdit.h"
#include "ui/sgDataControl.h"
#include "widgets/Binding.h"
#include "widgets/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

using platform::Component;

namespace {

// Searches depth-first: each child is compared, then its whole subtree is searched before the next
// sibling, and the first match in that order is returned; returns null when no component in the
// tree has the name.
platform::Component *findComponent(platform::Component &root, const QString &name) {
    for (Component *c : root.Children()) {
        if (c->Name == name) return c;
        if (Component *found = findComponent(*c, name)) return found;
    }
    return nullptr;
}

// Used by the lookup and reconcile windows, and by makeControl for any RadioButton component.
QRadioButton *makeRadioButton(platform::RadioButton &radio, QWidget *parent) {
    auto *w = new QRadioButton(parent);
    w->setAutoExclusive(false); // the component unchecks its siblings
    // On every refresh, the binding copies the component's caption and checked state onto the
    // widget.
    new Binding(radio, w, [&radio, w] {
        w->setText(radio.Caption());
        w->setChecked(radio.Checked());
    });
    QObject::connect(w, &QRadioButton::clicked, w, [&radio, w] {
        Binding *b = Binding::of(w);
        // The click is skipped when the widget has no binding or the binding no longer has a
        // component.
        if (!b || !b->component()) return;
        runHandler([&radio] { radio.setChecked(true); });
        // Refresh re-reads Checked, so a click on a button that is already checked, which Qt would
        // uncheck because the button is not auto-exclusive, shows the component's state again.
        b->refresh();
    });
    return w;
}

// A control for any component, by its kind; nullptr for what has no widget of its own.
QWidget *makeControl(Component &c, QWidget *parent) {
    // Kinds are tested in order and the first match wins: the two specialised edits come before
    // platform::Edit and TsgPesquisa comes before platform::Button, so each gets its own control
    // even if it is also of the general kind.
    if (auto *e = dynamic_cast<ui::TNumEdit *>(&c)) return makeNumEdit(*e, parent);
    if (auto *e = dynamic_cast<ui::TsgDBEdit *>(&c)) return makeSgDBEdit(*e, parent);
    if (auto *e = dynamic_cast<platform::Edit *>(&c)) return makeEdit(*e, parent);
    if (auto *r = dynamic_cast<platform::RadioButton *>(&c)) return makeRadioButton(*r, parent);
    if (auto *k = dynamic_cast<platform::CheckBox *>(&c)) return makeCheckBox(*k, parent);
    if (auto *k = dynamic_cast<platform::ComboBox *>(&c)) return makeComboBox(*k, parent);
    if (auto *g = dynamic_cast<platform::RadioGroup *>(&c)) return makeRadioGroup(*g, 2, parent);
    if (auto *d = dynamic_cast<platform::DateEdit *>(&c)) return makeDateEdit(*d, parent);
    if (auto *p = dynamic_cast<platform::ProgressBar *>(&c)) return makeProgressBar(*p, parent);
    // Menu items get no widget here.
    if (dynamic_cast<platform::MenuItem *>(&c)) return nullptr;
    if (auto *b = dynamic_cast<ui::TsgPesquisa *>(&c)) {
        // The button's text survives every refresh of the window (a click anywhere refreshes it).
        QToolButton *w = makeToolButton(*b, parent, QStringLiteral("..."));
        // The minimum width is cleared so the "..." button can shrink to its text.
        w->setMinimumWidth(0);
        w->setToolTip(QStringLiteral("Pesquisa (F3)"));
        return w;
    }
    if (auto *b = dynamic_cast<platform::Button *>(&c)) return makeButton(*b, parent);
    if (dynamic_cast<platform::Label *>(&c)) return makeLabel(c, parent);
    return nullptr;
}

} // namespace

// ---- generic ----------------------------------------------------------------------------------

GenericWindow::GenericWindow(platform::Form &form, QWidget *parent) : FormWindow(form, parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tool bar is searched for in the whole tree and placed above the body; placeChildren
    // skips it by name, so it appears only once.
    if (Component *bar = findComponent(form, QStringLiteral("ToolBar1"))) layout->addWidget(toolBar(*bar));
    auto *body = new QWidget(this);
    layout->addWidget(body, 1);
    placeChildren(form, body);
    addMenuActions();
    trackTree(this);
    // The width is the form's own but at least 560; the height is always 420.
    resize(std::max(form.Width, 560), 420);
}

void GenericWindow::placeChildren(Component &parent, QWidget *container) {
    // Labels go in column 0 and their controls in column 1; a control with no label before it
    // spans both columns.
    auto *grid = new QGridLayout(container);
    grid->setContentsMargins(8, 8, 8, 8);
    int row = 0;
    QWidget *pendingLabel = nullptr;
    for (Component *c : parent.Children()) {
        // Tool bar components are placed by the constructor, not here.
        if (c->Name == u"Panel_ToolBar" || c->Name == u"ToolBar1") continue;
        if (auto *g = dynamic_cast<platform::Grid *>(c)) {
            GridView *view = addGrid(*g);
            grid->addWidget(view, row++, 0, 1, 2);
            // The grid's row gets the stretch, so grids take the free height.
            grid->setRowStretch(row - 1, 1);
            // A grid, panel or control ends the wait of a preceding label, so that label keeps its
            // row alone.
            pendingLabel = nullptr;
            continue;
        }
        const bool isContainer = dynamic_cast<platform::Panel *>(c) != nullptr;
        if (isContainer) {
            // A panel with no children gives no group box.
            if (c->Children().empty()) continue;
            auto *box = new QGroupBox(container);
            bindContainer(*c, box);
            placeChildren(*c, box);
            grid->addWidget(box, row++, 0, 1, 2);
            pendingLabel = nullptr;
            continue;
        }
        QWidget *w = makeControl(*c, container);
        // A component with no widget of its own takes no row and leaves any pending label still
        // waiting.
        if (!w) continue;
        if (dynamic_cast<QLabel *>(w)) {
            // A label that follows another label moves to a new row. For example, Label A, Edit B,
            // Label C, Label D, CheckBox E place A at (0,0), B at (0,1), C at (1,0), D at (2,0)
            // and E at (2,1).
            if (pendingLabel) ++row;
            grid->addWidget(w, row, 0);
            pendingLabel = w;
            continue;
        }
        grid->addWidget(w, row++, pendingLabel ? 1 : 0, 1, pendingLabel ? 1 : 2);
        pendingLabel = nullptr;
    }
    if (pendingLabel) ++row;
    // Column 1 takes the extra width, so controls widen while labels keep their size.
    grid->setColumnStretch(1, 1);
}

// ---- the return list ---------------------------------------------------------------------------

ListaRetornoWindow::ListaRetornoWindow(returns::TF_ArquivoRetorno &tela, QWidget *parent)
    : FormWindow(tela, parent), tela_(tela) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QToolBar *bar = toolBar(tela.ToolBar1);
    layout->addWidget(bar);

    auto *filtros = new QWidget(this);
    auto *f = new QHBoxLayout(filtros);
    f->setContentsMargins(8, 4, 8, 4);
    f->addWidget(new QLabel(QStringLiteral("Empresa:"), filtros));
    empresas_ = makeComboBox(tela.comboEmpresas, filtros);
    empresas_->setMinimumWidth(260);
    // The company's whole name: the box is as wide as its longest item.
    empresas_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The window's own eventFilter watches the combo for losing focus.
    empresas_->installEventFilter(this);
    f->addWidget(empresas_);
    f->addSpacing(12);
    f->addWidget(new QLabel(QStringLiteral("Banco:"), filtros));
    // The bank code edit is fixed at 60 pixels; the bank name label after the lookup button takes
    // the spare width.
    QLineEdit *banco = makeNumEdit(tela.nedtCodBanco, filtros);
    banco->setFixedWidth(60);
    f->addWidget(banco);
    f->addWidget(makeControl(tela.sgPesquisa1, filtros));
    QLabel *nomeBanco = makeLabel(tela.lblBanco, filtros);
    nomeBanco->setMinimumWidth(120);
    f->addWidget(nomeBanco, 1);
    f->addSpacing(12);
    f->addWidget(new QLabel(QStringLiteral("Período:"), filtros));
    f->addWidget(makeDateEdit(tela.cxDataInicial, filtros));
    f->addWidget(new QLabel(QStringLiteral("a"), filtros));
    f->addWidget(makeDateEdit(tela.cxDataFinal, filtros));
    layout->addWidget(filtros);

    auto *atencao = new QGroupBox(this);
    bindContainer(tela.gbAtencao, atencao);
    auto *a = new QHBoxLayout(atencao);
    QLabel *aviso = makeLabel(tela.lblAtencao, atencao);
    aviso->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    a->addWidget(aviso, 1);
    a->addWidget(makeButton(tela.btnVerificarCasos, atencao));
    layout->addWidget(atencao);

    grade_ = addGrid(tela.cxGrid1);
    // Each row's text colour comes from the screen's CorTextoLinha, read again every time the
    // model asks for that row.
    grade_->model()->rowColors = [this](int row) {
        RowColors c;
        c.text = QColor(tela_.CorTextoLinha(row));
        return c;
    };
    grade_->onDoubleClick = [this] { tela_.cxGrid1DblClick(); };
    layout->addWidget(grade_, 1);

    addMenuActions();
    trackTree(this);
    resize(1040, 520);
}

// Opening the drop-down moves focus away with PopupFocusReason, which is excluded so only really
// leaving the box runs comboEmpresasExit; the event is passed on to FormWindow in every case.
bool ListaRetornoWindow::eventFilter(QObject *watched, QEvent *event) {
    // Leaving the company list refreshes the warning about pending returns.
    if (watched == empresas_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        runHandler([this] { tela_.comboEmpresasExit(); });
    return FormWindow::eventFilter(watched, event);
}

// ---- the return detail -------------------------------------------------------------------------

DetalheRetornoWindow::DetalheRetornoWindow(returns::TF_ArquivoRetornoDetalhe &tela, QWidget *parent)
    : FormWindow(tela, parent), tela_(tela) {

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(toolBar(tela.ToolBar1));

    auto *topo = new QWidget(this);
    bindContainer(tela.pnlTopo, topo);
    // The top panel's height comes from the screen's pnlTopoHeight, not from the layout.
    topo->setFixedHeight(tela.pnlTopoHeight);
    auto *t = new QHBoxLayout(topo);
    t->setContentsMargins(8, 4, 8, 4);
    QGroupBox *layoutArquivo = makeRadioGroup(tela.rgLayout, 2, topo);
    t->addWidget(layoutArquivo);
    auto *contaBox = new QWidget(topo);
    auto *cv = new QVBoxLayout(contaBox);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->addWidget(makeLabel(tela.lblContaCorrente, contaBox));
    auto *conta = new QWidget(contaBox);
    bindContainer(tela.pnlContaCorrente, conta);
    auto *ch = new QHBoxLayout(conta);
    ch->setContentsMargins(0, 0, 0, 0);
    QLineEdit *numero = makeEdit(tela.DBEContaCorrente, conta);
    numero->setFixedWidth(110);
    ch->addWidget(numero);
    ch->addWidget(makeControl(tela.sgPesquisaConta, conta));
    ch->addWidget(makeLabel(tela.lblNomeConta, conta), 1);
    cv->addWidget(conta);
    cv->addWidget(makeLabel(tela.LBL_SituacaoPB, contaBox));
    cv->addStretch(1);
    t->addWidget(contaBox, 1);
    layout->addWidget(topo);

    auto *selecao = new QWidget(this);
    auto *s = new QHBoxLayout(selecao);
    s->setContentsMargins(8, 0, 8, 0);
    s->addStretch(1);
    for (platform::Button *b : {&tela.btnSelecionarTodos, &tela.btnDesmarcarTodos, &tela.btnInverterSelecao})
        s->addWidget(makeButton(*b, selecao));
    layout->addWidget(selecao);

    auto *divisao = new QSplitter(Qt::Vertical, this);
    // Page 0 holds the return lines and page 1 the web-service page; the observer below chooses
    // between them.
    paginas_ = new QStackedWidget(divisao);
    auto *paginaGrade = new QWidget(paginas_);
    bindContainer(tela.pnlGrade, paginaGrade);
    auto *g = new QVBoxLayout(paginaGrade);
    g->setContentsMargins(0, 0, 0, 0);
    linhas_ = addGrid(tela.cxGridRetorno);
    // SELECIONA shows as a check box; editable is asked each time, so cells lock and unlock with
    // GradeEditavel without rebuilding the model.
    linhas_->model()->checkFields = {QStringLiteral("SELECIONA")};
    linhas_->model()->editable = [this] { return tela_.GradeEditavel; };
    linhas_->model()->rowColors = [this](int row) { return coresLinha(row); };
    linhas_->onDoubleClick = [this] { tela_.cxGridRetornoDblClick(); };
    // The manual corrections: the title and the account of a line, typed or looked up (F3).
    const QString titulo = QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                  colunaConta = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE");
    linhas_->model()->editFields = {titulo, colunaConta};
    linhas_->model()->onEdit = [this, titulo](int row, const QString &field, const QString &text) {
        // CheckBrowseMode runs before the move, then the dataset moves to the edited row; record
        // numbers start at 1, so view row 0 is record 1. Validation then runs on that current
        // record.
        tela_.cdsRetorno.CheckBrowseMode();
        tela_.cdsRetorno.setRecNo(row + 1);
        if (field == titulo)
            tela_.ColunaTituloValida(text);
        else
            tela_.ColunaContaValida(text);
    };
    // A lookup key on either edit column opens that column's search; on other columns it does
    // nothing.
    linhas_->onLookupKey = [this, titulo, colunaConta](const QString &field) {
        if (field == titulo) tela_.ColunaTituloBotaoClick();
        if (field == colunaConta) tela_.ColunaContaBotaoClick();
    };
    g->addWidget(linhas_);
    paginas_->addWidget(paginaGrade);
    // The boleto web service's page: "Consultar" and the return's state, the lines of its
    // consult with their delete marks, and the buttons over them.
    auto *paginaWeb = new QWidget(paginas_);
    paginaWeb->setObjectName(tela.PNL_RetornoPlugBoleto.Name);
    auto *w = new QVBoxLayout(paginaWeb);
    w->setContentsMargins(0, 0, 0, 0);
    auto *titulos = new QGroupBox(QStringLiteral("Títulos"), paginaWeb);
    auto *tl = new QHBoxLayout(titulos);
    tl->addWidget(makeButton(tela.B_ConsultaRetornoPlugBoleto, titulos));
    tl->addWidget(makeLabel(tela.LBL_SituacaoPlugBoleto, titulos));
    tl->addStretch(1);
    w->addWidget(titulos);
    GridView *plug = addGrid(tela.CXG_RetornoPlugBoleto);
    // Uses the same editable rule as the lines grid, with SELECIONA_EXCLUI as the check box.
    plug->model()->checkFields = {QStringLiteral("SELECIONA_EXCLUI")};
    plug->model()->editable = [this] { return tela_.GradeEditavel; };
    w->addWidget(plug, 1);
    auto *botoes = new QWidget(paginaWeb);
    botoes->setObjectName(tela.panBotoesGridPlug.Name);
    auto *bl = new QHBoxLayout(botoes);
    bl->setContentsMargins(0, 0, 0, 0);
    for (platform::Button *b :
         {&tela.B_MarcarTodosPlugBoleto, &tela.B_DesmarcarTodosPlugBoleto, &tela.B_InverterSelecaoPlugBoleto})
        bl->addWidget(makeButton(*b, botoes));
    QLabel *situacao = makeLabel(tela.LBL_SituacaoProcessamento, botoes);
    situacao->setStyleSheet(QStringLiteral("color: red;"));
    bl->addWidget(situacao, 1);
    bl->addWidget(makeButton(tela.B_ExcluiTituloPlugBoleto, botoes));
    w->addWidget(botoes);
    w->addWidget(makeProgressBar(tela.PGB_RetornoPlugBoleto, paginaWeb));
    paginas_->addWidget(paginaWeb);
    divisao->addWidget(paginas_);
    auto *errosBox = new QGroupBox(QStringLiteral("Erros"), divisao);
    auto *e = new QVBoxLayout(errosBox);
    e->setContentsMargins(2, 2, 2, 2);
    GridView *erros = addGrid(tela.cxGridErros);
    // The error grid has no filter row.
    erros->setFilterRowVisible(false);
    e->addWidget(erros);
    divisao->addWidget(errosBox);
    // The pages get four parts of the height for each one part of the error box.
    divisao->setStretchFactor(0, 4);
    divisao->setStretchFactor(1, 1);
    layout->addWidget(divisao, 1);

    QProgressBar *progresso = makeProgressBar(tela.ProgressaoImportacao, this);
    layout->addWidget(progresso);

    // The web-service panel takes the grid's place for accounts registered through it.
    const auto pagina = [this] { paginas_->setCurrentIndex(tela_.PNL_RetornoPlugBoleto.Visible() ? 1 : 0); };
    // The returned id is removed in the destructor, because the callback reaches into this window
    // through the captured this.
    painelObserver_ = tela.PNL_RetornoPlugBoleto.addObserver([pagina](Component &) { pagina(); });
    // Called once here so the right page shows before the panel first changes.
    pagina();

    addMenuActions();
    trackTree(this);
    resize(1320, 660);
}

DetalheRetornoWindow::~DetalheRetornoWindow() {
    tela_.PNL_RetornoPlugBoleto.removeObserver(painelObserver_);
    // The error grid's view goes before the grid component it shows.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

RowColors DetalheRetornoWindow::coresLinha(int row) const {
    // The cell rules (set aside grey, a title settled before its line dark red on rose, Itaú's unknown title
    // red) win; otherwise the line's style shows whether it was processed or rejected. The
    // selected row is the grid's own white on dark blue.
    const auto cores = tela_.CorCelula(row, false);
    const QString &celula = cores.texto;
    // A line style with no entry in CoresEstilo gives an empty string.
    const QString estilo = returns::TF_ArquivoRetornoDetalhe::CoresEstilo().value(tela_.EstiloLinha(row));
    RowColors c;
    // The cell colour is used unless it is "#000000" and the style has a colour, so a black cell
    // on a line with a listed style takes the style's colour, while any other cell colour is kept.
    c.text = QColor(celula != u"#000000" || estilo.isEmpty() ? celula : estilo);
    // When the cell rules give no background, RowColors keeps its default one.
    if (!cores.fundo.isEmpty()) c.background = QColor(cores.fundo);
    return c;
}

// ---- the lookups ------------------------------------------------------------------------------

PesquisaWindow::PesquisaWindow(ui::TF_PesquisaBase &tela, platform::Grid &grid, QWidget *parent)
    : FormWindow(tela, parent), tela_(tela) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar(tela.ToolBar1));

    auto *painel = new QWidget(this);
    bindContainer(tela.Panel1, painel);
    auto *p = new QGridLayout(painel);
    p->setContentsMargins(8, 4, 8, 4);
    p->addWidget(new QLabel(QStringLiteral("Pesquisar:"), painel), 0, 0);
    // The word edit is watched so that Enter runs the search.
    palavra_ = makeEdit(tela.Word_Search, painel);
    palavra_->installEventFilter(this);
    p->addWidget(palavra_, 0, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("Campo:"), painel), 1, 0);
    p->addWidget(makeComboBox(tela.ComboBox1, painel), 1, 1);
    p->addWidget(new QLabel(QStringLiteral("Operador:"), painel), 1, 2);
    p->addWidget(makeComboBox(tela.ComboBox2, painel), 1, 3);
    auto *caixa = new QHBoxLayout;
    for (platform::RadioButton *r : {&tela.RadioMaiuscula, &tela.RadioMinuscula, &tela.RadioIdentico})
        caixa->addWidget(makeRadioButton(*r, painel));
    caixa->addStretch(1);
    // The case radio buttons sit in one row under the fields, spanning columns 1 to 3.
    p->addLayout(caixa, 2, 1, 1, 3);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);
    layout->addWidget(painel);

    grade_ = addGrid(grid);
    grade_->setFilterRowVisible(false);
    // A double-click clicks B_OK; Enter, handled in eventFilter, clicks OK1.
    grade_->onDoubleClick = [this] { tela_.B_OK.Click(); };
    // The inner table is watched because Enter there picks the row.
    grade_->table()->installEventFilter(this);
    auto *sg = dynamic_cast<ui::TF_PesquisaGlobal_sg *>(&tela);
    // For TF_PesquisaGlobal7, a header click always hands the column's field to DBGrid1TitleClick
    // instead of sorting in memory. For TF_PesquisaGlobal_sg this happens only when PacketRecords
    // is not -1; at -1 the grid sorts in memory.
    if (auto *p7 = dynamic_cast<ui::TF_PesquisaGlobal7 *>(&tela)) {
        // Sorting reopens the query with an order on the column's field.
        grade_->setMemorySort(false);
        connect(grade_->table()->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, p7](int c) { p7->DBGrid1TitleClick(grade_->model()->column(c).field); });
    } else if (sg && sg->PacketRecords() != -1) {
        grade_->setMemorySort(false);
        connect(grade_->table()->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, sg](int c) { sg->OrdenaGrade({grade_->model()->column(c).field}); });
    }
    layout->addWidget(grade_, 1);
    addMenuActions();
    trackTree(this);
    // The width is the form's own but at least 468.
    resize(std::max(tela.Width, 468), 420);
}

bool PesquisaWindow::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the word searches; Enter in the grid picks the row.
        if (enter && watched == palavra_) {
            runHandler([this] {
                // The typed text is copied into Word_Search before Localizar2 is clicked, so the
                // component holds it when the search runs.
                tela_.Word_Search.setText(palavra_->text());
                tela_.Localizar2.Click();
            });
            // Returning true consumes Enter, so it goes no further.
            return true;
        }
        if (enter && watched == grade_->table()) {
            runHandler([this] { tela_.OK1.Click(); });
            return true;
        }
    }
    return FormWindow::eventFilter(watched, event);
}

// ---- the reconcile error ------------------------------------------------------------------------

ReconcileWindow::ReconcileWindow(ui::TReconcileErrorForm &tela, QWidget *parent)
    : FormWindow(tela, parent), tela_(tela) {
    auto *layout = new QGridLayout(this);
    layout->addWidget(makeLabel(tela.UpdateTypeLabel, this), 0, 0);
    layout->addWidget(makeLabel(tela.UpdateType, this), 0, 1);
    layout->addWidget(makeLabel(tela.ErrorMsgLabel, this), 1, 0);
    QLabel *mensagem = makeLabel(tela.ErrorMsg, this);
    mensagem->setWordWrap(true);
    layout->addWidget(mensagem, 1, 1);
    // A plain table that preenche fills, not a bound grid; its object name is the UpdateData
    // component's name.
    tabela_ = new QTableWidget(this);
    tabela_->setObjectName(tela.UpdateData.Name);
    tabela_->setColumnCount(4);
    tabela_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor Novo"),
                                        QStringLiteral("Valor Antigo"), QStringLiteral("Valor Atual")});
    tabela_->horizontalHeader()->setStretchLastSection(true);
    tabela_->verticalHeader()->setVisible(false);
    layout->addWidget(tabela_, 2, 0, 1, 2);
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(makeRadioButton(tela.ConflictsOnly, this));
    filtro->addWidget(makeRadioButton(tela.ChangedOnly, this));
    filtro->addStretch(1);
    layout->addLayout(filtro, 3, 0, 1, 2);
    layout->addWidget(makeRadioGroup(tela.ActionGroup, 3, this), 4, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(makeButton(tela.IgnoreButton, this));
    botoes->addWidget(makeButton(tela.CancelButton, this));
    layout->addLayout(botoes, 5, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);

    for (platform::RadioButton *r : {&tela.ConflictsOnly, &tela.ChangedOnly})
        observers_.push_back({r, r->addObserver([this](Component &) { preenche(); })});
    connect(tabela_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // setItem inside preenche fires cellChanged, so the flag stops those calls from being sent
        // back; only column 1, the new value, is passed to EditValue.
        if (preenchendo_ || column != 1) return;
        const QString campo = tabela_->item(row, 0)->text();
        const QString valor = tabela_->item(row, 1)->text();
        runHandler([this, &campo, &valor] { tela_.EditValue(campo, valor); });
    });
    preenche();
    trackTree(this);
    resize(620, 420);
}

ReconcileWindow::~ReconcileWindow() {
    // The observers capture this, so they are removed before the window goes.
    for (auto &[r, id] : observers_)
        r->removeObserver(id);
}

void ReconcileWindow::preenche() {
    preenchendo_ = true;
    const auto fields = tela_.VisibleFields();
    // Shrinking the row count drops the extra rows, so a shorter field list leaves no old lines
    // behind.
    tabela_->setRowCount(int(fields.size()));
    for (int i = 0; i < int(fields.size()); ++i) {
        const ui::TReconcileField &f = *fields[i];
        // The columns are the field name, the new value (shown with NewSent), the old value and
        // the current value.
        const QString values[] = {f.FieldName, ui::TReconcileErrorForm::DisplayValue(f.NewValue, f.NewSent),
                                  ui::TReconcileErrorForm::DisplayValue(f.OldValue),
                                  ui::TReconcileErrorForm::DisplayValue(f.CurValue)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(values[c]);
            // Only the new-value column stays editable.
            if (c != 1) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tabela_->setItem(i, c, item);
        }
    }
    preenchendo_ = false;
}

// ---- by screen class ---------------------------------------------------------------------------

std::unique_ptr<FormWindow> createWindow(platform::Form &form, QWidget *parent) {
    // Forms are tested in order and the first match wins: the detail screen comes before the list
    // screen, and TF_PesquisaGlobal_sg before TF_PesquisaGlobal7, so a form of both kinds gets the
    // earlier window.
    if (auto *f = dynamic_cast<returns::TF_ArquivoRetornoDetalhe *>(&form))
        return std::make_unique<DetalheRetornoWindow>(*f, parent);
    if (auto *f = dynamic_cast<returns::TF_ArquivoRetorno *>(&form))
        return std::make_unique<ListaRetornoWindow>(*f, parent);
    if (auto *f = dynamic_cast<ui::TF_PesquisaGlobal_sg *>(&form))
        return std::make_unique<PesquisaWindow>(*f, f->cxGrid1DBTableView1, parent);
    if (auto *f = dynamic_cast<ui::TF_PesquisaGlobal7 *>(&form))
        return std::make_unique<PesquisaWindow>(*f, f->DBGrid1, parent);
    if (auto *f = dynamic_cast<ui::TReconcileErrorForm *>(&form))
        return std::make_unique<ReconcileWindow>(*f, parent);
    if (auto *f = dynamic_cast<returns::TF_ArquivoRetornoAtencao *>(&form)) {
        auto janela = std::make_unique<GenericWindow>(form, parent);
        // The attention screen uses the generic layout plus a double-click on its first grid; with
        // no grid, value(0) gives null and nothing is connected.
        if (GridView *grade = janela->grids().value(0))
            grade->onDoubleClick = [f] { f->cxGridAtencaoDblClick(); };
        return janela;
    }
    // Any other form gets the generic layout.
    return std::make_unique<GenericWindow>(form, parent);
}

} // namespace widgets
