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

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14),
               .banco = QStringLiteral("611Banco Paulista")});
}

// The account key (8) and the title key (13) out of the 10 + 15 digits of SEU_NUMERO.
QString controle(GeneratorRun &r) {
    const QString seuNumero = N(r, "SEU_NUMERO", 25);
    return seuNumero.mid(2, 8) + seuNumero.mid(12, 13);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 14, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14))
        .add(32, 6, Espacos(6))
        .add(38, 21, controle(r))
        .add(59, 11, nossoNumero(r, "NOSSO_NUMERO_BRADESCO", 11))
        .add(70, 38, Espacos(38))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("611"), QStringLiteral(" "), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_paulista(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("Paulista")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
