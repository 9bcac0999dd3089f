// CNAB 400 remittance of Banco Paulista (611): the company's 14-character identification at the
// bank, a 21-character control number (account key in 8 digits and title key in 13) that the
// bank returns at 38-58, and Bradesco's our-number at 59-69, since the bank collects through
// Bradesco.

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
        .add(27, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14).leftJustified(20))
        .add(47, 30, Cleaned(r, "NOME_EMPRESA", 30))
        .add(77, 3, "611")
        .add(80, 15, A("Banco Paulista", 15))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 294, Espacos(294))
        .add(395, 6, "000001");
    r.end(400);
}

// The account key (8) and the title key (13) out of the 10 + 15 digits of SEU_NUMERO.
QString controle(GeneratorRun &r) {
    const QString seuNumero = N(r, "SEU_NUMERO", 25);
    return seuNumero.mid(2, 8) + seuNumero.mid(12, 13);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 14, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14))
        .add(32, 6, Espacos(6))
        .add(38, 21, controle(r))
        .add(59, 11, nossoNumero(r, "NOSSO_NUMERO_BRADESCO", 11))
        .add(70, 38, Espacos(38))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("611"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_paulista(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("Paulista"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
