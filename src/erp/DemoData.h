#pragma once
// Demonstration data for a new ERP database: two companies, every bank of the catalogues with
// one account per generator, wallets, collection kinds, clients, open titles, one pending
// remittance per account with its instructions, the banks' instruction mappings and the
// companies' financial parameters. Runs inside the caller's transaction.

#include "platform/Connection.h"

#include <QString>

namespace erp {

struct DemoSummary {
    int empresas = 0;
    int bancos = 0;
    int contas = 0;
    int clientes = 0;
    int titulos = 0;
    int remessas = 0;
    int instrucoes = 0;
};

DemoSummary loadDemoData(platform::Connection &connection);

} // namespace erp
