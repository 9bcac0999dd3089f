// CNAB 400 remittance of the factoring companies' "FATURIZACAO" service (bank code "999"): the
// titles a company assigns to its factoring, in Bradesco's detail positions, since the factoring
// collects them through its bank. Credit Partners (layout V.2.6) sends the Itaú our-number its
// titles carry, the invoice of each title (type 4) and the title's number at its bank (type 3);
// NA (layout V.1.5) names the payer in positions 2-17 and writes one record per title.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

struct Member {
    const char *nomeBanco; // 80-94: the column naming the bank, or nullptr for nomeFixo
    const char *nomeFixo;
    const char *versao;      // 381-385
    bool numeraRemessa;      // 386-394: NUMERO_REMESSA, else nine zeros
    bool inscricaoDoSacado;  // 2-17: the payer's inscription, else zeros
    const char *nossoNumero; // 71-82
    bool notaEBancoDoTitulo; // types 4 and 3 after each detail
};

const Member kCreditPartners{"NOME_BANCO", nullptr, "V.2.6", true, false, "NOSSO_NUMERO_CREDIT_PARTNERS",
                             true};
const Member kNa{nullptr, "NAFM", "V.1.5", false, true, "NOSSO_NUMERO", false};

void cabecalho(GeneratorRun &r, const Member &m) {
    header(r, {.empresa = N(r, "CODIGO_EMPRESA_BANCO", 20),
               .banco = QStringLiteral("999") +
                        (m.nomeBanco ? Cleaned(r, m.nomeBanco, 15) : QString::fromLatin1(m.nomeFixo)),
               .textos = {{381, QString::fromLatin1(m.versao)},
                          {386, m.numeraRemessa ? N(r, "NUMERO_REMESSA", 9) : Zeros(9)}},
               .nomeServico = QStringLiteral("FATURIZACAO")});
}

// Positions 21-37: zero, portfolio, agency, account and digit of the account the titles go to.
QString beneficiario(GeneratorRun &r) {
    return u'0' + N(r, "CARTEIRA_IMPRESSAO", 3) + N(r, "PREFIXO_AGENCIA", 5) + N(r, "CONTA_CORRENTE", 7) +
           N(r, "DIGITO_CONTA_CORRENTE", 1);
}

QString multa(GeneratorRun &r) {
    return r.number("PORCENTAGEM_MULTA_CHAR") > 0 ? u'2' + N(r, "PORCENTAGEM_MULTA_CHAR", 4) : Zeros(5);
}

void detail(GeneratorRun &r, const Member &m, const QString &numero) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1");
    if (m.inscricaoDoSacado)
        w.add(2, 2, N(r, "TIPO_INSCRICAO_CLIENTE_NA", 2)).add(4, 14, N(r, "CPF_CNPJ_CLIENTE", 14));
    else
        w.add(2, 16, Zeros(16));
    w.add(18, 3, Zeros(3))
        .add(21, 17, beneficiario(r))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 3, "000")
        .add(66, 5, multa(r))
        .add(71, 12, nossoNumero(r, m.nossoNumero, 12))
        .add(83, 10, Zeros(10))
        .add(93, 1, r.field("IMPRIME_BOLETO").AsInteger() == 1 ? "2" : "1")
        .add(94, 1, "N")
        .add(95, 11, Espacos(11))
        .add(106, 1, "2")
        .add(107, 2, Espacos(2));
    fimDoDetalhe(w, r, QStringLiteral("000"), QStringLiteral(" "), numero);
}

// Type 3: the bank the title is collected at, the bank's identifier of the title and the Itaú
// our-number, by which the factoring finds the title in its bank's return.
void bancoDoTitulo(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "3")
        .add(2, 3, N(r, "CODIGO_BANCO", 3))
        .add(5, 9, N(r, "IDENTIFICADOR_TITULO_BANCO", 9))
        .add(14, 12, nossoNumero(r, "NOSSO_NUMERO_CREDIT_PARTNERS", 12))
        .add(26, 369, Espacos(369))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m, LayoutCheck layouts) {
    const Numeracao numeracao = m.notaEBancoDoTitulo ? Numeracao::Contada : Numeracao::PelasLinhas;
    gera(
        Form, std::move(layouts), [&m](GeneratorRun &r) { cabecalho(r, m); },
        [&m, numeracao](GeneratorRun &r) {
            detail(r, m, numeroDoDetalhe(r, numeracao));
            if (!m.notaEBancoDoTitulo) return;
            if (temNotaFiscal(r)) registroNotaFiscal(r);
            bancoDoTitulo(r);
        },
        numeracao);
}

} // namespace

void ex_gera_remessa_cobranca_creditpartners(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kCreditPartners, somenteCnab400(QStringLiteral("Industrial do Brasil")));
}

void ex_gera_remessa_cobranca_factoring_na(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kNa, somenteCnab400(QStringLiteral("NA"), true));
}

} // namespace remittance::layouts
