#pragma once
// A remittance context given as JSON, for hosts that prepare their own data:
//
//   {
//     "parametros": {"CODIGO_BANCO": 237, "SEQUENCIAL_REMESSA": 15},
//     "qryRemessaCNAB400": [ {"NOME_EMPRESA": "...", "VALOR": "0000000123456", ...}, ... ],
//     "Q_BradescoRegistro7": [ {"CNPJ": "12345678000195", "endereco": "...", "cep": "...",
//                               "cidade": "...", "uf": "SP"} ],
//     "Q_Parametros": [ {"RAZAO_SOCIAL": "..."} ],
//     "Q_Banco": [ {"CODIGO_BANCO": 237} ],
//     "Q_ArquivoReal": [ ... ], "Q_ArquivoItau": [ ... ]
//   }
//
// Every dataset is an array of objects, one per row; its columns are the members of its rows, in
// the order they first appear. A text member is a text column, a number member a number column
// (the column tables say which columns are read as numbers). Q_BradescoRegistro7 gives the
// guarantor addresses the generator looks up by the CNPJ parameter (digits compared).

#include "cobranca/ArquivoRemessa.h"

#include <QByteArray>
#include <QString>

namespace host {

// Raises platform::Error naming what is wrong (not JSON, a dataset that is not an array of objects).
void carregarContextoJson(const QByteArray &json, cobranca::TF_ArquivoRemessaDetalhe &form);

} // namespace host
