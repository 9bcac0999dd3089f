#pragma once
// The return lines of one return (rows of ORBIS_FIN.ARQUIVO_RETORNO) as every part of the return
// side reads and writes them: the statement that reads them with what they show of their account
// and title, the values a new line starts with, and the company a line is stored under.

#include "platform/ClientDataSet.h"
#include "platform/Connection.h"

#include <QString>

namespace returns {

// Every column of the lines of :SEQUENCIAL_RETORNO, with the account's name and layouts, the
// situation's text and the title's settlement date, in file order.
QString sqlLinhasRetorno();

// Opens `linhas` over `query`/`provider` so that only the line's own columns are written, and
// processing's marks (situation, rejected) never.
void configuraLinhas(platform::ClientDataSet &linhas, platform::Provider &provider);

// The values a new line starts with.
void iniciaLinha(platform::DataSet &linha, double id, double retorno);

// A line posted with no company (or 0) is stored under the return's.
void empresaDaLinha(platform::DataSet &linha, double empresaRetorno);

} // namespace returns
