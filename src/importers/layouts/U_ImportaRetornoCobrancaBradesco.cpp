// CNAB 400 return of the Bradesco family: nine importers read Bradesco's detail record with the
// same positions and the same reason table. The member table says what each one changes: the bank
// codes it checks and looks up with, the layouts it accepts, when a line settles money, and the
// few positions and fields that differ.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/BradescoReasons.h"

#include "platform/Values.h"

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).
constexpr Span kHeaderCreditDate{380, 6}; // credit date, DDMMYY: fallback for the details

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{21, 17}; // company identification at the bank
constexpr Span kNumeroConta{31, 6};    // account number within the identification
constexpr Span kSeuNumero{38, 25};     // participant's control number, as the remittance wrote it
constexpr Span kChaveConta{38, 10};    // account key: first ten characters of the control number
constexpr Span kChaveTitulo{48, 15};   // title key: last fifteen characters of the control number
constexpr Span kNossoNumero{71, 11};   // without its check digit
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};         // collection fee, cents
constexpr Span kOutrasDespesas{189, 13}; // protest costs, cents
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{296, 6};
constexpr Span kMotivos{319, 20}; // up to ten two-digit reason codes
constexpr Span kSequencial{395, 6};

// How the credit date of a detail is found.
enum class CreditDate {
    // 296-301, or the occurrence date 111-116 when the account is guaranteed collection
    // (caucionada); blank: the header's credit date.
    CreditOrOccurrenceWhenGuaranteed,
    // Always the occurrence date 111-116; blank: the header's credit date.
    Occurrence,
};

// Where a member departs from the reference layout.
struct Differences {
    Span nossoNumero = kNossoNumero;
    Span identificacao = kIdentificacao;
    Span headerCreditDate = kHeaderCreditDate;
    bool writesDespesa = true;
    bool writesDataOperacao = true;
    CreditDate creditDate = CreditDate::CreditOrOccurrenceWhenGuaranteed;
};

// When a line settles money: the bank's return instruction with the occurrence code (bank > 0),
// or a fixed list of occurrences.
struct Settles {
    double bank;
    std::set<int> occurrences;
};
Settles database(double bank) {
    return {bank, {}};
}
Settles occurrences(std::set<int> list) {
    return {0, std::move(list)};
}

struct Member {
    const char *exportName;
    double nameCheck;   // bank code of the file-name check
    double titleBank;   // bank code of the title lookup
    double accountBank; // bank code of the account lookup
    std::set<int> layouts;
    Settles settles;
    const char *fileNameLabel; // "Nome do arquivo fora do padrão para <label>..."
    const char *layoutLabel;   // "Layout "CNAB240" não disponível para <label>"
    Differences differs;
};

// clang-format off
const Member kMembers[] = {
    // export                                    name  title account layouts settles                           file-name label            layout label
    {"ex_importa_retorno_cobranca_bradesco",      237,  237, 237,   {1, 2}, database(237),                    "o Banco Bradesco.",      "o Bradesco.",  {}},
    {"ex_importa_retorno_cobranca_athena",        237,  237, 237,   {1, 2}, occurrences({6, 15, 17}),         "o Banco Athena.",        "o Athena.",    {}},
    {"ex_importa_retorno_cobranca_bocombbm",      107,  33,  33,    {1, 2}, database(107),                    "o Banco Bocom BBM.",     "o Bocom BBM.",
        {.nossoNumero = {71, 12}}},
    {"ex_importa_retorno_cobranca_qi_quata",      329,  237, 329,   {1, 2}, database(329),                    "o Banco QI SCD.",        "o Bradesco.",  {}},
    {"ex_importa_retorno_cobranca_uy3",           457,  457, 457,   {1, 2}, database(457),                    "o Banco UY3.",           "o UY3.",       {}},
    {"ex_importa_retorno_cobranca_sulinvest",     237,  237, 237,   {1},    occurrences({6, 15, 17, 90, 92}), "o Banco Bradesco.",      "o Bradesco.",
        {.writesDataOperacao = false}},
    {"ex_importa_retorno_cobranca_vale_cred",     237,  237, 237,   {1},    occurrences({6, 15, 17}),         "o Factoring ValeCred.",  "a ValeCred.",
        {.writesDataOperacao = false}},
    {"ex_importa_retorno_RedFactoring",           237,  237, 237,   {1},    occurrences({6, 15, 17}),         "o Banco Bradesco.",      "o Bradesco.",
        {.writesDataOperacao = false, .creditDate = CreditDate::Occurrence}},
    {"ex_importa_retorno_cobranca_sifra_opiniao", 348,  348, 348,   {1},    database(348),                    "o Banco Sifra/Opinião.", "o Bradesco.",
        {.nossoNumero = {127, 15}, .identificacao = {18, 11}, .headerCreditDate = {126, 6}, .writesDespesa = false,
         .writesDataOperacao = false, .creditDate = CreditDate::Occurrence}},
};
// clang-format on

const QString SEU_NUMERO = QStringLiteral("SEU_NUMERO"), NOSSO_NUMERO = QStringLiteral("NOSSO_NUMERO"),
              CODIGO_EMPRESA_BANCO = QStringLiteral("CODIGO_EMPRESA_BANCO"),
              CODIGO_OCORRENCIA = QStringLiteral("CODIGO_OCORRENCIA"),
              DATA_MOVIMENTO = QStringLiteral("DATA_MOVIMENTO"),
              DATA_OPERACAO = QStringLiteral("DATA_OPERACAO"),
              VALOR_DESPESA = QStringLiteral("VALOR_DESPESA"), VALOR_PAGO = QStringLiteral("VALOR_PAGO"),
              DATA_CREDITO = QStringLiteral("DATA_CREDITO"),
              MOTIVO_REJEICAO = QStringLiteral("MOTIVO_REJEICAO"), LINHA = QStringLiteral("LINHA");

QDateTime creditDate(const ImportLine &line, const Member &m) {
    const bool fromOccurrence =
        m.differs.creditDate == CreditDate::Occurrence || line.file.cobrancaCaucionada == 1;
    QString text = line.rec.text(fromOccurrence ? kDataOcorrencia : kDataCredito);
    if (text.isEmpty()) text = line.file.headerCreditDate;
    return RecordReader::dateFromText(text); // "000000" stays Null
}

// A detail, after the frame's append.
void detail(ImportLine &line, const Member &m) {
    const RecordReader &r = line.rec;
    const Differences &d = m.differs;
    line.clear(CODIGO_EMPRESA_BANCO);
    line.setText(SEU_NUMERO, r.text(kSeuNumero));
    const QString nossoNumero = r.text(d.nossoNumero);
    line.setText(NOSSO_NUMERO, nossoNumero);
    line.localizaTitulo(m.titleBank, r.number(kChaveTitulo), nossoNumero);
    line.localizaConta(m.accountBank, r.number(kNumeroConta), r.text(d.identificacao), r.number(kChaveConta));
    line.setNumber(CODIGO_OCORRENCIA, r.number(kOcorrencia));
    line.setDate(DATA_MOVIMENTO, r.date(kDataOcorrencia));
    if (d.writesDataOperacao) line.field(DATA_OPERACAO).setValue(line.field(DATA_MOVIMENTO).Value());
    if (d.writesDespesa)
        line.setNumber(VALOR_DESPESA, platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas)));
    line.setNumber(VALOR_PAGO, r.money(kValorPago));
    line.setDate(DATA_CREDITO, creditDate(line, m));
    line.setText(MOTIVO_REJEICAO, describeReasons(reasons::bradesco(), line.ocorrencia(), r.raw(kMotivos)));
    line.setNumber(LINHA, r.number(kSequencial));
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = m.nameCheck;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = m.layouts;
    layout.isHeader = [](const RecordReader &r) { return r.raw(1, 2) == u"02"; };
    const Span headerCreditDate = m.differs.headerCreditDate;
    layout.header = [headerCreditDate](const RecordReader &r, FileState &file) {
        file.headerCreditDate = r.text(headerCreditDate);
    };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [&m](ImportLine &line) { detail(line, m); };
    layout.settles =
        m.settles.bank > 0 ? settlesByDatabase(m.settles.bank) : settlesOnOccurrences(m.settles.occurrences);
    return layout;
}

void importMember(ImportTarget **form, const char *exportName) {
    for (const Member &m : kMembers)
        if (qstrcmp(m.exportName, exportName) == 0) return runImporter(form, layoutOf(m));
}

} // namespace

#define COBRANCA_BRADESCO_MEMBER(name)                                                                       \
    void name(ImportTarget **Form) {                                                                         \
        importMember(Form, #name);                                                                           \
    }
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_bradesco)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_athena)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_bocombbm)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_qi_quata)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_uy3)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_sulinvest)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_vale_cred)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_RedFactoring)
COBRANCA_BRADESCO_MEMBER(ex_importa_retorno_cobranca_sifra_opiniao)
#undef COBRANCA_BRADESCO_MEMBER

} // namespace importers::layouts
