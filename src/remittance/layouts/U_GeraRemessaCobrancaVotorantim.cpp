// CNAB 400 remittance of Banco Votorantim (655), the bank's "CL001" layout: the header names the bank
// in 23 positions and is marked "CL001" at its end; the detail carries the agreement in 20-29 and
// packs the title from position 63 on (occurrence at 76-77, value at 94-106, payer at 196-328).
// Each record is written as its position table.

#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"
#include "remittance/layouts/FieldFormats.h"

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;

using namespace fields;

// The bank numbers a title sent without a number ("." or "0" or nothing).
QString ourNumber(GeneratorRun &r) {
    const QString value = r.text("NOSSO_NUMERO").trimmed();
    if (value.isEmpty() || value == u"." || value == u"0") return Zeros(10);
    return N(value, 10);
}

// Species codes of the bank: duplicates, service duplicates, card sales; any other is "99".
QString species(GeneratorRun &r) {
    const QString boleto = r.text("ESPECIE_BOLETO").trimmed().toUpper();
    if (boleto == u"DM") return QStringLiteral("01");
    if (boleto == u"DS") return QStringLiteral("08");
    if (boleto == u"CC") return QStringLiteral("31");
    return QStringLiteral("99");
}

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 20, Espacos(20)) // the agreement travels in each detail
        .add(47, 30, Cleaned(r.text("NOME_EMPRESA"), 30))
        .add(77, 23, "655BANCO VOTORANTIM S/A")
        .add(100, 6, N(r.text("DATA_REMESSA"), 6))
        .add(106, 284, Espacos(284))
        .add(390, 5, "CL001")
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r) {
    const bool interest = r.number("VALOR_MORA_DIARIA") > 0;
    r.record(400)
        .add(1, 1, "1")
        .add(2, 2, N(r.text("TIPO_INSCRICAO_EMPRESA"), 2))
        .add(4, 14, N(r.text("INSCRICAO_EMPRESA"), 14))
        .add(18, 2, "00")
        .add(20, 10, N(r.text("CODIGO_EMPRESA_BANCO"), 10)) // the agreement
        .add(30, 8, Espacos(8))                             // external contract number
        .add(38, 25, A(r.text("SEU_NUMERO").toUpper(), 25))
        .add(63, 10, ourNumber(r))
        .add(73, 3, N(r.text("CARTEIRA_IMPRESSAO"), 3))
        .add(76, 2, N(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(78, 10, A(r.text("NUMERO_TITULO").toUpper(), 10))
        .add(88, 6, N(r.text("DATA_VENCIMENTO"), 6))
        .add(94, 13, N(r.text("VALOR"), 13))
        .add(107, 3, "655")
        .add(110, 5, "00000") // collecting agency: the bank chooses it
        .add(115, 2, species(r))
        .add(117, 1, r.text("ACEITE_COBRANCA").trimmed() == u"S" ? "A" : "N")
        .add(118, 6, N(r.text("DATA_EMISSAO"), 6))
        .add(124, 2, N(r.text("INSTRUCAO_1"), 2))
        .add(126, 2, N(r.text("INSTRUCAO_2"), 2))
        .add(128, 9, Espacos(9))
        .add(137, 1, interest ? "4" : "0") // "4": an amount a day; "0": as agreed
        .add(138, 13, N(r.text("VALOR_MORA_DIARIA"), 13))
        .add(151, 6, N(r.text("DATA_DESCONTO"), 6))
        .add(157, 13, N(r.text("VALOR_DESCONTO"), 13))
        .add(170, 1, "1")        // the discount is an amount
        .add(171, 12, Zeros(12)) // IOF
        .add(183, 13, N(r.text("VALOR_ABATIMENTO"), 13))
        .add(196, 2, N(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(198, 14, N(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(212, 40, Cleaned(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(252, 37, Cleaned(r.text("ENDERECO_CLIENTE"), 37))
        .add(289, 3, Espacos(3))
        .add(292, 12, Cleaned(r.text("BAIRRO_CLIENTE"), 12))
        .add(304, 8, N(r.text("CEP_CLIENTE"), 8))
        .add(312, 15, Cleaned(r.text("CIDADE_CLIENTE"), 15))
        .add(327, 2, Cleaned(r.text("UF_CLIENTE"), 2))
        .add(329, 40,
             r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1 ? Cleaned(r.text("SACADOR_AVALISTA"), 40)
                                                                  : Espacos(40))
        .add(369, 6, N(r.text("DATA_MULTA"), 6)) // the fine applies from this date
        .add(375, 2, N(r.text("DIAS_PROTESTO"), 2))
        .add(377, 1, "0")
        .add(378, 17, Espacos(17))
        .add(395, 6, N(r.text("SEQUENCIAL_LINHA"), 6));
    r.end(400);
}

void trailer(GeneratorRun &r) {
    r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, N(r.text("TOTAL_LINHAS"), 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_votorantim(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts = standardLayoutCheck(QStringLiteral("Votorantim"));
    layout.header = header;
    layout.detail = detail;
    layout.trailer = trailer;
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
