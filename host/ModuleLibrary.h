#pragma once
// The billing-file module loaded as the ERP loads it: by file name, exports looked up by name.

#include "cobranca/ArquivoRemessa.h"

#include <QString>

namespace host {

class ModuleLibrary {
public:
    // The library beside the command (../lib/libcobranca.so), or COBRANCA_LIBRARY when set.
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
    // Calls a remittance generator export with the address of the host's variable holding the
    // screen. A refusal the module already showed (the silent abort) raises ModuleAborted.
    void gerarRemessa(const QString &exportName, cobranca::TF_ArquivoRemessaDetalhe &form);

private:
    void *handle_ = nullptr;
    bool synced_ = false;
};

// The module ended an action after showing its own message.
class ModuleAborted : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// The connection text the host hands the module for a --db argument: a SQLite folder, or
// "pg:" followed by libpq keywords.
QString connectionTextFor(const QString &db, double company = 0);

} // namespace host
