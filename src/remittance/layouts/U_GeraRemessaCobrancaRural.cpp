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
QString primeiraLinha(DadosDoHost &q, const char *column) {
    q.Open();
    q.First();
    return q.FieldByName(QString::fromLatin1(column)).AsString();
}

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14),
               .banco = N(primeiraLinha(r.form.Q_Banco, "CODIGO_BANCO"), 3) + QStringLiteral("RURAL"),
               .textos = {{110, QStringLiteral("CD0V01")}},
               .operacao = QStringLiteral("9"),
               .nomeEmpresa = primeiraLinha(r.form.Q_Parametros, "RAZAO_SOCIAL")});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 14, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14))
        .add(32, 6, Espacos(6))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 8, nossoNumero(r, "NOSSO_NUMERO", 8))
        .add(71, 37, Espacos(37))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("453"), QStringLiteral(" "), N(r, "SEQUENCIAL_LINHA", 6));
}

} // namespace

void ex_gera_remessa_cobranca_rural(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("Rural")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
