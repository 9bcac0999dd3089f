#pragma once
// The processing of a return's lines: every line settled, recorded or rejected inside one
// read-committed transaction, with the run's log row and items written in it; any rejected line
// rolls the whole run back and leaves only the rejection marks and the error rows. The questions
// come before the transaction, the outcome's message after it; the processed file is renamed once
// the transaction is committed.
//
// The return detail screen and `cobranca retorno importar --processar` both run it.

#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "returns/Matching.h"
#include "returns/ServicosRetorno.h"

#include <QString>
#include <QStringList>

namespace returns {

struct PedidoProcessamento {
    double retorno = 0;  // SEQUENCIAL_RETORNO
    double banco = 0;    // the return's bank
    double empresa = 0;  // the company selected on the list screen: its collection parameters
    QString tipoRemessa; // the account's transfer mode ("SM" files, "PM"/"PA" boleto web service)
};

struct ResultadoProcessamento {
    enum class Resultado { Nenhum, Sucesso, Falha };
    Resultado resultado = Resultado::Nenhum;
    int processados = 0, rejeitados = 0, excluidos = 0;
    QStringList erros;              // "linha N: message" of every line the run rejected
    QStringList avisos;             // "linha N: message" of payments a committed run could not book
    double segundos = 0;            // the lines and the commit or rollback, without the questions
    double segundosProcessador = 0; // the same on this thread's processor clock
};

class ProcessamentoRetorno {
public:
    // Questions and messages go to `dialogs`, or to the dialogs in force when it is null.
    explicit ProcessamentoRetorno(platform::Connection &connection, platform::Dialogs *dialogs = nullptr,
                                  ObservadorProgresso progresso = {});
    ~ProcessamentoRetorno();
    void setProgresso(ObservadorProgresso progresso) { progresso_ = std::move(progresso); }

    // Runs the processing. A refusal after its message (no lines, no active line, the settled
    // titles not confirmed) raises the silent abort; an error outside the lines raises with the
    // text "Problemas ao executar processo." added, nothing of the run kept.
    ResultadoProcessamento processa(const PedidoProcessamento &pedido);

    Matching &matching() { return matching_; }

private:
    struct Execucao;
    platform::Dialogs &dialogs_() { return dialogos_ ? *dialogos_ : platform::dialogs(); }

    platform::Connection &c_;
    platform::Dialogs *dialogos_;
    ObservadorProgresso progresso_;
    Matching matching_;
};

} // namespace returns
