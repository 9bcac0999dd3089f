#pragma once
// Process-wide settings the command makes before any work.

#include <QtGlobal>

namespace host {

// Every local date the module converts asks the C library for the time zone; with TZ unset, glibc
// looks at /etc/localtime on disk each time, which cost more than half of an import's time. Naming
// the same zone file in TZ lets it read the file once. A TZ the person set is kept.
inline void fusoHorarioLidoUmaVez() {
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
}

// --quiet: the command writes to standard error only what failed or needs the operator's
// attention (no progress, no information, no questions answered for it).
inline bool &silencioso() {
    static bool valor = false;
    return valor;
}

} // namespace host
