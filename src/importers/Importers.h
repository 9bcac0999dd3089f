#pragma once
// The catalogue of return-file importers: every export name with the layout family that reads it
// (importers/layouts). The module's exports, the lookup by the name a bank or an account is
// configured with, and the lists are all made from this one table.

#include "importers/ImportTarget.h"

#include <QString>
#include <QStringList>

// X(export name, family) for every importer the module carries.
#define COBRANCA_IMPORTERS(X)                                                                                \
    X(ex_importa_retorno_cobranca_bradesco, bradesco)                                                        \
    X(ex_importa_retorno_cobranca_athena, bradesco)                                                          \
    X(ex_importa_retorno_cobranca_bocombbm, bradesco)                                                        \
    X(ex_importa_retorno_cobranca_qi_quata, bradesco)                                                        \
    X(ex_importa_retorno_cobranca_uy3, bradesco)                                                             \
    X(ex_importa_retorno_cobranca_sulinvest, bradesco)                                                       \
    X(ex_importa_retorno_cobranca_vale_cred, bradesco)                                                       \
    X(ex_importa_retorno_RedFactoring, bradesco)                                                             \
    X(ex_importa_retorno_cobranca_sifra_opiniao, bradesco)                                                   \
    X(ex_importa_retorno_cobranca_itau_jan00, itau)                                                          \
    X(ex_importa_retorno_cobranca_voiter, itau)                                                              \
    X(ex_importa_retorno_cobranca_ubspactual, itau)                                                          \
    X(ex_importa_retorno_cobranca_pine, itau)                                                                \
    X(ex_importa_retorno_cobranca_cruzeirodosul, itau)                                                       \
    X(ex_importa_retorno_cobranca_prosper, itau)                                                             \
    X(ex_importa_retorno_cobranca_kobold, kobold)                                                            \
    X(ex_importa_retorno_cobranca_trend_bank, kobold)                                                        \
    X(ex_importa_retorno_cobranca_safra, safra)                                                              \
    X(ex_importa_retorno_cobranca_safrav1, safra)                                                            \
    X(ex_importa_retorno_cobranca_abc_brasil, correspondente)                                                \
    X(ex_importa_retorno_cobranca_correspondente_autbank, correspondente)                                    \
    X(ex_importa_retorno_cobranca_sofisa, correspondente)                                                    \
    X(ex_importa_retorno_cobranca_sofisa_v2, correspondente)                                                 \
    X(ex_importa_retorno_cobranca_fibrav3, correspondente)                                                   \
    X(ex_importa_retorno_cobranca_fibrav4, correspondente)                                                   \
    X(ex_importa_retorno_cobranca_daycoval_102018, correspondente)                                           \
    X(ex_importa_retorno_cobranca_daycoval, correspondente)                                                  \
    X(ex_importa_retorno_cobranca_rendimento, correspondente)                                                \
    X(ex_importa_retorno_cobranca_votorantim, votorantim)                                                    \
    X(ex_importa_retorno_cobranca_banconordeste, catalogo400)                                                \
    X(ex_importa_retorno_cobranca_banestes, catalogo400)                                                     \
    X(ex_importa_retorno_cobranca_bic, catalogo400)                                                          \
    X(ex_importa_retorno_cobranca_citibank, catalogo400)                                                     \
    X(ex_importa_retorno_cobranca_creditpartners, catalogo400)                                               \
    X(ex_importa_retorno_cobranca_factoring_na, catalogo400)                                                 \
    X(ex_importa_retorno_cobranca_fibra, catalogo400)                                                        \
    X(ex_importa_retorno_cobranca_hsbc, catalogo400)                                                         \
    X(ex_importa_retorno_cobranca_industrial_brasil, catalogo400)                                            \
    X(ex_importa_retorno_cobranca_indusval, catalogo400)                                                     \
    X(ex_importa_retorno_cobranca_paulista, catalogo400)                                                     \
    X(ex_importa_retorno_cobranca_rural, catalogo400)                                                        \
    X(ex_importa_retorno_cobranca_unibanco, catalogo400)                                                     \
    X(ex_importa_retorno_cobranca_cnab240, cnab240)                                                          \
    X(ex_importa_retorno_cobranca_sicoob, cnab240)                                                           \
    X(ex_importa_retorno_cobranca_sicredi, sicredi)                                                          \
    X(ex_importa_retorno_cobranca_brasil, brasil)                                                            \
    X(ex_importa_retorno_cobranca_fidcs_exodus, brasil)                                                      \
    X(ex_importa_retorno_cobranca_caixa, caixa)                                                              \
    X(ex_importa_retorno_cobranca_caixav2, caixa)                                                            \
    X(ex_importa_retorno_cobranca_santander, santander)                                                      \
    X(ex_importa_retorno_cobranca_banespa, santander)

namespace importers {
struct ImporterLayout;
}

namespace importers::layouts {
// Each family gives the layout of its member exported under that name (nullptr: not a member).
#define COBRANCA_DECLARE_FAMILY(name, family) const ImporterLayout *family(QLatin1StringView exportName);
COBRANCA_IMPORTERS(COBRANCA_DECLARE_FAMILY)
#undef COBRANCA_DECLARE_FAMILY

// The routine each export runs: the frame over its member's layout.
#define COBRANCA_DECLARE_IMPORTER(name, family) void name(ImportTarget **Form);
COBRANCA_IMPORTERS(COBRANCA_DECLARE_IMPORTER)
#undef COBRANCA_DECLARE_IMPORTER
} // namespace importers::layouts

namespace importers {
// The importer exported under this name, or nullptr.
ImportadorRetorno findImporter(const QString &exportName);
// The layout it reads, or nullptr.
const ImporterLayout *findLayout(const QString &exportName);
QStringList importerNames();
} // namespace importers
