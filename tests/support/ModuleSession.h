#pragma once
// The data module of this process, connected to the test database as a host connects it, for the
// tests of the layers above the session.

#include "session/GlobalLibrary.h"
#include "session/Module.h"
#include "support/TestDatabase.h"

namespace testsupport {

// Loads the module, sends its logs to `hostFolder` and connects it to the test database.
inline void conectaModulo(const TestDatabase &db, const QString &hostFolder) {
    session::moduleLoad();
    session::Global_Library->hostFolder = hostFolder;
    session::dbSync(db.connectionText().toUtf8().constData());
}

} // namespace testsupport
