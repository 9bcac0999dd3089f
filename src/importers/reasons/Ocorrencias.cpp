#include "importers/reasons/Ocorrencias.h"

#include <cmath>
#include <map>

namespace importers::reasons {

namespace {

using Tabela = std::map<int, const char *>;

// FEBRABAN CNAB 240, segment T, positions 16-17.
const Tabela &cnab240() {
    static const Tabela t = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {4, "Transferência de Carteira/Entrada"},
        {5, "Transferência de Carteira/Baixa"},
        {6, "Liquidação"},
        {7, "Confirmação do Recebimento da Instrução de Desconto"},
        {8, "Confirmação do Recebimento do Cancelamento do Desconto"},
        {9, "Baixa"},
        {11, "Títulos em Carteira (Em Ser)"},
        {12, "Confirmação Recebimento Instrução de Abatimento"},
        {13, "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
        {14, "Confirmação Recebimento Instrução Alteração de Vencimento"},
        {15, "Franco de Pagamento"},
        {17, "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {19, "Confirmação Recebimento Instrução de Protesto"},
        {20, "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
        {23, "Remessa a Cartório"},
        {24, "Retirada de Cartório e Manutenção em Carteira"},
        {25, "Protestado e Baixado"},
        {26, "Instrução Rejeitada"},
        {27, "Confirmação do Pedido de Alteração de Outros Dados"},
        {28, "Débito de Tarifas/Custas"},
        {29, "Ocorrências do Pagador"},
        {30, "Alteração de Dados Rejeitada"},
    };
    return t;
}

// CNAB 400, positions 109-110: the codes the banks' layouts share.
const Tabela &cnab400() {
    static const Tabela t = {
        {2, "Entrada Confirmada"},
        {3, "Entrada Rejeitada"},
        {6, "Liquidação"},
        {9, "Baixa"},
        {10, "Baixa conforme instruções"},
        {12, "Abatimento Concedido"},
        {13, "Abatimento Cancelado"},
        {14, "Vencimento Alterado"},
        {15, "Liquidação em Cartório"},
        {17, "Liquidação após Baixa ou Título não Registrado"},
        {19, "Confirmação de Instrução de Protesto"},
        {20, "Confirmação de Sustação de Protesto"},
        {23, "Entrada do Título em Cartório"},
        {28, "Débito de Tarifas/Custas"},
    };
    return t;
}

} // namespace

QString descricaoOcorrencia(double codigo, int layout) {
    if (!std::isfinite(codigo) || codigo != std::floor(codigo) || std::fabs(codigo) > 1e6) return QString();
    const Tabela &t = layout == 0 ? cnab240() : cnab400();
    const auto it = t.find(int(codigo));
    return it == t.end() ? QString() : QString::fromUtf8(it->second);
}

} // namespace importers::reasons
