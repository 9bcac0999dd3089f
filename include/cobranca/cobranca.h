/* The billing-file module as an ERP host calls it. Every export is a procedure without result;
 * argument positions are exact, including the leading ones the module ignores. Errors leave the
 * export as C++ exceptions derived from std::exception (what() in UTF-8). */
#ifndef COBRANCA_H
#define COBRANCA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Configures and opens the main connection. The text holds lines "NAME=value" (CR, LF or CR LF):
 * "SERVER NAME" (SQLite: the database folder; PostgreSQL: libpq keywords), "USER NAME",
 * "PASSWORD", "DEFAULT COMPANY", and "DRIVER NAME" ("SQLite", the default, or "PG"). */
void DBSyncXE(int32_t ignored1, int32_t ignored2, const char *connectionText);

/* Sets the company of the database session. */
void SetEmpresa(double empresa);

/* Opens the return-file list screen. Modal (low byte of `modal` non-zero): shown only when the
 * server's clock and the local one agree within three hours, and the call returns when it closes.
 * Modeless: returns at once; the host's event loop runs the screen. */
void Ex_F_ArquivoRetorno(int32_t ignored, int32_t modal);

/* Releases the module's objects; call it last, before unloading. */
void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
