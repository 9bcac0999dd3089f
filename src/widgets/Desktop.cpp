#include "widgets/Desktop.h"

#include "platform/Errors.h"
#include "returns/U_ArquivoRetorno.h"
#include "session/Module.h"
#include "session/Utilities.h"
#include "ui/C_EntryGrid7.h"
#include "widgets/FormWindow.h"
#include "widgets/Printing.h"
#include "widgets/QtDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <list>
#include <memory>

namespace widgets {

namespace {

QtDialogs &qtDialogs() {
    static QtDialogs d;
    return d;
}

QCoreApplication *makeApplication(int &argc, char **argv) {
    return new QApplication(argc, argv);
}

// A list screen opened without waiting for it, with its window.
struct Aberta {
    std::unique_ptr<returns::TF_ArquivoRetorno> tela;
    std::unique_ptr<FormWindow> janela;
    int observer = 0;
};
std::list<Aberta> &abertas() {
    static std::list<Aberta> a;
    return a;
}

void fecha(returns::TF_ArquivoRetorno *tela) {
    auto &a = abertas();
    for (auto it = a.begin(); it != a.end(); ++it)
        if (it->tela.get() == tela) {
            it->tela->removeObserver(it->observer);
            it->janela.reset();
            a.erase(it); // the screen's destructor stops it being the current list screen
            return;
        }
}

bool installed = false;

} // namespace

void installDesktop() {
    if (installed) return;
    installed = true;
    platform::setDialogs(&qtDialogs());
    platform::setModalRunner(runModal);
    ui::TGridPrinter::printer() = [](const ui::TGridPrinter &p) {
        if (!p.DBGrid) return;
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, dialogParent());
        dialog.setWindowTitle(p.Title);
        if (dialog.exec() == QDialog::Accepted) imprimeGrade(*p.DBGrid, p.Title, printer);
    };
}

void exigeTelaGrafica() {
#if defined(Q_OS_LINUX)
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString pedidas = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (pedidas.isEmpty() && (x11 || wayland)) return;
    // A list of platforms is tried in order; those that draw off screen need no display.
    for (const QString &pedida : pedidas.split(u';', Qt::SkipEmptyParts)) {
        const QString plataforma = pedida.section(u':', 0, 0);
        if (plataforma == u"xcb" ? x11 : plataforma.startsWith(u"wayland") ? wayland : true) return;
    }
    throw platform::Error(QString::fromUtf8(kMsgSemTela));
#endif
}

bool relogiosDivergem(const QDateTime &servidor, const QDateTime &local) {
    const qint64 tresHoras = 3 * 60 * 60;
    return servidor.addSecs(-tresHoras) > local || servidor.addSecs(tresHoras) < local;
}

void abreArquivoRetorno(bool modal) {
    exigeTelaGrafica();
    session::ensureApplication(makeApplication);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw platform::Error(
            QStringLiteral("As telas do módulo precisam de uma aplicação com janelas; a do host não tem."));
    installDesktop();

    auto tela = std::make_unique<returns::TF_ArquivoRetorno>();
    returns::F_ArquivoRetorno = tela.get();
    const QDateTime servidor = session::DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (modal) {
        if (relogiosDivergem(servidor, local))
            platform::dialogs().messageBox(QString::fromUtf8(kMsgRelogio),
                                           QStringLiteral(".:: Advertência ::."), platform::MsgIcon::Warning,
                                           platform::mbOK);
        else
            tela->ShowModal();
        return; // the screen is destroyed here either way
    }
    tela->Show();
    Aberta &a = abertas().emplace_back();
    a.tela = std::move(tela);
    a.janela = createWindow(*a.tela);
    returns::TF_ArquivoRetorno *t = a.tela.get();
    // Closed by the person: screen and window go once the close has finished.
    a.observer = t->addObserver([t](platform::Component &) {
        if (!t->Showing()) QTimer::singleShot(0, [t] { fecha(t); });
    });
    a.janela->show();
    a.janela->raise();
}

void liberaTelas() {
    while (!abertas().empty())
        fecha(abertas().front().tela.get());
    if (installed) {
        platform::setDialogs(nullptr);
        platform::setModalRunner({});
        ui::TGridPrinter::printer() = {};
        installed = false;
    }
}

} // namespace widgets
