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
#include <QFile>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <dlfcn.h>
#include <list>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// The X server DISPLAY names accepts a connection. libxcb is loaded only here, as Qt's own X
// plugin loads it: the module gains no X library at link time. Without libxcb that plugin could
// not load either.
bool servidorXResponde() {
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return false;
    using Conecta = void *(*)(const char *, int *);
    using TemErro = int (*)(void *);
    using Desconecta = void (*)(void *);
    const auto conecta = reinterpret_cast<Conecta>(dlsym(xcb, "xcb_connect"));
    const auto temErro = reinterpret_cast<TemErro>(dlsym(xcb, "xcb_connection_has_error"));
    const auto desconecta = reinterpret_cast<Desconecta>(dlsym(xcb, "xcb_disconnect"));
    bool responde = false;
    if (conecta && temErro && desconecta) {
        void *conexao = conecta(nullptr, nullptr);
        responde = conexao && temErro(conexao) == 0;
        desconecta(conexao); // also the error object a refused connection returns
    }
    dlclose(xcb);
    return responde;
}

// The Wayland compositor WAYLAND_DISPLAY names (a socket name under XDG_RUNTIME_DIR, or a path)
// accepts a connection.
bool compositorWaylandResponde() {
    QString caminho = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!caminho.startsWith(u'/')) {
        const QString pasta = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (pasta.isEmpty()) return false;
        caminho = pasta + u'/' + caminho;
    }
    const QByteArray nome = QFile::encodeName(caminho);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    if (size_t(nome.size()) >= sizeof endereco.sun_path) return false;
    std::copy(nome.begin(), nome.end(), endereco.sun_path);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const bool responde = ::connect(s, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco) == 0;
    ::close(s);
    return responde;
}

// One platform Qt may take: whether the display it draws on is named, and whether it answers.
struct Tela {
    const char *variavel;
    bool (*responde)();
};
const Tela *telaDaPlataforma(const QString &plataforma) {
    static const Tela x11{"DISPLAY", servidorXResponde},
        wayland{"WAYLAND_DISPLAY", compositorWaylandResponde};
    if (plataforma == u"xcb") return &x11;
    if (plataforma.startsWith(u"wayland")) return &wayland;
    return nullptr; // drawn off screen or on a device: no display to reach
}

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
    // Qt ends the process when the platform it takes finds no display, so the display is tried
    // first: a stale SSH display or a dead compositor is an error of the module, never an abort.
    // A list of platforms is tried in order; none named, the desktop's X11 or Wayland is taken.
    const QString pedidas = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QStringList plataformas = pedidas.isEmpty()
                                        ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
                                        : pedidas.split(u';', Qt::SkipEmptyParts);
    QString mudas;
    for (const QString &pedida : plataformas) {
        const Tela *tela = telaDaPlataforma(pedida.section(u':', 0, 0));
        if (!tela) return;
        const QString valor = qEnvironmentVariable(tela->variavel);
        if (valor.isEmpty()) continue;
        if (tela->responde()) return;
        if (!mudas.isEmpty()) mudas += QStringLiteral(", ");
        mudas += QString::fromLatin1(tela->variavel) + u'=' + valor;
    }
    if (mudas.isEmpty()) throw platform::Error(QString::fromUtf8(kMsgSemTela));
    throw platform::Error(QString::fromUtf8(kMsgTelaMuda).arg(mudas));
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
