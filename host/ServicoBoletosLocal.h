#pragma once
// `cobranca servico-boletos`: a boleto web service on this computer (127.0.0.1) that speaks the
// PlugBoleto wire format, for demonstrations and tests. It accepts a bank's return file, keeps
// what the file says under a protocol token, answers the reconciliation of that token with the
// file's titles as reconciled boletos, and answers the query of each boleto with its movements
// (one per detail of the file).
//
// The folder given with --dados keeps the protocols across runs and lets a test make the service
// misbehave: the file "falhas" there, read at every request, holds lines "request=answer" where
// request is "envio", "consulta", "boleto" or "boleto ID" (one integration id) and answer is
// "401", "500", "json-invalido", "vazio" or "lento" ("atraso=N": seconds of a slow answer, 5 by
// default); the file "nao-conciliados" lists the nossos números the service reports as not
// reconciled, one a line.
//
// When the module's settings name the software-house CNPJ, token and beneficiary, a request must
// carry the same in its headers or is answered 401.
//
// Whoever connects costs it little: a request is judged by its headers before its body is read
// (an unknown path 404, credentials that do not match 401, a body over 64 MB 413, all without
// buffering the body), a connection quiet for 5 seconds is closed, and beyond 32 connections at
// once the surplus is answered 503 and closed.

#include <QString>

namespace host {

struct ServicoBoletosOpcoes {
    int porta = 0;      // 0: any free port (the one taken is printed)
    QString dados;      // --dados folder (empty: nothing kept)
    QString importador; // the importer whose layout reads the files
};

// Runs until the process is stopped. Prints "Serviço de boletos em http://127.0.0.1:PORTA" first.
int executaServicoBoletos(const ServicoBoletosOpcoes &opcoes);

} // namespace host
