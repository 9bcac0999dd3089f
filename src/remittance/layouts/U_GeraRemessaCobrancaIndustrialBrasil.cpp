// CNAB 400 remittance of Banco Industrial do Brasil (604), three versions: every detail is followed
// by a type 5 record naming the drawer/guarantor (or the company, which stands for it when the
// account prints none) with its address; the second and third versions add a type 4 record with
// the title's electronic invoice when it has one, and the third writes the type 5 record only for
// an account that prints a guarantor. Records are counted as they are written.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

struct Version {
    bool notaFiscal;             // type 4 after the type 5
    bool sacadorSomenteImpresso; // type 5 only when the account prints a guarantor
};

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20),
               .banco = QStringLiteral("604BCO INDUSTRIAL")});
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    inicioDoDetalhe(w, r);
    w.add(18, 20, A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 20))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 10, nossoNumero(r, "NOSSO_NUMERO", 10))
        .add(73, 35, Espacos(35))
        .add(108, 1, N(r, "CARTEIRA_REMESSA", 1));
    fimDoDetalhe(w, r, QStringLiteral("604"), QStringLiteral(" "), r.nextNumber());
}

// Type 5: the drawer/guarantor and its address.
void sacadorAvalista(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "5")
        .add(2, 2, N(r, "TIPO_INSCRICAO_SACADOR3", 2))
        .add(4, 14, N(r, "CPF_CNPJ_AVALISTA", 14))
        .add(18, 40, Cleaned(r, "SACADOR_AVALISTA_PREENCHIDO", 40))
        .add(58, 40, Cleaned(r, "LOGRADOURO_SACADOR", 40))
        .add(98, 12, Cleaned(r, "BAIRRO_SACADOR", 12))
        .add(110, 8, N(r, "CEP_SACADOR", 8))
        .add(118, 15, Cleaned(r, "CIDADE_SACADOR", 15))
        .add(133, 2, Cleaned(r, "ESTADO_SACADOR", 2))
        .add(135, 260, Espacos(260))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void generate(TF_ArquivoRemessaDetalhe **Form, Version v) {
    gera(
        Form, somenteCnab400(QStringLiteral("Industrial do Brasil")), cabecalho,
        [v](GeneratorRun &r) {
            detail(r);
            if (!v.sacadorSomenteImpresso || r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1)
                sacadorAvalista(r);
            if (v.notaFiscal && temNotaFiscal(r)) registroNotaFiscal(r);
        },
        Numeracao::Contada);
}

} // namespace

void ex_gera_remessa_cobranca_industrial_brasil(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.notaFiscal = false, .sacadorSomenteImpresso = false});
}

void ex_gera_remessa_cobranca_industrial_brasilv2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.notaFiscal = true, .sacadorSomenteImpresso = false});
}

void ex_gera_remessa_cobranca_industrial_brasilv3(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.notaFiscal = true, .sacadorSomenteImpresso = true});
}

} // namespace remittance::layouts
