#pragma once
// Large data for the benchmarks, made from the demo database: more titles and instructions like the
// demo ones, so the figures are measured on rows the layouts really write.

#include "platform/Connection.h"

#include <QString>

namespace bench {

// The ERP's tables and the demonstration data, in one transaction, on a new database.
void criaBancoDemo(platform::Connection &c);

// Creates a new pending remittance on the account whose generator is `gerador`, with `instrucoes`
// new open titles, each with its entry instruction; returns the remittance key.
double remessaGrande(platform::Connection &c, const QString &gerador, int instrucoes);

// Adds open titles to the account until the bank has `titulos` titles in all.
void titulosAte(platform::Connection &c, double codigoBanco, int titulos);

// A Bradesco CNAB 400 return of `linhas` details (half entries confirmed, half paid) over the bank's
// titles of company 1, spread evenly over its portfolio (repeated when there are fewer titles).
void escreveRetorno(platform::Connection &c, int linhas, const QString &path);

// The Bradesco account number the returns are imported into; opens company 1 to the module's user.
QString contaBradescoDaEmpresa1(platform::Connection &c);

// A statement on the server's maintenance database (creating and dropping the bench database).
void adminStatement(const QString &server, const QString &sql);

} // namespace bench
