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
