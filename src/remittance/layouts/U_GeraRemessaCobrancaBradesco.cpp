// CNAB 400 remittance of the Bradesco family: Bradesco's own layout and the banks, factoring
// companies and funds that collect through Bradesco or copy its records. Each record is written as
// its position table; each member is Bradesco's layout plus the table of what it writes differently.

#include "platform/Errors.h"
#include "platform/Values.h"
#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"

#include <cmath>

namespace remittance::layouts {

namespace {

using cobranca::TF_ArquivoRemessaDetalhe;

// ---- Field formats ---------------------------------------------------------------------------------

// Right-aligned, zero-filled, leftmost n characters kept (amounts and dates: digits that fit).
QString N(const QString &text, int n) {
    return CampoN(text, n);
}
// Left-aligned, blank-filled, leftmost n characters kept.
QString A(const QString &text, int n) {
    return FormataCampo(text, u'A', n, true);
}
// Names and addresses as the bank reads them: upper-cased, fitted to the field, accents replaced.
QString Cleaned(const QString &text, int n) {
    return RemoveAcentos(A(text.toUpper(), n));
}
QString Zeros(int n) {
    return QString(n, u'0');
}
// A text taken as delivered, blank-completed; a longer one is cut so the record keeps its width.
QString Fitted(const QString &text, int n) {
    return CompletaBrancos(text, n).left(n);
}

// ---- What a member writes differently -----------------------------------------------------------

// Header 27-46: the company's code at the bank.
enum class CompanyCode {
    CodigoEmpresaBanco,             // CODIGO_EMPRESA_BANCO, N 20
    Identificacao,                  // IDENTIFICACAO_EMPRESA_COBRANCA, A 20
    IdentificacaoCompletedWithZeros // its first 20 characters, zeros in front
};
// Detail 21-37: the beneficiary at the bank.
enum class Beneficiary { Account, Zeros };
// Detail 38-62: the reference that comes back in the return file.
enum class PayerReference { SeuNumero, Phone };
// Detail 66-70: fine flag and percentage.
enum class Fine {
    PercentageText,     // "2" and PORCENTAGEM_MULTA_CHAR when it is above zero
    PercentageOfAmount, // "2" and PORCENTAGEM_MULTA × 100 when VALOR_MULTA is above zero
    None
};
// Detail 93-94: who prints the boleto, and the automatic-debit flag.
enum class PrintFlags { WhoPrints, Unset };
// Detail 95-104: the bank's operation field.
enum class OperationField { Blanks, NotaSaida, NotaFiscal };
// Detail 127-218: value, discount and rebate.
enum class Amounts {
    Texts,        // as delivered; discounted collection sends discount + rebate together
    Numbers,      // the same, each amount read as a number and written back as text
    AlwaysSummed, // discount + rebate in the discount field whatever the collection
    NetOfDiscount // discounted collection sends the value less discount and rebate, nothing else
};
// Detail 148-149: species code.
enum class Species { DmNp, DmNpRcDs, AlwaysDm };
// Detail 275-314: the payer's address.
enum class PayerAddress {
    StreetCityState, // street A 25, city A 13, state A 2, each cleaned
    StreetCleaned,   // street alone, cleaned, A 40
    Street,          // street alone, A 40
    JoinedCleaned    // street (26), city (10), state (2) joined by blanks, cleaned, A 40
};
// Detail 335-394: the drawer/guarantor.
enum class Guarantor {
    WhenPrinted,          // its name when the account prints one, else blanks
    Always,               // CPF/CNPJ N 15, two blanks, name A 43
    Phone,                // the payer's phone, cleaned, A 60
    CityStateAndReference // city (15), state (2), SEU_NUMERO (25), blanks
};
// The record written after each detail, if any.
enum class Extra { None, Invoice, GuarantorAddress };
// Record numbers from the dataset (one detail per row) or counted while writing.
enum class Numbering { FromRows, OwnCounter };

struct Member {
    LayoutCheck layouts;
    // header
    CompanyCode companyCode = CompanyCode::CodigoEmpresaBanco;
    const char *bank = "237BRADESCO"; // 77-94
    // detail
    Beneficiary beneficiary = Beneficiary::Account;
    PayerReference payerReference = PayerReference::SeuNumero;
    const char *debitBank = "000"; // 63-65
    Fine fine = Fine::PercentageText;
    const char *ourNumberColumn = "NOSSO_NUMERO"; // 71-82
    bool ourNumberZeroFilled = false;             // N 12 in place of A 12
    PrintFlags printFlags = PrintFlags::WhoPrints;
    OperationField operation = OperationField::Blanks;
    const char *debitNotice = "2";   // 106
    const char *paymentCount = "  "; // 107-108
    Amounts amounts = Amounts::Texts;
    Species species = Species::DmNp;
    bool acceptanceFromAccount = true; // 150, else always "N"
    PayerAddress payerAddress = PayerAddress::StreetCityState;
    Guarantor guarantor = Guarantor::WhenPrinted;
    bool cnab444 = false; // the NF-e access key after position 400 when LAYOUT_REMESSA is 2
    Extra extra = Extra::None;
    Numbering numbering = Numbering::FromRows;
};

const QString kBradesco = QStringLiteral("Bradesco");

// Values read once from the first row, before the header.
struct FileValues {
    QString beneficiary;      // 17: portfolio, agency, account and digit
    QString accountBlock;     // 16: the same with a 3-digit portfolio, for the type 7 record
    QString guarantorAddress; // 75: street, postal code, city and state of the guarantor
};

// ---- Header (type 0) ----------------------------------------------------------------------------

QString companyCode(GeneratorRun &r, CompanyCode kind) {
    switch (kind) {
    case CompanyCode::Identificacao:
        return A(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 20);
    case CompanyCode::IdentificacaoCompletedWithZeros:
        return CompletaZeros(r.text("IDENTIFICACAO_EMPRESA_COBRANCA").left(20), 20);
    case CompanyCode::CodigoEmpresaBanco:
        break;
    }
    return N(r.text("CODIGO_EMPRESA_BANCO"), 20);
}

void header(GeneratorRun &r, const Member &m) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1", "operação", TipoCampo::Fixo)
        .add(3, 7, "REMESSA", "literal remessa", TipoCampo::Fixo)
        .add(10, 2, "01", "código do serviço", TipoCampo::Fixo)
        .add(12, 15, A("COBRANCA", 15), "literal serviço", TipoCampo::Fixo)
        .add(27, 20, companyCode(r, m.companyCode))
        .add(47, 30, A(RemoveAcentos(r.text("NOME_EMPRESA").toUpper()), 30))
        .add(77, 18, A(m.bank, 18))
        .add(95, 6, N(r.text("DATA_REMESSA"), 6))
        .add(101, 8, Espacos(8))
        .add(109, 2, "MX", "identificação do sistema", TipoCampo::Fixo)
        .add(111, 7, N(r.text("NUMERO_REMESSA"), 7))
        .add(118, 277, Espacos(277))
        .add(395, 6, "000001");
    r.end(400);
}

// ---- Detail (type 1) ----------------------------------------------------------------------------

QString fine(GeneratorRun &r, Fine kind) {
    switch (kind) {
    case Fine::PercentageText:
        if (r.number("PORCENTAGEM_MULTA_CHAR") > 0) return u'2' + N(r.text("PORCENTAGEM_MULTA_CHAR"), 4);
        break;
    case Fine::PercentageOfAmount:
        if (r.number("VALOR_MULTA") > 0) {
            // Pattern "0000": hundredths of a percent, at least four digits.
            const qint64 hundredths = std::llround(r.number("PORCENTAGEM_MULTA") * 100);
            return u'2' + N(QString::number(hundredths).rightJustified(4, u'0'), 4);
        }
        break;
    case Fine::None:
        break;
    }
    return Zeros(5);
}

QString ourNumber(GeneratorRun &r, const Member &m) {
    const QString value = r.text(QString::fromLatin1(m.ourNumberColumn)).toUpper().trimmed();
    if (value.isEmpty() || value == u"." || value == u"0") return Zeros(12);
    return m.ourNumberZeroFilled ? N(value, 12) : A(value, 12);
}

QString operationField(GeneratorRun &r, OperationField kind) {
    switch (kind) {
    case OperationField::NotaSaida:
        return CompletaBrancos(r.text("NOTA_SAIDA").left(10), 10);
    case OperationField::NotaFiscal:
        return A(r.text("NOTA_FISCAL").left(10), 10);
    case OperationField::Blanks:
        break;
    }
    return Espacos(10);
}

// Position 93: "2" when the company prints the boleto, "1" when the bank does.
QString printFlag(GeneratorRun &r, PrintFlags kind) {
    if (kind == PrintFlags::Unset) return QStringLiteral("0");
    return r.field("IMPRIME_BOLETO").AsInteger() == 1 ? QStringLiteral("2") : QStringLiteral("1");
}

QString species(GeneratorRun &r, Species kind) {
    if (kind == Species::AlwaysDm) return QStringLiteral("01");
    const QString code = r.text("ESPECIE_BOLETO").trimmed();
    if (code == u"DM") return QStringLiteral("01");
    if (code == u"NP") return QStringLiteral("02");
    if (kind == Species::DmNpRcDs && code == u"RC") return QStringLiteral("05");
    if (kind == Species::DmNpRcDs && code == u"DS") return QStringLiteral("12");
    return QStringLiteral("99");
}

struct AmountFields {
    QString value, discountDate, discount, rebate; // 127-139, 174-179, 180-192, 206-218
};

// A discounted-collection title that carries more than a rebate instruction.
bool discountedCollection(GeneratorRun &r) {
    return r.number("POSSUE_APENAS_INST_ABATIMENTO") == 0 && r.number("TIPO_COBRANCA") == 2;
}

// Discount and rebate as one amount (both hold whole cents, so the text has no separator).
QString discountPlusRebate(GeneratorRun &r) {
    return N(platform::FloatToStr(r.number("VALOR_DESCONTO") + r.number("VALOR_ABATIMENTO")), 13);
}

QString asNumber(GeneratorRun &r, const char *column) {
    return N(platform::FloatToStr(r.number(QString::fromLatin1(column))), 13);
}

AmountFields amounts(GeneratorRun &r, Amounts kind) {
    AmountFields f;
    if (kind == Amounts::NetOfDiscount && discountedCollection(r)) {
        const double net = r.number("VALOR") - r.number("VALOR_DESCONTO") - r.number("VALOR_ABATIMENTO");
        f.value = N(SomenteNumeros(platform::FloatToStr(net)), 13);
        f.discountDate = Zeros(6);
        f.discount = f.rebate = Zeros(13);
        return f;
    }
    f.value = N(r.text("VALOR"), 13);
    f.discountDate = N(r.text("DATA_DESCONTO"), 6);
    if (kind == Amounts::AlwaysSummed || (kind != Amounts::NetOfDiscount && discountedCollection(r))) {
        f.discount = discountPlusRebate(r);
        f.rebate = Zeros(13);
    } else if (kind == Amounts::Numbers) {
        f.discount = asNumber(r, "VALOR_DESCONTO");
        f.rebate = asNumber(r, "VALOR_ABATIMENTO");
    } else {
        f.discount = N(r.text("VALOR_DESCONTO"), 13);
        f.rebate = N(r.text("VALOR_ABATIMENTO"), 13);
    }
    return f;
}

QString payerAddress(GeneratorRun &r, PayerAddress kind) {
    switch (kind) {
    case PayerAddress::StreetCleaned:
        return Cleaned(r.text("ENDERECO_CLIENTE"), 40);
    case PayerAddress::Street:
        return A(r.text("ENDERECO_CLIENTE"), 40);
    case PayerAddress::JoinedCleaned:
        return Cleaned(r.text("ENDERECO_CLIENTE").left(26) + u' ' + r.text("CIDADE_CLIENTE").left(10) + u' ' +
                           r.text("UF_CLIENTE").left(2),
                       40);
    case PayerAddress::StreetCityState:
        break;
    }
    return Cleaned(r.text("ENDERECO_CLIENTE"), 25) + Cleaned(r.text("CIDADE_CLIENTE"), 13) +
           Cleaned(r.text("UF_CLIENTE"), 2);
}

// Positions 335-394.
void guarantor(RecordWriter &w, GeneratorRun &r, Guarantor kind) {
    switch (kind) {
    case Guarantor::WhenPrinted:
        w.add(335, 60,
              r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1 ? Cleaned(r.text("SACADOR_AVALISTA"), 60)
                                                                   : Espacos(60));
        return;
    case Guarantor::Always:
        w.add(335, 15, N(r.text("CPF_CNPJ_AVALISTA"), 15))
            .add(350, 2, Espacos(2))
            .add(352, 43, Cleaned(r.text("SACADOR_AVALISTA_PREENCHIDO"), 43));
        return;
    case Guarantor::Phone:
        w.add(335, 60, Cleaned(r.text("FONE_CLIENTE"), 60));
        return;
    case Guarantor::CityStateAndReference:
        w.add(335, 15, RemoveAcentos(CompletaBrancos(r.text("CIDADE_CLIENTE").left(15).toUpper(), 15)))
            .add(350, 2, RemoveAcentos(CompletaBrancos(r.text("UF_CLIENTE").left(2).toUpper(), 2)))
            .add(352, 25, A(r.text("SEU_NUMERO").toUpper(), 25))
            .add(377, 18, Espacos(18));
        return;
    }
}

QString recordNumber(GeneratorRun &r, const Member &m, const char *column) {
    return m.numbering == Numbering::OwnCounter ? r.nextNumber() : N(r.text(QString::fromLatin1(column)), 6);
}

// Writes the row's detail and returns the our-number it carries (the type 7 record repeats it).
QString detail(GeneratorRun &r, const Member &m, const FileValues &v) {
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 5, "00000")
        .add(7, 1, "0")
        .add(8, 5, "00000")
        .add(13, 7, "0000000")
        .add(20, 1, "0")
        .add(21, 17, m.beneficiary == Beneficiary::Account ? v.beneficiary : Zeros(17))
        .add(38, 25,
             m.payerReference == PayerReference::Phone ? A(r.text("FONE_CLIENTE").trimmed(), 25)
                                                       : A(r.text("SEU_NUMERO").toUpper(), 25))
        .add(63, 3, m.debitBank)
        .add(66, 5, fine(r, m.fine));
    const QString nossoNumero = ourNumber(r, m);
    w.add(71, 12, nossoNumero, "nosso número", TipoCampo::NossoNumeroBradesco)
        .add(83, 10, "0000000000")
        .add(93, 1, printFlag(r, m.printFlags))
        .add(94, 1, m.printFlags == PrintFlags::WhoPrints ? "N" : " ")
        .add(95, 10, operationField(r, m.operation))
        .add(105, 1, " ")
        .add(106, 1, m.debitNotice)
        .add(107, 2, m.paymentCount)
        .add(109, 2, N(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, A(r.text("NUMERO_TITULO").toUpper(), 10))
        .add(121, 6, N(r.text("DATA_VENCIMENTO"), 6));
    const AmountFields money = amounts(r, m.amounts);
    w.add(127, 13, money.value)
        .add(140, 3, "000")
        .add(143, 5, "00000")
        .add(148, 2, species(r, m.species))
        .add(150, 1,
             m.acceptanceFromAccount && r.text("ACEITE_COBRANCA").trimmed() == u"S" ? QStringLiteral("A")
                                                                                    : QStringLiteral("N"))
        .add(151, 6, N(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, N(r.text("INSTRUCAO_1"), 2))
        .add(159, 2, N(r.text("INSTRUCAO_2"), 2))
        .add(161, 13, N(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, money.discountDate)
        .add(180, 13, money.discount)
        .add(193, 13, Zeros(13))
        .add(206, 13, money.rebate)
        .add(219, 2, N(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, N(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, Cleaned(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 40, payerAddress(r, m.payerAddress))
        .add(315, 12, Espacos(12))
        .add(327, 8, N(r.text("CEP_CLIENTE"), 8));
    guarantor(w, r, m.guarantor);
    w.add(395, 6, recordNumber(r, m, "SEQUENCIAL_LINHA"));
    if (m.cnab444 && r.field("LAYOUT_REMESSA").AsInteger() == 2) {
        w.add(401, 44, CompletaZeros(r.text("CHAVE_ACESSO_NFE"), 44).left(44));
        r.end(444);
    } else {
        r.end(400);
    }
    return nossoNumero;
}

// ---- Invoice record (type 4) --------------------------------------------------------------------

void invoiceRecord(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "4")
        .add(2, 44, Fitted(r.text("CHAVE_ACESSO_NFE"), 44))
        .add(46, 2, "01")
        .add(48, 2, "01")
        .add(50, 345, Espacos(345))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// A title without an output invoice has the column null; a host that hands text over may send it empty.
bool hasInvoice(GeneratorRun &r) {
    const platform::Field &nota = r.field("NOTA_SAIDA");
    return !nota.IsNull() && !nota.AsString().isEmpty();
}

// ---- Drawer/guarantor address record (type 7) ---------------------------------------------------

void guarantorAddressRecord(GeneratorRun &r, const FileValues &v, const QString &nossoNumero) {
    r.record(400)
        .add(1, 1, "7")
        .add(2, 75, v.guarantorAddress)
        .add(77, 290, Espacos(290))
        .add(367, 16, v.accountBlock)
        .add(383, 12, nossoNumero)
        .add(395, 6, r.nextNumber());
    r.end(400);
}

// The guarantor's address, looked up once by the first row's CPF/CNPJ; empty when none is found.
QString readGuarantorAddress(GeneratorRun &r) {
    DadosDoHost &q = r.form.Q_BradescoRegistro7;
    q.Close();
    q.setParam(QStringLiteral("CNPJ"), r.text("CPF_CNPJ_AVALISTA"));
    q.Open();
    struct CloseAfter {
        DadosDoHost &q;
        ~CloseAfter() { q.Close(); }
    } closeAfter{q};
    if (q.IsEmpty()) return {};
    q.First();
    return Fitted(q.FieldByName("endereco").AsString(), 45) + Fitted(q.FieldByName("cep").AsString(), 8) +
           Fitted(q.FieldByName("cidade").AsString(), 20) + Fitted(q.FieldByName("uf").AsString(), 2);
}

// ---- Trailer (type 9) ---------------------------------------------------------------------------

void trailer(GeneratorRun &r, const Member &m) {
    r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, recordNumber(r, m, "TOTAL_LINHAS"));
    r.end(400);
}

// ---- The generator ------------------------------------------------------------------------------

FileValues valuesBeforeHeader(GeneratorRun &r, const Member &m) {
    FileValues v;
    if (m.beneficiary == Beneficiary::Account)
        v.beneficiary = N(r.text("CARTEIRA_IMPRESSAO"), 4) + N(r.text("PREFIXO_AGENCIA"), 5) +
                        N(r.text("CONTA_CORRENTE"), 7) + N(r.text("DIGITO_CONTA_CORRENTE"), 1);
    if (m.extra == Extra::GuarantorAddress) {
        v.guarantorAddress = readGuarantorAddress(r);
        v.accountBlock = N(r.text("CARTEIRA_IMPRESSAO"), 3) + N(r.text("PREFIXO_AGENCIA"), 5) +
                         N(r.text("CONTA_CORRENTE"), 7) + N(r.text("DIGITO_CONTA_CORRENTE"), 1);
    }
    return v;
}

void generate(TF_ArquivoRemessaDetalhe **Form, const Member &m) {
    FileValues values;
    GeneratorLayout layout;
    layout.layouts = m.layouts;
    layout.before = [&](GeneratorRun &r) {
        values = valuesBeforeHeader(r, m);
        return true;
    };
    layout.header = [&](GeneratorRun &r) { header(r, m); };
    layout.detail = [&](GeneratorRun &r) {
        const QString nossoNumero = detail(r, m, values);
        if (m.extra == Extra::Invoice && hasInvoice(r) && r.field("LAYOUT_REMESSA").AsInteger() != 2)
            invoiceRecord(r);
        if (m.extra == Extra::GuarantorAddress && !values.guarantorAddress.trimmed().isEmpty())
            guarantorAddressRecord(r, values, nossoNumero);
    };
    layout.trailer = [&](GeneratorRun &r) { trailer(r, m); };
    runGenerator(Form, layout);
}

// Layout items 1 and 2 (CNAB 400, and CNAB 444 where the account asks for it), or 1 alone.
LayoutCheck cnab400And444(const QString &agent) {
    return standardLayoutCheck(agent, {1, 2});
}
LayoutCheck cnab400Only(const QString &agent) {
    return standardLayoutCheck(agent, {1});
}

} // namespace

// ---- The members --------------------------------------------------------------------------------

void ex_gera_remessa_cobranca_bradesco(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(kBradesco), .cnab444 = true});
}

void ex_gera_remessa_cobranca_bradesco_factoring(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400Only(kBradesco),
                    .amounts = Amounts::Numbers,
                    .payerAddress = PayerAddress::StreetCleaned});
}

void ex_gera_remessa_cobranca_bradesco_sacador(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(kBradesco),
                    .payerAddress = PayerAddress::StreetCleaned,
                    .guarantor = Guarantor::Always,
                    .cnab444 = true});
}

void ex_gera_remessa_cobranca_bradesco_sacador_registro7(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(kBradesco),
                    .payerAddress = PayerAddress::StreetCleaned,
                    .guarantor = Guarantor::Always,
                    .cnab444 = true,
                    .extra = Extra::GuarantorAddress,
                    .numbering = Numbering::OwnCounter});
}

void ex_gera_remessa_cobranca_athena(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(QStringLiteral("Athena")),
                    .bank = "000ATHENABANCO",
                    .beneficiary = Beneficiary::Zeros,
                    .ourNumberColumn = "NOSSO_NUMERO_BRADESCO",
                    .payerAddress = PayerAddress::StreetCleaned,
                    .guarantor = Guarantor::Always,
                    .cnab444 = true,
                    .numbering = Numbering::OwnCounter});
}

void ex_gera_remessa_cobranca_sifra_bradesco(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(kBradesco),
                    .ourNumberColumn = "NOSSO_NUMERO_BRADESCO",
                    .operation = OperationField::NotaSaida,
                    .payerAddress = PayerAddress::JoinedCleaned,
                    .cnab444 = true,
                    .extra = Extra::Invoice,
                    .numbering = Numbering::OwnCounter});
}

void ex_gera_remessa_cobranca_sifra_opiniao(TF_ArquivoRemessaDetalhe **Form) {
    LayoutCheck layouts = cnab400Only(kBradesco);
    layouts.messages[0] = cnab400Only(QStringLiteral("Sifra - Opiniao")).messages[0];
    generate(Form, {.layouts = layouts,
                    .beneficiary = Beneficiary::Zeros,
                    .payerReference = PayerReference::Phone,
                    .fine = Fine::None,
                    .printFlags = PrintFlags::Unset,
                    .operation = OperationField::NotaFiscal,
                    .debitNotice = " ",
                    .amounts = Amounts::AlwaysSummed,
                    .species = Species::AlwaysDm,
                    .acceptanceFromAccount = false,
                    .payerAddress = PayerAddress::StreetCleaned,
                    .guarantor = Guarantor::CityStateAndReference});
}

void ex_gera_remessa_cobranca_sulinvest(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400Only(kBradesco),
                    .amounts = Amounts::Numbers,
                    .payerAddress = PayerAddress::Street,
                    .guarantor = Guarantor::Phone});
}

void ex_gera_remessa_cobranca_vale_cred(TF_ArquivoRemessaDetalhe **Form) {
    LayoutCheck layouts;
    layouts.accepted = {1};
    layouts.messages[0] = QStringLiteral("Layout \"CNAB240\" não disponível para a factoring Vale Cred.");
    layouts.otherwise = QStringLiteral("Layout não disponível para a Factoring Vale Cred.");
    generate(Form, {.layouts = layouts,
                    .debitBank = "237",
                    .amounts = Amounts::NetOfDiscount,
                    .acceptanceFromAccount = false,
                    .payerAddress = PayerAddress::Street});
}

void ex_gera_remessa_cobranca_qi_quata(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(QStringLiteral("QI SCD")),
                    .companyCode = CompanyCode::Identificacao,
                    .bank = "329QI SCD",
                    .payerAddress = PayerAddress::Street,
                    .guarantor = Guarantor::Always,
                    .cnab444 = true,
                    .extra = Extra::GuarantorAddress,
                    .numbering = Numbering::OwnCounter});
}

void ex_gera_remessa_cobranca_uy3(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(QStringLiteral("UY3")),
                    .bank = "457UY3",
                    .guarantor = Guarantor::Always,
                    .cnab444 = true,
                    .extra = Extra::GuarantorAddress,
                    .numbering = Numbering::OwnCounter});
}

// Its header names "COBRANCA" in the same 15 positions as every member: any wider service name would
// push the company code and everything after it out of the places the bank reads.
void ex_gera_remessa_cobranca_bocombbm(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, {.layouts = cnab400And444(QStringLiteral("Bocom BBM")),
                    .companyCode = CompanyCode::IdentificacaoCompletedWithZeros,
                    .bank = "033SANTANDER",
                    .debitBank = "033",
                    .fine = Fine::PercentageOfAmount,
                    .ourNumberZeroFilled = true,
                    .debitNotice = " ",
                    .paymentCount = "01",
                    .species = Species::DmNpRcDs,
                    .payerAddress = PayerAddress::Street,
                    .guarantor = Guarantor::Always,
                    .cnab444 = true,
                    .extra = Extra::GuarantorAddress,
                    .numbering = Numbering::OwnCounter});
}

} // namespace remittance::layouts
