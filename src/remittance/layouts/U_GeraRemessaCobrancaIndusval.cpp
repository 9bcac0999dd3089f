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

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20),
               .banco = QStringLiteral("653BANCO INDUSVAL"),
               .textos = {{390, N(r, "NUMERO_REMESSA", 5)}}});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20))
        .add(38, 25, N(r, "SEQUENCIAL_TITULO_RECEBER", 25))
        .add(63, 20, nossoNumero(r, "NOSSO_NUMERO", 20))
        .add(83, 25, Espacos(25))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("653"), QStringLiteral(" "), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_indusval(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("Indusval")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
