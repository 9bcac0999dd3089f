// The module's exports: thin C wrappers over the session entry points.

#include "cobranca/cobranca.h"
#include "importers/Importers.h"
#include "remittance/Generators.h"
#include "session/Module.h"
#include "ui/C_PesquisaGlobal7.h"
#include "widgets/Desktop.h"

#define COBRANCA_EXPORT __attribute__((visibility("default")))

namespace {
// Runs when the host loads the module, before any export is called.
__attribute__((constructor)) void onLoad() {
    session::moduleLoad();
    ui::F_PesquisaGlobal7(); // the shared lookup screen every lookup of the module reuses
}
} // namespace

extern "C" {

COBRANCA_EXPORT void DBSyncXE(int32_t, int32_t, const char *connectionText) {
    session::dbSync(connectionText);
}

COBRANCA_EXPORT void SetEmpresa(double empresa) {
    session::setEmpresa(empresa);
}

// Only the low byte of the second argument carries the Boolean: the rest is whatever the host's
// register held.
COBRANCA_EXPORT void Ex_F_ArquivoRetorno(int32_t, int32_t modal) {
    widgets::abreArquivoRetorno((modal & 0xFF) != 0);
}

COBRANCA_EXPORT void LibExit(void) {
    widgets::liberaTelas();
    ui::releaseF_PesquisaGlobal7();
    session::libExit();
}
}

// One export per remittance generator of the catalogue.
#define COBRANCA_EXPORT_GENERATOR(name)                                                                      \
    extern "C" COBRANCA_EXPORT void name(cobranca::TF_ArquivoRemessaDetalhe **Form) {                        \
        remittance::layouts::name(Form);                                                                     \
    }
COBRANCA_GENERATORS(COBRANCA_EXPORT_GENERATOR)
#undef COBRANCA_EXPORT_GENERATOR

// One export per return-file importer of the catalogue.
#define COBRANCA_EXPORT_IMPORTER(name, family)                                                               \
    extern "C" COBRANCA_EXPORT void name(importers::ImportTarget **Form) {                                   \
        importers::layouts::name(Form);                                                                      \
    }
COBRANCA_IMPORTERS(COBRANCA_EXPORT_IMPORTER)
#undef COBRANCA_EXPORT_IMPORTER
