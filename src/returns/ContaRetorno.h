#pragma once
// The account a return is imported for, resolved from the number a person types, with what the
// import needs to know of it; and a new return for a company, bank and account. The detail screen's
// account field and `cobranca retorno importar` both use these.

#include "platform/Connection.h"

#include <QString>

namespace returns {

struct ContaRetorno {
    // What typing the number found.
    enum class Situacao {
        Encontrada,    // one active account of the bank for the company or its branches
        Inexistente,   // no account with that number: "Não existe uma conta com esse número, ..."
        Repetida,      // several with that number: "Existe mais de uma conta com esse número, ..."
        NaoEncontrada, // not active, of another bank or company: "Conta Corrente não encontrada! "
        Varias,        // several active ones: "Existem várias contas correntes com o número ..."
    };
    Situacao situacao = Situacao::Inexistente;
    double chave = 0; // SEQUENCIAL_CONTA_CORRENTE
    QString numero, digito, nome;
    int layoutRetorno = 1;   // LAYOUT_RETORNO
    QString tipoRemessa;     // TIPO_REMESSA ("SM", "PM", "PA")
    bool componente = false; // UTILIZA_COBREBEMX = 1
    QString agencia, digitoAgencia;
};

// The account with that number for the return's bank and company, by the rules of the account field.
ContaRetorno contaDoRetorno(platform::Connection &c, double banco, double empresa, const QString &numero);

// The message a person reads for a situation other than Encontrada.
QString mensagemConta(ContaRetorno::Situacao situacao);

// A new return (RETORNO row) of the company and bank, on the account; its key.
double novoRetorno(platform::Connection &c, double empresa, double banco, double conta);

// The return and everything of it (lines, log, its items and errors), gone.
void excluiRetorno(platform::Connection &c, double retorno);

} // namespace returns
