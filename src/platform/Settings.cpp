#include "platform/Settings.h"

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
    QSettings ini(QString::fromLocal8Bit(file), QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}

} // namespace platform
