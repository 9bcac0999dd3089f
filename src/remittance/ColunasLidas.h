#pragma once
// The columns of the remittance context each generator reads: every name its family's source
// quotes, found by the build from the layout files (a superset: a name a layout quotes for another
// purpose costs a column, never a missing one). A host that builds its context from a database
// builds only these; "Q_ArquivoItau" and "Q_ArquivoReal" among them mean the generator reads that
// row set.

#include <QString>
#include <QStringList>

namespace remittance {

// The names, upper-cased; empty when the generator is not in the catalogue (build every column).
QStringList colunasLidas(const QString &exportName);

} // namespace remittance
