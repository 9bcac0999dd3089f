#include "session/Module.h"

#include "platform/Errors.h"
#include "platform/Values.h"
#include "session/ConnectionText.h"
#include "session/GlobalLibrary.h"

#include <QCoreApplication>

namespace session {

namespace {
// The module's own application object, made when the host has none (a host that is not a Qt
// program), so that drivers and screens find one.
QCoreApplication *ownApplication = nullptr;
int applicationArgc = 1;
char applicationName[] = "cobranca";
char *applicationArgv[] = {applicationName, nullptr};

bool windowedApplication = false;

platform::DialectKind driverFrom(const QString &name) {
    const QString n = name.trimmed().toUpper();
    if (n.isEmpty() || n == u"SQLITE") return platform::DialectKind::SQLite;
    if (n == u"PG" || n == u"POSTGRESQL") return platform::DialectKind::PostgreSQL;
    throw platform::DatabaseError(
        QStringLiteral("DRIVER NAME desconhecido: \"%1\" (use SQLite ou PG).").arg(name));
}
} // namespace

QCoreApplication *ensureApplication(ApplicationMaker make) {
    if (QCoreApplication::instance() &&
        (!make || windowedApplication || QCoreApplication::instance() != ownApplication))
        return QCoreApplication::instance();
    // The plain object the module made for the connection gives way to a windowed one; the
    // database connections do not depend on it.
    delete ownApplication;
    ownApplication = make ? make(applicationArgc, applicationArgv)
                          : new QCoreApplication(applicationArgc, applicationArgv);
    windowedApplication = make != nullptr;
    return ownApplication;
}

void moduleLoad() {
    platform::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    if (!Global_Library) Global_Library = new TGlobal_Library();
}

void dbSync(const char *connectionText) {
    ensureApplication();
    if (!Global_Library) moduleLoad();
    const ConnectionText text = ConnectionText::fromHost(connectionText);
    platform::ConnectionParams params;
    params.driver = driverFrom(text.value(QStringLiteral("DRIVER NAME")));
    params.server = text.value(QStringLiteral("SERVER NAME"));
    params.user = text.value(QStringLiteral("USER NAME"));
    params.password = text.value(QStringLiteral("PASSWORD"));
    platform::Connection &c = Global_Library->DBXConnection;
    c.setParams(params);
    // A company code that is no number would quietly work as company 0: the host is told instead.
    const QString empresa = text.value(QStringLiteral("DEFAULT COMPANY"));
    double codigo = 0;
    if (!empresa.trimmed().isEmpty() && !platform::TryStrToFloat(empresa.trimmed(), codigo))
        throw platform::Error(
            QStringLiteral("DEFAULT COMPANY inválido: \"%1\" (informe o código numérico da empresa).")
                .arg(empresa));
    c.setExtraParam(QStringLiteral("DEFAULT COMPANY"), empresa);
    c.open();
}

void setEmpresa(double empresa) {
    if (!Global_Library) throw platform::Error(QStringLiteral("Módulo de cobrança não inicializado."));
    Global_Library->SetEmpresa(empresa);
}

void libExit() {
    delete Global_Library;
    Global_Library = nullptr;
    delete ownApplication;
    ownApplication = nullptr;
    windowedApplication = false;
}

} // namespace session
