#include "session/GlobalLibrary.h"

#include "erp/Routines.h"
#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/Values.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace session {

TGlobal_Library *Global_Library = nullptr;

namespace {
QString executableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

StyleRepository defaultStyles() {
    StyleRepository repo;
    for (int i = 1; i <= 23; ++i)
        repo.styles.push_back({QStringLiteral("cxStyle%1").arg(i), QString(), QString(), false});
    repo.styleSheets = {QStringLiteral("Default"), QStringLiteral("Default2")};
    return repo;
}
} // namespace

TGlobal_Library::TGlobal_Library()
    : Main_StyleRepository(defaultStyles()), SQLconectionThreads(QStringLiteral("OracleConnectionThreads")),
      DBXConnection(QStringLiteral("OracleConnection")), hostFolder(executableFolder()) {
    DBXConnection.afterConnect = [this](platform::Connection &c) { afterConnect(c); };
}

TGlobal_Library::~TGlobal_Library() {
    DBXConnection.close();
    SQLconectionThreads.close();
}

void TGlobal_Library::afterConnect(platform::Connection &connection) {
    erp::Routines routines(connection);
    // The role the ERP grants the module's statements; its password is a deployment setting.
    routines.SET_ROLE(platform::Settings::value(QStringLiteral("database/role")),
                      platform::Settings::value(QStringLiteral("database/role_password")));
    routines.SET_NLS_PARAMETERS();
    routines.SET_EMPRESA(
        platform::StrToFloatDef(connection.extraParam(QStringLiteral("DEFAULT COMPANY")), 0));
}

void TGlobal_Library::SetEmpresa(double empresa) {
    erp::Routines(DBXConnection).SET_EMPRESA(empresa);
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome) {
    const QString folder = QDir(hostFolder).filePath(QStringLiteral("LogPDV"));
    if (!QDir().mkpath(folder)) return; // no log folder: the log is skipped, the work goes on
    const QDateTime now = QDateTime::currentDateTime();
    const QString prefix = Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome;
    QFile file(
        QDir(folder).filePath(prefix + now.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw platform::IOError(
            QStringLiteral("Não foi possível gravar o log %1: %2").arg(file.fileName(), file.errorString()));
    QString text;
    if (msg.contains(QStringLiteral("INICIO")))
        text = msg + QStringLiteral("\r\n");
    else if (msg.contains(QStringLiteral("FIM")))
        text = msg + QStringLiteral("\r\n\r\n");
    else
        text = now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ") + msg +
               QStringLiteral("\r\n");
    const QByteArray bytes = platform::BankFileCodec(QStringLiteral("windows-1252")).encode(text);
    if (file.write(bytes) != bytes.size())
        throw platform::IOError(
            QStringLiteral("Não foi possível gravar o log %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace session
