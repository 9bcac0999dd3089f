#include "remittance/Generators.h"

#include <QStringList>

namespace remittance {

namespace {
struct Entry {
    const char *name;
    cobranca::GeradorRemessa run;
};
#define COBRANCA_GENERATOR_ENTRY(name) {#name, &layouts::name},
const Entry kGenerators[] = {COBRANCA_GENERATORS(COBRANCA_GENERATOR_ENTRY)};
#undef COBRANCA_GENERATOR_ENTRY
} // namespace

cobranca::GeradorRemessa findGenerator(const QString &exportName) {
    for (const Entry &e : kGenerators)
        if (exportName == QLatin1String(e.name)) return e.run;
    return nullptr;
}

QStringList generatorNames() {
    QStringList names;
    for (const Entry &e : kGenerators)
        names << QString::fromLatin1(e.name);
    return names;
}

} // namespace remittance
