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

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 20, empresa(r))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 18, A("745CITIBANK", 18))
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
        .add(18, 20, empresa(r))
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
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("CitiBank"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
