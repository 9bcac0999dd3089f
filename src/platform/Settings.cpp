#include "platform/Settings.h"

#include "platform/Errors.h"

#include <QFileInfo>
#include <QSettings>

namespace platform {

QString Settings::environmentName(const QString &key) {
    QString name = QStringLiteral("COBRANCA_");
    for (QChar c : key)
        name += c.isLetterOrNumber() ? c.toUpper() : QChar(u'_');
    return name;
}

QString Settings::value(const QString &key, const QString &fallback) {
    const QByteArray env = qgetenv(environmentName(key).toLatin1().constData());
    if (!env.isNull()) return QString::fromUtf8(env);
    const QByteArray file = qgetenv("COBRANCA_CONFIG");
    if (file.isEmpty()) return fallback;
    // A file named but not there would quietly run on the defaults (no role, another code page).
    const QString path = QString::fromUtf8(file);
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("O arquivo de configuração %1 (COBRANCA_CONFIG) não existe.").arg(path));
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw Error(
            QStringLiteral("O arquivo de configuração %1 (COBRANCA_CONFIG) não pôde ser lido.").arg(path));
    return ini.value(key, fallback).toString();
}

} // namespace platform
