// Reason descriptions of the Banco Paulista CNAB 400 return, whose occurrence code is its own reason:
// the rejections of an entry, 03 to 40, and the same reasons of the other instructions, 53 to 90.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &paulista() {
    static const ReasonTable table{
        {kQualquerOcorrencia, "03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {kQualquerOcorrencia, "04", "Sigla do Estado inválida"},
        {kQualquerOcorrencia, "05", "Moeda não Cadastrada"},
        {kQualquerOcorrencia, "06", "Espécie de Documento Inválida"},
        {kQualquerOcorrencia, "07", "Data Emissão Posterior a Data de Entrada"},
        {kQualquerOcorrencia, "08", "Código da Carteira Inválida"},
        {kQualquerOcorrencia, "09", "Moeda invalida para esta Carteira"},
        {kQualquerOcorrencia, "10", "Contrato Proibido para esta Carteira"},
        {kQualquerOcorrencia, "11", "Falta Número do Contrato"},
        {kQualquerOcorrencia, "12", "Tipo de Conta Contrato Proibido"},
        {kQualquerOcorrencia, "13", "Falta Tipo de Conta do Contrato"},
        {kQualquerOcorrencia, "14", "Dígito Contrato Não Confere"},
        {kQualquerOcorrencia, "15", "Contrato Inexistente"},
        {kQualquerOcorrencia, "16", "Data Emissão Inválida"},
        {kQualquerOcorrencia, "17", "Falta Valor do Título"},
        {kQualquerOcorrencia, "18", "Data Vencimento Inválida ou Prazo Curto"},
        {kQualquerOcorrencia, "19", "Data Vencimento Anterior a Emissão"},
        {kQualquerOcorrencia, "20", "Falta Vencimento Desconto"},
        {kQualquerOcorrencia, "21", "Vencimento Desconto Inválido"},
        {kQualquerOcorrencia, "22", "Vencimento Desconto Posterior Vencimento do Título"},
        {kQualquerOcorrencia, "23", "Falta valor Desconto"},
        {kQualquerOcorrencia, "24", "Valor Desconto Maior que Valor do Título"},
        {kQualquerOcorrencia, "25", "Falta Agência Cobradora"},
        {kQualquerOcorrencia, "26", "Agencia Cobradora não Cadastrada"},
        {kQualquerOcorrencia, "27", "Cobradora Inexistente"},
        {kQualquerOcorrencia, "28", "Falta CEP e Cobradora"},
        {kQualquerOcorrencia, "29", "Falta Nome do Sacado"},
        {kQualquerOcorrencia, "30", "Falta Endereço Sacado"},
        {kQualquerOcorrencia, "33", "Unidade da Federação Inválida"},
        {kQualquerOcorrencia, "40", "Abatimento Maior que Valor do Título"},
        {kQualquerOcorrencia, "53", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
        {kQualquerOcorrencia, "54", "Sigla do Estado inválida"},
        {kQualquerOcorrencia, "55", "Moeda não Cadastrada"},
        {kQualquerOcorrencia, "56", "Espécie de Documento Inválida"},
        {kQualquerOcorrencia, "57", "Data Emissão Posterior a Data de Entrada"},
        {kQualquerOcorrencia, "58", "Código da Carteira Inválida"},
        {kQualquerOcorrencia, "59", "Moeda invalida para esta Carteira"},
        {kQualquerOcorrencia, "60", "Contrato Proibido para esta Carteira"},
        {kQualquerOcorrencia, "61", "Falta Número do Contrato"},
        {kQualquerOcorrencia, "62", "Tipo de Conta Contrato Proibido"},
        {kQualquerOcorrencia, "63", "Falta Tipo de Conta do Contrato"},
        {kQualquerOcorrencia, "64", "Dígito Contrato Não Confere"},
        {kQualquerOcorrencia, "65", "Contrato Inexistente"},
        {kQualquerOcorrencia, "66", "Data Emissão Inválida"},
        {kQualquerOcorrencia, "67", "Falta Valor do Título"},
        {kQualquerOcorrencia, "68", "Data Vencimento Inválida ou Prazo Curto"},
        {kQualquerOcorrencia, "69", "Data Vencimento Anterior a Emissão"},
        {kQualquerOcorrencia, "70", "Falta Vencimento Desconto"},
        {kQualquerOcorrencia, "71", "Vencimento Desconto Inválido"},
        {kQualquerOcorrencia, "72", "Vencimento Desconto Posterior Vencimento do Título"},
        {kQualquerOcorrencia, "73", "Falta valor Desconto"},
        {kQualquerOcorrencia, "74", "Valor Desconto Maior que Valor do Título"},
        {kQualquerOcorrencia, "75", "Falta Agência Cobradora"},
        {kQualquerOcorrencia, "76", "Agencia Cobradora não Cadastrada"},
        {kQualquerOcorrencia, "77", "Cobradora Inexistente"},
        {kQualquerOcorrencia, "78", "Falta CEP e Cobradora"},
        {kQualquerOcorrencia, "79", "Falta Nome do Sacado"},
        {kQualquerOcorrencia, "80", "Falta Endereço Sacado"},
        {kQualquerOcorrencia, "83", "Unidade da Federação Inválida"},
        {kQualquerOcorrencia, "90", "Abatimento Maior que Valor do Título"},
    };
    return table;
}

} // namespace importers::reasons
