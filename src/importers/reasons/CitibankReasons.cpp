// Reason descriptions of the Citibank CNAB 400 return (positions 302-321 of the detail, up to ten
// codes). Payments (06, 17) say how the title was paid, write-offs (10) by whom, payments in the
// notary's office (15) where; under any other occurrence a code is why the bank refused the
// instruction (kept under kQualquerOcorrencia).

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &citibank() {
    static const ReasonTable table{
        // occurrence 06
        {6, "05", "Compensação Convencional"},
        {6, "07", "Após feriado local"},
        {6, "01", "Por saldo"},
        {6, "02", "Por conta"},
        {6, "03", "No próprio Banco"},
        {6, "04", "Compensação Eletrônica (CEL)"},
        // occurrence 10
        {10, "09", "Comandada pelo Banco"},
        {10, "10", "Comandada Cliente/CNAB"},
        {10, "11", "Comandada Cliente On-line"},
        {10, "12", "Decurso de Prazo Cliente"},
        {10, "13", "Decurso de Prazo Banco"},
        {10, "14", "Protestado"},
        // occurrence 15
        {15, "08", "Em cartório"},
        // occurrence 17
        {17, "01", "Por saldo"},
        {17, "02", "Por conta"},
        {17, "03", "No próprio Banco"},
        {17, "04", "Compensação Eletrônica (CEL)"},
        // any other occurrence
        {kQualquerOcorrencia, "09", "Nosso Número duplicado"},
        {kQualquerOcorrencia, "11", "Forma de cadastro do título inválida"},
        {kQualquerOcorrencia, "15", "Caracter stica da cobrança incompleta"},
        {kQualquerOcorrencia, "16", "Id. registro de dados diferente de 1 (pos.1)"},
        {kQualquerOcorrencia, "18", "Vencimento fora do prazo de operação"},
        {kQualquerOcorrencia, "19", "Rejeitado por processo de crédito"},
        {kQualquerOcorrencia, "22", "Número bancário inválido (pos.63)"},
        {kQualquerOcorrencia, "23", "Nosso Número já validado anteriormente"},
        {kQualquerOcorrencia, "24", "Código de carteira inválido (pos. 108)"},
        {kQualquerOcorrencia, "25", "Id. Ocorrência inválido (pos.109)"},
        {kQualquerOcorrencia, "26", "Seu número inválido (pos. 111)"},
        {kQualquerOcorrencia, "27", "Data de vencimento inválida (pos. 121)"},
        {kQualquerOcorrencia, "28", "Valor do t tulo inválido (pos.127)"},
        {kQualquerOcorrencia, "29", "Banco cobrador inválido (pos.140)"},
        {kQualquerOcorrencia, "30", "Desconto a conceder não confere"},
        {kQualquerOcorrencia, "31", "Tipo de emissão inválida (pos.148)"},
        {kQualquerOcorrencia, "32", "Código de aceite diferente de N (pos. 150)"},
        {kQualquerOcorrencia, "33", "Data de emissão inválida (pos.151)"},
        {kQualquerOcorrencia, "34", "Cod. Instrução inválido (pos.157)"},
        {kQualquerOcorrencia, "38", "Prazo para protesto inválido (t tulo à vencer)"},
        {kQualquerOcorrencia, "39", "Pedido de protesto não permitido para o t tulo"},
        {kQualquerOcorrencia, "41", "Tipo ou n.º inscrição sacado inválida (pos.219)"},
        {kQualquerOcorrencia, "43", "Falta nome do sacado (pos.235)"},
        {kQualquerOcorrencia, "44", "Falta endereço do sacado (pos.275)"},
        {kQualquerOcorrencia, "46", "Cep inválido ou praça não coberta (pos.330)"},
        {kQualquerOcorrencia, "47", "Falta Cidade do sacado (pos.335)"},
        {kQualquerOcorrencia, "48", "Falta Sigla da UF do sacado ( os.350)"},
        {kQualquerOcorrencia, "49", "Sigla UF incompatível com o CEP"},
        {kQualquerOcorrencia, "50", "Número de seq. de dados inválida (pos.395)"},
        {kQualquerOcorrencia, "52", "Id.de trailler diferente de 9"},
    };
    return table;
}

} // namespace importers::reasons
