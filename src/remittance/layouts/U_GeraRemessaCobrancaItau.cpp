// CNAB 400 remittance of the Itaú family: Itaú's own layout (and its 444-character file carrying the
// electronic invoice key), the pledge of receivables through Itaú (UBS Pactual), the banks whose
// collection copies Itaú's records (Pine, Voiter, Cruzeiro do Sul, Prosper) and the factoring
// companies that collect through Itaú (Kobold, ZFAC, TrendBank). Each record is written as its
// position table; each member is Itaú's layout plus the table of what it writes differently. The
// first Itaú layout, which reads its own query and shows no message, closes the file.

#include "erp/NossoNumero.h"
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

// A number written with a pattern of zeros ("0000000000000"): rounded to a whole number.
QString WholeNumber(double value, int n) {
    return Z(QString::number(std::llround(value)), n);
}

// ---- What a member writes differently -----------------------------------------------------------

// The header record.
enum class Header {
    Itau,          // "01REMESSA01", service, the company at 27-46, bank code and name at 77-94
    Factoring,     // the factoring's code (8) at 33-40, its name at 48-77, the date at 96-101
    CruzeiroDoSul, // record type and blanks to 26, the code (12) at 27-38, no bank name
};
// Header 27-46: the company at the bank.
enum class HeaderCompany {
    Identification, // the first 12 characters of IDENTIFICACAO_EMPRESA_COBRANCA, Z 12, 8 blanks
    Code,           // CODIGO_EMPRESA_BANCO, N 20
};
// Detail 2-37: the company and its code at the bank.
enum class Company {
    Itau,          // "04", CNPJ, the identification (agency, account, digit: 12), 8 blanks
    FactoringCode, // inscription, CNPJ, 5 zeros, CODIGO_EMPRESA_BANCO Z 8 at 23-30, 7 blanks
    Code20,        // inscription, CNPJ, CODIGO_EMPRESA_BANCO N 20
    Beneficiary,   // inscription, CNPJ, "000", zero, portfolio, agency, account and digit (17)
    Code12,        // inscription, CNPJ, CODIGO_EMPRESA_BANCO N 12, 8 blanks
};
// Detail 63-83: the title's number at the bank, then zeros up to the portfolio.
enum class OurNumber {
    First8,   // the first 8 characters of NOSSO_NUMERO, Z 8 (63-70)
    Zeros,    // "00000000": the bank numbers pledged titles itself
    Kobold,   // the number with the factoring's check digit, Z 10 (63-72)
    Twelve,   // the first 12 characters, Z 12 (63-74)
    Fourteen, // the first 14 characters, B 14 (63-76)
};
// The record after each detail, if any.
enum class Extra { None, Invoice };

struct Member {
    LayoutCheck layouts;
    // header
    Header header = Header::Itau;
    HeaderCompany headerCompany = HeaderCompany::Identification;
    const char *service = "01";           // 10-11
    const char *serviceName = "COBRANCA"; // 12-26
    bool companyNameCleaned = false;      // 47-76 upper-cased and cleaned, else as delivered
    const char *bank = "341";             // 77-79, and the bank code of the detail (140-142)
    const char *bankName = "BANCO ITAU SA";
    const char *systemCodeColumn = nullptr; // header 109-110 (Prosper's USO_BANCO_COBRANCA)
    // detail
    Company company = Company::Itau;
    OurNumber ourNumber = OurNumber::First8;
    bool titleNumberLast10 = true; // 111-120: the last ten characters, else the first ten
    bool rebate = true;            // 206-218: VALOR_ABATIMENTO, else zeros
    bool cnab444File = false;      // layout item 2 writes every record with 444 characters
    Extra extra = Extra::None;
};

const QString kItau = QStringLiteral("Itaú");

// The file being written: 400 characters, or 444 for Itaú's file with the invoice key.
struct FileShape {
    int width = 400;
    bool ownCounter = false; // a record after a detail: every record numbered while writing
};

QString recordNumber(GeneratorRun &r, const FileShape &s, const char *column) {
    return s.ownCounter ? r.nextNumber() : Z(r.text(QString::fromLatin1(column)), 6);
}

// ---- Header (type 0) ----------------------------------------------------------------------------

QString companyName(GeneratorRun &r, const Member &m, const FileShape &s) {
    QString name = r.text("NOME_EMPRESA");
    if (s.width == 444) {
        const platform::Field &mother = r.field("NOME_EMPRESA_MAE");
        if (!mother.IsNull() && !mother.AsString().isEmpty()) name = mother.AsString();
    }
    return m.companyNameCleaned ? U(name, 30) : B(name.left(30), 30);
}

void header(GeneratorRun &r, const Member &m, const FileShape &s) {
    RecordWriter &w = r.record(s.width);
    switch (m.header) {
    case Header::Factoring:
        w.add(1, 11, "01REMESSA01")
            .add(12, 9, B(m.serviceName, 9))
            .add(21, 12, Espacos(12))
            .add(33, 8, Z(r.text("CODIGO_EMPRESA_BANCO"), 8))
            .add(41, 7, Espacos(7))
            .add(48, 30, U(r.text("NOME_EMPRESA"), 30))
            .add(78, 18, Espacos(18))
            .add(96, 6, Z(r.text("DATA_REMESSA"), 6))
            .add(102, 293, Espacos(293));
        break;
    case Header::CruzeiroDoSul:
        w.add(1, 1, "0")
            .add(2, 25, Espacos(25))
            .add(27, 12, Z(r.text("CODIGO_EMPRESA_BANCO"), 12))
            .add(39, 8, Espacos(8))
            .add(47, 30, U(r.text("NOME_EMPRESA"), 30))
            .add(77, 18, Espacos(18))
            .add(95, 6, Z(r.text("DATA_REMESSA"), 6))
            .add(101, 8, Espacos(8))
            .add(109, 2,
                 m.systemCodeColumn ? B(r.text(QString::fromLatin1(m.systemCodeColumn)), 2) : Espacos(2))
            .add(111, 284, Espacos(284));
        break;
    case Header::Itau:
        w.add(1, 1, "0")
            .add(2, 1, "1")
            .add(3, 7, "REMESSA")
            .add(10, 2, m.service)
            .add(12, 15, B(m.serviceName, 15));
        if (m.headerCompany == HeaderCompany::Code)
            w.add(27, 20, F(r.text("CODIGO_EMPRESA_BANCO"), 20));
        else
            w.add(27, 12, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(12), 12)).add(39, 8, Espacos(8));
        w.add(47, 30, companyName(r, m, s))
            .add(77, 3, m.bank)
            .add(80, 15, B(m.bankName, 15))
            .add(95, 6, Z(r.text("DATA_REMESSA"), 6));
        if (s.width == 444) {
            w.add(101, 8, Espacos(8))
                .add(109, 2, "MX")
                .add(111, 7, F(r.text("NUMERO_REMESSA"), 7))
                .add(118, 321, Espacos(321))
                .add(439, 6, "000001");
            r.end(444);
            return;
        }
        w.add(101, 294, Espacos(294));
        break;
    }
    w.add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

// Positions 2-37.
void company(RecordWriter &w, GeneratorRun &r, Company kind) {
    if (kind == Company::Itau) {
        w.add(2, 2, "04")
            .add(4, 14, Z(r.text("INSCRICAO_EMPRESA"), 14))
            .add(18, 12, Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(12), 12))
            .add(30, 8, Espacos(8));
        return;
    }
    w.add(2, 2, Z(r.text("TIPO_INSCRICAO_EMPRESA"), 2)).add(4, 14, Z(r.text("INSCRICAO_EMPRESA"), 14));
    switch (kind) {
    case Company::FactoringCode:
        w.add(18, 5, Zeros(5)).add(23, 8, Z(r.text("CODIGO_EMPRESA_BANCO"), 8)).add(31, 7, Espacos(7));
        return;
    case Company::Code20:
        w.add(18, 20, F(r.text("CODIGO_EMPRESA_BANCO"), 20));
        return;
    case Company::Beneficiary:
        w.add(18, 3, "000")
            .add(21, 17,
                 u'0' + F(r.text("CARTEIRA_IMPRESSAO"), 3) + F(r.text("PREFIXO_AGENCIA"), 5) +
                     F(r.text("CONTA_CORRENTE"), 7) + F(r.text("DIGITO_CONTA_CORRENTE"), 1));
        return;
    case Company::Code12:
        w.add(18, 12, F(r.text("CODIGO_EMPRESA_BANCO"), 12)).add(30, 8, Espacos(8));
        return;
    case Company::Itau:
        return;
    }
}

// The factoring's number: the first ten characters of the number followed by the check digit its
// database gives agency, account (five digits), portfolio and number.
QString koboldNumber(GeneratorRun &r) {
    const QString numero = r.text("NOSSO_NUMERO");
    const QString first10 = numero.left(10);
    const QString trimmed = numero.trimmed();
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u"0") return Z(first10, 10);
    const QString digito = erp::pkg_remessa::NUMERO_TITULO_KOBOLD(r.text("PREFIXO_AGENCIA") +
                                                                  CompletaZeros(r.text("CONTA_CORRENTE"), 5) +
                                                                  r.text("CODIGO_CARTEIRA") + numero);
    return Z(first10 + digito, 10);
}

// Positions 63-83.
void ourNumber(RecordWriter &w, GeneratorRun &r, OurNumber kind) {
    switch (kind) {
    case OurNumber::First8:
        w.add(63, 8, Z(r.text("NOSSO_NUMERO").left(8), 8)).add(71, 13, Zeros(13));
        return;
    case OurNumber::Zeros:
        w.add(63, 8, Zeros(8)).add(71, 13, Zeros(13));
        return;
    case OurNumber::Kobold:
        w.add(63, 10, koboldNumber(r)).add(73, 11, Zeros(11));
        return;
    case OurNumber::Twelve:
        w.add(63, 12, Z(r.text("NOSSO_NUMERO").left(12), 12)).add(75, 9, Zeros(9));
        return;
    case OurNumber::Fourteen:
        w.add(63, 14, B(r.text("NOSSO_NUMERO").left(14), 14)).add(77, 7, Zeros(7));
        return;
    }
}

QString titleNumber(GeneratorRun &r, const Member &m) {
    const QString numero = r.text("NUMERO_TITULO");
    return B(m.titleNumberLast10 ? numero.right(10) : numero, 10);
}

void detail(GeneratorRun &r, const Member &m, const FileShape &s) {
    RecordWriter &w = r.record(s.width);
    w.add(1, 1, "1");
    company(w, r, m.company);
    w.add(38, 25, B(r.text("SEU_NUMERO"), 25));
    ourNumber(w, r, m.ourNumber);
    const bool guarantor = r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1;
    w.add(84, 3, Z(r.text("CARTEIRA_IMPRESSAO"), 3))
        .add(87, 21, Espacos(21))
        .add(108, 1, B(r.text("TIPO_CARTEIRA"), 1))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, titleNumber(r, m))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, m.bank)
        .add(143, 5, "00000")
        .add(148, 2, Z(r.text("ESPECIE_BOLETO").left(2), 2))
        .add(150, 1, r.text("ACEITE_COBRANCA").trimmed() == u"S" ? QStringLiteral("A") : QStringLiteral("N"))
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, Z(r.text("INSTRUCAO_1").left(2), 2))
        .add(159, 2, Z(r.text("INSTRUCAO_2").left(2), 2))
        .add(161, 13, WholeNumber(r.number("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(193, 13, Zeros(13))
        .add(206, 13, m.rebate ? F(r.text("VALOR_ABATIMENTO"), 13) : Zeros(13))
        .add(219, 2, Z(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 30, U(r.text("RAZAO_SOCIAL_CLIENTE"), 30))
        .add(265, 10, Espacos(10))
        .add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 12, U(r.text("BAIRRO_CLIENTE"), 12))
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 1, " ")
        .add(353, 29, guarantor ? U(r.text("SACADOR_AVALISTA"), 29) : Espacos(29))
        .add(382, 4, Espacos(4))
        .add(386, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(392, 2, Z(r.text("DIAS_PROTESTO"), 2))
        .add(394, 1, " ");
    if (s.width == 444)
        w.add(395, 44, B(r.text("CHAVE_ACESSO_NFE"), 44)).add(439, 6, Z(r.text("SEQUENCIAL_LINHA"), 6));
    else
        w.add(395, 6, recordNumber(r, s, "SEQUENCIAL_LINHA"));
    r.end(s.width);
}

// ---- Invoice record (type 4) --------------------------------------------------------------------

// A title without an output invoice has the column null; a host that hands text over may send it empty.
bool hasInvoice(GeneratorRun &r) {
    const platform::Field &nota = r.field("NOTA_SAIDA");
    return !nota.IsNull() && !nota.AsString().isEmpty();
}

// The invoice the title was issued for: number, total, issue date and electronic access key.
void invoiceRecord(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "4")
        .add(2, 15, B(r.text("NOTA_SAIDA"), 15))
        .add(17, 13, Z(r.text("VALOR_TOTAL_NOTA_FORMATADO"), 13))
        .add(30, 8, Z(r.text("DATA_EMISSAO_NOTA"), 8))
        .add(38, 44, B(r.text("CHAVE_ACESSO_NFE"), 44))
        .add(82, 313, Espacos(313))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

void trailer(GeneratorRun &r, const FileShape &s) {
    RecordWriter &w = r.record(s.width);
    if (s.width == 444)
        w.add(1, 1, "9").add(2, 437, Espacos(437)).add(439, 6, Z(r.text("TOTAL_LINHAS"), 6));
    else
        w.add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, recordNumber(r, s, "TOTAL_LINHAS"));
    r.end(s.width);
}

// ---- The generator ------------------------------------------------------------------------------

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m) {
    FileShape shape;
    shape.ownCounter = m.extra != Extra::None;
    GeneratorLayout layout;
    layout.layouts = m.layouts;
    layout.before = [&](GeneratorRun &r) {
        shape.width = m.cnab444File && r.form.rgLayout.ItemIndex == 2 ? 444 : 400;
        return true;
    };
    layout.header = [&](GeneratorRun &r) { header(r, m, shape); };
    layout.detail = [&](GeneratorRun &r) {
        detail(r, m, shape);
        if (m.extra == Extra::Invoice && hasInvoice(r)) invoiceRecord(r);
    };
    layout.trailer = [&](GeneratorRun &r) { trailer(r, shape); };
    runGenerator(Form, layout);
}

// ---- The first Itaú layout ----------------------------------------------------------------------
//
// Reads Q_ArquivoItau, whose columns the host has already cut and formatted for it, and writes
// whatever layout item the screen holds. The title's key travels zero-filled in the company's
// field, so that the return brings it back where the Itaú importers read the title key.

void firstHeader(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, B("COBRANCA", 15))
        .add(27, 4, "0504")
        .add(31, 2, "00")
        .add(33, 5, Z(r.text("CONTA"), 5))
        .add(38, 1, Z(r.text("DIGITO_CONTA_CORRENTE"), 1))
        .add(39, 8, Espacos(8))
        .add(47, 30, B(r.text("NOME_EMPRESA").left(30), 30))
        .add(77, 3, "341")
        .add(80, 15, B("BANCO ITAU SA", 15))
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6))
        .add(101, 294, Espacos(294))
        .add(395, 6, "000001");
    r.end(400);
}

// The bank number as stored; none ("." or empty) is sent as zeros for the bank to number.
QString storedNumber(GeneratorRun &r) {
    const QString numero = r.text("NUMERO_TITULO_BANCO").trimmed();
    return numero == u"." ? Zeros(8) : Z(numero.left(8), 8);
}

void firstDetail(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "1")
        .add(2, 2, "02")
        .add(4, 14, Z(r.text("INSCRICAO"), 14))
        .add(18, 4, Z(r.text("PREFIXO_AGENCIA"), 4))
        .add(22, 2, "00")
        .add(24, 5, Z(r.text("CONTA"), 5))
        .add(29, 1, Z(r.text("DIGITO_CONTA_CORRENTE"), 1))
        .add(30, 4, Espacos(4))
        .add(34, 4, "0000")
        .add(38, 25, Z(r.text("SEQUENCIAL_TITULO_RECEBER"), 25))
        .add(63, 8, storedNumber(r))
        .add(71, 13, Zeros(13))
        .add(84, 3, Z(r.text("CARTEIRA"), 3))
        .add(87, 21, Espacos(21))
        .add(108, 1, B(r.text("TIPO_CARTEIRA"), 1))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "341")
        .add(143, 5, "00000")
        .add(148, 2, "01")
        .add(150, 1, "N")
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 4, "0000")
        .add(161, 13, Zeros(13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("DESCONTO"), 13))
        .add(193, 26, Zeros(26))
        .add(219, 2, Z(r.text("TIPO_INSCRICAO"), 2))
        .add(221, 14, Z(r.text("CNPJ"), 14))
        .add(235, 30, U(r.text("RAZAO_SOCIAL"), 30))
        .add(265, 10, Espacos(10))
        .add(275, 40, U(r.text("ENDERECO"), 40))
        .add(315, 12, U(r.text("BAIRRO"), 12))
        .add(327, 8, Z(r.text("CEP"), 8))
        .add(335, 15, U(r.text("CIDADE"), 15))
        .add(350, 2, U(r.text("UF"), 2))
        .add(352, 34, Espacos(34))
        .add(386, 6, Zeros(6))
        .add(392, 2, "00")
        .add(394, 1, " ")
        .add(395, 6, Z(r.text("SEQUENCIAL_LINHA"), 6));
    r.end(400);
}

LayoutCheck voiterLayouts() {
    LayoutCheck layouts = standardLayoutCheck(QStringLiteral("Voiter"));
    layouts.messages[2] = QStringLiteral("Layout \"CNAB444\" não disponível para o Banco Voiter.");
    return layouts;
}

} // namespace

// ---- The members --------------------------------------------------------------------------------

void ex_gera_remessa_cobranca_itau_jan00(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(kItau, {1, 2}), .cnab444File = true});
}

void ex_gera_remessa_cobranca_ubspactual(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(kItau),
                    .service = "18",
                    .serviceName = "CAUCAO RECEBIV",
                    .ourNumber = OurNumber::Zeros,
                    .titleNumberLast10 = false,
                    .rebate = false});
}

void ex_gera_remessa_cobranca_itau(TF_ArquivoRemessaDetalhe **Form) {
    GeneratorLayout layout;
    layout.layouts.anyItem = true;
    layout.source = [](auto &form) -> platform::DataSet & { return form.Q_ArquivoItau; };
    layout.header = firstHeader;
    layout.detail = firstDetail;
    layout.trailer = [](GeneratorRun &r) {
        r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, Z(r.text("TOTAL_LINHAS"), 6));
        r.end(400);
    };
    runGenerator(Form, layout);
}

void ex_gera_remessa_cobranca_voiter(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form,
             {.layouts = voiterLayouts(), .companyNameCleaned = true, .bank = "653", .bankName = "VOITER"});
}

void ex_gera_remessa_cobranca_pine(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("Pine S/A")),
                    .headerCompany = HeaderCompany::Code,
                    .companyNameCleaned = true,
                    .bank = "643",
                    .bankName = "PINE S/A",
                    .company = Company::Code20,
                    .ourNumber = OurNumber::Fourteen,
                    .extra = Extra::Invoice});
}

void ex_gera_remessa_cobranca_kobold(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("Kobold"), {1}, true),
                    .header = Header::Factoring,
                    .company = Company::FactoringCode,
                    .ourNumber = OurNumber::Kobold});
}

void ex_gera_remessa_cobranca_zfac(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("ZFAC"), {1}, true),
                    .header = Header::Factoring,
                    .company = Company::FactoringCode,
                    .ourNumber = OurNumber::Kobold});
}

void ex_gera_remessa_cobranca_trend_bank(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("TrendBank")),
                    .header = Header::Factoring,
                    .company = Company::FactoringCode,
                    .ourNumber = OurNumber::Kobold});
}

void ex_gera_remessa_cobranca_cruzeirodosul(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("Cruzeiro do Sul")),
                    .header = Header::CruzeiroDoSul,
                    .bank = "229",
                    .company = Company::Beneficiary,
                    .ourNumber = OurNumber::Twelve});
}

void ex_gera_remessa_cobranca_prosper(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = standardLayoutCheck(QStringLiteral("Prosper")),
                    .header = Header::CruzeiroDoSul,
                    .bank = "638",
                    .systemCodeColumn = "USO_BANCO_COBRANCA",
                    .company = Company::Code12,
                    .ourNumber = OurNumber::Twelve});
}

} // namespace remittance::layouts
