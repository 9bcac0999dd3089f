// One reader family of return files (kFamiliaFuzz, a family of the importer catalogue, named by the
// one line each family's target adds): a member's layout reads the input's records from memory,
// for one layout item it accepts. Which member and item follows from the input's length, so every
// pair is reached over a run and an input always meets the same one (a finding reproduces), while
// each input costs one reading. A layout is pure (record in, typed line out), so whatever it meets
// in a bank file must end in a line, a remark on the line, or a record it passes over: never a
// crash, a sanitizer report, or an amount that is not a number.

#include "Fuzz.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"

#include <cmath>
#include <vector>

extern const char *const kFamiliaFuzz;

namespace {

struct Leitura {
    const importers::ImporterLayout *layout;
    int item;
};
std::vector<Leitura> &leituras() {
    static std::vector<Leitura> l;
    return l;
}

void confere(const importers::LeituraRetorno &leitura) {
    using fuzz::require;
    for (const importers::LinhaRetorno &l : leitura.linhas)
        for (double valor :
             {l.VALOR_PAGO, l.VALOR_DESPESA, l.VALOR_ENCARGOS, l.VALOR_ACRESCIMO, l.VALOR_DESCONTO})
            require(std::isfinite(valor));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::inicia(argc, argv);
#define COBRANCA_MEMBRO(name, family)                                                                        \
    if (QLatin1StringView(#family) == QLatin1StringView(kFamiliaFuzz)) {                                     \
        const importers::ImporterLayout *layout = importers::findLayout(QStringLiteral(#name));              \
        fuzz::require(layout != nullptr);                                                                    \
        for (int item : layout->layouts)                                                                     \
            leituras().push_back({layout, item});                                                            \
    }
    COBRANCA_IMPORTERS(COBRANCA_MEMBRO)
#undef COBRANCA_MEMBRO
    fuzz::require(!leituras().empty());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList registros = fuzz::records(fuzz::bytes(data, size));
    // The bank the return is imported for, from the first byte: layouts of any bank read it.
    const double banco = size > 0 ? data[0] : 0;
    const Leitura &l = leituras()[size % leituras().size()];
    try {
        const importers::LeituraRetorno leitura = importers::readRecords(*l.layout, registros, l.item, banco);
        confere(leitura);
        (void)importers::headerBankProblem(*l.layout, leitura, banco);
    } catch (const platform::Error &) { // a refusal in the module's words is an outcome
    }
    return 0;
}
