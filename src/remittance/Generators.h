#pragma once
// The catalogue of remittance generators: every export name, each the routine of its layout
// family in remittance/layouts. The exports of the module and the lookup by name are both made
// from this one list.

#include "cobranca/ArquivoRemessa.h"

#include <QString>

// X(export name) for every generator the module carries.
#define COBRANCA_GENERATORS(X)                                                                               \
    X(ex_gera_remessa_cobranca_bradesco)                                                                     \
    X(ex_gera_remessa_cobranca_bradesco_factoring)                                                           \
    X(ex_gera_remessa_cobranca_bradesco_sacador)                                                             \
    X(ex_gera_remessa_cobranca_bradesco_sacador_registro7)                                                   \
    X(ex_gera_remessa_cobranca_sifra_bradesco)                                                               \
    X(ex_gera_remessa_cobranca_sifra_opiniao)                                                                \
    X(ex_gera_remessa_cobranca_sulinvest)                                                                    \
    X(ex_gera_remessa_cobranca_vale_cred)                                                                    \
    X(ex_gera_remessa_cobranca_athena)                                                                       \
    X(ex_gera_remessa_cobranca_qi_quata)                                                                     \
    X(ex_gera_remessa_cobranca_uy3)                                                                          \
    X(ex_gera_remessa_cobranca_bocombbm)

namespace remittance::layouts {
#define COBRANCA_DECLARE_GENERATOR(name) void name(cobranca::TF_ArquivoRemessaDetalhe **Form);
COBRANCA_GENERATORS(COBRANCA_DECLARE_GENERATOR)
#undef COBRANCA_DECLARE_GENERATOR
} // namespace remittance::layouts

namespace remittance {
// A generator as the module calls it; the export of the same name wraps it for the host.
using Gerador = void (*)(cobranca::TF_ArquivoRemessaDetalhe **Form);
// The generator exported under this name, or nullptr.
Gerador findGenerator(const QString &exportName);
QStringList generatorNames();
} // namespace remittance
