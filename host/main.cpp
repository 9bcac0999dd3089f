#include "Commands.h"
#include "Processo.h"
#include "Telas.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
#include <cstdio>

namespace {
// Qt's own diagnostics reach the operator inside the command's words, each text once; its debug
// chatter not at all.
void mensagemDoQt(QtMsgType tipo, const QMessageLogContext &, const QString &texto) {
    if (tipo == QtDebugMsg || tipo == QtInfoMsg) return;
    static QSet<QString> vistas;
    if (vistas.contains(texto)) return;
    vistas.insert(texto);
    platform::writeConsoleLine(
        stderr,
        (tipo == QtWarningMsg ? QStringLiteral("aviso do Qt: ") : QStringLiteral("erro do Qt: ")) + texto);
}
} // namespace

int main(int argc, char **argv) {
    qInstallMessageHandler(mensagemDoQt);
    host::fusoHorarioLidoUmaVez();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The screens run as inside the ERP, whose process has no Qt application object: the module
    // (or the picture taker) makes the windowed one.
    if (host::comandoDeTelas(arguments)) return host::run(arguments);
    if (host::comandoQueDesenha(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return host::run(app.arguments().mid(1));
    }
    QCoreApplication app(argc, argv);
    return host::run(app.arguments().mid(1));
}
