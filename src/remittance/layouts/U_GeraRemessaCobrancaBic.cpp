// CNAB 400 remittance of BIC Banco (320): service code "02", the company's ten-digit code at the
// bank, and after each detail a type 2 record with the title's remark for the boleto's
// instructions area; records are counted as they are written.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = N(r, "CODIGO_EMPRESA_BANCO", 10),
               .banco = QStringLiteral("320BICBANCO"),
               .textos = {{101, QStringLiteral("01600BPI")}},
               .servico = QStringLiteral("02")});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 10, N(r, "CODIGO_EMPRESA_BANCO", 10))
        .add(28, 10, Espacos(10))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 8, nossoNumero(r, "NOSSO_NUMERO", 8))
        .add(71, 37, Espacos(37))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("320"), QStringLiteral(" "), r.nextNumber());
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
    gera(
        Form, somenteCnab400(QStringLiteral("BIC")), cabecalho,
        [](GeneratorRun &r) {
            detail(r);
            mensagem(r);
        },
        Numeracao::Contada);
}

} // namespace remittance::layouts
