#pragma once
// The billing-file module loaded as the ERP loads it: by file name, exports looked up by name.

#include "cobranca/ArquivoRemessa.h"
#include "platform/Errors.h"

#include <QString>

namespace host {

class ModuleLibrary {
public:
    // COBRANCA_LIBRARY when set; else libcobranca.so.MAJOR in the library folder beside the
    // command (installed or in the build), or wherever the system finds it.
    static QString defaultPath();
    explicit ModuleLibrary(const QString &path = defaultPath());
    ~ModuleLibrary(); // calls LibExit when the session was started, then unloads
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    void *symbol(const char *name) const; // raises when the module lacks the export
    bool hasExport(const QString &name) const;

    void DBSyncXE(const QString &connectionText);
    void SetEmpresa(double empresa);
    void LibExit();
    void Ex_F_ArquivoRetorno(bool modal);
    // Calls a remittance generator export with the address of the host's variable holding the
    // screen.
    void gerarRemessa(const QString &exportName, cobranca::TF_ArquivoRemessaDetalhe &form);

private:
    void *handle_ = nullptr;
    bool synced_ = false;
};

// An export answered 0: the module ended the action after showing why (its error box, on
// standard error in a command). The message says which action it was.
class ModuleAborted : public platform::Error {
public:
    using platform::Error::Error;
};

// The connection text the host hands the module for a --db argument: a SQLite folder, or
// "pg:" followed by libpq keywords.
QString connectionTextFor(const QString &db, double company = 0);

} // namespace host
