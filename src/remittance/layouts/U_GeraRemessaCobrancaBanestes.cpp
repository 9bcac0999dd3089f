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

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = N(r, "CODIGO_EMPRESA_BANCO", 11), .banco = QStringLiteral("021BANESTES")});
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
    fimDoDetalhe(w, r, QStringLiteral("021"), QStringLiteral(" "), r.nextNumber());
}

} // namespace

void ex_gera_remessa_cobranca_banestes(TF_ArquivoRemessaDetalhe **Form) {
    gera(
        Form, somenteCnab400(QStringLiteral("Banestes")), cabecalho,
        [](GeneratorRun &r) {
            detail(r, {"TIPO_INSCRICAO_EMPRESA", "INSCRICAO_EMPRESA"});
            if (r.text("TIPO_CNPJ_REMESSA").trimmed().toUpper() == u"S")
                detail(r, {"TIPO_INSCRICAO_AGENCIA", "INSCRICAO_AGENCIA"});
        },
        Numeracao::Contada);
}

} // namespace remittance::layouts
