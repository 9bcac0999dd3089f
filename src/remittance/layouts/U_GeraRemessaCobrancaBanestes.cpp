// CNAB 400 remittance of Banestes (021): the company's eleven-digit code at the bank in the header
// and the details. An account set to send the agency's CNPJ (TIPO_CNPJ_REMESSA "S") follows each
// detail with a second one naming the agency, whose inscription the bank then registers beside
// the company's; the records are counted as they are written.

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
        .add(27, 11, N(r, "CODIGO_EMPRESA_BANCO", 11))
        .add(38, 9, Espacos(9))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 3, "021")
        .add(80, 15, A("BANESTES", 15))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 294, Espacos(294))
        .add(395, 6, "000001");
    r.end(400);
}

// Who the detail names in positions 2-17: the company, or the agency in the second detail.
struct Inscricao {
    const char *tipo, *numero;
};

void detail(GeneratorRun &r, const Inscricao &inscricao) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, inscricao.tipo, 2))
        .add(4, 14, N(r, inscricao.numero, 14))
        .add(18, 11, N(r, "CODIGO_EMPRESA_BANCO", 11))
        .add(29, 9, Espacos(9))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 10, nossoNumero(r, "NOSSO_NUMERO", 10))
        .add(73, 35, Espacos(35))
        .add(108, 1, N(r.text("CARTEIRA_REMESSA").trimmed().right(1), 1));
    corpoDoDetalhe(w, r, QStringLiteral("021"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, r.nextNumber());
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_banestes(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("Banestes"));
    layout.header = header;
    layout.detail = [](GeneratorRun &r) {
        detail(r, {"TIPO_INSCRICAO_EMPRESA", "INSCRICAO_EMPRESA"});
        if (r.text("TIPO_CNPJ_REMESSA").trimmed().toUpper() == u"S")
            detail(r, {"TIPO_INSCRICAO_AGENCIA", "INSCRICAO_AGENCIA"});
    };
    layout.trailer = [](GeneratorRun &r) { trailer(r, r.nextNumber()); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
