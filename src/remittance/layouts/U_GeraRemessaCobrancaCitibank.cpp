// CNAB 400 remittance of Citibank (745): the company is named by its seventeen-digit identification
// at the bank followed by the three-digit portfolio; the detail carries the species before the
// twelve-digit bank number, and the currency code "9" at its end.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

// Company code at the bank: identification (17) and portfolio (3).
QString empresa(GeneratorRun &r) {
    return N(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 17) + N(r, "CARTEIRA_IMPRESSAO", 3);
}

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = empresa(r),
               .banco = QStringLiteral("745CITIBANK"),
               .textos = {{101, QStringLiteral("01600BPI")}}});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 20, empresa(r))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 2, especie(r))
        .add(65, 12, nossoNumero(r, "NOSSO_NUMERO", 12))
        .add(77, 5, Espacos(5))
        .add(82, 1, "0")        // bar code kind
        .add(83, 6, Zeros(6))   // second discount date
        .add(89, 13, Zeros(13)) // second discount
        .add(102, 6, Espacos(6))
        .add(108, 1, N(r, "CARTEIRA_IMPRESSAO", 1));
    corpoDoDetalhe(w, r, QStringLiteral("745"));
    w.add(352, 42,
          r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1 ? Cleaned(r, "SACADOR_AVALISTA", 42)
                                                               : Espacos(42))
        .add(394, 1, "9")
        .add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_citibank(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("CitiBank")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
