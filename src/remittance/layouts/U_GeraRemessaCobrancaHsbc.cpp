// CNAB 400 remittance of HSBC (399), layout "LANCV08": the company is named by its agency, the
// collection sub-account "55", and agency, account and digit again; the bank number has eleven
// digits, its check digit included.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

// Agency (4), account (6) and digit: the collection account as HSBC numbers it.
QString contaCobranca(GeneratorRun &r) {
    return N(r, "PREFIXO_AGENCIA", 4) + N(r, "CONTA_CORRENTE", 6) + N(r, "DIGITO_CONTA_CORRENTE", 1);
}

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 5, N(r, "PREFIXO_AGENCIA", 5))
        .add(32, 2, "55")
        .add(34, 11, contaCobranca(r))
        .add(45, 2, Espacos(2))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 3, "399")
        .add(80, 15, A("HSBC", 15))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 8, "01600BPI")
        .add(109, 2, Espacos(2))
        .add(111, 7, "LANCV08")
        .add(118, 277, Espacos(277))
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 1, "0")
        .add(19, 4, N(r, "PREFIXO_AGENCIA", 4))
        .add(23, 2, "55")
        .add(25, 11, contaCobranca(r))
        .add(36, 2, Espacos(2))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 11, nossoNumero(r, "NOSSO_NUMERO", 11))
        .add(74, 6, Zeros(6))   // second discount date
        .add(80, 11, Zeros(11)) // second discount
        .add(91, 6, Zeros(6))   // third discount date
        .add(97, 11, Zeros(11)) // third discount
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("399"));
    sacadorEProtesto(w, r, QStringLiteral("9"));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_hsbc(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("HSBC"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
