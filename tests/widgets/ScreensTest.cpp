// The return screens in their windows on the demo database, clicked through as a person does:
// the list with its band, colours and buttons, a new return whose account is typed and whose
// file is imported from the detail window, a line ticked in the grid, the bank lookup.

#include "widgets/Screens.h"
#include "returns/ReturnScreens.h"
#include "widgets/FormWindow.h"
#include "widgets/Printing.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace platform;
using namespace returnstest;

namespace {

class TelasDesktop : public ReturnScreens {
protected:
    // Asserts that the button exists and is enabled before clicking. A failed ASSERT in a void
    // helper returns only from the helper, so the caller goes on.
    void clica(QWidget &janela, const QString &botao) {
        auto *b = janela.findChild<QAbstractButton *>(botao);
        ASSERT_NE(b, nullptr) << botao.toStdString();
        ASSERT_TRUE(b->isEnabled()) << botao.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The edit gets focus as a Tab press would, and its contents are selected, so the typed text
    // replaces them.
    void digita(QWidget &janela, const QString &edit, const QString &texto) {
        auto *e = janela.findChild<QLineEdit *>(edit);
        ASSERT_NE(e, nullptr) << edit.toStdString();
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Shows a window and makes it the active one, as a person's click does.
    static void ativa(QWidget &janela) {
        // The wait's result is ignored. A window that never becomes active shows up later through
        // the checks that need focus.
        janela.show();
        QApplication::setActiveWindow(&janela);
        (void)QTest::qWaitForWindowActive(&janela);
    }
    static bool habilitado(QWidget &janela, const QString &botao) {
        auto *b = janela.findChild<QAbstractButton *>(botao);
        return b && b->isEnabled();
    }
    // A new return with two lines imported (not processed), listed.
    void retornoPendente(ScriptedDialogs &d) {
        // Three dialogs are scripted in order: the file to open, the completion message, and No to
        // processing. This leaves two lines imported but unprocessed.
        d.expectOpenFile(arquivo(QStringLiteral("CB150101.RET"), detalhesBradesco(2)))
            .expectMessage(kConcluido)
            .expectMessage(kProcessar, ModalResult::No);
        novoRetorno([&](returns::TF_ArquivoRetornoDetalhe &tela) {
            // The account is set and its Exit handler is run before the import.
            tela.DBEContaCorrente.setText(numeroBradesco);
            tela.DBEContaCorrente.Exit();
            importa(tela);
        });
        // Reloads the list so the new return appears in it.
        lista->B_Localiza.Click();
    }
    static bool visivel(QWidget &janela, const QString &nome) {
        auto *w = janela.findChild<QWidget *>(nome);
        // isVisibleTo the window, so the result holds even for a window not yet on screen.
        return w && w->isVisibleTo(&janela);
    }
};
COBRANCA_DATABASE_TEST_SUITE(TelasDesktop);

TEST_P(TelasDesktop, listShowsCaptionBandColoursAndTheButtonsTheRowAllows) {
    abreLista();
    auto janela = widgets::createWindow(*lista);
    ativa(*janela);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Arquivo de Retorno"));
    auto *lista_ = dynamic_cast<widgets::ListaRetornoWindow *>(janela.get());
    ASSERT_NE(lista_, nullptr);
    QTableView *tabela = lista_->grade()->table();
    QStringList registros;
    // Collects, in column order, the titles of the columns under the "Registros" band.
    for (int c = 0; c < tabela->model()->columnCount(); ++c)
        if (tabela->model()->headerData(c, Qt::Horizontal, widgets::DataSetModel::BandRole).toString() ==
            u"Registros")
            registros << tabela->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(registros, (QStringList{QStringLiteral("Importados"), QStringLiteral("Rejeitados"),
                                      QStringLiteral("Ignorado"), QStringLiteral("Total")}));
    // The company box shows the whole name of every company at the window's default size.
    auto *empresas = janela->findChild<QComboBox *>(QStringLiteral("comboEmpresas"));
    ASSERT_NE(empresas, nullptr);
    ASSERT_GT(empresas->count(), 0);
    int maisLongo = 0;
    // The widest company name, measured in the combo box's own font.
    for (int i = 0; i < empresas->count(); ++i)
        maisLongo = std::max(maisLongo, empresas->fontMetrics().horizontalAdvance(empresas->itemText(i)));
    EXPECT_GT(empresas->width(), maisLongo);
    // The selected row: white on the module's dark blue.
    EXPECT_EQ(tabela->palette().color(QPalette::Active, QPalette::Highlight), QColor(10, 36, 106));
    EXPECT_EQ(tabela->palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::white));

    // Nothing listed yet: new only.
    EXPECT_TRUE(habilitado(*janela, QStringLiteral("B_Novo")));
    EXPECT_FALSE(habilitado(*janela, QStringLiteral("B_Altera")));
    EXPECT_FALSE(habilitado(*janela, QStringLiteral("B_Print")));
    EXPECT_FALSE(visivel(*janela, QStringLiteral("btnIgnorado")));
    EXPECT_FALSE(visivel(*janela, QStringLiteral("gbAtencao")));
    // F9 is the menu's "Localizar": the list opens (empty) for the bank and period.
    EXPECT_FALSE(lista->Main_CDS.Active());
    // Before F9 the list's dataset is inactive, and afterwards it is active.
    QTest::keyClick(janela.get(), Qt::Key_F9);
    EXPECT_TRUE(lista->Main_CDS.Active());
    // The bank's lookup button keeps its "..." when a click refreshes the window.
    clica(*janela, QStringLiteral("B_Localiza"));
    auto *pesquisaBanco = janela->findChild<QToolButton *>(QStringLiteral("sgPesquisa1"));
    ASSERT_NE(pesquisaBanco, nullptr);
    // After the click has refreshed the window, the bank lookup button still reads "...".
    EXPECT_EQ(pesquisaBanco->text(), QStringLiteral("..."));

    // A pending return listed: its row in red, edit and print allowed, the warning shown.
    ScriptedDialogs d;
    DialogsScope scope(d);
    retornoPendente(d);
    // retornoPendente leaves exactly one return in the list.
    ASSERT_EQ(tabela->model()->rowCount(), 1);
    EXPECT_EQ(tabela->model()->index(0, 3).data().toString(), QStringLiteral("Pendente"));
    EXPECT_EQ(tabela->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(habilitado(*janela, QStringLiteral("B_Altera")));
    EXPECT_TRUE(habilitado(*janela, QStringLiteral("B_Print")));
    EXPECT_TRUE(visivel(*janela, QStringLiteral("gbAtencao")));
    EXPECT_EQ(janela->findChild<QLabel *>(QStringLiteral("lblAtencao"))->text(),
              QStringLiteral("Exitem arquivos de retornos pendentes de processamento."));
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();

    // "Verificar Casos": a double-click on the pending return takes the list to its bank and day.
    lista->nedtCodBanco.setText(QStringLiteral("1"));
    lista->cxDataInicial.setDate(QDate(2020, 1, 1));
    // Modal screens open as real windows. modalShownHook runs for each one shown, so the test
    // drives the warning list from inside its modal loop.
    ModalRunnerScope desktop(widgets::runModal);
    QString titulo;
    widgets::modalShownHook() = [&](widgets::FormWindow &atencao) {
        titulo = atencao.windowTitle();
        ativa(atencao);
        ASSERT_FALSE(atencao.grids().isEmpty());
        QTableView *grade = atencao.grids().first()->table();
        ASSERT_EQ(grade->model()->rowCount(), 1);
        const QModelIndex linha = grade->model()->index(0, 0);
        grade->setCurrentIndex(linha);
        // The double-click signal is emitted directly on the first row.
        emit grade->doubleClicked(linha);
    };
    clica(*janela, QStringLiteral("btnVerificarCasos"));
    // The hook is cleared so later modal windows are not driven by this lambda, which captures
    // locals.
    widgets::modalShownHook() = nullptr;
    EXPECT_EQ(titulo, QStringLiteral("Arquivo de Retorno Atenção"));
    // The list takes bank 237 from the pending return and today's date as its start.
    EXPECT_EQ(lista->nedtCodBanco.Text(), QStringLiteral("237"));
    EXPECT_EQ(lista->cxDataInicial.Date(), QDate::currentDate());
}

TEST_P(TelasDesktop, importAndProcessingClickedThroughTheDetailWindowFillTheGridAndColourTheLines) {
    abreLista();
    const QString path = arquivo(QStringLiteral("CB150101.RET"), detalhesBradesco(3));
    ScriptedDialogs d;
    d.expectOpenFile(path).expectMessage(kConcluido).expectMessage(kProcessar, ModalResult::No);
    DialogsScope scope(d);
    ModalRunnerScope desktop(widgets::runModal);
    bool viu = false;
    // The hook ignores any modal window that is not the detail window.
    widgets::modalShownHook() = [&](widgets::FormWindow &janela) {
        auto *w = dynamic_cast<widgets::DetalheRetornoWindow *>(&janela);
        if (!w) return;
        viu = true;
        ativa(janela);
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Importação do Arquivo Retorno"));
        EXPECT_FALSE(habilitado(janela, QStringLiteral("B_ProcessarRetorno")));
        EXPECT_EQ(w->paginas()->currentIndex(), 0); // the line grid, not the web-service page
        // Typing the account and then pressing Tab runs its exit handling, which fills
        // lblNomeConta.
        digita(janela, QStringLiteral("DBEContaCorrente"), numeroBradesco);
        QTest::keyClick(janela.findChild<QLineEdit *>(QStringLiteral("DBEContaCorrente")), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(janela.findChild<QLabel *>(QStringLiteral("lblNomeConta"))->text().isEmpty());
        clica(janela, QStringLiteral("B_ImportarArquivo"));

        QTableView *linhas = w->linhas()->table();
        ASSERT_EQ(linhas->model()->rowCount(), 3);
        // At the window's default size every title and every value reads whole: no column is cut
        // to fit the window, which scrolls sideways instead.
        QApplication::processEvents();
        QHeaderView *cabecalho = linhas->horizontalHeader();
        // Each header section must be at least as wide as its title. Values up to 40 characters
        // must also fit in the table's font.
        for (int c = 0; c < linhas->model()->columnCount(); ++c) {
            const QString titulo = linhas->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(cabecalho->sectionSize(c), cabecalho->fontMetrics().horizontalAdvance(titulo))
                << titulo.toStdString();
            for (int row = 0; row < linhas->model()->rowCount(); ++row) {
                const QString valor = linhas->model()->index(row, c).data().toString();
                if (valor.size() <= 40) {
                    EXPECT_GE(cabecalho->sectionSize(c), linhas->fontMetrics().horizontalAdvance(valor))
                        << titulo.toStdString() << ": " << valor.toStdString();
                }
            }
        }
        // A positive horizontal scroll maximum means the columns together are wider than the view.
        EXPECT_GT(linhas->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(linhas->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Excluir"));
        EXPECT_TRUE(habilitado(janela, QStringLiteral("B_ProcessarRetorno")));
        EXPECT_TRUE(habilitado(janela, QStringLiteral("B_Excluir")));
        EXPECT_FALSE(habilitado(janela, QStringLiteral("B_ImportarArquivo")) &&
                     detalhe().cdsRetorno.IsEmpty());
        // Ticking the "Excluir" box of the second line writes it at once.
        const QModelIndex caixa = linhas->model()->index(1, 0);
        ASSERT_TRUE(caixa.flags() & Qt::ItemIsUserCheckable);
        // Writing the check role ticks the box. The SELECIONA count after the window closes
        // confirms it reached the table.
        linhas->model()->setData(caixa, Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(caixa.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

        // "Processar Retorno": every line processed and drawn green, the button then disabled.
        d.expectMessage(QStringLiteral("Deseja realmente processar os títulos importados?"), ModalResult::Yes)
            .expectMessage(QStringLiteral("Processamento concluído!\rForam processadas 3 linhas."));
        clica(janela, QStringLiteral("B_ProcessarRetorno"));
        QApplication::processEvents();
        ASSERT_EQ(linhas->model()->rowCount(), 3);
        // Every line's column 1 is drawn in #008000 after processing.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(linhas->model()->index(row, 1).data(Qt::ForegroundRole).value<QColor>().name(),
                      QStringLiteral("#008000"))
                << row;
        EXPECT_FALSE(habilitado(janela, QStringLiteral("B_ProcessarRetorno")));
        EXPECT_FALSE(habilitado(janela, QStringLiteral("B_Excluir")));
        // Closing the window ends its modal loop, so B_Novo.Click below returns.
        clica(janela, QStringLiteral("B_Sair"));
    };
    // B_Novo opens the detail window modally. Everything above runs inside it through the hook.
    lista->B_Novo.Click();
    widgets::modalShownHook() = nullptr;
    EXPECT_TRUE(viu);
    EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
    EXPECT_TRUE(d.allAnswered());
    // After the window closes, exactly one line is selected, three are processed and one receipt
    // row exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SELECIONA = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE PROCESSADO = 1")),
              3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.RECEBIMENTO_TITULO")), 1);
}

TEST_P(TelasDesktop, bankLookupOpensFromF3AndAPickedRowFillsCodeAndName) {
    abreLista();
    auto janela = widgets::createWindow(*lista);
    ativa(*janela);
    ModalRunnerScope desktop(widgets::runModal);
    bool viu = false;
    widgets::modalShownHook() = [&](widgets::FormWindow &pesquisa) {
        auto *w = dynamic_cast<widgets::PesquisaWindow *>(&pesquisa);
        if (!w) return;
        viu = true;
        // Search is set to the "Nome" column with the text "ITAU". Return on the first row picks
        // it and closes the lookup.
        ativa(pesquisa);
        EXPECT_TRUE(visivel(pesquisa, QStringLiteral("Panel1")));
        auto *coluna = pesquisa.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        ASSERT_NE(coluna, nullptr);
        coluna->setCurrentIndex(coluna->findText(QStringLiteral("Nome")));
        digita(pesquisa, QStringLiteral("Word_Search"), QStringLiteral("ITAU"));
        QTableView *grade = w->grade()->table();
        ASSERT_GE(grade->model()->rowCount(), 1);
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, 0));
        QTest::keyClick(grade, Qt::Key_Return);
    };
    QLineEdit *banco = janela->findChild<QLineEdit *>(QStringLiteral("nedtCodBanco"));
    ASSERT_NE(banco, nullptr);
    banco->setFocus();
    // F3 on the bank edit opens the lookup modally, and the hook drives it. On return the code and
    // the bank label are filled.
    QTest::keyClick(banco, Qt::Key_F3);
    widgets::modalShownHook() = nullptr;
    EXPECT_TRUE(viu);
    EXPECT_EQ(banco->text(), QStringLiteral("341"));
    EXPECT_TRUE(
        janela->findChild<QLabel *>(QStringLiteral("lblBanco"))->text().contains(QStringLiteral("ITA")));
}

TEST_P(TelasDesktop, theListPrintsAsAReportToPdf) {
    abreLista();
    ScriptedDialogs d;
    DialogsScope scope(d);
    retornoPendente(d);
    // The HTML report must hold the caption, the column titles, the status text and the current
    // return number in a right-aligned cell.
    const QString html = widgets::relatorioHtml(lista->cxGrid1, lista->Caption());
    for (const char *texto :
         {"Arquivo de Retorno", "Nº Retorno", "Nome do Arquivo", "Importados", "Total", "Pendente"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(texto))) << texto;
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">%1</td>").arg(qint64(retornoAtual()))));

    const QString pdf = QDir(files.path()).filePath(QStringLiteral("lista.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The grid is printed to a PDF file. The file must start with the PDF signature and be larger
    // than 1000 bytes.
    widgets::imprimeGrade(lista->cxGrid1, lista->Caption(), printer);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_GT(f.size(), 1000);
}

} // namespace

namespace {

// Splits one CSV line as LibreOffice writes it (fields with commas or quotes are quoted).
QStringList camposCsv(const QString &linha) {
    // Splits a line into fields. Inside quotes a doubled quote is a literal quote; any other quote
    // toggles quoted mode, and a comma splits only outside quotes. Example: a,"b,""c""",d gives a
    // | b,"c" | d. An empty line gives one empty field.
    QStringList campos;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (aspas && c == u'"' && i + 1 < linha.size() && linha[i + 1] == u'"') {
            atual += u'"';
            ++i;
        } else if (c == u'"') {
            aspas = !aspas;
        } else if (c == u',' && !aspas) {
            campos << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    campos << atual;
    return campos;
}

TEST_P(TelasDesktop, anExportedGridOpensInLibreOfficeWithTheVisibleColumnsAndRows) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Skips the test when soffice is not on the PATH.
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    abreLista();
    ScriptedDialogs d;
    DialogsScope scope(d);
    retornoPendente(d);
    // Hiding column 1 must keep both its title and its values out of the file.
    lista->cxGrid1.Columns[1].visible = false; // a hidden column stays out of the file

    const QString xls = QDir(files.path()).filePath(QStringLiteral("retornos.xls"));
    // The save dialog returns the .xls path, followed by the completion message.
    d.expectSaveFile(xls).expectMessage(QStringLiteral("Exportação do grid concluída."));
    session::ExportaGridExcel(lista->cxGrid1);
    ASSERT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();

    QProcess p;
    p.setProgram(soffice);
    // The converter keeps its user profile inside the test's folder and writes the CSV next to the
    // exported file.
    p.setArguments({QStringLiteral("-env:UserInstallation=file://") + files.path() + QStringLiteral("/lo"),
                    QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                    files.path(), xls});
    p.start();
    ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    QFile csv(QDir(files.path()).filePath(QStringLiteral("retornos.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    // Lines are split on '\n' with empty ones dropped: one header line, then one line per record.
    const QStringList linhas = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1 + lista->Main_CDS.RecordCount());

    QStringList cabecalho;
    for (const GridColumn &c : lista->cxGrid1.Columns)
        if (c.visible) cabecalho << c.caption;
    // trimmed() removes a trailing carriage return before splitting. The header must equal the
    // titles of the visible columns in order.
    EXPECT_EQ(camposCsv(linhas[0].trimmed()), cabecalho);
    const QStringList primeira = camposCsv(linhas[1].trimmed());
    ASSERT_EQ(primeira.size(), cabecalho.size());
    // The first field is compared as a number, so its formatting in the file does not matter.
    EXPECT_EQ(primeira[0].toDouble(),
              lista->Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat());
    EXPECT_EQ(primeira[1], lista->Main_CDS.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString());
    EXPECT_EQ(primeira[2], QStringLiteral("Pendente"));
}

} // namespace
