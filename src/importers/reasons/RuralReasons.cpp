// Reason descriptions of the Banco Rural CNAB 400 return: positions 334-394 of the detail hold one
// indicator per error, and the indicator's offset (1 to 61, written with two digits) is the code
// described here; offsets the bank leaves unused have no description.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &rural() {
    static const ReasonTable table{
        {kQualquerOcorrencia, "01", "CÓDIGO MOEDA INVÁLIDO"},
        {kQualquerOcorrencia, "02", "CÓDIGO MOEDA INVÁLIDO PARA SEGURO - REAIS"},
        {kQualquerOcorrencia, "03", "CÓDIGO MOEDA / MORA INCONSISTENTES"},
        {kQualquerOcorrencia, "04", "VALOR EM REAIS - MORA EM MOEDA"},
        {kQualquerOcorrencia, "05", "PROIBIDO PROTESTAR - TÍTULO NÃO VENCIDO"},
        {kQualquerOcorrencia, "06", "ESPÉCIE DOCUMENTO INVÁLIDA"},
        {kQualquerOcorrencia, "07", "ESPÉCIE DOCUMENTO INEXISTENTE"},
        {kQualquerOcorrencia, "08", "TIPO DE OPERAÇÃO INV. P/ SEGUROS C/ IOS"},
        {kQualquerOcorrencia, "09", "TIPO DE OPERAÇÃO INEXISTENTE"},
        {kQualquerOcorrencia, "10", "CONTRATO PROIBIDO PARA ESTA CARTEIRA"},
        {kQualquerOcorrencia, "11", "FALTA NÚMERO DO CONTRATO"},
        {kQualquerOcorrencia, "12", "PROIBIDO INFORMAR TIPO DE CONTA"},
        {kQualquerOcorrencia, "13", "TIPO DE CONTA DO CONTRATO INEXISTENTE"},
        {kQualquerOcorrencia, "14", "DÍGITO DO CONTRATO NÃO CONFERE"},
        {kQualquerOcorrencia, "15", "CONTRATO INEXISTENTE"},
        {kQualquerOcorrencia, "16", "DATA DA EMISSÃO INVÁLIDA"},
        {kQualquerOcorrencia, "17", "VALOR DO TÍTULO INVÁLIDO"},
        {kQualquerOcorrencia, "18", "DATA VENCIMENTO INVÁLIDA"},
        {kQualquerOcorrencia, "19", "DATA DE VENCIMENTO ANTERIOR À EMISSÃO"},
        {kQualquerOcorrencia, "20", "FALTA VENCIMENTO DESCONTO"},
        {kQualquerOcorrencia, "21", "DATA VENCIMENTO DESCONTO INVÁLIDA"},
        {kQualquerOcorrencia, "22", "DATA DESCONTO POSTERIOR AO VENCIMENTO"},
        {kQualquerOcorrencia, "23", "FALTA VALOR DESCONTO"},
        {kQualquerOcorrencia, "25", "BANCO/AGÊNCIA COBRADOR INEXISTENTE"},
        {kQualquerOcorrencia, "27", "VALOR/TAXA DE MORA MUITO ALTO"},
        {kQualquerOcorrencia, "28", "FALTA CEP, BANCO E AGÊNCIA COBRADOR"},
        {kQualquerOcorrencia, "29", "FALTA NOME DO SACADO"},
        {kQualquerOcorrencia, "30", "FALTA ENDEREÇO"},
        {kQualquerOcorrencia, "31", "FALTA CIDADE"},
        {kQualquerOcorrencia, "32", "FALTA ESTADO"},
        {kQualquerOcorrencia, "33", "ESTADO INVÁLIDO"},
        {kQualquerOcorrencia, "34", "FALTA CPF/CGC DO SACADO"},
        {kQualquerOcorrencia, "35", "FALTA NUMERAÇÃO - BLOQUETE CLIENTE"},
        {kQualquerOcorrencia, "36", "TÍTULO PRÉ-NUMERADO JÁ EXISTENTE"},
        {kQualquerOcorrencia, "37", "DÍGITO NOSSO NÚMERO NÃO CONFERE"},
        {kQualquerOcorrencia, "38", "SERVIÇO INVÁLIDO"},
        {kQualquerOcorrencia, "39", "REGISTRO 2 - MENSAGEM INVÁLIDO OU INEXIST."},
        {kQualquerOcorrencia, "40", "DÍGITO DO CLIENTE /CONTRATO COM ERRO"},
        {kQualquerOcorrencia, "42", "TÍTULO INEXISTENTE"},
        {kQualquerOcorrencia, "43", "TÍTULO LIQUIDADO"},
        {kQualquerOcorrencia, "44", "TÍTULO NÃO PODE SER BAIXADO"},
        {kQualquerOcorrencia, "45", "VALOR NOMINAL INCORRETO"},
        {kQualquerOcorrencia, "47", "FALTA TIPO DE CONTA DO CONTRATO"},
        {kQualquerOcorrencia, "48", "CPF/CNPJ DO SACADOR COM ERRO"},
        {kQualquerOcorrencia, "49", "CPF/CNPJ DO SACADOR IGUAL CPF/CNPJ DO CEDENTE"},
        {kQualquerOcorrencia, "50", "CPF/CNPJ DO SACADOR IGUAL CPF/CNPJ DO SACADO"},
        {kQualquerOcorrencia, "52", "VALOR ABATIMENTO INVÁLIDO"},
        {kQualquerOcorrencia, "55", "FALTA TIPO DE PESSOA PARA ALTERAR CGC/CPF"},
        {kQualquerOcorrencia, "56", "CPF/CNPJ DO SACADO COM ERRO"},
        {kQualquerOcorrencia, "59", "ACEITE INVÁLIDO PARA ESPÉCIE DOCUMENTO"},
        {kQualquerOcorrencia, "60", "ALTERAÇÃO PRAZO PROTESTO INVÁLIDO"},
        {kQualquerOcorrencia, "61", "DEPOSITÁRIA NÃO CADASTRADA"},
    };
    return table;
}

} // namespace importers::reasons
