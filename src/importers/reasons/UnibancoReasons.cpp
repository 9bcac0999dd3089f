// Reason descriptions of the Unibanco CNAB 400 return (positions 380-385 of the detail, up to three
// codes): why the bank refused an instruction, whatever the occurrence.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &unibanco() {
    static const ReasonTable table{
        {kQualquerOcorrencia, "05", "Tipo de transação / código do movimento inválido"},
        {kQualquerOcorrencia, "07", "Agência / conta e dígito inválido"},
        {kQualquerOcorrencia, "08", "Nosso número inválido"},
        {kQualquerOcorrencia, "09", "Nosso número duplicado"},
        {kQualquerOcorrencia, "10", "Carteira inválida"},
        {kQualquerOcorrencia, "11",
         "Forma de cadastramento do título inválida (Cliente não é troca de fitas)"},
        {kQualquerOcorrencia, "12", "Tipo de documento inválido"},
        {kQualquerOcorrencia, "13", "Identificação de emissão de bloqueto inválido"},
        {kQualquerOcorrencia, "15", "Características cobrança incompatível"},
        {kQualquerOcorrencia, "16", "Data de vencimento inválida"},
        {kQualquerOcorrencia, "18", "Vencimento fora do prazo de operação"},
        {kQualquerOcorrencia, "20", "Valor do título inválido"},
        {kQualquerOcorrencia, "21", "Espécie do título inválida"},
        {kQualquerOcorrencia, "23", "Aceite Inválido"},
        {kQualquerOcorrencia, "24", "Data da emissão inválida"},
        {kQualquerOcorrencia, "26", "Código de juros de mora inválido"},
        {kQualquerOcorrencia, "27", "Valor/taxa juros de mora inválido"},
        {kQualquerOcorrencia, "30", "Desconto a conceder não confere"},
        {kQualquerOcorrencia, "32", "Valor do IOF inválido"},
        {kQualquerOcorrencia, "33", "Valor do abatimento inválido"},
        {kQualquerOcorrencia, "34", "Valor do abatimento maior ou igual ao valor do título"},
        {kQualquerOcorrencia, "35", "Abatimento a conceder não confere"},
        {kQualquerOcorrencia, "36", "Abatimento já concedido"},
        {kQualquerOcorrencia, "37", "Código para protesto inválido"},
        {kQualquerOcorrencia, "38", "Prazo para protesto inválido"},
        {kQualquerOcorrencia, "39", "Pedido de protesto não permitido para o título"},
        {kQualquerOcorrencia, "41",
         "Pedido de cancelamento/sustação de protesto para títulos sem instrução de protesto"},
        {kQualquerOcorrencia, "42", "Código para baixa/devolução inválida"},
        {kQualquerOcorrencia, "43", "Prazo para baixa/devolução inválida"},
        {kQualquerOcorrencia, "44", "Código da moeda inválida"},
        {kQualquerOcorrencia, "46", "Tipo/Número de inscrição inválido"},
        {kQualquerOcorrencia, "48", "CEP inválido"},
        {kQualquerOcorrencia, "53", "Tipo/Número de inscrição do sacador/avalista inválidos"},
        {kQualquerOcorrencia, "57", "Código da Multa inválido"},
        {kQualquerOcorrencia, "58", "Data da multa inválida"},
        {kQualquerOcorrencia, "60", "Movimento pata título não cadastrado"},
        {kQualquerOcorrencia, "61",
         "Agência encarregada da cobrança inválida / Banco depositário é banco correspondente"},
        {kQualquerOcorrencia, "99", "Outros Motivos"},
    };
    return table;
}

} // namespace importers::reasons
