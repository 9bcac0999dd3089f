// CNAB 400 return of the Bradesco family: nine importers read Bradesco's detail record with the
// same positions and the same reason table. The member table says what each one changes: the bank
// codes it checks and looks up with, the layouts it accepts, when a line settles money, and the
// few positions and fields that differ.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/BradescoReasons.h"

#include "platform/Values.h"

#include <cmath>
#include <vector>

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
    // The company's control field (38-62) echoes the account and title keys the remittance sent;
    // a member whose remittance writes something else there (Sifra/Opinião: the payer's phone)
    // takes no key from it.
    bool keysInControl = true;
    // Members that settle on a fixed list of occurrences rather than the bank's instruction.
    std::set<int> settlingOccurrences = {6, 15, 17};
};

struct Member {
    const char *exportName;
    double nameCheck;   // bank code of the file-name check
    double titleBank;   // bank code of the title lookup
    double accountBank; // bank code of the account lookup
    std::set<int> layouts;
    Liquidacao settles;
    const char *fileNameLabel; // "Nome do arquivo fora do padrão para <label>..."
    const char *layoutLabel;   // "Layout "CNAB240" não disponível para <label>"
    Differences differs;
    // The bank code the header (77-79) carries; none for the members whose files other
    // institutions write in Bradesco's layout under codes of their own.
    const char *headerBank = nullptr;
};

Liquidacao database(double bank) {
    return Liquidacao::pelaInstrucao(bank);
}
// A fixed list of occurrences settles; the list is kept in the member table below.
constexpr Liquidacao kOccurrences{};

// clang-format off
const Member kMembers[] = {
    // export                                    name  title account layouts settles        file-name label            layout label
    {"ex_importa_retorno_cobranca_bradesco",      237,  237, 237,   {1, 2}, database(237), "o Banco Bradesco.",      "o Bradesco.",  {},
        "237"},
    {"ex_importa_retorno_cobranca_athena",        237,  237, 237,   {1, 2}, kOccurrences,  "o Banco Athena.",        "o Athena.",    {}},
    {"ex_importa_retorno_cobranca_bocombbm",      107,  33,  33,    {1, 2}, database(107), "o Banco Bocom BBM.",     "o Bocom BBM.",
        {.nossoNumero = {71, 12}}},
    {"ex_importa_retorno_cobranca_qi_quata",      329,  237, 329,   {1, 2}, database(329), "o Banco QI SCD.",        "o Bradesco.",  {}},
    {"ex_importa_retorno_cobranca_uy3",           457,  457, 457,   {1, 2}, database(457), "o Banco UY3.",           "o UY3.",       {}},
    {"ex_importa_retorno_cobranca_sulinvest",     237,  237, 237,   {1},    kOccurrences,  "o Banco Bradesco.",      "o Bradesco.",
        {.writesDataOperacao = false, .settlingOccurrences = {6, 15, 17, 90, 92}}, "237"},
    {"ex_importa_retorno_cobranca_vale_cred",     237,  237, 237,   {1},    kOccurrences,  "o Factoring ValeCred.",  "a ValeCred.",
        {.writesDataOperacao = false}},
    {"ex_importa_retorno_RedFactoring",           237,  237, 237,   {1},    kOccurrences,  "o Banco Bradesco.",      "o Bradesco.",
        {.writesDataOperacao = false, .creditDate = CreditDate::Occurrence}},
    {"ex_importa_retorno_cobranca_sifra_opiniao", 348,  348, 348,   {1},    database(348), "o Banco Sifra/Opinião.", "o Bradesco.",
        {.nossoNumero = {127, 15}, .identificacao = {18, 11}, .headerCreditDate = {126, 6}, .writesDespesa = false,
         .writesDataOperacao = false, .creditDate = CreditDate::Occurrence, .keysInControl = false}},
};
// clang-format on

// The credit date text of the detail, or the header's when the detail has none ("000000" stays
// Null).
QDate dateOrHeader(const RecordReader &r, Span span, const LeituraRetorno &file) {
    QString text = r.text(span);
    if (text.isEmpty()) text = file.cabecalho.dataCredito;
    return RecordReader::dateFromText(text).date();
}

LinhaRetorno detail(const RecordReader &r, const LeituraRetorno &file, const Member &m) {
    const Differences &d = m.differs;
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.NOSSO_NUMERO = r.text(d.nossoNumero);
    l.titulo.banco = m.titleBank;
    if (d.keysInControl) l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = m.accountBank;
    l.conta.numeroConta = r.number(kNumeroConta);
    l.conta.identificacao = r.text(d.identificacao);
    if (d.keysInControl) l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    if (d.writesDataOperacao) l.DATA_OPERACAO = l.DATA_MOVIMENTO;
    if (d.writesDespesa) l.VALOR_DESPESA = platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas));
    l.VALOR_PAGO = r.money(kValorPago);
    // The occurrence date stands for the credit when the account is guaranteed collection.
    const QDate occurrence = dateOrHeader(r, kDataOcorrencia, file);
    if (d.creditDate == CreditDate::Occurrence) {
        l.DATA_CREDITO = occurrence;
    } else {
        l.DATA_CREDITO = dateOrHeader(r, kDataCredito, file);
        l.DATA_CREDITO_CAUCIONADA = occurrence;
    }
    l.MOTIVO_REJEICAO = describeReasons(reasons::bradesco(), l.CODIGO_OCORRENCIA, r.raw(kMotivos));
    l.LINHA = r.number(kSequencial);
    const double occurrenceCode = l.CODIGO_OCORRENCIA;
    l.liquidacao = m.settles.bancoInstrucao > 0
                       ? m.settles
                       : Liquidacao::fixa(occurrenceCode == std::floor(occurrenceCode) &&
                                          d.settlingOccurrences.count(int(occurrenceCode)) > 0);
    return l;
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = m.nameCheck;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = m.layouts;
    if (m.headerBank) layout.headerBanks = {QString::fromLatin1(m.headerBank)};
    layout.isHeader = isHeader400;
    const Span headerCreditDate = m.differs.headerCreditDate;
    layout.header = [headerCreditDate](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header);
        header.dataCredito = r.text(headerCreditDate);
    };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [&m](const RecordReader &r, const LeituraRetorno &file) { return detail(r, file, m); };
    return layout;
}

} // namespace

const ImporterLayout *bradesco(QLatin1StringView exportName) {
    return memberLayout(kMembers, exportName, layoutOf);
}

} // namespace importers::layouts
