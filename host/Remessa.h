#pragma once
// `cobranca remessa`: a remittance file written by the module's generator, as the ERP's remittance
// screen has it written.

#include <QString>
#include <functional>
#include <vector>

namespace host {

struct RemessaPedido {
    QString db;         // the ERP database (needed with --remessa; optional with --contexto)
    double remessa = 0; // remittance key
    QString contexto;   // JSON file with the context instead of the database
    QString saida;      // the file to write
    int layout = -1;    // layout item; -1: the account's
    QString gerador;    // export name; empty: the account's
};

struct RemessaResultado {
    QString gerador;
    QString arquivo;
    int linhas = 0;    // rows of the context (instructions)
    int registros = 0; // records in the file
};

// Every pending remittance of the database whose account's generator the module exports, each
// written to `pasta` as <generator>_<key>.rem; the others are listed with an empty file name.
// `feita` is told of each one as it is done, with how many are done of how many.
std::vector<RemessaResultado>
gerarTodas(const QString &db, const QString &pasta,
           const std::function<void(const RemessaResultado &, int feitas, int total)> &feita = {});

// Raises platform::Error (with the reason) when nothing usable was written; the output file is then
// removed, so no half-written file is left looking done.
RemessaResultado gerarRemessa(const RemessaPedido &pedido);

} // namespace host
