#pragma once
// `cobranca ciclo`: the whole collection cycle on the ERP database, for every pending remittance
// the module can write and whose bank's answer the simulator can give: the remittance file, the
// return the bank sends back, its import and its processing, then what the database holds.

#include <QString>
#include <functional>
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

// A pending remittance the cycle leaves out, and why.
struct CicloOmitida {
    double remessa = 0;
    double banco = 0;
    QString gerador;
    QString motivo; // "o módulo não tem o gerador ...", in the operator's words
};

struct CicloResultado {
    std::vector<CicloOmitida> omitidas;
    std::vector<CicloConta> contas;
    // The database's totals after the cycle: receipts of titles and the bank movements returns made.
    int recebimentos = 0, movimentos = 0;
    double valorRecebimentos = 0, valorMovimentos = 0;
    int titulosEmAberto = 0; // titles with an open value and no settlement date
};

// percentualLiquidar of each remittance's titles come back paid. Raises platform::Error when the
// database cannot be read; an account whose cycle fails is reported with its reason.
// `contaConcluida` is told of each remittance as its cycle ends, `omitida` of each left out, before
// the first cycle starts.
struct CicloAcompanhamento {
    std::function<void(const CicloOmitida &)> omitida;
    std::function<void(const CicloConta &, int feitas, int total)> contaConcluida;
};
CicloResultado executarCiclo(const QString &db, const QString &pasta, double percentualLiquidar,
                             const CicloAcompanhamento &acompanhamento = {});

} // namespace host
