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

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = N(r, "PREFIXO_AGENCIA", 5) + QStringLiteral("55") + contaCobranca(r),
               .banco = QStringLiteral("399HSBC"),
               .textos = {{101, QStringLiteral("01600BPI")}, {111, QStringLiteral("LANCV08")}}});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 1, "0")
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
    fimDoDetalhe(w, r, QStringLiteral("399"), QStringLiteral("9"), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_hsbc(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("HSBC")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
