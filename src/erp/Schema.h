#pragma once
// Creates the ERP database the module works on: every table, index and sequence of the ERP tables
// description, and the rules the ERP enforces itself (a settled title cannot be changed; a title
// is settled once its receipts cover its value).

#include "platform/Connection.h"

#include <QStringList>

namespace erp {

// The statements that create the whole database, in order, for the connection's dialect.
QStringList schemaStatements(platform::DialectKind kind);

// Runs them in one transaction (or in the caller's, when one is open); on any failure nothing
// is left created.
void createSchema(platform::Connection &connection);

// Whether the database already holds the ERP tables.
bool schemaExists(platform::Connection &connection);

} // namespace erp
