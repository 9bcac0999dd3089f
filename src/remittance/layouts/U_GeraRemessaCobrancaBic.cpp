// CNAB 400 remittance of BIC Banco (320): service code "02", the company's ten-digit code at the
// bank, and after each detail a type 2 record with the title's remark for the boleto's
// instructions area; records are counted as they are written.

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
        .add(10, 2, "02")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 10, N(r, "CODIGO_EMPRESA_BANCO", 10))
        .add(37, 10, Espacos(10))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 3, "320")
        .add(80, 15, A("BICBANCO", 15))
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
        .add(18, 10, N(r, "CODIGO_EMPRESA_BANCO", 10))
        .add(28, 10, Espacos(10))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 8, nossoNumero(r, "NOSSO_NUMERO", 8))
        .add(71, 37, Espacos(37))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("320"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, r.nextNumber());
    r.end(400);
}

// Type 2: the remark printed in the boleto's instructions, in the first of its four lines.
void mensagem(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "2")
        .add(2, 80, Cleaned(r, "OBSERVACAO", 80))
        .add(82, 313, Espacos(313))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_bic(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("BIC"));
    layout.header = header;
    layout.detail = [](GeneratorRun &r) {
        detail(r);
        mensagem(r);
    };
    layout.trailer = [](GeneratorRun &r) { trailer(r, r.nextNumber()); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
