/* The billing-file module as an ERP host calls it, from C or C++. Argument positions are exact,
 * including the leading ones the module ignores.
 *
 * Nothing unwinds out of an export: each one catches whatever goes wrong inside it, shows it in
 * the module's error box (caption ".:: Erro ::.", through the module's dialogs: a window once the
 * module's screens are up, standard error otherwise) and returns 0; it returns 1 when it did its
 * work. A host that declares the exports as procedures without result loses nothing but the
 * result. Text crossing the boundary is UTF-8. */
#ifndef COBRANCA_H
#define COBRANCA_H

#include <stdint.h>

/* The version of the module this header describes. A host can compare it with the loaded
 * library's own (cobranca_versao) before it calls anything else. */
#define COBRANCA_VERSION_MAJOR 0
#define COBRANCA_VERSION_MINOR 1

#ifdef __cplusplus
extern "C" {
#endif

/* The loaded library's version, "MAJOR.MINOR.PATCH" ("0.1.0"); a text the module owns. */
const char *cobranca_versao(void);

/* Configures and opens the main connection. The text holds lines "NAME=value" (CR, LF or CR LF):
 * "SERVER NAME" (SQLite: the database folder; PostgreSQL: libpq keywords), "USER NAME",
 * "PASSWORD", "DEFAULT COMPANY", and "DRIVER NAME" ("SQLite", the default, or "PG"). */
int32_t DBSyncXE(int32_t ignored1, int32_t ignored2, const char *connectionText);

/* Sets the company of the database session. */
int32_t SetEmpresa(double empresa);

/* Opens the return-file list screen. Modal (low byte of `modal` non-zero): shown only when the
 * server's clock and the local one agree within three hours (a warning instead, still a 1), and
 * the call returns when it closes. Modeless: returns at once; the host's event loop runs the
 * screen. Without a display the screen cannot open: the error says so and the result is 0. */
int32_t Ex_F_ArquivoRetorno(int32_t ignored, int32_t modal);

/* Releases the module's objects; call it last, before unloading. */
int32_t LibExit(void);

/* Every remittance generator export, "ex_gera_remessa_cobranca_" followed by the bank, has this
 * shape: the address of the host's variable that holds its remittance detail screen object (the
 * C++ class cobranca::TF_ArquivoRemessaDetalhe of ArquivoRemessa.h). 1: the generator ran to its
 * end (a layout item it refused included, which leaves the file empty); 0: it stopped, after
 * showing why. */
typedef int32_t (*cobranca_gerador_remessa)(void **form);

/* Every return importer export, "ex_importa_retorno_" followed by the bank, has this shape: the
 * address of the variable that holds the module's own return detail screen. Only the module's
 * return screens call them; a null address or screen gets the error and a 0. */
typedef int32_t (*cobranca_importador_retorno)(void **form);

#ifdef __cplusplus
}
#endif

#endif
