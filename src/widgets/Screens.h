#pragma once
// The windows of the module's screens: the return list, the return detail, the lookup forms, the
// reconcile-error dialog, and a generic layout for any other screen.

#include "platform/Components.h"
#include "widgets/FormWindow.h"
#include "widgets/GridView.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTableWidget;

namespace returns {
class TF_ArquivoRetorno;
class TF_ArquivoRetornoDetalhe;
} // namespace returns
namespace ui {
class TF_PesquisaBase;
class TReconcileErrorForm;
} // namespace ui

namespace widgets {

// The tool bar, then the screen's components in order: a label and the control after it share a
// row, panels become group boxes, grids take the remaining height.
class GenericWindow : public FormWindow {
public:
    GenericWindow(platform::Form &form, QWidget *parent = nullptr);

private:
    void placeChildren(platform::Component &parent, QWidget *container);
};

class ListaRetornoWindow : public FormWindow {
public:
    ListaRetornoWindow(returns::TF_ArquivoRetorno &tela, QWidget *parent = nullptr);
    GridView *grade() const { return grade_; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    returns::TF_ArquivoRetorno &tela_;
    QComboBox *empresas_ = nullptr;
    GridView *grade_ = nullptr;
};

class DetalheRetornoWindow : public FormWindow {
public:
    DetalheRetornoWindow(returns::TF_ArquivoRetornoDetalhe &tela, QWidget *parent = nullptr);
    ~DetalheRetornoWindow() override;
    GridView *linhas() const { return linhas_; }
    QStackedWidget *paginas() const { return paginas_; }
    RowColors coresLinha(int row) const;

private:
    returns::TF_ArquivoRetornoDetalhe &tela_;
    GridView *linhas_ = nullptr;
    QStackedWidget *paginas_ = nullptr;
    int painelObserver_ = 0;
};

class PesquisaWindow : public FormWindow {
public:
    PesquisaWindow(ui::TF_PesquisaBase &tela, platform::Grid &grid, QWidget *parent = nullptr);
    GridView *grade() const { return grade_; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::TF_PesquisaBase &tela_;
    QLineEdit *palavra_ = nullptr;
    GridView *grade_ = nullptr;
};

class ReconcileWindow : public FormWindow {
public:
    ReconcileWindow(ui::TReconcileErrorForm &tela, QWidget *parent = nullptr);
    ~ReconcileWindow() override;

private:
    void preenche();
    ui::TReconcileErrorForm &tela_;
    QTableWidget *tabela_ = nullptr;
    std::vector<std::pair<platform::Component *, int>> observers_;
    bool preenchendo_ = false;
};

} // namespace widgets
