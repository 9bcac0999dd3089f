/*
 * Holds the one list of generator export names as an X-macro, expanded twice: here to declare each
 * routine in remittance::layouts with the host's screen-pointer signature, and in Generators.cpp
 * to build the name-to-address table behind findGenerator and generatorNames. Adding a generator
 * takes one line in the list and a definition of the routine in remittance::layouts; its
 * declaration and lookup entry follow from the list. A listed name with no definition fails at
 * link, since the table takes its address. The order of the list is the order of generatorNames
 * and of the lookup scan, so a name listed twice resolves to its first entry.
 */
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
    X(ex_gera_remessa_cobranca_bocombbm)                                                                     \
    X(ex_gera_remessa_cobranca_itau_jan00)                                                                   \
    X(ex_gera_remessa_cobranca_ubspactual)                                                                   \
    X(ex_gera_remessa_cobranca_itau)                                                                         \
    X(ex_gera_remessa_cobranca_voiter)                                                                       \
    X(ex_gera_remessa_cobranca_pine)                                                                         \
    X(ex_gera_remessa_cobranca_kobold)                                                                       \
    X(ex_gera_remessa_cobranca_zfac)                                                                         \
    X(ex_gera_remessa_cobranca_trend_bank)                                                                   \
    X(ex_gera_remessa_cobranca_cruzeirodosul)                                                                \
    X(ex_gera_remessa_cobranca_prosper)                                                                      \
    X(ex_gera_remessa_cobranca_safra)                                                                        \
    X(ex_gera_remessa_cobranca_safrav1)                                                                      \
    X(ex_gera_remessa_cobranca_safrav2)                                                                      \
    X(ex_gera_remessa_cobranca_safrav3)                                                                      \
    X(ex_gera_remessa_cobranca_abc_brasil)                                                                   \
    X(ex_gera_remessa_cobranca_abc_brasilv2)                                                                 \
    X(ex_gera_remessa_cobranca_correspondente_autbank)                                                       \
    X(ex_gera_remessa_cobranca_daycoval)                                                                     \
    X(ex_gera_remessa_cobranca_daycoval_102018)                                                              \
    X(ex_gera_remessa_cobranca_daycovalv1)                                                                   \
    X(ex_gera_remessa_cobranca_daycovalv2)                                                                   \
    X(ex_gera_remessa_cobranca_fibra)                                                                        \
    X(ex_gera_remessa_cobranca_fibra_v3)                                                                     \
    X(ex_gera_remessa_cobranca_fibra_v4)                                                                     \
    X(ex_gera_remessa_cobranca_fibra_v5)                                                                     \
    X(ex_gera_remessa_cobranca_rendimento)                                                                   \
    X(ex_gera_remessa_cobranca_rendimento_v2)                                                                \
    X(ex_gera_remessa_cobranca_sofisa)                                                                       \
    X(ex_gera_remessa_cobranca_sofisav2)                                                                     \
    X(ex_gera_remessa_cobranca_sofisav2_sacador)                                                             \
    X(ex_gera_remessa_cobranca_sofisav3_sacador)                                                             \
    X(ex_gera_remessa_cobranca_votorantim)                                                                   \
    X(ex_gera_remessa_cobranca_banconordeste)                                                                \
    X(ex_gera_remessa_cobranca_banestes)                                                                     \
    X(ex_gera_remessa_cobranca_bic)                                                                          \
    X(ex_gera_remessa_cobranca_citibank)                                                                     \
    X(ex_gera_remessa_cobranca_hsbc)                                                                         \
    X(ex_gera_remessa_cobranca_creditpartners)                                                               \
    X(ex_gera_remessa_cobranca_factoring_na)                                                                 \
    X(ex_gera_remessa_cobranca_industrial_brasil)                                                            \
    X(ex_gera_remessa_cobranca_industrial_brasilv2)                                                          \
    X(ex_gera_remessa_cobranca_industrial_brasilv3)                                                          \
    X(ex_gera_remessa_cobranca_paulista)                                                                     \
    X(ex_gera_remessa_cobranca_indusval)                                                                     \
    X(ex_gera_remessa_cobranca_intercap)                                                                     \
    X(ex_gera_remessa_cobranca_real)                                                                         \
    X(ex_gera_remessa_cobranca_rural)                                                                        \
    X(ex_gera_remessa_cobranca_unibanco)                                                                     \
    X(ex_gera_remessa_cobranca_cnab240)                                                                      \
    X(ex_gera_remessa_cobranca_sicoob)                                                                       \
    X(ex_gera_remessa_cobranca_sicredi)                                                                      \
    X(ex_gera_remessa_cobranca_sicrediv1)                                                                    \
    X(ex_gera_remessa_cobranca_brasil_cbr641_7pos)                                                           \
    X(ex_gera_remessa_cobranca_brasil)                                                                       \
    X(ex_gera_remessa_cobranca_fidcs_exodus)                                                                 \
    X(ex_gera_remessa_cobranca_caixa)                                                                        \
    X(ex_gera_remessa_cobranca_caixav2)                                                                      \
    X(ex_gera_remessa_cobranca_santander)                                                                    \
    X(ex_gera_remessa_cobranca_santanderV2_0)                                                                \
    X(ex_gera_remessa_cobranca_banespa)

namespace remittance::layouts {
// Each name becomes a declaration with exactly Gerador's parameter list, so &layouts::name
// converts to Gerador without a cast. A definition with another parameter list would be a separate
// overload, leaving the declared routine undefined at link.
#define COBRANCA_DECLARE_GENERATOR(name) void name(cobranca::TF_ArquivoRemessaDetalhe **Form);
// The helper macro is undefined right after, so including files do not inherit its name.
COBRANCA_GENERATORS(COBRANCA_DECLARE_GENERATOR)
#undef COBRANCA_DECLARE_GENERATOR
} // namespace remittance::layouts

namespace remittance {
// A generator as the module calls it; the export of the same name wraps it for the host.
using Gerador = void (*)(cobranca::TF_ArquivoRemessaDetalhe **Form);
// The generator exported under this name, or nullptr.
Gerador findGenerator(const QString &exportName);
// The export names in list order, as Latin-1 strings; each one is a name findGenerator resolves.
QStringList generatorNames();
} // namespace remittance
