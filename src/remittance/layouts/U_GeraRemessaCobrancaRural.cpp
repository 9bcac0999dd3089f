// CNAB 400 remittance of Banco Rural (453), layout "CD0V01": the header names the company as the
// company parameters do (Q_Parametros) and the bank by its code (Q_Banco); the company is
// identified by 14 characters, the our-number has seven digits and its check digit.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

// The first row of one of the screen's small queries.
QString primeiraLinha(cobranca::HostDataSet &q, const char *column) {
    q.Open();
    q.First();
    return q.FieldByName(QString::fromLatin1(column)).AsString();
}

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "9")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14).leftJustified(20))
        .add(47, 30, Cleaned(primeiraLinha(r.form.Q_Parametros, "RAZAO_SOCIAL"), 30))
        .add(77, 3, N(primeiraLinha(r.form.Q_Banco, "CODIGO_BANCO"), 3))
        .add(80, 15, A("RURAL", 15))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 9, Espacos(9))
        .add(110, 6, "CD0V01")
        .add(116, 279, Espacos(279))
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2))
        .add(4, 14, N(r, "INSCRICAO_EMPRESA", 14))
        .add(18, 14, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14))
        .add(32, 6, Espacos(6))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 8, nossoNumero(r, "NOSSO_NUMERO", 8))
        .add(71, 37, Espacos(37))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    corpoDoDetalhe(w, r, QStringLiteral("453"));
    sacadorEProtesto(w, r, QStringLiteral(" "));
    w.add(395, 6, N(r, "SEQUENCIAL_LINHA", 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_rural(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = somenteCnab400(QStringLiteral("Rural"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = [](GeneratorRun &r) { trailer(r, N(r, "TOTAL_LINHAS", 6)); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
