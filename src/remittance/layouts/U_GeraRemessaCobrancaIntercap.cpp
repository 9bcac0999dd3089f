// CNAB 400 remittance of Banco Intercap (630): the usual CNAB 400 records, with the company's code
// at the bank (20 digits) in the header and the details and a ten-digit our-number.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 20, N(r, "CODIGO_EMPRESA_BANCO", 20))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 3, "630")
        .add(80, 15, A("INTERCAP", 15))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 294, Espacos(294))
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 20, N(r, "CODIGO_EMPRESA_BANCO", 20))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 10, nossoNumero(r, "NOSSO_NUMERO", 10))
        .add(73, 35, Espacos(35))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("630"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_intercap(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("INTERCAP"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
