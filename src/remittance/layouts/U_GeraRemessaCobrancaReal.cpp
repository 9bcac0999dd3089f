// CNAB 400 remittance of Banco Real (356), from the screen's own query of Real titles
// (Q_ArquivoReal): each detail is followed by a message record, type "8", with the daily interest
// and the protest instruction printed on the boleto. The query numbers the records itself (details
// even, messages odd) and totals the file. The generator writes whatever the layout item.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = N(r, "AGENCIA", 4) + N(r, "CONTA", 7),
               .banco = QStringLiteral("356BANCO REAL"),
               .textos = {{101, QStringLiteral("01600BPI")}}});
}

void detail(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "1")
        .add(2, 2, "02")
        .add(4, 14, N(r, "CNPJ_EMPRESA", 14))
        .add(18, 4, N(r, "AGENCIA", 4))
        .add(22, 7, N(r, "CONTA", 7))
        .add(29, 9, Espacos(9))
        .add(38, 25, A(r, "SEQUENCIAL_TITULO_RECEBER", 25))
        .add(63, 7, CompletaBrancos(r.text("NUMERO_TITULO_BANCO"), 7).left(7))
        .add(70, 37, Espacos(37))
        .add(107, 2, N(r, "CARTEIRA", 2))
        .add(109, 2, N(r, "CODIGO_INSTRUCAO_COBRANCA", 2))
        .add(111, 10, A(r, "NUMERO_TITULO", 10))
        .add(121, 6, N(r, "DATA_VENCIMENTO", 6))
        .add(127, 13, N(r, "VALOR", 13))
        .add(140, 3, "356")
        .add(143, 5, Zeros(5))
        .add(148, 2, "01")
        .add(150, 1, "N")
        .add(151, 6, N(r, "DATA_EMISSAO", 6))
        .add(157, 4, Zeros(4))
        .add(161, 13, N(r, "MORA_DIARIA", 13))
        .add(174, 6, N(r, "DATA_DESCONTO", 6))
        .add(180, 13, N(r, "DESCONTO", 13))
        .add(193, 13, Zeros(13))
        .add(206, 13, N(r, "ABATIMENTO", 13))
        .add(219, 2, N(r, "TIPO_INSCRICAO", 2))
        .add(221, 14, N(r, "CNPJ", 14))
        .add(235, 40, Cleaned(r, "RAZAO_SOCIAL", 40))
        .add(275, 40, Cleaned(r, "ENDERECO", 40))
        .add(315, 12, Cleaned(r, "BAIRRO", 12))
        .add(327, 8, N(r, "CEP", 8))
        .add(335, 15, Cleaned(r, "CIDADE", 15))
        .add(350, 2, Cleaned(r, "UF", 2))
        .add(352, 43, Espacos(43))
        .add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

// The message record: its type is what QUEBRA puts after the line break that ends the detail.
void mensagem(GeneratorRun &r) {
    QString tipo = r.text("QUEBRA");
    tipo.remove(u'\r').remove(u'\n');
    r.record(400)
        .add(1, 1, A(tipo, 1))
        .add(2, 80, A(r.text("MENSAGEM1"), 80))
        .add(82, 80, A(r.text("MENSAGEM2"), 80))
        .add(162, 233, Espacos(233))
        .add(395, 6, N(r, "SEQUENCIAL_LINHA2", 6));
    r.end(400);
}

void trailerComTotais(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "9")
        .add(2, 6, N(r, "QUANTIDADE_TITULOS", 6))
        .add(8, 13, N(r, "VALOR_TOTAL", 13))
        .add(21, 374, Espacos(374))
        .add(395, 6, N(r, "TOTAL_LINHAS", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_real(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts.anyItem = true;
    layout.source = [](ContextoRemessa &form) -> platform::DataSet & { return form.Q_ArquivoReal; };
    layout.header = cabecalho;
    layout.detail = [](GeneratorRun &r) {
        detail(r);
        mensagem(r);
    };
    layout.trailer = trailerComTotais;
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
