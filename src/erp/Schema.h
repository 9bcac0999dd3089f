#pragma once
// Creates the ERP database the module works on: every table, index and sequence of the ERP tables
// description, and the rules the ERP enforces itself (a settled title cannot be changed; a title
// is settled once its receipts cover its value; receipts belong to titles, movements to accounts,
// return lines to returns and log items to logs; no receipt of nothing, no flag but 0 or 1).

#include "platform/Connection.h"

#include <QStringList>

namespace erp {

// The statements that create the whole database, in order, for the connection's dialect.
QStringList schemaStatements(platform::DialectKind kind);

// Runs them in one transaction (or in the caller's, when one is open); on any failure nothing
// is left created.
void createSchema(platform::Connection &connection);

// The amount of a title its receipts have covered, bank and invoice receipts alike: the one rule
// behind a title's open value and its settlement. `titleKey` is the SQL expression of the title's
// key; `schemaPrefix` qualifies the receipt tables ("ORBIS_FIN.", or "" inside the schema itself).
QString coveredByReceiptsSql(const QString &titleKey, const QString &schemaPrefix);

// Whether the database already holds the ERP tables.
bool schemaExists(platform::Connection &connection);

} // namespace erp
