/*
 * Turns the generator list into a table of export name and routine address; lookup scans it in
 * list order and compares names exactly, case included.
 */
#include "remittance/Generators.h"

#include <QStringList>

namespace remittance {

namespace {
struct Entry {
    const char *name;
    Gerador run;
};
// #name turns the export name into the string key.
#define COBRANCA_GENERATOR_ENTRY(name) {#name, &layouts::name},
const Entry kGenerators[] = {COBRANCA_GENERATORS(COBRANCA_GENERATOR_ENTRY)};
#undef COBRANCA_GENERATOR_ENTRY
} // namespace

Gerador findGenerator(const QString &exportName) {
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
