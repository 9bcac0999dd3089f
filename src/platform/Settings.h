#pragma once
// Deployment settings of the module (role password, code page, web-service address and
// credentials): an INI file named by COBRANCA_CONFIG, and environment variables that override
// single keys (key "database/role_password" ← COBRANCA_DATABASE_ROLE_PASSWORD). A COBRANCA_CONFIG
// naming a file that is not there, or cannot be read, raises: the defaults are not a safe guess.
// Values read here may be secrets: never log or show them. docs/cobranca.ini lists every key.

#include <QString>

namespace platform {

class Settings {
public:
    static QString value(const QString &key, const QString &fallback = QString());
    static QString environmentName(const QString &key);
};

} // namespace platform
