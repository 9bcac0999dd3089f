#pragma once
// `cobranca retorno importar --pasta`: the job a bank connection's drop folder needs. Every file of
// the folder whose name fits a bank's or an account's return prefix and extension is imported into
// the account the file names (found as for a single file), processed when asked; a file already
// imported for that account (same contents) is left alone, and so is one no bank or account can be
// found for. One job at a time per folder: a second one waits for the first to end.

#include "RetornoImportar.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <vector>

namespace host {

struct PastaPedido {
    QString db;
    double empresa = 0;
    QString pasta;
    bool processar = false;
};

struct ArquivoDaPasta {
    QString nome; // the file's name in the folder
    enum class Situacao { Importado, JaImportado, DeixadoDeLado, Falhou } situacao = Situacao::Falhou;
    QString motivo;        // why it was left alone or failed
    QString escolha;       // what in the file chose the bank and account
    bool importou = false; // the import ran: `pedido` and `resultado` tell it
    RetornoPedido pedido;
    RetornoResultado resultado;
};

struct PastaResultado {
    QString pasta;
    std::vector<ArquivoDaPasta> arquivos; // in the order of their names
    int conta(ArquivoDaPasta::Situacao situacao) const;
};

// Raises platform::Error before any work when the folder or the company is not there; each
// file's failure is told in its entry, and `feito` hears of each file as its work ends.
PastaResultado importarPasta(const PastaPedido &pedido,
                             const std::function<void(const ArquivoDaPasta &)> &feito = {});

QJsonObject pastaJson(const PastaResultado &r);

} // namespace host
