// Reason descriptions of the Banco Indusval CNAB 400 return (one code at positions 334-335),
// whatever the occurrence.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &indusval() {
    static const ReasonTable table{
        {kQualquerOcorrencia, "51", "Ocorrencia Aceita"},
        {kQualquerOcorrencia, "52", "Especie de Titulo Invalido"},
        {kQualquerOcorrencia, "53", "Nome do Sacado Invalido"},
        {kQualquerOcorrencia, "54", "Endereco do Sacado Invalido"},
        {kQualquerOcorrencia, "55", "CEP Irregular"},
        {kQualquerOcorrencia, "56", "CGC/CPF Sacado Invalido"},
        {kQualquerOcorrencia, "57", "Sacador/Avalista Invalido"},
        {kQualquerOcorrencia, "58", "Codigo de Ocorrencia Invalido"},
        {kQualquerOcorrencia, "59", "Nosso Numero Invalido"},
        {kQualquerOcorrencia, "60", "Carteira Invalida"},
        {kQualquerOcorrencia, "61", "Data de Vencimento Invalida"},
        {kQualquerOcorrencia, "62", "Valor do Titulo Invalido"},
        {kQualquerOcorrencia, "63", "Data de Emiss?o Invalida"},
        {kQualquerOcorrencia, "64", "Prazo Protesto Invalido"},
        {kQualquerOcorrencia, "65", "Entrada de Titulo ja Cadastrado"},
        {kQualquerOcorrencia, "66", "Movimento de Titulo n?o Cadastrado"},
        {kQualquerOcorrencia, "67", "Valor Abatimento Invalido"},
        {kQualquerOcorrencia, "68", "Codigo de Banco Invalido"},
        {kQualquerOcorrencia, "69", "Aceite Invalido"},
        {kQualquerOcorrencia, "70", "CPF/CGC Sacado = Cedente"},
        {kQualquerOcorrencia, "71", "Instruc?o Invalida"},
        {kQualquerOcorrencia, "72", "Identificac?o do Titulo Invalida"},
        {kQualquerOcorrencia, "73", "Data de Abatimento Invalida"},
        {kQualquerOcorrencia, "74", "Banco Destinac?o Automatica Invalida"},
        {kQualquerOcorrencia, "75", "Sacado Bloqueado"},
        {kQualquerOcorrencia, "76", "Cedente Invalido"},
        {kQualquerOcorrencia, "77", "Valor Juros de Mora Invalido"},
        {kQualquerOcorrencia, "78", "Codigo de Instruc?o Invalido"},
        {kQualquerOcorrencia, "79", "Liquidac?o Invalida"},
        {kQualquerOcorrencia, "80", "Titulo Protestado"},
        {kQualquerOcorrencia, "81", "Movimentac?o para Titulo Baixado"},
        {kQualquerOcorrencia, "82", "Estorno para Titulo Aberto"},
        {kQualquerOcorrencia, "83", "Cep sem local cobrador"},
    };
    return table;
}

} // namespace importers::reasons
