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

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = conta(r),
               .banco = QStringLiteral("409UNIBANCO"),
               .textos = {{101, QStringLiteral("01600BPI")}}});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 11, conta(r))
        .add(29, 9, Espacos(9))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 11, nossoNumero(r, "NOSSO_NUMERO", 11))
        .add(74, 34, Espacos(34))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("409"), QStringLiteral(" "), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_unibanco(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("Unibanco")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
