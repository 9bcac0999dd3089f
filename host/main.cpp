#include "Commands.h"
#include "Telas.h"

#include <QCoreApplication>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The screens run as inside the ERP, whose process has no Qt application object: the module
    // (or the picture taker) makes the windowed one.
    if (host::comandoDeTelas(arguments)) return host::run(arguments);
    QCoreApplication app(argc, argv);
    return host::run(app.arguments().mid(1));
}
