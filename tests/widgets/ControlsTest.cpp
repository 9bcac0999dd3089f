// The controls as a person uses them: typing into the numeric edit and the data-aware edit with
// options, Enter moving on, F3 in an edit, buttons following their components, and the grid's
// model, header, filter row and cursor.

#include "platform/ClientDataSet.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "ui/C_Global_Form7.h"
#include "ui/NumEdit.h"
#include "ui/RecError.h"
#include "ui/sgDBEdit.h"
#include "widgets/FormWindow.h"
#include "widgets/GridView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A small screen with one control of each kind the tests type into.
class TelaTeste : public ui::TCF_Global_Form7 {
public:
    // The constructor sets the caption and the button's "&Salvar" (with its mnemonic). It parents
    // the three edits to the form so they appear in its window. It sets the document edit to take
    // numbers only and validate as a CNPJ, then binds the grid to its dataset with four columns,
    // the last two under the "Registros" band.
    TelaTeste() : TCF_Global_Form7(QStringLiteral("TelaTeste")) {
        setCaption(QStringLiteral("Tela de teste"));
        Salvar.setCaption(QStringLiteral("&Salvar"));
        Valor.setParent(this);
        Documento.setParent(this);
        Outro.setParent(this);
        Documento.KestrelaOptions.Number = true;
        Documento.KestrelaOptions.Types = ui::TTipo::Cnpj;
        Documento.KestrelaOptions.Validate = true;
        Grade.DataSource = &dados;
        Grade.Columns = {
            {QStringLiteral("CODIGO"), QStringLiteral("Código"), true, 60, {}},
            {QStringLiteral("NOME"), QStringLiteral("Nome"), true, 120, {}},
            {QStringLiteral("QTDE"), QStringLiteral("Qtde"), true, 60, QStringLiteral("Registros")},
            {QStringLiteral("TOTAL"), QStringLiteral("Total"), true, 60, QStringLiteral("Registros")}};
        // Rows are loaded with codes 10, 9, 100. Sorting column 0 by value then gives row order 1,
        // 0, 2, whereas sorting the same codes as text would give 0, 2, 1.
        dados.LoadData({{QStringLiteral("CODIGO"), FieldType::Float, 0},
                        {QStringLiteral("NOME"), FieldType::String, 40},
                        {QStringLiteral("QTDE"), FieldType::Float, 0},
                        {QStringLiteral("TOTAL"), FieldType::Float, 0}},
                       {{10.0, QStringLiteral("Beta"), 2.0, 20.0},
                        {9.0, QStringLiteral("Alfa"), 1.0, 10.0},
                        {100.0, QStringLiteral("Gama"), 3.0, 30.0}});
    }
    // These members are built before the constructor body runs. ToolBar1 belongs to the form base,
    // which is built first, so the button can be placed on it here.
    Button Salvar{QStringLiteral("Salvar"), &ToolBar1};
    ui::TNumEdit Valor{QStringLiteral("Valor")};
    ui::TsgDBEdit Documento{QStringLiteral("Documento")};
    Edit Outro{QStringLiteral("Outro")};
    // The dataset is declared before the grid, so it is destroyed after the grid that points to
    // it.
    ClientDataSet dados;
    Grid Grade{QStringLiteral("Grade"), this};
};

class Controls : public ::testing::Test {
protected:
    // The form is shown before its window is built. The window must then become active, because
    // the focus and key events the tests send need an active window.
    void SetUp() override {
        tela.Show();
        janela = widgets::createWindow(tela);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    // Finds a Qt widget in the window by object name, the same name the component was given;
    // returns null when there is none.
    template <class W> W *widget(const QString &name) { return janela->findChild<W *>(name); }
    // Gives focus as a Tab press would and then runs pending events. By the time it returns, the
    // focus-out handling of the control that was left has already happened.
    void foca(QWidget *w) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Every dialog shown during a test goes to this script, installed by escopo for the fixture's
    // lifetime. Both are declared before the screen and the window, so they are destroyed after
    // them and still catch any dialog shown during teardown.
    ScriptedDialogs dialogos;
    DialogsScope escopo{dialogos};
    TelaTeste tela;
    std::unique_ptr<widgets::FormWindow> janela;
};

TEST_F(Controls, buttonFollowsItsComponentAndClickRunsTheHandlerOnlyWhenEnabled) {
    int cliques = 0;
    tela.Salvar.OnClick = [&] { ++cliques; };
    auto *botao = widget<QToolButton>(QStringLiteral("Salvar"));
    ASSERT_NE(botao, nullptr);
    EXPECT_EQ(botao->text(), QStringLiteral("&Salvar"));
    // The first click runs the handler once. After the component is disabled, the second click
    // must leave the count at 1.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
    // Enabled state and caption set on the component reach the tool button at once. Visibility is
    // checked only after events have been processed.
    tela.Salvar.setEnabled(false);
    tela.Salvar.setCaption(QStringLiteral("Gravar"));
    EXPECT_FALSE(botao->isEnabled());
    EXPECT_EQ(botao->text(), QStringLiteral("Gravar"));
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
    tela.Salvar.setVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(botao->isVisible());
}

TEST_F(Controls, aFailingHandlerShowsItsErrorAndAnAbortNothingAndTheWindowGoesOn) {
    auto *botao = widget<QToolButton>(QStringLiteral("Salvar"));
    // An Error thrown from a click handler is caught and shown as an error-icon message with its
    // text. The window stays open.
    tela.Salvar.OnClick = [] { throw Error(QStringLiteral("Conexão perdida")); };
    dialogos.expectMessage(QStringLiteral("Conexão perdida"));
    QTest::mouseClick(botao, Qt::LeftButton);
    ASSERT_EQ(dialogos.shown.size(), 1u);
    EXPECT_EQ(dialogos.shown[0].icon, MsgIcon::Error);
    // Abort() ends the handler without any message, so the count of shown dialogs stays at 1.
    tela.Salvar.OnClick = [] { Abort(); };
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(dialogos.shown.size(), 1u);
    EXPECT_TRUE(dialogos.failures.isEmpty()) << dialogos.failures.join(u'\n').toStdString();
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(Controls, numericEditTypesThroughItsKeyRulesAndShowsTheValueFormattedWhenLeft) {
    int bipes = 0;
    tela.Valor.OnBeep = [&] { ++bipes; };
    QLineEdit *valor = widget<QLineEdit>(QStringLiteral("Valor"));
    ASSERT_NE(valor, nullptr);
    foca(valor);
    // The letter x is refused with a single beep, and the other keys build 1234.5.
    QTest::keyClicks(valor, QStringLiteral("1234x.5"));
    EXPECT_DOUBLE_EQ(tela.Valor.Value(), 1234.5);
    EXPECT_EQ(bipes, 1); // the letter
    // Minus flips the sign of the whole value: the first press gives -1234.5 and the second
    // restores 1234.5. While the edit has focus, the widget's text equals the component's Text.
    QTest::keyClick(valor, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(tela.Valor.Value(), -1234.5);
    EXPECT_EQ(valor->text(), tela.Valor.Text());
    QTest::keyClick(valor, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(tela.Valor.Value(), 1234.5);

    foca(widget<QLineEdit>(QStringLiteral("Outro")));
    // On leaving, the widget shows formatValue with 2 decimals and thousands separators, while the
    // component's Text keeps the plain value.
    EXPECT_EQ(valor->text(), ui::TNumEdit::formatValue(1234.5, 2, true));
    EXPECT_NE(valor->text(), tela.Valor.Text()); // the thousands separator is only shown

    // Without decimals the separator is refused.
    tela.Valor.setDecimals(0);
    foca(valor);
    const int antes = bipes;
    // With zero decimals, the comma key costs exactly one beep, and the text never gains the
    // decimal separator of the current format settings.
    QTest::keyClick(valor, Qt::Key_Comma);
    EXPECT_EQ(bipes, antes + 1);
    EXPECT_FALSE(tela.Valor.Text().contains(formatSettings().decimalSeparator));
}

TEST_F(Controls, numericEditOutOfRangeKeepsTheFocus) {
    int foraDaFaixa = 0;
    // The range is 1 to 10. Typing 11 and then moving on fires OnOutOfRange once and pulls the
    // focus back, as seen both by the widget and by the component.
    tela.Valor.MinValue = 1;
    tela.Valor.MaxValue = 10;
    tela.Valor.OnOutOfRange = [&] { ++foraDaFaixa; };
    QLineEdit *valor = widget<QLineEdit>(QStringLiteral("Valor"));
    foca(valor);
    QTest::keyClicks(valor, QStringLiteral("11"));
    foca(widget<QLineEdit>(QStringLiteral("Outro")));
    QApplication::processEvents();
    EXPECT_EQ(foraDaFaixa, 1);
    EXPECT_TRUE(valor->hasFocus());
    EXPECT_TRUE(tela.Valor.Focused());
}

TEST_F(Controls, documentEditTakesDigitsOnlyAndRefusesAnInvalidCnpjOnLeaving) {
    QLineEdit *doc = widget<QLineEdit>(QStringLiteral("Documento"));
    ASSERT_NE(doc, nullptr);
    foca(doc);
    // Letters and punctuation are dropped as they are typed, so only the 14 digits reach Text.
    QTest::keyClicks(doc, QStringLiteral("11a222b333/0001-82"));
    EXPECT_EQ(tela.Documento.Text(), QStringLiteral("11222333000182"));
    // Leaving with this number must show exactly msgCnpjInvalido. The script reports any other
    // message in failures.
    dialogos.expectMessage(ui::msgCnpjInvalido);
    foca(widget<QLineEdit>(QStringLiteral("Outro")));
    QApplication::processEvents();
    EXPECT_TRUE(dialogos.failures.isEmpty()) << dialogos.failures.join(u'\n').toStdString();
    EXPECT_TRUE(dialogos.allAnswered());
    EXPECT_TRUE(doc->hasFocus()); // back for correction, the wrong text kept
    EXPECT_EQ(doc->text(), QStringLiteral("11222333000182"));

    // Corrected, it lets the focus go without a word.
    doc->clear();
    // This number differs only in its last digit and is accepted: there is no message and the
    // focus moves on.
    QTest::keyClicks(doc, QStringLiteral("11222333000181"));
    foca(widget<QLineEdit>(QStringLiteral("Outro")));
    EXPECT_TRUE(dialogos.failures.isEmpty());
    EXPECT_FALSE(doc->hasFocus());
}

TEST_F(Controls, enterMovesToTheNextControlAndF3ReachesTheEdit) {
    QLineEdit *doc = widget<QLineEdit>(QStringLiteral("Documento"));
    QLineEdit *outro = widget<QLineEdit>(QStringLiteral("Outro"));
    foca(doc);
    // Return in an edit moves the focus to the next control, as Tab would.
    QTest::keyClick(doc, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(outro->hasFocus());

    int f3 = 0;
    // The handler receives the key by reference. F3 is counted and the key is set to 0.
    tela.Outro.OnKeyDown = [&](int &key) {
        if (key == Qt::Key_F3) ++f3, key = 0;
    };
    QTest::keyClick(outro, Qt::Key_F3);
    EXPECT_EQ(f3, 1);
}

TEST_F(Controls, gridShowsTheDatasetWithBandsFilterSortAndFollowsTheCursor) {
    widgets::GridView *grade = janela->grids().value(0);
    ASSERT_NE(grade, nullptr);
    // Two testers check the source model and the sort/filter proxy for consistency while the test
    // changes them. Warning mode reports a problem as a warning instead of aborting.
    QAbstractItemModelTester tester(grade->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester testerProxy(grade->proxy(),
                                         QAbstractItemModelTester::FailureReportingMode::Warning);
    QTableView *tabela = grade->table();
    // BandRole on column 2 returns the band name given in that column's definition.
    EXPECT_EQ(grade->model()->headerData(2, Qt::Horizontal, widgets::DataSetModel::BandRole).toString(),
              QStringLiteral("Registros"));
    EXPECT_EQ(grade->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Nome"));
    auto *cabecalho = dynamic_cast<widgets::BandedHeader *>(tabela->horizontalHeader());
    ASSERT_NE(cabecalho, nullptr);
    EXPECT_TRUE(cabecalho->hasBands());

    // Sorting by a number sorts by value (9 < 10 < 100), not by text.
    tabela->sortByColumn(0, Qt::AscendingOrder);
    // visibleRows lists dataset row numbers in display order.
    EXPECT_EQ(grade->visibleRows(), (std::vector<int>{1, 0, 2}));
    // The filter row narrows what the grid shows.
    grade->filterEdit(1)->setText(QStringLiteral("ma"));
    EXPECT_EQ(grade->visibleRows(), (std::vector<int>{2}));
    // The export and the report take what the grid shows.
    EXPECT_EQ(tela.Grade.RowsShown(), (std::vector<int>{2}));
    grade->filterEdit(1)->clear();
    EXPECT_EQ(tela.Grade.RowsShown(), (std::vector<int>{1, 0, 2}));

    // Choosing a row moves the dataset; moving the dataset chooses the row.
    tabela->setCurrentIndex(tabela->model()->index(2, 1)); // "Gama" after the sort
    EXPECT_EQ(tela.dados.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Gama"));
    // First moves the dataset to row 0 (code 10). The view's current index follows it even though
    // that row is displayed second.
    tela.dados.First();
    EXPECT_EQ(tabela->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("10"));

    // Enter moves to the next column, from the last back to the first.
    tabela->setFocus();
    // From the last column (3), Return wraps to column 0 and the next Return goes to column 1.
    tabela->setCurrentIndex(tabela->model()->index(0, 3));
    QTest::keyClick(tabela, Qt::Key_Return);
    EXPECT_EQ(tabela->currentIndex().column(), 0);
    QTest::keyClick(tabela, Qt::Key_Return);
    EXPECT_EQ(tabela->currentIndex().column(), 1);

    // A value changed in the dataset reaches the cell.
    tela.dados.First();
    tela.dados.Edit();
    tela.dados.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Delta"));
    tela.dados.Post();
    EXPECT_EQ(grade->model()->index(0, 1).data().toString(), QStringLiteral("Delta"));

    // Without its window the grid shows every row in the dataset's order.
    janela.reset();
    EXPECT_EQ(tela.Grade.RowsShown(), (std::vector<int>{0, 1, 2}));
}

} // namespace

namespace {

TEST(ReconcileWindow, showsTheRefusedChangeAndATypedCorrectionReachesTheForm) {
    ClientDataSet dados;
    dados.LoadData(
        {{QStringLiteral("ID"), FieldType::Float, 0}, {QStringLiteral("NOME"), FieldType::String, 20}},
        {{1.0, QStringLiteral("Novo")}});
    // The error carries its kind, its message, then the new values and the old values in field
    // order. The table shows them in columns 1 and 2.
    UpdateError erro{UpdateKind::Modify,
                     QStringLiteral("violação de chave"),
                     {1.0, QStringLiteral("Novo")},
                     {1.0, QStringLiteral("Antigo")}};
    ui::TReconcileErrorForm form;
    // Setup fills the form before it is shown and before its window is built from it.
    form.Setup(dados, erro);
    form.Show();
    auto janela = widgets::createWindow(form);
    janela->show();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Erro"));
    EXPECT_EQ(janela->findChild<QLabel *>(QStringLiteral("ErrorMsg"))->text(),
              QStringLiteral("violação de chave"));
    auto *tabela = janela->findChild<QTableWidget *>(QStringLiteral("UpdateData"));
    ASSERT_NE(tabela, nullptr);
    // The table shows the fields the form's filter lets through.
    const auto linhas = form.VisibleFields();
    ASSERT_EQ(tabela->rowCount(), int(linhas.size()));
    int nome = -1;
    for (int r = 0; r < tabela->rowCount(); ++r)
        if (tabela->item(r, 0)->text() == u"NOME") nome = r;
    ASSERT_GE(nome, 0);
    EXPECT_EQ(tabela->item(nome, 1)->text(), QStringLiteral("Novo"));
    EXPECT_EQ(tabela->item(nome, 2)->text(), QStringLiteral("Antigo"));
    // Editing the cell writes through to the form's field at once, marking it edited with the new
    // text.
    tabela->item(nome, 1)->setText(QStringLiteral("Corrigido"));
    for (const ui::TReconcileField &f : form.Fields)
        if (f.FieldName == u"NOME") {
            EXPECT_TRUE(f.Edited);
            EXPECT_EQ(f.NewValue.toString(), QStringLiteral("Corrigido"));
        }
    // Cancel closes with ModalResult::Cancel on the form.
    QTest::mouseClick(janela->findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);
    EXPECT_EQ(form.getModalResult(), ModalResult::Cancel);
}

} // namespace
