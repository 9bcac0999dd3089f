#pragma once
// `cobranca ciclo`: the whole collection cycle on the ERP database, for every pending remittance
// the module can write and whose bank's answer the simulator can give: the remittance file, the
// return the bank sends back, its import and its processing, then what the database holds.

#include <QString>
#include <vector>

namespace host {

struct CicloConta {
    double remessa = 0;
    double conta = 0;
    double banco = 0;
    QString gerador, importador;
    int titulosEnviados = 0;  // details of the remittance
    int linhasRetornadas = 0; // lines the import stored
    int titulosLiquidados = 0;
    int linhasRejeitadas = 0;
    double valorLiquidado = 0; // receipts the return's processing made
    QString falha;             // why the cycle stopped for this account (empty: it did not)
};

struct CicloResultado {
    std::vector<CicloConta> contas;
    // The database's totals after the cycle: receipts of titles and the bank movements returns made.
    int recebimentos = 0, movimentos = 0;
    double valorRecebimentos = 0, valorMovimentos = 0;
    int titulosEmAberto = 0; // titles with an open value and no settlement date
};

// percentualLiquidar of each remittance's titles come back paid. Raises platform::Error when the
// database cannot be read; an account whose cycle fails is reported with its reason.
CicloResultado executarCiclo(const QString &db, const QString &pasta, double percentualLiquidar);

} // namespace host
