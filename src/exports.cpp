// The module's exports: C wrappers over the session entry points, the generators and the
// importers. Each is the edge of the module: whatever goes wrong inside is caught here, shown in
// the module's error box and answered with 0, because an exception that reached the host's C
// frames would end the host's process.

#include "cobranca/cobranca.h"
#include "importers/Importers.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "remittance/Generators.h"
#include "session/Module.h"
#include "ui/C_PesquisaGlobal7.h"
#include "widgets/Desktop.h"

#include <exception>

#define COBRANCA_EXPORT __attribute__((visibility("default")))

namespace {

// Shows what was raised in the module's error box. Nothing escapes from here, not even a failure
// to build the text or to show the box: the 0 still tells the host.
void mostraErro(std::exception_ptr erro) noexcept {
    try {
        QString texto;
        try {
            std::rethrow_exception(erro);
        } catch (const platform::Error &e) {
            texto = e.message();
        } catch (const std::exception &e) {
            texto = QStringLiteral("Erro interno do módulo de cobrança: ") + QString::fromUtf8(e.what());
        } catch (...) {
            texto = QStringLiteral("Erro interno do módulo de cobrança.");
        }
        platform::dialogs().messageBox(texto, QStringLiteral(".:: Erro ::."), platform::MsgIcon::Error,
                                       platform::mbOK);
    } catch (...) {
    }
}

// Runs one export's work: 1 when it finished, 0 when it failed (its message already shown).
template <typename Work> int32_t naBorda(Work work) noexcept {
    try {
        work();
        return 1;
    } catch (const platform::SilentAbort &) {
        // the message was shown before the abort
    } catch (...) {
        mostraErro(std::current_exception());
    }
    return 0;
}

// Runs when the host loads the module, before any export is called. What fails here is made
// again by the first export that needs it, and reported there.
__attribute__((constructor)) void onLoad() {
    try {
        session::moduleLoad();
        ui::F_PesquisaGlobal7(); // the shared lookup screen every lookup of the module reuses
    } catch (...) {
    }
}

} // namespace

extern "C" {

COBRANCA_EXPORT int32_t DBSyncXE(int32_t, int32_t, const char *connectionText) {
    return naBorda([&] { session::dbSync(connectionText); });
}

COBRANCA_EXPORT int32_t SetEmpresa(double empresa) {
    return naBorda([&] { session::setEmpresa(empresa); });
}

// Only the low byte of the second argument carries the Boolean: the rest is whatever the host's
// register held.
COBRANCA_EXPORT int32_t Ex_F_ArquivoRetorno(int32_t, int32_t modal) {
    return naBorda([&] { widgets::abreArquivoRetorno((modal & 0xFF) != 0); });
}

// Each step runs even when the one before failed: the host unloads the module next.
COBRANCA_EXPORT int32_t LibExit(void) {
    const int32_t telas = naBorda(widgets::liberaTelas);
    const int32_t pesquisa = naBorda(ui::releaseF_PesquisaGlobal7);
    const int32_t sessao = naBorda(session::libExit);
    return telas && pesquisa && sessao ? 1 : 0;
}
}

extern "C" COBRANCA_EXPORT const char *cobranca_versao(void) {
    return COBRANCA_VERSION;
}

// One export per remittance generator of the catalogue.
#define COBRANCA_EXPORT_GENERATOR(name)                                                                      \
    extern "C" COBRANCA_EXPORT int32_t name(cobranca::TF_ArquivoRemessaDetalhe **Form) {                     \
        return naBorda([&] { remittance::layouts::name(Form); });                                            \
    }
COBRANCA_GENERATORS(COBRANCA_EXPORT_GENERATOR)
#undef COBRANCA_EXPORT_GENERATOR

namespace {
// The importers read the screen through the address without asking: a null one stops here.
void exigeTela(importers::ImportTarget **Form) {
    if (!Form || !*Form) throw platform::Error(QStringLiteral("Tela de retorno não informada."));
}
} // namespace

// One export per return-file importer of the catalogue.
#define COBRANCA_EXPORT_IMPORTER(name, family)                                                                 \
    extern "C" COBRANCA_EXPORT int32_t name(importers::ImportTarget **Form) {                                \
        return naBorda([&] {                                                                                 \
            exigeTela(Form);                                                                                 \
            importers::layouts::name(Form);                                                                  \
        });                                                                                                  \
    }
COBRANCA_IMPORTERS(COBRANCA_EXPORT_IMPORTER)
#undef COBRANCA_EXPORT_IMPORTER
