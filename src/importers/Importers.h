#pragma once
// The catalogue of return-file importers: every export name, each the routine of its layout family
// in importers/layouts. The exports of the module and the lookup by the name a bank or an account
// is configured with are both made from this one list.

#include "importers/ImportTarget.h"

#include <QString>
#include <QStringList>

// X(export name) for every importer the module carries.
#define COBRANCA_IMPORTERS(X)                                                                                \
    X(ex_importa_retorno_cobranca_bradesco)                                                                  \
    X(ex_importa_retorno_cobranca_athena)                                                                    \
    X(ex_importa_retorno_cobranca_bocombbm)                                                                  \
    X(ex_importa_retorno_cobranca_qi_quata)                                                                  \
    X(ex_importa_retorno_cobranca_uy3)                                                                       \
    X(ex_importa_retorno_cobranca_sulinvest)                                                                 \
    X(ex_importa_retorno_cobranca_vale_cred)                                                                 \
    X(ex_importa_retorno_RedFactoring)                                                                       \
    X(ex_importa_retorno_cobranca_sifra_opiniao)

namespace importers::layouts {
#define COBRANCA_DECLARE_IMPORTER(name) void name(ImportTarget **Form);
COBRANCA_IMPORTERS(COBRANCA_DECLARE_IMPORTER)
#undef COBRANCA_DECLARE_IMPORTER
} // namespace importers::layouts

namespace importers {
// The importer exported under this name, or nullptr.
ImportadorRetorno findImporter(const QString &exportName);
QStringList importerNames();
} // namespace importers
