#pragma once
// The billing-file module loaded as the ERP loads it: by file name, exports looked up by name.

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

    void DBSyncXE(const QString &connectionText);
    void SetEmpresa(double empresa);
    void LibExit();

private:
    void *handle_ = nullptr;
    bool synced_ = false;
};

// The connection text the host hands the module for a --db argument: a SQLite folder, or
// "pg:" followed by libpq keywords.
QString connectionTextFor(const QString &db, double company = 0);

} // namespace host
