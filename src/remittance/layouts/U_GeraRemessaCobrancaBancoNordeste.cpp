// CNAB 400 remittance of Banco do Nordeste (004): the company is named by its agency, "00", account
// and digit (14 characters) in the header and in every detail, which leaves positions 2-17 of the
// detail blank; the our-number travels with its check digit in eight digits.

#include "remittance/Generators.h"
#include "remittance/layouts/Cnab400Comum.h"

#include <cmath>

namespace remittance::layouts {

namespace {

using namespace cnab400;
using cobranca::TF_ArquivoRemessaDetalhe;

// The company at the bank: agency, "00", account and digit, as the account's identification holds it.
QString empresa(GeneratorRun &r) {
    return A(r, "IDENTIFICACAO_EMPRESA_COBRANCA", 14);
}

void cabecalho(GeneratorRun &r) {
    header(r, {.empresa = empresa(r), .banco = QStringLiteral("004B.DO NORDESTE")});
}

// The bank takes the fine as a whole percentage.
QString multa(GeneratorRun &r) {
    return N(QString::number(std::llround(r.number("PORCENTAGEM_MULTA"))), 2);
}

// Portfolio 21 (registered collection) is sent as "4", any other as "1".
QString carteira(GeneratorRun &r) {
    return r.text("CARTEIRA_REMESSA").trimmed() == u"21" ? QStringLiteral("4") : QStringLiteral("1");
}

void detail(GeneratorRun &r) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 16, Espacos(16))
        .add(18, 14, empresa(r))
        .add(32, 2, multa(r))
        .add(34, 4, Espacos(4))
        .add(38, 25, A(r, "SEU_NUMERO", 25))
        .add(63, 8, nossoNumero(r, "NOSSO_NUMERO", 8))
        .add(71, 10, Zeros(10)) // contract
        .add(81, 6, Zeros(6))   // second discount date
        .add(87, 13, Zeros(13)) // second discount
        .add(100, 8, Espacos(8))
        .add(108, 1, carteira(r));
    fimDoDetalhe(w, r, QStringLiteral("004"), QStringLiteral("0"), N(r, "SEQUENCIAL_LINHA", 6),
                 QStringLiteral("0000 "));
}

} // namespace

void ex_gera_remessa_cobranca_banconordeste(TF_ArquivoRemessaDetalhe **Form) {
    gera(Form, somenteCnab400(QStringLiteral("do Nordeste")), cabecalho, detail, Numeracao::PelasLinhas);
}

} // namespace remittance::layouts
