#pragma once
// What the module covers, as the README shows it: per bank, the generator and importer exports the
// ERP's configuration names for it and whether the module has each, and the file layouts they
// read and write. Made from the module's own catalogues, so the table cannot drift from the code.

#include <QString>

namespace host {

// The coverage table in Markdown, one row per bank.
QString tabelaDeCobertura();

// The README text with the table between the markers "<!-- cobertura -->" and
// "<!-- /cobertura -->" replaced by tabelaDeCobertura(); raises platform::Error when a marker is
// missing.
QString readmeComCobertura(const QString &readme);

} // namespace host
