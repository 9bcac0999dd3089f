// Reason descriptions of the Credit Partners factoring's CNAB 400 return (positions 378-385 of the
// detail, up to four codes): the NA factoring's table extended with the occurrences 05, 42 and 75.

#include "importers/reasons/CatalogoReasons.h"

namespace importers::reasons {

const ReasonTable &creditPartners() {
    // Its descriptions are NA's, and these.
    static const ReasonTable table(factoringNa(),
                                   {
                                       // occurrence 03
                                       {3, "36", "Dados Fiscais Inválidos"},
                                       {3, "37", "Endereço do Sacado Inválido"},
                                       {3, "38", "Sacado com Restrições Financeiras"},
                                       {3, "39", "Sacado com Alta Concentração"},
                                       {3, "40", "Sacado já Definido como Cliente"},
                                       {3, "41", "Título com Nota Fiscal Cancelada"},
                                       {3, "42", "Divergências na Nota Fiscal"},
                                       {3, "43", "Sacado não Paga Factoring"},
                                       {3, "46", "Responsável pela Impressão não suportado para a conta"},
                                       {3, "50", "Data de Vencimento fora do Prazo Sugerido"},
                                       {3, "51", "Sacado do mesmo Grupo Econômico"},
                                       {3, "52", "Espécie de Título não suportado para a conta"},
                                       {3, "55", "Sacado não pertence ao mesmo Grupo Econômico"},
                                       {3, "60", "DACTE Inválido"},
                                       {3, "61", "CEP sem Suporte para Protesto"},
                                       // occurrence 05
                                       {5, "62", "Baixa por ter sido Recomprado"},
                                       // occurrence 39
                                       {39, "44", "Prorrogação para Mesma Data ou Anterior"},
                                       {39, "45", "Já existe esta Instrução em andamento"},
                                       // occurrence 42
                                       {42, "56", "Título Indevido"},
                                       {42, "57", "Título Aceito"},
                                       {42, "58", "Divergências na Mercadoria"},
                                       {42, "59", "Problemas na Entrega do Boleto"},
                                       // occurrence 75
                                       {75, "53", "Título Recomprado"},
                                       {75, "54", "Título Faturizado"},
                                   });
    return table;
}

} // namespace importers::reasons
