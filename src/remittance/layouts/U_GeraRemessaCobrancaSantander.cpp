// Santander's 400-character collection remittance (bank 033): one detail per title, numbered from
// the remittance's rows, and a trailer with the record count and the total of the titles in cents.
// The second version names the company by its 20-digit code alone; Banespa's, the layout of the
// bank Santander absorbed, has its own header texts and a few fields of its own.

#include "platform/Values.h"
#include "remittance/Campos.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"

#include <cmath>

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;
using namespace remittance::campos;

// Detail 18-37: the company at the bank.
enum class Company {
    CodeAndAccount, // code (12) and account (8)
    Code            // code (20)
};

struct Member {
    Company company = Company::CodeAndAccount;
    bool banespa = false; // Banespa's header, inscription, our-number, agency, complement and trailer
};

// ---- Header (type 0) ----------------------------------------------------------------------------

void header(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, B("COBRANCA", 15))
        .add(27, 20, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(20), 20))
        .add(47, 30, U(r.text("NOME_EMPRESA"), 30))
        .add(77, 18, B("033SANTANDER", 18))
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6));
    if (m.banespa)
        w.add(101, 5, "01600").add(106, 3, "BPI").add(109, 286, Espacos(286));
    else
        w.add(101, 16, Zeros(16)).add(117, 275, Espacos(275)).add(392, 3, "000");
    w.add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

// 63-70: the our-number as a number (Banespa's as delivered).
QString ourNumber(GeneratorRun &r, const Member &m) {
    if (m.banespa) return Z(r.text("NOSSO_NUMERO"), 8);
    return Z(QString::number(r.field("NOSSO_NUMERO").AsInteger()).left(8), 8);
}

// 78-82: fine code "4" (a percentage) and the rate with two implied decimals.
QString fine(GeneratorRun &r) {
    if (r.number("VALOR_MULTA") <= 0) return QStringLiteral("00000");
    const qint64 hundredths = std::llround(r.number("PORCENTAGEM_MULTA") * 100);
    return u'4' + Z(QString::number(hundredths), 4);
}

// 143-147: the agency that collects, when the company prints the boleto.
QString collectingAgency(GeneratorRun &r, const Member &m) {
    if (m.banespa || r.field("IMPRIME_BOLETO").AsInteger() != 1) return QStringLiteral("00000");
    return Z(r.text("PREFIXO_AGENCIA") + r.text("DIGITO_AGENCIA"), 5);
}

// 383-385: the complement of an account of nine characters or more with its digit: "I", the
// account's last digit and the check digit.
QString accountComplement(GeneratorRun &r, const Member &m) {
    if (r.text("CONTA_CORRENTE").trimmed().size() + r.text("DIGITO_CONTA_CORRENTE").trimmed().size() < 9)
        return Espacos(3);
    const QString account =
        QString::number(std::llround(r.number("CONTA_CORRENTE"))).rightJustified(10, u'0');
    return (m.banespa ? QStringLiteral("i") : QStringLiteral("I")) + account.at(9) +
           B(r.text("DIGITO_CONTA_CORRENTE").left(1).toUpper(), 1);
}

void detail(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA"), 2))
        .add(4, 14, m.banespa ? B(r.text("INSCRICAO_EMPRESA"), 14) : Z(r.text("INSCRICAO_EMPRESA"), 14));
    if (m.company == Company::Code)
        w.add(18, 20, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(20), 20));
    else
        w.add(18, 12, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(12), 12))
            .add(30, 8, Z(r.text("CONTA_CORRENTE").left(9), 9).left(8));
    w.add(38, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(63, 8, ourNumber(r, m))
        .add(71, 6, "000000")
        .add(77, 1, " ")
        .add(78, 5, fine(r))
        .add(83, 2, "00")
        .add(85, 13, Zeros(13))
        .add(98, 4, Espacos(4))
        .add(102, 6, "000000")
        .add(108, 1, Z(r.text("CARTEIRA_IMPRESSAO").left(1), 1))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "033")
        .add(143, 5, collectingAgency(r, m))
        .add(148, 2, Z(r.text("ESPECIE_BOLETO").left(2), 2))
        .add(150, 1, r.text("ACEITE_COBRANCA") == u"S" ? "A" : "N")
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, Z(r.text("INSTRUCAO_1").left(2), 2))
        .add(159, 2, Z(r.text("INSTRUCAO_2").left(2), 2))
        .add(161, 13, Z(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(193, 13, Zeros(13))
        .add(206, 13, Z(r.text("VALOR_ABATIMENTO"), 13))
        .add(219, 2, Z(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 12, U(r.text("BAIRRO_CLIENTE"), 12))
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 30,
             r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1 ? U(r.text("SACADOR_AVALISTA"), 30)
                                                                  : Espacos(30))
        .add(382, 1, " ")
        .add(383, 3, accountComplement(r, m))
        .add(386, 6, Espacos(6))
        .add(392, 2, Z(r.text("DIAS_PROTESTO"), 2))
        .add(394, 1, " ")
        .add(395, 6, Z(r.text("SEQUENCIAL_LINHA"), 6));
    r.end(400);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

void trailer(GeneratorRun &r, const Member &m) {
    const qint64 totalCents = std::llround(r.number("VALOR_TOTAL_TITULOS") * 100);
    r.record(400)
        .add(1, 1, "9")
        .add(2, 6,
             m.banespa ? Z(QString::number(std::llround(r.number("QTD_TITULOS"))), 6)
                       : Z(r.text("TOTAL_LINHAS"), 6))
        .add(8, 13, Z(QString::number(totalCents), 13))
        .add(21, 374, m.banespa ? Espacos(374) : Zeros(374))
        .add(395, 6, Z(r.text("TOTAL_LINHAS"), 6));
    r.end(400);
}

// ---- The generator ------------------------------------------------------------------------------

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m) {
    GeneratorLayout layout;
    layout.layouts = standardLayoutCheck(QStringLiteral("Santander Banespa"));
    layout.header = [&m](GeneratorRun &r) { header(r, m); };
    layout.detail = [&m](GeneratorRun &r) { detail(r, m); };
    layout.trailer = [&m](GeneratorRun &r) { trailer(r, m); };
    runGenerator(Form, layout);
}

} // namespace

void ex_gera_remessa_cobranca_santander(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {});
}

void ex_gera_remessa_cobranca_santanderV2_0(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.company = Company::Code});
}

void ex_gera_remessa_cobranca_banespa(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.company = Company::Code, .banespa = true});
}

} // namespace remittance::layouts
