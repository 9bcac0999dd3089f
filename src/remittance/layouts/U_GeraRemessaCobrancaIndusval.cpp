// CNAB 400 remittance of Banco Indusval (653): the company's identification at the bank (20), the
// title key alone as the control number (25 digits, which the bank returns at 38-62 and the
// import reads from 39 on), Bradesco's form of our-number in 20 positions, and the remittance
// number in the header at 390-394.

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
        .add(27, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 18, A("653BANCO INDUSVAL", 18))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 289, Espacos(289))
        .add(390, 5, N(r, "NUMERO_REMESSA", 5))
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20))
        .add(38, 25, N(r, "SEQUENCIAL_TITULO_RECEBER", 25))
        .add(63, 20, nossoNumero(r, "NOSSO_NUMERO", 20))
        .add(83, 25, Espacos(25))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("653"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_indusval(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("Indusval"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
