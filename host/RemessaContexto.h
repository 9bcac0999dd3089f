#pragma once
// The remittance context as the ERP host prepares it from its database before it calls a
// generator: the rows of one remittance, one per instruction to send, with every column the
// layouts read, in the text formats the layouts copy straight into their fixed-width fields.
//
// The rows are read with one joined statement and a few set-wise look-ups; the columns are worked
// out here, by the same rules as the ERP routines they stand for, so a remittance of tens of
// thousands of instructions is ready in seconds, and only those the generator reads.

#include "cobranca/ArquivoRemessa.h"
#include "platform/Connection.h"

#include <QStringList>

namespace host {

// Fills `form` for the remittance `sequencialRemessa`:
//  - qryRemessaCNAB400, opened with the parameters CODIGO_BANCO (the remittance's bank) and
//    SEQUENCIAL_REMESSA: one row per instruction of the remittance that is to go to the bank
//    (sent in remittances, approved, not carried by another remittance, not marked "do not send"
//    in the bank's instruction table), ordered by title and instruction;
//  - Q_ArquivoItau: the same rows with the columns of the first Itaú layout;
//  - Q_Parametros (RAZAO_SOCIAL of the remittance's company) and Q_Banco (CODIGO_BANCO);
//  - Q_BradescoRegistro7, left closed: opening it reads its parameter CNPJ and loads the address
//    of the company or client with that CPF/CNPJ (digits compared), no row when there is none.
//    It reads through `c`, which must outlive the form's use.
// Each dataset's columns are a table (name, type, how a row's value is made). With `colunasLidas`
// (remittance::colunasLidas of the generator to run) the main query carries only the columns that
// generator reads, and those its own row set is made from; empty: every column.
// Raises platform::Error "Remessa N não encontrada." when the remittance does not exist.
void carregarRemessa(platform::Connection &c, double sequencialRemessa,
                     cobranca::TF_ArquivoRemessaDetalhe &form, const QStringList &colunasLidas = {});

} // namespace host
