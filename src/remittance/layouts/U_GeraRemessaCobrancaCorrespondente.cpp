// CNAB 400 remittance of the correspondent-bank family: ABC Brasil, the banks served through Autbank,
// Daycoval, Fibra, Rendimento and Sofisa. These banks collect through correspondents and share one
// detail record: the company's code at the bank in 18-37, the bank's own number of the title, the
// collecting bank in 140-142, the payer in 219-351 and a guarantor in 352-381. The records are
// written as their position tables; each member is the family's record plus the table of what it
// writes differently and which optional records follow its details.

#include "platform/Values.h"
#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"
#include "remittance/layouts/FieldFormats.h"

#include <cmath>
#include <utility>

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;

using namespace fields;

// A whole number zero-filled to n digits (hundredths of a percentage, for instance).
QString Digits(qint64 value, int n) {
    return N(QString::number(value), n);
}

// ---- What a member writes differently -----------------------------------------------------------

// Header 27-46 and detail 18-37: the company's code at the bank.
enum class CompanyCode {
    Agreement,           // CODIGO_EMPRESA_BANCO, N 20
    AgreementAsText,     // CODIGO_EMPRESA_BANCO, A 20
    IdentificationZeros, // IDENTIFICACAO_EMPRESA_COBRANCA completed with zeros, N 20
};

// The two published editions of the detail record. The original one carries the bank's number in
// eight positions and leaves 71-107 to the bank; the later one widens the number to eleven and uses
// 74-105 for the correspondent's number of the title and the fine.
enum class Edition { EightDigitNumber, ElevenDigitNumberAndFine };

// Which number of the title goes into the our-number field.
enum class OurNumber {
    Own,                     // NOSSO_NUMERO
    ByRemittanceBankAbc,     // ABC: titles remitted through Itaú (341) carry the correspondent's number
    ByRemittanceBankAutbank, // Autbank: the remittance bank decides (table below)
};

// Detail 2-17: whose inscription the bank receives as the beneficiary's.
enum class Inscription {
    Company,   // TIPO_INSCRICAO_EMPRESA and INSCRICAO_EMPRESA
    Guarantor, // "03"/"04" and the guarantor's CPF/CNPJ when the account prints one, else the company
};

// Detail 352-381.
enum class GuarantorName {
    WhenPrinted, // SACADOR_AVALISTA when the account prints a guarantor, else blanks
    Filled,      // SACADOR_AVALISTA_PREENCHIDO: the guarantor, or the company itself
};

// Records that may follow a detail.
enum Extra : unsigned {
    NoExtra = 0,
    FineRecord = 1,    // type 2, when the title has a fine
    InvoiceRecord = 2, // type 4, when the title has an output invoice
    AddressRecord = 4, // type 5, when the beneficiary's address is known
};

struct Member {
    LayoutCheck layouts;
    // header
    const char *bank = nullptr; // 77-94; nullptr: the title's bank or its correspondent (Autbank)
    CompanyCode companyCode = CompanyCode::Agreement;
    // detail
    Edition edition = Edition::ElevenDigitNumberAndFine;
    OurNumber ourNumber = OurNumber::Own;
    Inscription inscription = Inscription::Company;
    GuarantorName guarantorName = GuarantorName::WhenPrinted;
    const char *collectingBank = nullptr; // 140-142; nullptr: by the remittance bank (Autbank)
    bool cnab444 = false;                 // item 2: the NF-e access key after position 400
    unsigned extras = NoExtra;
};

// ---- The remittance bank (parameter CODIGO_BANCO of the main query) -----------------------------

int remittanceBank(GeneratorRun &r) {
    return int(platform::VarToInt(r.form.qryRemessaCNAB400.ParamByName(QStringLiteral("CODIGO_BANCO"))));
}

// Autbank serves several banks with one layout; the remittance bank says which number the title
// travels with and who collects it. Itaú collects as correspondent: the bank gives the title its own
// number on entry, and Itaú's number (with its DAC) goes in the correspondent's field.
struct AutbankBank {
    int code;
    const char *ourNumberColumn;           // 63-73; nullptr: zeros, the bank numbers the title
    const char *correspondentNumberColumn; // 74-86; nullptr: zeros
};
const AutbankBank kAutbankBanks[] = {
    {212, "NOSSO_NUMERO", nullptr},                 // Banco Original
    {623, "NOSSO_NUMERO", nullptr},                 // Banco Pan
    {341, nullptr, "NOSSO_NUMERO_CREDIT_PARTNERS"}, // Itaú as correspondent
};
// Any other bank remits as Pan and Original do: its own number, its own code.
const AutbankBank kAutbankOther{0, "NOSSO_NUMERO", nullptr};

const AutbankBank &autbankBank(int code) {
    for (const AutbankBank &b : kAutbankBanks)
        if (b.code == code) return b;
    return kAutbankOther;
}

// ---- Header (type 0) ----------------------------------------------------------------------------

QString companyCode(GeneratorRun &r, CompanyCode kind) {
    switch (kind) {
    case CompanyCode::AgreementAsText:
        return A(r.text("CODIGO_EMPRESA_BANCO"), 20);
    case CompanyCode::IdentificationZeros:
        return N(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 20);
    case CompanyCode::Agreement:
        break;
    }
    return N(r.text("CODIGO_EMPRESA_BANCO"), 20);
}

// Autbank names the bank the titles are collected by: the correspondent when the title has one.
QString headerBank(GeneratorRun &r, const Member &m) {
    if (m.bank) return A(QString::fromLatin1(m.bank), 18);
    const bool correspondent = !r.text("BANCO_CORRESPONDENTE").trimmed().isEmpty();
    return A(
        r.text(correspondent ? QStringLiteral("DESC_BANCO_CORRESPONDENTE") : QStringLiteral("DESC_BANCO")),
        18);
}

void header(GeneratorRun &r, const Member &m) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, A("COBRANCA", 15))
        .add(27, 20, companyCode(r, m.companyCode))
        .add(47, 30, Cleaned(r.text("NOME_EMPRESA"), 30))
        .add(77, 18, headerBank(r, m))
        .add(95, 6, N(r.text("DATA_REMESSA"), 6))
        .add(101, 294, Espacos(294))
        .add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

// A number the ERP has not given the title yet ("." or "0" or nothing) travels as zeros, so the
// bank numbers the title itself.
QString titleNumber(GeneratorRun &r, const char *column, int n) {
    if (!column) return Zeros(n);
    const QString value = r.text(QString::fromLatin1(column)).trimmed();
    if (value.isEmpty() || value == u"." || value == u"0") return Zeros(n);
    return N(value, n);
}

// Positions 63-73 (or 63-70) and 74-86: the bank's number and the correspondent's.
std::pair<QString, QString> titleNumbers(GeneratorRun &r, const Member &m, int width) {
    switch (m.ourNumber) {
    case OurNumber::ByRemittanceBankAbc:
        if (remittanceBank(r) == 341)
            return {titleNumber(r, "NOSSO_NUMERO_BCOCORRESPONDENTE", width), Zeros(13)};
        break;
    case OurNumber::ByRemittanceBankAutbank: {
        const AutbankBank &b = autbankBank(remittanceBank(r));
        return {titleNumber(r, b.ourNumberColumn, width), titleNumber(r, b.correspondentNumberColumn, 13)};
    }
    case OurNumber::Own:
        break;
    }
    return {titleNumber(r, "NOSSO_NUMERO", width), titleNumber(r, "NOSSO_NUMERO_BCOCORRESPONDENTE", 13)};
}

// A fine as a percentage of the value, from the day after the due date.
bool hasFine(GeneratorRun &r) {
    return r.number("PORCENTAGEM_MULTA") > 0;
}
QString finePercentage(GeneratorRun &r, int n) {
    return Digits(std::llround(platform::RoundHalfEven(r.number("PORCENTAGEM_MULTA"), 2) * 100), n);
}

// Species codes of the family's layout; any other is "99" (others).
QString species(GeneratorRun &r) {
    static const std::pair<const char *, const char *> codes[] = {
        {"DM", "01"}, {"NP", "02"}, {"CH", "03"}, {"LC", "04"}, {"RC", "05"}, {"AP", "08"}, {"DS", "12"},
    };
    const QString boleto = r.text("ESPECIE_BOLETO").trimmed().toUpper();
    for (const auto &[sigla, code] : codes)
        if (boleto == QLatin1StringView(sigla)) return QString::fromLatin1(code);
    return QStringLiteral("99");
}

bool printsGuarantor(GeneratorRun &r) {
    return r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1;
}

void inscription(RecordWriter &w, GeneratorRun &r, Inscription kind) {
    if (kind == Inscription::Guarantor)
        w.add(2, 2, N(r.text("TIPO_INSCRICAO_SACADOR2"), 2))
            .add(4, 14, N(r.text("INSCRICAO_EMPRESA_SACADOR"), 14));
    else
        w.add(2, 2, N(r.text("TIPO_INSCRICAO_EMPRESA"), 2)).add(4, 14, N(r.text("INSCRICAO_EMPRESA"), 14));
}

QString guarantorName(GeneratorRun &r, GuarantorName kind) {
    if (kind == GuarantorName::Filled) return Cleaned(r.text("SACADOR_AVALISTA_PREENCHIDO"), 30);
    return printsGuarantor(r) ? Cleaned(r.text("SACADOR_AVALISTA"), 30) : Espacos(30);
}

QString collectingBank(GeneratorRun &r, const Member &m) {
    if (m.collectingBank) return QString::fromLatin1(m.collectingBank);
    return Digits(remittanceBank(r), 3);
}

QString recordNumber(GeneratorRun &r, const Member &m, const char *column) {
    return m.extras != NoExtra ? r.nextNumber() : N(r.text(QString::fromLatin1(column)), 6);
}

void detail(GeneratorRun &r, const Member &m) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1");
    inscription(w, r, m.inscription);
    w.add(18, 20, companyCode(r, m.companyCode)).add(38, 25, A(r.text("SEU_NUMERO").toUpper(), 25));
    if (m.edition == Edition::EightDigitNumber) {
        w.add(63, 8, titleNumbers(r, m, 8).first).add(71, 37, Espacos(37));
    } else {
        const auto [own, correspondent] = titleNumbers(r, m, 11);
        const bool fine = hasFine(r);
        w.add(63, 11, own)
            .add(74, 13, correspondent)
            .add(87, 3, Espacos(3))
            .add(90, 1, fine ? "2" : "0") // "2": a percentage
            .add(91, 13, fine ? finePercentage(r, 13) : Zeros(13))
            .add(104, 2, fine ? "01" : "00") // days after the due date
            .add(106, 2, Espacos(2));
    }
    w.add(108, 1, N(r.text("CARTEIRA_IMPRESSAO").trimmed().right(1), 1))
        .add(109, 2, N(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, A(r.text("NUMERO_TITULO").toUpper(), 10))
        .add(121, 6, N(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, N(r.text("VALOR"), 13))
        .add(140, 3, collectingBank(r, m))
        .add(143, 4, "0000") // collecting agency: the bank chooses it
        .add(147, 1, "0")
        .add(148, 2, species(r))
        .add(150, 1, r.text("ACEITE_COBRANCA").trimmed() == u"S" ? "A" : "N")
        .add(151, 6, N(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, N(r.text("INSTRUCAO_1"), 2))
        .add(159, 2, N(r.text("INSTRUCAO_2"), 2))
        .add(161, 13, N(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, N(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, N(r.text("VALOR_DESCONTO"), 13))
        .add(193, 13, Zeros(13)) // IOF
        .add(206, 13, N(r.text("VALOR_ABATIMENTO"), 13))
        .add(219, 2, N(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, N(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 30, Cleaned(r.text("RAZAO_SOCIAL_CLIENTE"), 30))
        .add(265, 10, Espacos(10))
        .add(275, 40, Cleaned(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 12, Cleaned(r.text("BAIRRO_CLIENTE"), 12))
        .add(327, 8, N(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, Cleaned(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, Cleaned(r.text("UF_CLIENTE"), 2))
        .add(352, 30, guarantorName(r, m.guarantorName))
        .add(382, 4, Espacos(4))
        .add(386, 6, N(r.text("DATA_MORA"), 6)) // interest runs from this date
        .add(392, 2, N(r.text("DIAS_PROTESTO"), 2))
        .add(394, 1, N(r.text("MOEDA"), 1))
        .add(395, 6, recordNumber(r, m, "SEQUENCIAL_LINHA"));
    if (m.cnab444 && r.form.rgLayout.ItemIndex == 2) {
        w.add(401, 44, CompletaZeros(r.text("CHAVE_ACESSO_NFE"), 44).left(44));
        r.end(444);
    } else {
        r.end(400);
    }
}

// ---- Fine record (type 2) -----------------------------------------------------------------------

void fineRecord(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "2")
        .add(2, 1, "2") // a percentage of the value
        .add(3, 8, N(r.text("DATA_MULTA_240"), 8))
        .add(11, 13, finePercentage(r, 13))
        .add(24, 371, Espacos(371))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Invoice record (type 4) --------------------------------------------------------------------

// A title without an output invoice has the column null; a host that hands text over may send it empty.
bool hasInvoice(GeneratorRun &r) {
    const platform::Field &nota = r.field("NOTA_SAIDA");
    return !nota.IsNull() && !nota.AsString().trimmed().isEmpty();
}

void invoiceRecord(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "4")
        .add(2, 15, A(r.text("NOTA_SAIDA"), 15))
        .add(17, 13, N(r.text("VALOR_TOTAL_NOTA_FORMATADO"), 13))
        .add(30, 8, N(r.text("DATA_EMISSAO_NOTA"), 8))
        .add(38, 44, N(r.text("CHAVE_ACESSO_NFE"), 44))
        .add(82, 313, Espacos(313))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Beneficiary address record (type 5) --------------------------------------------------------

// The boleto must show who issues it and where: the company's inscription and address.
bool hasAddress(GeneratorRun &r) {
    return !r.text("LOGRADOURO_SACADOR").trimmed().isEmpty();
}

void addressRecord(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "5")
        .add(2, 120, Espacos(120)) // e-mail for the boleto: none kept
        .add(122, 2, N(r.text("TIPO_INSCRICAO_EMPRESA"), 2))
        .add(124, 14, N(r.text("INSCRICAO_EMPRESA"), 14))
        .add(138, 40, Cleaned(r.text("LOGRADOURO_SACADOR"), 40))
        .add(178, 12, Cleaned(r.text("BAIRRO_SACADOR"), 12))
        .add(190, 8, N(r.text("CEP_SACADOR"), 8))
        .add(198, 15, Cleaned(r.text("CIDADE_SACADOR"), 15))
        .add(213, 2, Cleaned(r.text("ESTADO_SACADOR"), 2))
        .add(215, 180, Espacos(180))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

void trailer(GeneratorRun &r, const Member &m) {
    r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, recordNumber(r, m, "TOTAL_LINHAS"));
    r.end(400);
}

// ---- The generator ------------------------------------------------------------------------------

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m) {
    GeneratorLayout layout;
    layout.layouts = m.layouts;
    layout.header = [&](GeneratorRun &r) { header(r, m); };
    layout.detail = [&](GeneratorRun &r) {
        detail(r, m);
        if ((m.extras & FineRecord) && hasFine(r)) fineRecord(r);
        if ((m.extras & AddressRecord) && hasAddress(r)) addressRecord(r);
        if ((m.extras & InvoiceRecord) && hasInvoice(r)) invoiceRecord(r);
    };
    layout.trailer = [&](GeneratorRun &r) { trailer(r, m); };
    runGenerator(Form, layout);
}

LayoutCheck cnab400(const char *agent) {
    return standardLayoutCheck(QString::fromUtf8(agent), {1});
}
LayoutCheck cnab400And444(const char *agent) {
    return standardLayoutCheck(QString::fromUtf8(agent), {1, 2});
}

// ---- The members --------------------------------------------------------------------------------

const Member kAbcBrasil{.layouts = cnab400("ABC Brasil"),
                        .bank = "246BANCO ABCBRASIL",
                        .companyCode = CompanyCode::IdentificationZeros,
                        .ourNumber = OurNumber::ByRemittanceBankAbc,
                        .collectingBank = "246"};

const Member kDaycoval{.layouts = cnab400("Daycoval"),
                       .bank = "707DAYCOVAL SA",
                       .edition = Edition::EightDigitNumber,
                       .collectingBank = "707",
                       .extras = InvoiceRecord};

const Member kFibra{.layouts = cnab400("Fibra"),
                    .bank = "224BANCO FIBRA S/A",
                    .edition = Edition::EightDigitNumber,
                    .collectingBank = "224"};

const Member kRendimento{.layouts = cnab400("Rendimento"),
                         .bank = "633BCO RENDIMENTO",
                         .companyCode = CompanyCode::IdentificationZeros,
                         .collectingBank = "633"};

const Member kSofisa{.layouts = cnab400And444("Sofisa"),
                     .bank = "637SOFISA S/A",
                     .edition = Edition::EightDigitNumber,
                     .collectingBank = "637",
                     .cnab444 = true};

template <class F> Member with(Member m, F change) {
    change(m);
    return m;
}

// The October 2018 edition and the versions after it widen the bank's number and add the fine.
const Member kDaycoval2018 =
    with(kDaycoval, [](Member &m) { m.edition = Edition::ElevenDigitNumberAndFine; });

} // namespace

void ex_gera_remessa_cobranca_abc_brasil(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kAbcBrasil);
}

void ex_gera_remessa_cobranca_abc_brasilv2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kAbcBrasil, [](Member &m) { m.extras = AddressRecord | InvoiceRecord; }));
}

void ex_gera_remessa_cobranca_correspondente_autbank(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400("informado"),
                    .ourNumber = OurNumber::ByRemittanceBankAutbank,
                    .extras = FineRecord});
}

void ex_gera_remessa_cobranca_daycoval(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kDaycoval);
}

void ex_gera_remessa_cobranca_daycoval_102018(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kDaycoval2018);
}

void ex_gera_remessa_cobranca_daycovalv1(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kDaycoval2018);
}

void ex_gera_remessa_cobranca_daycovalv2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kDaycoval2018);
}

void ex_gera_remessa_cobranca_fibra(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kFibra);
}

void ex_gera_remessa_cobranca_fibra_v3(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kFibra);
}

void ex_gera_remessa_cobranca_fibra_v4(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kFibra, [](Member &m) {
                 m.edition = Edition::ElevenDigitNumberAndFine;
                 m.extras = InvoiceRecord;
             }));
}

void ex_gera_remessa_cobranca_fibra_v5(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kFibra, [](Member &m) {
                 m.companyCode = CompanyCode::AgreementAsText;
                 m.edition = Edition::ElevenDigitNumberAndFine;
                 m.extras = InvoiceRecord;
             }));
}

void ex_gera_remessa_cobranca_rendimento(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kRendimento);
}

void ex_gera_remessa_cobranca_rendimento_v2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kRendimento, [](Member &m) { m.extras = AddressRecord | InvoiceRecord; }));
}

void ex_gera_remessa_cobranca_sofisa(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kSofisa);
}

void ex_gera_remessa_cobranca_sofisav2(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kSofisa, [](Member &m) {
                 m.edition = Edition::ElevenDigitNumberAndFine;
                 m.extras = AddressRecord;
             }));
}

void ex_gera_remessa_cobranca_sofisav2_sacador(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kSofisa, [](Member &m) {
                 m.edition = Edition::ElevenDigitNumberAndFine;
                 m.inscription = Inscription::Guarantor;
                 m.guarantorName = GuarantorName::Filled;
             }));
}

void ex_gera_remessa_cobranca_sofisav3_sacador(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, with(kSofisa, [](Member &m) {
                 m.bank = "637BANCO SOFISA SA";
                 m.edition = Edition::ElevenDigitNumberAndFine;
                 m.inscription = Inscription::Guarantor;
                 m.guarantorName = GuarantorName::Filled;
             }));
}

} // namespace remittance::layouts
