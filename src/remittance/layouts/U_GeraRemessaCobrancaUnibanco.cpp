// CNAB 400 remittance of Unibanco (409): the company is named by its agency, account and digit
// (11 characters) in the header and the details; the our-number has eleven digits with its check
// digit.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

// Agency (4), account (6) and digit.
QString conta(GeneratorRun &r) {
    return N(r, "PREFIXO_AGENCIA", 4) + N(r, "CONTA_CORRENTE", 6) + N(r, "DIGITO_CONTA_CORRENTE", 1);
}

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 11, conta(r))
        .add(38, 9, Espacos(9))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 18, A("409UNIBANCO", 18))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 8, "01600BPI")
        .add(109, 286, Espacos(286))
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 11, conta(r))
        .add(29, 9, Espacos(9))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 11, nossoNumero(r, "NOSSO_NUMERO", 11))
        .add(74, 34, Espacos(34))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("409"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_unibanco(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("Unibanco"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
