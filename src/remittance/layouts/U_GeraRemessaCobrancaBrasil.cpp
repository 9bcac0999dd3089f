// Banco do Brasil's 400-character collection remittance (CBR641) for agreements of seven digits:
// a type 7 detail per title (type 1 for the FIDCS Exodus fund), the fine record (type 5) after each
// registration, every record numbered in sequence. The bank refuses a file whose agreement is not
// of seven digits, so that is checked before anything is written.

#include "platform/Errors.h"
#include "platform/Values.h"
#include "remittance/Campos.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;
using namespace remittance::campos;

// ---- What a member writes differently -----------------------------------------------------------

// Detail 89-91: the portfolio's kind of collection.
enum class KindOfPortfolio { Blanks, ByPortfolio };
// Detail 275-326: the payer's address.
enum class PayerAddress {
    StreetAndDistrict, // street (40) and district (12)
    StreetOnly         // street (37), then blanks
};
// Detail 180-218: discount and rebate.
enum class Amounts {
    AsDelivered,
    DiscountedTogether // discounted collection sends discount and rebate as one discount
};

struct Member {
    LayoutCheck layouts;
    const char *detailType = "7";
    KindOfPortfolio kindOfPortfolio = KindOfPortfolio::Blanks;
    const char *field143 = "0000 ";
    PayerAddress payerAddress = PayerAddress::StreetAndDistrict;
    Amounts amounts = Amounts::AsDelivered;
    const char *noProtestDays = "  "; // 392-393 when no protest days are written
    bool fineRecord = true;
};

const QString kBancoDoBrasil = QStringLiteral("do Brasil");

// The bank's protest instructions carry the days in the instruction itself (157-158) for these.
bool protestDaysInInstruction(qint64 days) {
    switch (days) {
    case 3:
    case 4:
    case 5:
    case 10:
    case 15:
    case 20:
    case 25:
    case 30:
    case 45:
        return true;
    default:
        return false;
    }
}

// Days the bank accepts at 392-393 with instruction "06" (protest after the given days).
bool protestDaysAccepted(qint64 days) {
    return (days >= 6 && days <= 29) || days == 35 || days == 40;
}

QString command(GeneratorRun &r) {
    return Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2);
}

// First character, upper-cased; a blank when there is none, so the record keeps its width.
QString firstCharacter(GeneratorRun &r, const char *column) {
    return B(r.text(QString::fromLatin1(column)).left(1).toUpper(), 1);
}

// ---- Agreement ----------------------------------------------------------------------------------

// The CBR641 layout serves agreements of seven digits only.
bool agreementOfSevenDigits(GeneratorRun &r) {
    const QString agreement = r.text("CODIGO_EMPRESA_BANCO");
    if (agreement.size() == 7) return true;
    if (agreement.size() == 6)
        Mensagem(QStringLiteral(
                     "Layout \"CNAB400\" não disponível para convênios de 6 dígitos do Banco do Brasil."),
                 1);
    else
        Mensagem(
            QStringLiteral("Layout \"CNAB400\" para convênios de %1 dígitos não disponível para o Banco do "
                           "Brasil.\rConvênio informado: %2")
                .arg(agreement.size())
                .arg(agreement),
            1);
    return false;
}

// ---- Header (type 0) ----------------------------------------------------------------------------

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 8, "COBRANCA")
        .add(20, 7, Espacos(7))
        .add(27, 4, Z(r.text("PREFIXO_AGENCIA").left(4), 4))
        .add(31, 1, firstCharacter(r, "DIGITO_AGENCIA"))
        .add(32, 8, Z(r.text("CONTA_CORRENTE").left(8), 8))
        .add(40, 1, firstCharacter(r, "DIGITO_CONTA_CORRENTE"))
        .add(41, 6, "000000")
        .add(47, 30, U(r.text("NOME_EMPRESA"), 30))
        .add(77, 18, "001BANCO DO BRASIL")
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6))
        .add(101, 7, Z(r.text("NUMERO_REMESSA"), 7))
        .add(108, 22, Espacos(22))
        .add(130, 7, Z(r.text("CODIGO_EMPRESA_BANCO").left(7), 7))
        .add(137, 258, Espacos(258))
        .add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 7, or 1) ----------------------------------------------------------------------

QString kindOfPortfolio(GeneratorRun &r, KindOfPortfolio kind) {
    if (kind == KindOfPortfolio::Blanks) return Espacos(3);
    const QString portfolio = r.text("CARTEIRA_IMPRESSAO");
    if (portfolio == u"31") return QStringLiteral("SD ");
    if (portfolio == u"51") return QStringLiteral("AIU");
    return QStringLiteral("AI ");
}

// 102-106: discounted, vendor or linked collection, for the portfolios that have them.
QString collectionType(GeneratorRun &r) {
    const double type = r.number("TIPO_COBRANCA");
    const auto portfolio = [&r] { return r.field("CARTEIRA_IMPRESSAO").AsInteger(); };
    if (type == 2 && (portfolio() == 11 || portfolio() == 17)) return QStringLiteral("04DSC");
    if (type == 3 && (portfolio() == 11 || portfolio() == 17)) return QStringLiteral("08VDR");
    if (type == 4 && portfolio() == 17) return QStringLiteral("02VIN");
    return Espacos(5);
}

// 157-158: "07" no protest, the days themselves where the bank codes them, else "06" (protest after
// the days at 392-393) when the portfolio asks for it.
QString firstInstruction(GeneratorRun &r) {
    if (command(r) != u"01") return QStringLiteral("00");
    const qint64 days = r.field("DIAS_PROTESTO").AsInteger();
    if (days == 0) return QStringLiteral("07");
    if (protestDaysInInstruction(days)) return Z(QString::number(days), 2);
    return Z(r.text("INSTRUCAO_1"), 2) == u"06" ? QStringLiteral("06") : QStringLiteral("00");
}

struct Discounts {
    QString discount, rebate; // 180-192, 206-218
};

Discounts discounts(GeneratorRun &r, Amounts kind) {
    if (kind == Amounts::DiscountedTogether && r.number("POSSUE_APENAS_INST_ABATIMENTO") == 0 &&
        r.number("TIPO_COBRANCA") == 2) {
        // Both hold whole cents, so their sum's text has no separator.
        const double sum = r.number("VALOR_DESCONTO") + r.number("VALOR_ABATIMENTO");
        return {FormataCampo(platform::FloatToStr(sum), u'N', 13, true), Zeros(13)};
    }
    return {Z(r.text("VALOR_DESCONTO"), 13), Z(r.text("VALOR_ABATIMENTO"), 13)};
}

// 392-393 with instruction "06": the days, when the bank accepts them; any other number of days
// stops the file, since the bank would refuse the title.
QString protestDays(GeneratorRun &r, const Member &m) {
    if (r.number("CODIGO_INSTRUCAO_COBRANCA") != 1 || Z(r.text("INSTRUCAO_1"), 2) != u"06")
        return QString::fromLatin1(m.noProtestDays);
    const qint64 days = r.field("DIAS_PROTESTO").AsInteger();
    if (protestDaysAccepted(days)) return Z(r.text("DIAS_PROTESTO"), 2);
    Mensagem(QStringLiteral("Dias de Protesto Inválido para a Instrução 01 - Registro de titulos\rTítulo: ") +
                 B(r.text("NUMERO_TITULO").left(10).toUpper(), 10) +
                 QStringLiteral(
                     "\rDias Protesto informado: %1\rDias Protesto Permitido: 0,3,4,5,6 a 30,35,40 e 45")
                     .arg(days),
             1);
    platform::Abort();
}

void detail(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, m.detailType)
        .add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA").left(2), 2))
        .add(4, 14, Z(r.text("INSCRICAO_EMPRESA"), 14))
        .add(18, 4, Z(r.text("PREFIXO_AGENCIA").left(4), 4))
        .add(22, 1, firstCharacter(r, "DIGITO_AGENCIA"))
        .add(23, 8, Z(r.text("CONTA_CORRENTE").left(8), 8))
        .add(31, 1, firstCharacter(r, "DIGITO_CONTA_CORRENTE"))
        .add(32, 7, Z(r.text("CODIGO_EMPRESA_BANCO").left(7), 7))
        .add(39, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(64, 17, Z(r.text("NOSSO_NUMERO").left(17).toUpper(), 17))
        .add(81, 2, "00")
        .add(83, 2, "00")
        .add(85, 3, Espacos(3))
        .add(88, 1, " ")
        .add(89, 3, kindOfPortfolio(r, m.kindOfPortfolio))
        .add(92, 3, Z(r.text("VARIACAO_CARTEIRA").left(3), 3))
        .add(95, 1, "0")
        .add(96, 6, "000000")
        .add(102, 5, collectionType(r))
        .add(107, 2, Z(r.text("CARTEIRA_IMPRESSAO").trimmed(), 2))
        .add(109, 2, command(r))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10).toUpper(), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "001")
        .add(143, 5, m.field143)
        .add(148, 2, "01")
        .add(150, 1, r.text("ACEITE_COBRANCA").left(1).toUpper() == u"S" ? "A" : "N")
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, firstInstruction(r))
        .add(159, 2, "00")
        .add(161, 13, Z(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6));
    const Discounts d = discounts(r, m.amounts);
    w.add(180, 13, d.discount)
        .add(193, 13, Zeros(13))
        .add(206, 13, d.rebate)
        .add(219, 2, B(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 37, U(r.text("RAZAO_SOCIAL_CLIENTE"), 37))
        .add(272, 3, Espacos(3));
    if (m.payerAddress == PayerAddress::StreetAndDistrict)
        w.add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40)).add(315, 12, U(r.text("BAIRRO_CLIENTE"), 12));
    else
        w.add(275, 37, U(r.text("ENDERECO_CLIENTE"), 37)).add(312, 15, Espacos(15));
    w.add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 40, U(r.text("OBSERVACAO"), 40));
    w.add(392, 2, protestDays(r, m)).add(394, 1, " ").add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Fine (type 5) ------------------------------------------------------------------------------

void fineRecord(GeneratorRun &r) {
    const bool fine = r.field("PORCENTAGEM_MULTA").AsInteger() >= 1;
    r.record(400)
        .add(1, 1, "5")
        .add(2, 2, "99")
        .add(4, 1, fine ? "2" : "9")
        .add(5, 6, fine ? Z(r.text("DATA_MULTA"), 6) : Zeros(6))
        .add(11, 12, fine ? Z(r.text("PORCENTAGEM_MULTA_CHAR"), 12) : Zeros(12))
        .add(23, 3, Z(r.text("DIAS_RECEB_APOS_VENCIMENTO"), 3))
        .add(26, 369, Espacos(369))
        .add(395, 6, r.nextNumber());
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
    layout.layouts = m.layouts;
    layout.before = agreementOfSevenDigits;
    layout.header = header;
    layout.detail = [&m](GeneratorRun &r) {
        detail(r, m);
        if (m.fineRecord && command(r) == u"01") fineRecord(r);
    };
    layout.trailer = trailer;
    runGenerator(Form, layout);
}

} // namespace

// ---- The members --------------------------------------------------------------------------------

void ex_gera_remessa_cobranca_brasil_cbr641_7pos(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(kBancoDoBrasil)});
}

void ex_gera_remessa_cobranca_brasil(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(kBancoDoBrasil),
                    .kindOfPortfolio = KindOfPortfolio::ByPortfolio,
                    .field143 = "00000",
                    .payerAddress = PayerAddress::StreetOnly});
}

void ex_gera_remessa_cobranca_fidcs_exodus(TF_ArquivoRemessaDetalhe **Form) {
    LayoutCheck layouts =
        standardLayoutCheck(QStringLiteral("do Brasil utilizando a Factoring FIDCS EXODUS"));
    layouts.otherwise =
        standardLayoutCheck(QStringLiteral("do Brasil com a utilização da Factoring FIDCS EXODUS")).otherwise;
    generate(Form, {.layouts = layouts,
                    .detailType = "1",
                    .kindOfPortfolio = KindOfPortfolio::ByPortfolio,
                    .field143 = "00000",
                    .payerAddress = PayerAddress::StreetOnly,
                    .amounts = Amounts::DiscountedTogether,
                    .noProtestDays = "00",
                    .fineRecord = false});
}

} // namespace remittance::layouts
