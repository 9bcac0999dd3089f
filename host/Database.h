#pragma once
// The ERP database as the stand-in host makes and reads it.

#include "platform/Connection.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

namespace host {

// Opens the host's own connection to a --db argument (a SQLite folder, or "pg:" and libpq keywords).
std::unique_ptr<platform::Connection> openDatabase(const QString &db, bool create = false);

struct InitSummary {
    QString dialect;
    bool demo = false;
    QString text; // what the demo data holds, for the operator
};

// Creates the ERP database (and the demo data) in one transaction; on failure nothing created is
// left behind (a SQLite folder made for it is removed again).
InitSummary createDatabase(const QString &db, bool demo);

struct DatabaseInfo {
    QJsonObject json; // arrays empresas, bancos, contas, remessas
    QString text;     // the same as tables for a person
};

// With `temExport` (whether the module exports a name), each account also says whether the module
// has its generator and its importer (tem_gerador, tem_importador).
DatabaseInfo readInfo(const QString &db, const std::function<bool(const QString &)> &temExport = {});

// A --db argument as it may be shown to a person: a PostgreSQL password left out (the keyword
// "password", or the one in a postgresql:// address).
QString semSenha(const QString &db);

} // namespace host
