// Reason descriptions of the correspondent-bank CNAB 400 returns (positions 378-385 of the detail,
// up to four two-character codes, letters included), by occurrence code and reason code. ABC Brasil
// and Autbank share one table, Sofisa reads it with one wording of its own, Rendimento's is that
// table revised, Fibra and Daycoval have their own. The texts are kept exactly as the banks' users
// have always read them in the return screens, trailing blanks and spelling included.

#include "importers/reasons/CorrespondenteReasons.h"

namespace importers::reasons {

namespace {

using Entry = ReasonTable::Entry;

// ABC Brasil's table, shared by the banks served through Autbank.
const std::vector<Entry> kAbcBrasil{
    // occurrence 03
    {3, "03", "CEP inválido - Não temos cobrador - Cobrador não Localizado"},
    {3, "04", "Sigla do Estado inválida"},
    {3, "05", "Data de Vencimento inválida ou fora do prazo mínimo"},
    {3, "06", "Código do Banco inválido"},
    {3, "08", "Nome do sacado não informado"},
    {3, "10", "Logradouro não informado"},
    {3, "14", "Registro em duplicidade"},
    {3, "19", "Data de desconto inválida ou maior que a data de vencimento"},
    {3, "20", "Valor de IOF não numérico"},
    {3, "22", "Valor de desconto + abatimento maior que o valor do título"},
    {3, "25", "CGC ou CPF do sacado inválido (aceito com restrições)"},
    {3, "26", "Espécies de documento inválida (difere de 01...10,13 e 99)"},
    {3, "27", "Data de emissão do título inválida"},
    {3, "28", "Seu número não informado"},
    {3, "29", "CEP é igual a espaço ou zeros; ou não numérico"},
    {3, "30", "Valor do título não numérico ou inválido"},
    {3, "36", "Valor de permanência não numérico "},
    {3, "37", "Valor de permanência inconsistente, pois, dentro de um mês, será maior que o valor do título"},
    {3, "38", "Valor de desconto/abatimento não numérico ou inválido"},
    {3, "39", "Valor de abatimento não numérico"},
    {3, "42", "Título já existente em nossos registros. Nosso número não aceito"},
    {3, "43", "Título enviado em duplicidade nesse movimento"},
    {3, "44", "Título zerado ou em branco; ou não numérico na remessa"},
    {3, "46", "Título enviado fora da faixa de Nosso Número, estipulada para o cliente."},
    {3, "53", "Prazo de vencimento do título excede ao da contratação"},
    {3, "54", "Banco informado não é nosso correspondente 140-142"},
    {3, "55", "Banco correspondente informado não cobra este CEP ou não possui faixas de CEP cadastradas"},
    {3, "56", "Nosso número no correspondente não foi informado"},
    {3, "57",
     "Remessa contendo duas instruções incompatíveis - não protestar e dias de protesto ou prazo para "
     "protesto inválido."},
    {3, "58", "Entradas Rejeitadas - Reprovado no Represamento para Análise"},
    {3, "60", "CGC/CPF do sacado inválido - título recusado"},
    {3, "87", "Excede Prazo máximo entre emissão e vencimento"},
    {3, "AG", "Movimento não permitido - Título à vista ou contra apresentação"},
    {3, "AK", "Título pertence a outro cliente"},
    {3, "AL", "Sacado impedido de entrar nesta cobrança"},
    {3, "AY", "Título deve estar em aberto e vencido para acatar protesto"},
    {3, "BC", "Análise gerencial-sacado inválido p/operação crédito"},
    {3, "BD", "Análise gerencial-sacado inadimplente"},
    {3, "BE", "Análise gerencial-sacado difere do exigido"},
    {3, "BF", "Análise gerencial-vencto excede vencto da operação de crédito"},
    {3, "BG", "Análise gerencial-sacado com baixa liquidez"},
    {3, "BH", "Análise gerencial-sacado excede concentração"},
    {3, "CB", "Título possui protesto efetivado/a efetivar hoje"},
    {3, "CC", "Valor de iof incompatível com a espécie documento"},
    {3, "CD", "Efetivação de protesto sem agenda válida"},
    {3, "CE", "Título não aceito - pessoa física"},
    {3, "CF", "Excede prazo máximo da entrada ao vencimento"},
    {3, "CG", "Título não aceito - por análise gerencial"},
    {3, "CH", "Título em espera - em análise pelo banco"},
    // occurrence 15
    {15, "05", "Solicitação de baixa para título já baixado ou liquidado"},
    {15, "06", "Solicitação de baixa para título não registrado no sistema"},
    {15, "08", "Solicitação de baixa para título em float"},
    // occurrence 16
    {16, "04", "Data de vencimento não numérica ou inválida"},
    {16, "14", "Registro em duplicidade"},
    {16, "20", "Campo livre não informado"},
    {16, "21", "Título não registrado no sistema"},
    {16, "22", "Título baixado ou liquidado"},
    {16, "27", "Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
    {16, "28", "Título tem instrução de cartório ativa"},
    {16, "29", "Título não tem instrução de carteira ativa"},
    {16, "30", "Existe instrução de não protestar, ativa para o título"},
    {16, "37", "Título Descontado - Instrução não permitida para a carteira"},
    {16, "38",
     "Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa"},
    {16, "39", "Título em cartório"},
    {16, "40", "Instrução recusada - Reprovado no Represamento para Análise"},
    {16, "99", "Ocorrência desconhecida na remessa"},
};

// Rendimento revised the wording of three rejection reasons and added its own.
const std::vector<Entry> kRendimentoRevised{
    // occurrence 03
    {3, "25", "CNPJ ou CPF do sacado inválido (aceito com restrições)"},
    {3, "36", "Valor de permanência não numérico"},
    {3, "51", "Tipo/Número de Inscrição Sacador/Avalista Inválido"},
    {3, "60", "CNPJ/CPF do sacado inválido - título recusado"},
    {3, "AE", "Título não possui abatimento"},
    {3, "CJ", "Análise gerencial-vencto do titulo abaixo przcurto"},
    {3, "CK", "Análise gerencial-vencto do titulo abaixo przlongo"},
    {3, "CS", "Título rejeitado pela checagem de duplicatas"},
    {3, "CT", "Título já baixado"},
    {3, "DA", "Análise gerencial - Entrada de Título Descontado com limite cancelado"},
    {3, "DB", "Análise gerencial - Entrada de Título Descontado com limite vencido"},
    {3, "DC", "Análise gerencial - cedente com limite cancelado"},
    {3, "DD", "Análise gerencial - cedente é sacado e teve seu limite cancelado"},
    {3, "DE", "Análise gerencial - apontamento no Serasa"},
    {3, "DG", "Endereço sacador/avalista não informado"},
    {3, "DH", "Cep do sacador/avalista não informado"},
    {3, "DI", "Cidade do sacador/avalista não informado"},
    {3, "DJ", "Estado do sacador/avalista inválido ou n informado"},
    {3, "DM", "Cliente sem Código de Flash cadastrado no cobrador"},
    {3, "DN", "Título Descontado com Prazo ZERO - Recusado"},
    {3, "DO", "Título em Prejuízo"},
    {3, "DP", "Data de Referência menor que a Data de Emissão do Título"},
    {3, "DT", "Nosso Número do Correspondente não deve ser informado"},
    {3, "EB", "HSBC não aceita endereço de sacado com mais de 38 caracteres"},
};

std::vector<Entry> rendimentoEntries() {
    std::vector<Entry> entries;
    for (const Entry &e : kAbcBrasil) {
        const QLatin1StringView code(e.code);
        const bool revised = e.occurrence == 3 && (code == "25" || code == "36" || code == "60");
        if (!revised) entries.push_back(e);
    }
    entries.insert(entries.end(), kRendimentoRevised.begin(), kRendimentoRevised.end());
    return entries;
}

} // namespace

const ReasonTable &abcBrasil() {
    static const ReasonTable table(kAbcBrasil);
    return table;
}

// Sofisa's screens have always shown code 42 of a rejected entry with a trailing blank.
const ReasonTable &sofisa() {
    static const ReasonTable table = [] {
        std::vector<Entry> entries = kAbcBrasil;
        for (Entry &e : entries)
            if (e.occurrence == 3 && QLatin1StringView(e.code) == "42")
                e.description = "Título já existente em nossos registros. Nosso número não aceito ";
        return ReasonTable(entries);
    }();
    return table;
}

const ReasonTable &rendimento() {
    static const ReasonTable table(rendimentoEntries());
    return table;
}

std::vector<ReasonTable::Entry> rendimentoTable() {
    return rendimentoEntries();
}

// Fibra's table. The bank lists code 05 of a rejected entry twice, once with a trailing blank; the
// first wording is the one shown.
const ReasonTable &fibra() {
    static const ReasonTable table{
        // occurrence 03
        {3, "03", "CEP inválido – Não temos cobrador – Cobrador não Localizado"},
        {3, "04", "Sigla do Estado inválida"},
        {3, "05", "Data de Vencimento inválida ou fora do prazo mínimo "},
        {3, "06", "Código do Banco inválido "},
        {3, "08", "Nome do sacado não informado"},
        {3, "10", "Logradouro não informado"},
        {3, "14", "Registro em duplicidade"},
        {3, "19", "Data de desconto inválida ou maior que a data de vencimento"},
        {3, "20", "Valor de IOF não numérico"},
        {3, "21", "Movimento para título não cadastrado no sistema"},
        {3, "22", "Valor de desconto + abatimento maior que o valor do título"},
        {3, "25", "CNPJ ou CPF do sacado inválido (aceito com restrições) "},
        {3, "26", "Espécie de documento inválida "},
        {3, "27", "Data de emissão do título inválida "},
        {3, "28", "Seu número não informado "},
        {3, "29", "CEP é igual a espaço ou zeros; ou não numérico"},
        {3, "30", "Valor do título não numérico ou inválido"},
        {3, "36", "Valor de permanência (mora) não numérico "},
        {3, "37",
         "Valor de permanência inconsistente, pois, dentro de um mês, será maior que o valor do título"},
        {3, "38", "Valor de desconto/abatimento não numérico ou inválido "},
        {3, "39", "Valor de abatimento não numérico "},
        {3, "42", "Título já existente em nossos registros. Nosso número não aceito "},
        {3, "43", "Título enviado em duplicidade nesse movimento "},
        {3, "44", "Título zerado ou em branco; ou não numérico na remessa "},
        {3, "46", "Título enviado fora da faixa de Nosso Número, estipulada para o cliente"},
        {3, "51", "Tipo/Número de Inscrição Sacador/Avalista Inválido "},
        {3, "52", "Sacador/Avalista não informado"},
        {3, "53", "Prazo de vencimento do título excede ao da contratação "},
        {3, "54", "Banco informado não é nosso correspondente 140-142 "},
        {3, "55",
         "Banco correspondente informado não cobra este CEP ou não possui faixas de CEP cadastradas "},
        {3, "56", "Nosso número no correspondente não foi informado "},
        {3, "57",
         "Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para "
         "protesto inválido. "},
        {3, "58", "Entradas Rejeitadas – Reprovado no Represamento para Análise "},
        {3, "60", "CNPJ/CPF do sacado inválido – título recusado"},
        {3, "87", "Excede Prazo máximo entre emissão e vencimento"},
        {3, "AA", "Serviço de cobrança inválido"},
        {3, "AB", "Serviço de \"0\" ou \"5\" e banco cobrador <> zeros"},
        {3, "AE", "Título não possui abatimento "},
        {3, "AI", "Nossa carteira inválida "},
        {3, "AJ", "Modalidade com bancos correspondentes inválida "},
        {3, "AL", "Sacado impedido de entrar nesta cobrança "},
        {3, "AU", "Data da ocorrência inválida "},
        {3, "AV", "Valor da tarifa de cobrança inválida "},
        {3, "AX", "Título em pagamento parcial "},
        {3, "BC", "Análise gerencial-sacado inválido p/operação crédito "},
        {3, "BD", "Análise gerencial-sacado inadimplente "},
        {3, "BE", "Análise gerencial-sacado difere do exigido "},
        {3, "BF", "Análise gerencial-vencto excede vencto da operação de crédito "},
        {3, "BG", "Análise gerencial-vencto excede vencto da operação de crédito "},
        {3, "BH", "Análise gerencial-sacado excede concentração "},
        {3, "CC", "Valor de iof incompatível com a espécie documento "},
        {3, "CD", "Efetivação de protesto sem agenda válida "},
        {3, "CE", "Título não aceito - pessoa física "},
        {3, "CF", "Excede prazo máximo da entrada ao vencimento "},
        {3, "CG", "Título em espera – em análise pelo banco "},
        {3, "CH", "Título em espera – em análise pelo banco "},
        {3, "CJ", "Análise gerencial-vencto do titulo abaixo przcurto "},
        {3, "CK", "Análise gerencial-vencto do titulo abaixo przlongo "},
        {3, "CS", "Título rejeitado pela checagem de duplicatas "},
        {3, "DA", "Análise gerencial – Entrada de Título Descontado com limite cancelado "},
        {3, "DB", "Análise gerencial – Entrada de Título Descontado com limite vencido "},
        {3, "DC", "Análise gerencial - cedente com limite cancelado "},
        {3, "DD", "Análise gerencial – cedente é sacado e teve seu limite cancelado "},
        {3, "DE", "Análise gerencial - apontamento no Serasa "},
        {3, "DG", "Endereço sacador/avalista não informado "},
        {3, "DH", "Cep do sacador/avalista não informado "},
        {3, "DI", "Cidade do sacador/avalista não informado "},
        {3, "DJ", "Estado do sacador/avalista inválido ou n informado "},
        {3, "DM", "Cliente sem Código de Flash cadastrado no cobrador "},
        {3, "DN", "Título Descontado com Prazo ZERO – Recusado "},
        {3, "DP", "Data de Referência menor que a Data de Emissão do Título "},
        {3, "DT", "Nosso Número do Correspondente não deve ser informado "},
        {3, "EB", "HSBC não aceita endereço de sacado com mais de 38 caracteres "},
        {3, "G1", "Endereço do sacador incompleto ( lei 12.039) "},
        {3, "G2", "Sacador impedido de movimentar "},
        {3, "G3", "Concentração de cep não permitida "},
        {3, "G4", "Valor do título não permitido "},
        // occurrence 15
        {15, "05", "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
        {15, "06", "SOLICITAÇÃO DE BAIXA PARA TÍTULO NÃO REGISTRADO NO SISTEMA"},
        {15, "08", "SOLICITAÇÃO DE BAIXA PARA TÍTULO EM FLOATING"},
        // occurrence 16
        {16, "04", "Data de vencimento não numérica ou inválida "},
        {16, "05", "Data de Vencimento inválida ou fora do prazo mínimo "},
        {16, "14", "Registro em duplicidade "},
        {16, "19", "Data de desconto inválida ou maior que a data de vencimento"},
        {16, "20", "Campo livre não informado "},
        {16, "21", "Título não registrado no sistema"},
        {16, "22", "Título baixado ou liquidado "},
        {16, "26", "Espécie de documento inválida "},
        {16, "27", "Instrução não aceita, por não ter sido emitida ordem de protesto ao cartório"},
        {16, "28", "Título tem instrução de cartório ativa"},
        {16, "29", "Título não tem instrução de carteira ativa "},
        {16, "30", "Existe instrução de não protestar, ativa para o título "},
        {16, "36", "Valor de permanência (mora) não numérico"},
        {16, "37", "Título Descontado – Instrução não permitida para a carteira "},
        {16, "38",
         "Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa"},
        {16, "39", "Título em cartório"},
        {16, "40", "Instrução recusada – Reprovado no Represamento para Análise "},
        {16, "41", "Título zerado ou em branco; ou não numérico na remessa "},
        {16, "51", "Tipo/Número de Inscrição Sacador/Avalista Inválido "},
        {16, "53", "Prazo de vencimento do título excede ao da contratação "},
        {16, "57",
         "Remessa contendo duas instruções incompatíveis – não protestar e dias de protesto ou prazo para "
         "protesto inválido."},
        {16, "99", "Ocorrência desconhecida na remessa"},
        {16, "AA", "Serviço de cobrança inválido "},
        {16, "AE", "Título não possui abatimento "},
        {16, "AG", "Movimento não permitido – Título à vista ou contra apresentação "},
        {16, "AH", "Cancelamento de valores inválidos"},
        {16, "AI", "Nossa carteira inválida"},
        {16, "AK", "Título pertence a outro cliente "},
        {16, "AU", "Data da ocorrência inválida"},
        {16, "AY", "Título deve estar em aberto e vencido para acatar protesto"},
        {16, "CB", "Título possui protesto efetivado/a efetivar hoje "},
        {16, "CT", "Título já baixado "},
        {16, "CW", "Título já transferido "},
        {16, "DO", "Título em Prejuízo "},
    };
    return table;
}

const ReasonTable &daycoval() {
    static const ReasonTable table{
        // occurrence 03
        {3, "03", "CEP inválido - não temos cobrador - Cobrador não Localizado"},
        {3, "04", "Sigla de estado inválida"},
        {3, "05", "Data de vencimento inválida"},
        {3, "06", "Código do banco inválido"},
        {3, "07", "Valor do título é menor ou igual a zero"},
        {3, "08", "Nome do Sacado não informado"},
        {3, "10", "Logradouro não informado"},
        {3, "14", "Registro em duplicidade"},
        {3, "16", "Valor de desconto informado e data não informada"},
        {3, "17", "Data de desconto informada e valor não informado"},
        {3, "19", "Data de desconto maior que a data de vencimento"},
        {3, "20", "Valor de IOF não numérico"},
        {3, "22", "Valor de desconto = abatimento maior que o valor do título"},
        {3, "24", "Tipo de inscrição do sacado inválido (difere de 01 e 02)"},
        {3, "25", "CGC ou CPF do sacado inválido (aceito com restrições)"},
        {3, "26", "Espécie de documento inválida (difere de 01... 10,13 e99)"},
        {3, "27", "Data de emissão do título inválida"},
        {3, "28", "Seu número não informado"},
        {3, "29", "CEP é igual a espaço ou zero, ou não numérico"},
        {3, "30", "Valor do título não numérico"},
        {3, "36", "Valor de permanência não numérico"},
        {3, "37",
         "Valor de permanência inconsistente, pois dentro de um mês, será maior que o valor do título"},
        {3, "38", "Valor de desconto não numérico"},
        {3, "39", "Valor de abatimento não numérico"},
        {3, "41", "Remessa de cobrança expressa sendo que a carteira não é de cobrança simples"},
        {3, "42", "Título já existente em nossos registros. Nosso Número não aceito"},
        {3, "43", "Título enviado em duplicidade nesse movimento"},
        {3, "44", "Título zerado ou em branco, ou não numérico em remessa de cobrança expressa"},
        {3, "45", "Título inválido - cobrança expressa"},
        {3, "46",
         "Título enviado fora da faixa de nosso número, estipulada para cobrança expressa(de 800.000 a "
         "999.999)"},
        {3, "53", "Prazo de vencimento do título excede da contratação"},
        {3, "54", "Banco informado não é nosso correspondente 140-142"},
        {3, "55", "Banco Corr. informado não cobra este CEP ou não possui faixas de CEP cadastradas"},
        {3, "56", "Nosso número Corr. não foi informado"},
        {3, "57", "Remessa contendo duas instruções incompatíveis - não protesta e dias de protesto"},
        // occurrence 15
        {15, "05", "Solicitação de baixa para título já baixado ou liquidado"},
        {15, "06", "Solicitação de baixa para título não registrado no sistema"},
        {15, "08", "Solicitação de baixa para título em float"},
        // occurrence 16
        {16, "04", "Data de Vencimento não numérica ou inválida"},
        {16, "14", "Registro em duplicidade"},
        {16, "20", "Campo livre informado"},
        {16, "21", "Título não registrado no sistema"},
        {16, "22", "Título baixada ou liquidado"},
        {16, "27", "Instrução não aceita, pôr não ter sido emitida ordem de protesto ao cartório"},
        {16, "28", "Título tem instrução de cartório ativa"},
        {16, "29", "Título não tem instrução de cartório ativa"},
        {16, "30", "Existe instrução de não protestar, ativa para o título"},
        {16, "37", "Título Descontado - Instrução não permitida para a carteira"},
        {16, "38",
         "Valor do abatimento não numérico ou maior que a soma do valor do título + permanência + multa"},
        {16, "39", "Título em cartório"},
        {16, "40", "Instrução recusada - cobrança vinculada / caucionada"},
        {16, "99", "Ocorrência desconhecida na remessa"},
    };
    return table;
}

} // namespace importers::reasons
