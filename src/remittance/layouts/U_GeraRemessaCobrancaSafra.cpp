// CNAB 400 remittance of Banco Safra, in the four versions the bank's clients have sent over the
// years. The record layout is one; the versions differ in how they fill the instructions, interest,
// discount and rebate, in the end of the detail, and the two newest send a rebate granted at entry in
// a type 6 record of its own. Each record is written as its position table; each version is the
// table of its choices.

#include "platform/Values.h"
#include "remittance/FieldNotation.h"
#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"

#include <cmath>

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;
using namespace notation;

// An amount written with the pattern "0.00" and reduced to its digits: its cents.
QString Cents(double amount, int n) {
    return Z(QString::number(std::llround(platform::RoundCents(amount) * 100)), n);
}

// ---- What a version writes differently ----------------------------------------------------------

enum class Instructions {
    Fixed,          // "01", then "10" with protest days
    ByInterest,     // "08" without interest, else "01"; then "10" with protest days
    ByRegistration, // the rule of the newest version (instructionsOfV3)
};
enum class Interest { InterestAndFine, InterestAndFineRounded, InterestRounded };
enum class Discount {
    AsDelivered,        // DATA_DESCONTO, VALOR_DESCONTO, VALOR_ABATIMENTO as the host gives them
    WithRebate,         // discount and rebate sent together as the discount
    RebateAtEntryApart, // a rebate granted at entry goes in a type 6 record
};

struct Version {
    Instructions instructions = Instructions::Fixed;
    Interest interest = Interest::InterestAndFine;
    Discount discount = Discount::AsDelivered;
    bool fineInRebateField = false; // 206-218: the fine's date and rate where no rebate is sent
    bool bankAtTheEnd = false;      // 382-391: 7 blanks and CODIGO_BANCO
    bool remittanceNumberFirst3 = false;
    bool runningNumber = false; // records numbered while writing, type 6 records included
};

QString remittanceNumber(GeneratorRun &r, const Version &v) {
    const QString numero = r.text("NUMERO_REMESSA");
    return Z(v.remittanceNumberFirst3 ? numero.left(3) : numero, 3);
}

bool registration(GeneratorRun &r) {
    return r.number("CODIGO_INSTRUCAO_COBRANCA") == 1;
}

// ---- Header (type 0) ----------------------------------------------------------------------------

void header(GeneratorRun &r, const Version &v) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 8, "COBRANCA")
        .add(20, 7, Espacos(7))
        .add(27, 14, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 14))
        .add(41, 6, Espacos(6))
        .add(47, 30, U(r.text("NOME_EMPRESA"), 30))
        .add(77, 14, "422BANCO SAFRA")
        .add(91, 4, Espacos(4))
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6))
        .add(101, 291, Espacos(291))
        .add(392, 3, remittanceNumber(r, v))
        .add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

// 108: the kind of collection the bank registers the title under.
QString collectionKind(GeneratorRun &r) {
    switch (r.field("TIPO_COBRANCA").AsInteger()) {
    case 0:
        return QStringLiteral("1");
    case 1:
    case 4:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

// 157-160 of the newest version: only a registration carries instructions; simple collection asks
// for protest ("10"), interest ("01") and a fine ("16") as the title has them.
QString instructionsOfV3(GeneratorRun &r) {
    QString first = QStringLiteral("00"), second = QStringLiteral("00");
    if (!registration(r)) return first + second;
    const double mora = r.number("VALOR_MORA_DIARIA_S_FORMATO");
    const double multa = r.number("PORCENTAGEM_MULTA");
    const int protesto = int(r.field("DIAS_PROTESTO").AsInteger());
    if (r.field("TIPO_COBRANCA").AsInteger() != 0) {
        if (mora > 0) first = QStringLiteral("01");
        if (multa > 0) second = QStringLiteral("16");
        return first + second;
    }
    if (protesto != 0) second = QStringLiteral("10");
    if (multa > 0 && mora > 0 && protesto > 0) return QStringLiteral("1610");
    if (mora <= 0) {
        first = QStringLiteral("08");
    } else {
        first = QStringLiteral("01");
        if (multa > 0) second = QStringLiteral("16");
    }
    return first + second;
}

QString instructions(GeneratorRun &r, const Version &v) {
    const QString protest =
        r.field("DIAS_PROTESTO").AsInteger() != 0 ? QStringLiteral("10") : QStringLiteral("00");
    switch (v.instructions) {
    case Instructions::Fixed:
        return QStringLiteral("01") + protest;
    case Instructions::ByInterest:
        return (r.number("VALOR_MORA_DIARIA_S_FORMATO") <= 0 ? QStringLiteral("08") : QStringLiteral("01")) +
               protest;
    case Instructions::ByRegistration:
        break;
    }
    return instructionsOfV3(r);
}

QString interest(GeneratorRun &r, const Version &v) {
    const double mora = r.number("VALOR_MORA_DIARIA_S_FORMATO");
    switch (v.interest) {
    case Interest::InterestAndFine:
        return Cents(mora + r.number("VALOR_MULTA_DIARIA"), 13);
    case Interest::InterestAndFineRounded:
        return Cents(ArredondaCasas(2, mora + r.number("VALOR_MULTA_DIARIA")), 13);
    case Interest::InterestRounded:
        break;
    }
    return Cents(ArredondaCasas(2, mora), 13);
}

struct AmountFields {
    QString discountDate, discount, rebate; // 174-179, 180-192, 206-218
    bool rebateRecord = false;              // the rebate goes in a type 6 record
};

// The due date stands for a missing discount date when there is something to discount.
QString discountDate(GeneratorRun &r, double discounted) {
    const QString date = r.text("DATA_DESCONTO");
    return date == u"000000" && discounted > 0 ? Z(r.text("DATA_VENCIMENTO"), 6) : Z(date, 6);
}

// 206-218 of the newest version, when no rebate is sent: the fine of a registration, its date and
// its rate (two decimals, four digits), then "000".
QString fineInRebateField(GeneratorRun &r) {
    const double multa = r.number("PORCENTAGEM_MULTA");
    if (multa <= 0 || !registration(r)) return Zeros(13);
    const QString rate = SomenteNumeros(QString::number(platform::RoundCents(multa), 'f', 2));
    return Z(Z(r.text("DATA_MULTA"), 6) + F(rate, 4) + QStringLiteral("000"), 13);
}

AmountFields amounts(GeneratorRun &r, const Version &v) {
    AmountFields f;
    const double desconto = r.number("VALOR_DESCONTO");
    const double abatimento = r.number("VALOR_ABATIMENTO");
    switch (v.discount) {
    case Discount::AsDelivered:
        f.discountDate = Z(r.text("DATA_DESCONTO"), 6);
        f.discount = Z(r.text("VALOR_DESCONTO"), 13);
        f.rebate = Z(r.text("VALOR_ABATIMENTO"), 13);
        return f;
    case Discount::WithRebate:
        f.discountDate = discountDate(r, desconto + abatimento);
        f.discount = Z(platform::FloatToStr(desconto + abatimento), 13);
        f.rebate = Zeros(13);
        return f;
    case Discount::RebateAtEntryApart:
        break;
    }
    f.discountDate = discountDate(r, desconto);
    f.discount = Z(platform::FloatToStr(desconto), 13);
    f.rebateRecord = registration(r) && abatimento > 0;
    const double sent = f.rebateRecord ? 0 : abatimento;
    f.rebate = Z(platform::FloatToStr(sent), 13);
    if (v.fineInRebateField && sent == 0) f.rebate = fineInRebateField(r);
    return f;
}

// Writes the row's detail; true when its rebate is to follow in a type 6 record.
bool detail(GeneratorRun &r, const Version &v, int &running) {
    const AmountFields money = amounts(r, v);
    const QString instr = instructions(r, v);
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA"), 2))
        .add(4, 14, B(r.text("INSCRICAO_EMPRESA"), 14))
        .add(18, 14, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 14))
        .add(32, 6, Espacos(6))
        .add(38, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(63, 9, Z(r.text("NOSSO_NUMERO").left(9).toUpper(), 9))
        .add(72, 30, Espacos(30))
        .add(102, 1, "0")
        .add(103, 2, Z(r.text("MOEDA"), 2))
        .add(105, 1, " ")
        .add(106, 2,
             r.field("DIAS_PROTESTO").AsInteger() != 0 ? Z(r.text("DIAS_PROTESTO"), 2) : QStringLiteral("00"))
        .add(108, 1, collectionKind(r))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10).toUpper(), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "422")
        .add(143, 5, "00000")
        .add(148, 2, "01")
        .add(150, 1, r.text("ACEITE_COBRANCA").trimmed() == u"S" ? QStringLiteral("A") : QStringLiteral("N"))
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 4, instr)
        .add(161, 13, interest(r, v))
        .add(174, 6, money.discountDate)
        .add(180, 13, money.discount)
        .add(193, 13, Zeros(13))
        .add(206, 13, money.rebate)
        .add(219, 2, Z(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 10, U(r.text("BAIRRO_CLIENTE"), 10))
        .add(325, 2, Espacos(2))
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 30, Espacos(30))
        .add(382, 10, v.bankAtTheEnd ? Espacos(7) + Z(r.text("CODIGO_BANCO"), 3) : Espacos(10))
        .add(392, 3, remittanceNumber(r, v))
        .add(395, 6, v.runningNumber ? Z(QString::number(running++), 6) : Z(r.text("SEQUENCIAL_LINHA"), 6));
    r.end(400);
    return money.rebateRecord;
}

// ---- Rebate record (type 6) ---------------------------------------------------------------------

void rebateRecord(GeneratorRun &r, const Version &v, int &running) {
    r.record(400)
        .add(1, 1, "6")
        .add(2, 1, "0")
        .add(3, 15, Zeros(15))
        .add(18, 8, Zeros(8))
        .add(26, 1, "0")
        .add(27, 15, Zeros(15))
        .add(42, 8, Zeros(8))
        .add(50, 37, Espacos(37))
        .add(87, 15, Z(platform::FloatToStr(r.number("VALOR_ABATIMENTO")), 15))
        .add(102, 290, Espacos(290))
        .add(392, 3, remittanceNumber(r, v))
        .add(395, 6, Z(QString::number(running++), 6));
    r.end(400);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

// The versions that number their records while writing close with the next number, so the
// trailer stays the last of an unbroken sequence when type 6 records were added.
void trailer(GeneratorRun &r, const Version &v, int running) {
    const qint64 totalCents = std::llround(platform::RoundCents(r.number("VALOR_TOTAL_TITULOS")) * 100);
    r.record(400)
        .add(1, 1, "9")
        .add(2, 367, Espacos(367))
        .add(369, 8, Z(r.text("QTD_TITULOS"), 8))
        .add(377, 15, Z(QString::number(totalCents), 15))
        .add(392, 3, remittanceNumber(r, v))
        .add(395, 6, v.runningNumber ? Z(QString::number(running), 6) : Z(r.text("TOTAL_LINHAS"), 6));
    r.end(400);
}

// ---- The generator ------------------------------------------------------------------------------

void generate(TF_ArquivoRemessaDetalhe **Form, const Version &v) {
    int running = 0;
    GeneratorLayout layout;
    layout.layouts = standardLayoutCheck(QStringLiteral("Safra"));
    layout.header = [&](GeneratorRun &r) {
        header(r, v);
        running = int(r.field("SEQUENCIAL_LINHA").AsInteger());
    };
    layout.detail = [&](GeneratorRun &r) {
        if (detail(r, v, running)) rebateRecord(r, v, running);
    };
    layout.trailer = [&](GeneratorRun &r) { trailer(r, v, running); };
    runGenerator(Form, layout);
}

} // namespace

// ---- The versions -------------------------------------------------------------------------------

void ex_gera_remessa_cobranca_safra(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {});
}

void ex_gera_remessa_cobranca_safrav1(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.instructions = Instructions::ByInterest,
                    .interest = Interest::InterestAndFineRounded,
                    .discount = Discount::WithRebate,
                    .bankAtTheEnd = true,
                    .remittanceNumberFirst3 = true});
}

void ex_gera_remessa_cobranca_safrav2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.instructions = Instructions::ByInterest,
                    .interest = Interest::InterestAndFineRounded,
                    .discount = Discount::RebateAtEntryApart,
                    .bankAtTheEnd = true,
                    .runningNumber = true});
}

void ex_gera_remessa_cobranca_safrav3(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.instructions = Instructions::ByRegistration,
                    .interest = Interest::InterestRounded,
                    .discount = Discount::RebateAtEntryApart,
                    .fineInRebateField = true,
                    .bankAtTheEnd = true,
                    .runningNumber = true});
}

} // namespace remittance::layouts
