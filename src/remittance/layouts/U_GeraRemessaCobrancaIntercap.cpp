// CNAB 400 remittance of Banco Intercap (630): the usual CNAB 400 records, with the company's code
// at the bank (20 digits) in the header and the details and a ten-digit our-number.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = N(r, "CODIGO_EMPRESA_BANCO", 20), .banco = QStringLiteral("630INTERCAP")});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 20, N(r, "CODIGO_EMPRESA_BANCO", 20))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 10, nossoNumero(r, "NOSSO_NUMERO", 10))
        .add(73, 35, Espacos(35))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("630"), QStringLiteral(" "), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_intercap(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("INTERCAP")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
