#include "importers/Importers.h"

namespace importers {

namespace {
struct Entry {
    const char *name;
    ImportadorRetorno run;
};
#define COBRANCA_IMPORTER_ENTRY(name) {#name, &layouts::name},
const Entry kImporters[] = {COBRANCA_IMPORTERS(COBRANCA_IMPORTER_ENTRY)};
#undef COBRANCA_IMPORTER_ENTRY
} // namespace

ImportadorRetorno findImporter(const QString &exportName) {
    for (const Entry &e : kImporters)
        if (exportName == QLatin1String(e.name)) return e.run;
    return nullptr;
}

QStringList importerNames() {
    QStringList names;
    for (const Entry &e : kImporters)
        names << QString::fromLatin1(e.name);
    return names;
}

} // namespace importers
