// Reason descriptions of the BIC Banco CNAB 400 return (one code at positions 135-136), whatever the
// occurrence.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &bic() {
    static const ReasonTable table{
        {kQualquerOcorrencia, "08", "Vencimento não validado"},
        {kQualquerOcorrencia, "12", "Ocorrência não cadastrada"},
        {kQualquerOcorrencia, "13", "CEP, Endereço ou praça inválido ou não atendido"},
        {kQualquerOcorrencia, "14", "Agência cobradora não permitida"},
        {kQualquerOcorrencia, "15", "Título duplicado"},
        {kQualquerOcorrencia, "16", "Sacado com nome, CNPJ/CPF inválidos"},
        {kQualquerOcorrencia, "17", "Erro dígito nosso número"},
        {kQualquerOcorrencia, "18", "Título vencido"},
        {kQualquerOcorrencia, "19", "CEP não cobrado Banco Correspondente"},
        {kQualquerOcorrencia, "99", "Título rejeitado pelo banco"},
    };
    return table;
}

} // namespace importers::reasons
