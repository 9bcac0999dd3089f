// The desktop's pieces: the Qt message box with its caption, icon and buttons, the file dialog
// filters and default extension, the clock check before the modal list screen, and the screen
// export called on the loaded module as the ERP calls it.

#include "widgets/Desktop.h"
#include "ModuleLibrary.h"
#include "erp/DemoData.h"
#include "platform/Query.h"
#include "support/TestDatabase.h"
#include "widgets/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The top-level window with this title, shown.
QWidget *janelaVisivel(const QString &titulo) {
    // Returns the first visible top-level window whose title matches exactly, or null.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == titulo) return w;
    return nullptr;
}

TEST(QtDialogs, messageBoxShowsCaptionIconAndPortugueseButtonsAndReturnsTheAnswer) {
    widgets::QtDialogs dialogs;
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QStringList botoes;
    // A zero-delay timer runs once the message box's modal loop processes events. It records the
    // box's caption, text, icon and buttons, then clicks "&Não", which ends messageBox with No.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        titulo = box->windowTitle();
        texto = box->text();
        icone = box->icon();
        for (QAbstractButton *b : box->buttons())
            botoes << b->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"&Não") b->click();
    });
    // The call blocks inside the box's modal loop until the timer's click.
    const ModalResult r =
        dialogs.messageBox(QStringLiteral("Deseja processar?\r\rOBS: linha"),
                           QStringLiteral(".:: Confirmação ::."), MsgIcon::Question, mbYes | mbNo);
    EXPECT_EQ(r, ModalResult::No);
    EXPECT_EQ(titulo, QStringLiteral(".:: Confirmação ::."));
    EXPECT_EQ(texto, QStringLiteral("Deseja processar?\n\nOBS: linha")); // CR alone is a line break
    EXPECT_EQ(icone, QMessageBox::Question);
    // The labels are sorted so the button order chosen by the platform style does not matter.
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
}

TEST(QtDialogs, filtersAndDefaultExtensionAsTheModuleWritesThem) {
    // A filter string alternates description and pattern with '|'. Each pair becomes one Qt
    // filter, and ';' between patterns becomes a space.
    EXPECT_EQ(widgets::QtDialogs::qtFilters(QStringLiteral("Excel|*.xls")),
              QStringList{QStringLiteral("Excel (*.xls)")});
    EXPECT_EQ(widgets::QtDialogs::qtFilters(QStringLiteral("Retorno|*.ret;*.txt|Todos|*.*")),
              (QStringList{QStringLiteral("Retorno (*.ret *.txt)"), QStringLiteral("Todos (*.*)")}));
    // The cases cover four outcomes. A bare name gets the default extension appended, and an
    // existing extension is kept. A dot in a folder name does not count as an extension, and an
    // empty default leaves the path unchanged.
    const struct {
        const char *typed, *ext, *result;
    } cases[] = {
        {"/tmp/planilha", "Null", "/tmp/planilha.Null"}, // then refused as not .xls
        {"/tmp/planilha.xls", "Null", "/tmp/planilha.xls"},
        {"/tmp/pasta.d/planilha", "xls", "/tmp/pasta.d/planilha.xls"},
        {"/tmp/planilha", "", "/tmp/planilha"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            widgets::QtDialogs::withDefaultExtension(QString::fromUtf8(c.typed), QString::fromUtf8(c.ext)),
            QString::fromUtf8(c.result))
            << c.typed;
}

TEST(Relogios, moreThanThreeHoursApartEitherWayIsADifference) {
    // The limit is inclusive: exactly three hours either way is not a difference, while one second
    // more is.
    const QDateTime local(QDate(2030, 1, 15), QTime(12, 0, 0));
    const struct {
        int segundos;
        bool diverge;
    } cases[] = {
        {0, false}, {3 * 3600, false}, {-3 * 3600, false}, {3 * 3600 + 1, true}, {-3 * 3600 - 1, true}};
    for (const auto &c : cases)
        EXPECT_EQ(widgets::relogiosDivergem(local.addSecs(c.segundos), local), c.diverge) << c.segundos;
}

// The module loaded by file name, connected to a demo database, as the ERP uses it.
class ExportacaoTela : public testsupport::DatabaseTest {
protected:
    // Demo data is committed before the module is loaded, so the module's own connection sees it.
    // A skipped backend returns early and leaves abre null.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped()) return;
        Transaction t(connection());
        erp::loadDemoData(connection());
        t.commit();
        modulo = std::make_unique<host::ModuleLibrary>(QStringLiteral(COBRANCA_LIBRARY_PATH));
        modulo->DBSyncXE(db->connectionText());
        modulo->SetEmpresa(1);
        // The screen export is found by name in the loaded library and called with two 32-bit
        // integers.
        abre = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(modulo->symbol("Ex_F_ArquivoRetorno"));
    }
    void TearDown() override {
        modulo.reset(); // LibExit
        DatabaseTest::TearDown();
    }
    std::unique_ptr<host::ModuleLibrary> modulo;
    int32_t (*abre)(int32_t, int32_t) = nullptr;
};
COBRANCA_DATABASE_TEST_SUITE(ExportacaoTela);

TEST_P(ExportacaoTela, modelessReturnsAtOnceAndLibExitReleasesTheScreen) {
    // In 0x100 the low byte is zero, so the screen opens modeless and the call returns 1 at once.
    // The second call opens a second window beside it.
    EXPECT_EQ(abre(0, 0x100), 1); // only the low byte counts: modeless
    QWidget *janela = janelaVisivel(QStringLiteral("Arquivo de Retorno"));
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(abre(0, 0), 1);
    int abertas = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        abertas += w->isVisible() && w->windowTitle() == u"Arquivo de Retorno";
    EXPECT_EQ(abertas, 2);
    // LibExit releases every open screen, and after events are processed no window with that title
    // is visible.
    modulo->LibExit();
    QApplication::processEvents();
    EXPECT_EQ(janelaVisivel(QStringLiteral("Arquivo de Retorno")), nullptr);
}

TEST_P(ExportacaoTela, modalWaitsUntilTheScreenIsClosed) {
    bool vista = false;
    // The screen lets pending events run while it opens: wait for its window, then close it.
    QTimer fecha;
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (QWidget *janela = janelaVisivel(QStringLiteral("Arquivo de Retorno"))) {
            vista = janela->isModal();
            janela->close();
        }
    });
    fecha.start(10);
    // The 20-second single shot calls QApplication::exit, so a screen that never opens cannot hang
    // the test.
    QTimer nuncaParaSempre;
    nuncaParaSempre.setSingleShot(true);
    QObject::connect(&nuncaParaSempre, &QTimer::timeout, [] { QApplication::exit(); });
    nuncaParaSempre.start(20000);
    // Mode 1 is modal: the call returns only after the polling timer has closed the window.
    abre(0, 1);
    fecha.stop();
    EXPECT_TRUE(vista);
    EXPECT_EQ(janelaVisivel(QStringLiteral("Arquivo de Retorno")), nullptr);
}

} // namespace
