#include "importers/Importers.h"

#include "importers/Frame.h"
#include "platform/Errors.h"

namespace importers {

namespace {
struct Entry {
    const char *name;
    ImportadorRetorno run;
    const ImporterLayout *(*family)(QLatin1StringView);
};
#define COBRANCA_IMPORTER_ENTRY(name, family) {#name, &layouts::name, &layouts::family},
const Entry kImporters[] = {COBRANCA_IMPORTERS(COBRANCA_IMPORTER_ENTRY)};
#undef COBRANCA_IMPORTER_ENTRY

const Entry *find(const QString &exportName) {
    for (const Entry &e : kImporters)
        if (exportName == QLatin1String(e.name)) return &e;
    return nullptr;
}

const ImporterLayout &layoutOf(const char *name, const ImporterLayout *(*family)(QLatin1StringView)) {
    const ImporterLayout *layout = family(QLatin1StringView(name));
    if (!layout) throw platform::Error(QStringLiteral("Importador %1 sem layout.").arg(QLatin1String(name)));
    return *layout;
}
} // namespace

namespace layouts {
#define COBRANCA_DEFINE_IMPORTER(name, family)                                                               \
    void name(ImportTarget **Form) {                                                                         \
        runImporter(Form, layoutOf(#name, &family));                                                         \
    }
COBRANCA_IMPORTERS(COBRANCA_DEFINE_IMPORTER)
#undef COBRANCA_DEFINE_IMPORTER
} // namespace layouts

ImportadorRetorno findImporter(const QString &exportName) {
    const Entry *e = find(exportName);
    return e ? e->run : nullptr;
}

const ImporterLayout *findLayout(const QString &exportName) {
    const Entry *e = find(exportName);
    return e ? e->family(QLatin1StringView(e->name)) : nullptr;
}

QStringList importerNames() {
    QStringList names;
    for (const Entry &e : kImporters)
        names << QString::fromLatin1(e.name);
    return names;
}

} // namespace importers
