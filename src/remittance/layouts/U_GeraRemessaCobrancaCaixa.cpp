// Caixa Econômica Federal's 400-character collection remittance (bank 104): a detail per title and,
// for the boletos Caixa prints, a message record carrying the text to print on them; every record
// numbered in sequence. The second version names the beneficiary with the seven-digit code Caixa
// issues today.

#include "platform/Values.h"
#include "remittance/Campos.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"
#include "remittance/MensagemBoleto.h"

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;
using namespace remittance::campos;

// The bank row whose boleto remark is the message template of Caixa's boletos.
constexpr double kBancoModeloMensagem = 738;

struct Member {
    bool sevenDigitCode = false; // the beneficiary code in seven digits, with the file's version
};

bool registered(GeneratorRun &r) {
    return r.number("COBRANCA_REGISTRADA") == 1;
}
// The company prints the boleto; any other value leaves it to the bank.
bool companyPrints(GeneratorRun &r) {
    return r.number("IMPRIME_BOLETO") == 1;
}

// ---- Header (type 0) ----------------------------------------------------------------------------

void header(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, B("COBRANCA", 15))
        .add(27, 4, Z(r.text("PREFIXO_AGENCIA").left(4), 4));
    if (m.sevenDigitCode)
        w.add(31, 7, Z(r.text("CODIGO_EMPRESA_BANCO"), 7)).add(38, 9, Espacos(9));
    else
        w.add(31, 6, Z(r.text("CODIGO_EMPRESA_BANCO"), 6)).add(37, 10, Espacos(10));
    w.add(47, 30, U(r.text("NOME_EMPRESA"), 30))
        .add(77, 18, B("104C ECON FEDERAL", 18))
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6));
    if (m.sevenDigitCode)
        w.add(101, 3, "007").add(104, 286, Espacos(286));
    else
        w.add(101, 289, Espacos(289));
    w.add(390, 5, Z(r.text("NUMERO_REMESSA"), 5)).add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

// 18-27: the beneficiary at the bank.
void beneficiary(RecordWriter &w, GeneratorRun &r, const Member &m) {
    if (m.sevenDigitCode)
        w.add(18, 3, "000").add(21, 7, Z(r.text("CODIGO_EMPRESA_BANCO"), 7));
    else
        w.add(18, 4, Z(r.text("PREFIXO_AGENCIA").left(4), 4))
            .add(22, 6, Z(r.text("CODIGO_EMPRESA_BANCO"), 6));
}

// 57-58: the modality of the nosso número: registered or not, printed by the bank or the company.
QString modality(GeneratorRun &r) {
    if (companyPrints(r)) return registered(r) ? QStringLiteral("14") : QStringLiteral("24");
    return registered(r) ? QStringLiteral("11") : QStringLiteral("21");
}

void detail(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA").left(2), 2))
        .add(4, 14, Z(r.text("INSCRICAO_EMPRESA"), 14));
    beneficiary(w, r, m);
    w.add(28, 2, companyPrints(r) ? "20" : "11")
        .add(30, 2, "00")
        .add(32, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(57, 2, modality(r))
        .add(59, 15, companyPrints(r) ? Z(r.text("NOSSO_NUMERO").left(15).toUpper(), 15) : Zeros(15));
    if (m.sevenDigitCode)
        w.add(74, 4, Espacos(4))
            .add(78, 6, Z(r.text("DATA_MORA"), 6))
            .add(84, 1, "0")
            .add(85, 22, Espacos(22));
    else
        w.add(74, 3, Espacos(3)).add(77, 30, Espacos(30));
    const bool protest = r.number("PROTESTAR") == 1;
    w.add(107, 2, registered(r) ? "01" : "02")
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "104")
        .add(143, 5, "00000")
        .add(148, 2, Z(r.text("ESPECIE_BOLETO"), 2))
        .add(150, 1, registered(r) ? B(r.text("ACEITE_COBRANCA"), 1) : QStringLiteral(" "))
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, protest ? "01" : "02")
        .add(159, 2, "00")
        .add(161, 13, Z(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(193, 13, Zeros(13))
        .add(206, 13, Z(r.text("VALOR_ABATIMENTO"), 13))
        .add(219, 2, Z(platform::FloatToStr(r.number("TIPO_INSCRICAO_CLIENTE")), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 12, U(r.text("BAIRRO_CLIENTE"), 12))
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 6, r.number("VALOR_MULTA_FORMATADO") <= 0 ? Zeros(6) : Z(r.text("DATA_MULTA"), 6))
        .add(358, 10, Z(r.text("VALOR_MULTA_FORMATADO"), 10))
        .add(368, 22, U(r.text("SACADOR_AVALISTA"), 22))
        .add(390, 2, "00")
        .add(392, 2, protest ? Z(r.text("DIAS_PROTESTO"), 2) : Z(r.text("DIAS_DEVOLUCAO"), 2))
        .add(394, 1, Z(r.text("MOEDA"), 1))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Message (type 2) ---------------------------------------------------------------------------

// An amount of the remittance query in reais: its implied-decimal form (cents, digits only) or, for
// accounts whose boletos an outside component prints, the plain decimal number.
double amountInReais(const QString &text) {
    const QString digits = text.trimmed();
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits)
        allDigits = allDigits && c.isDigit();
    return allDigits ? digits.toDouble() / 100.0 : platform::StrToFloatDef(digits, 0);
}

void messageRecord(GeneratorRun &r) {
    const QString message = ComporMensagemBoleto(kBancoModeloMensagem, r.number("chave"),
                                                 amountInReais(r.text("VALOR_ABATIMENTO")));
    RecordWriter &w = r.record(400);
    w.add(1, 1, "2")
        .add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA").left(2), 2))
        .add(4, 14, Z(r.text("INSCRICAO_EMPRESA"), 14))
        .add(18, 4, Z(r.text("PREFIXO_AGENCIA").left(4), 4))
        .add(22, 6, Z(r.text("CODIGO_EMPRESA_BANCO"), 6))
        .add(28, 4, Espacos(4))
        .add(32, 25, Espacos(25))
        .add(57, 2, registered(r) ? "11" : "21")
        .add(59, 15, Zeros(15))
        .add(74, 33, Espacos(33))
        .add(107, 2, registered(r) ? "01" : "02")
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 29, Espacos(29))
        .add(140, 3, "104");
    for (int slice = 0; slice < 6; ++slice)
        w.add(143 + 40 * slice, 40, RemoveAcentos(B(message.mid(40 * slice, 40), 40)));
    w.add(383, 12, Espacos(12)).add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

void trailer(GeneratorRun &r) {
    r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- The generator ------------------------------------------------------------------------------

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m) {
    GeneratorLayout layout;
    layout.layouts = standardLayoutCheck(QStringLiteral("Caixa"));
    layout.header = [&m](GeneratorRun &r) { header(r, m); };
    layout.detail = [&m](GeneratorRun &r) {
        detail(r, m);
        if (r.number("IMPRIME_BOLETO") == 0) messageRecord(r);
    };
    layout.trailer = trailer;
    runGenerator(Form, layout);
}

} // namespace

void ex_gera_remessa_cobranca_caixa(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {});
}

void ex_gera_remessa_cobranca_caixav2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.sevenDigitCode = true});
}

} // namespace remittance::layouts
