// Reason descriptions of the Caixa CNAB 400 return: why Caixa rejected or could not apply a
// movement, one table for every occurrence (kept under occurrence 0).

#include "importers/reasons/CaixaReasons.h"

namespace importers::reasons {

const ReasonTable &caixa() {
    static const ReasonTable table{
        {0, "01", "Movimento sem Beneficiário Correspondente"},
        {0, "02", "Movimento sem Título Correspondente"},
        {0, "08", "Movimento para título já com movimentação no dia"},
        {0, "09", "Nosso Número não pertence ao Beneficiário"},
        {0, "10", "Inclusão de título já existente na base"},
        {0, "12", "Movimento duplicado"},
        {0, "13", "Entrada Inválida para Cobrança Caucionada (Beneficiário não possui conta Caução)"},
        {0, "20",
         "CEP do Pagador não encontrado (não foi possível a determinação da Agência Cobradora para o "
         "título)"},
        {0, "21",
         "Agência cobradora não encontrada (agência designada para cobradora não cadastrada no sistema)"},
        {0, "22", "Agência Beneficiário não encontrada (Agência do Beneficiário não cadastrada no sistema)"},
        {0, "45", "Data de Vencimento com prazo superior ao limite"},
        {0, "49", "Movimento inválido para título Baixado/Liquidado"},
        {0, "50", "Movimento inválido para título enviado a Cartório"},
        {0, "54", "Faixa de CEP da Agência Cobradora não abrange CEP do Pagador"},
        {0, "55", "Título já com opção de Devolução"},
        {0, "56", "Processo de Protesto em andamento"},
        {0, "57", "Título já com opção de Protesto"},
        {0, "58", "Processo de devolução em andamento"},
        {0, "59", "Novo prazo p/ Protesto/Devolução inválido"},
        {0, "76", "Alteração do prazo de protesto inválida"},
        {0, "77", "Alteração do prazo de devolução inválida"},
        {0, "81", "CEP do Pagador inválido"},
        {0, "82", "CNPJ/CPF do Pagador inválido (dígito não confere)"},
        {0, "83", "Número do Documento (seu número) inválido"},
        {0, "84", "Protesto inválido para título sem Número do documento (seu número)"},
    };
    return table;
}

} // namespace importers::reasons
