// CNAB 400 return of the correspondent-bank family: banks that collect through correspondents and
// return both numbers of a title (their own and the correspondent's), the company's identification
// at 18-37, a one-digit carteira at 108, the interest charged at 267-279, four reason codes that may
// be letters (378-385) and the credit date at 386-391. ABC Brasil's importer is the reference; the
// member table says what each of the others reads differently.

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/CorrespondenteReasons.h"

#include "platform/Values.h"

#include <cmath>
#include <optional>
#include <vector>

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{18, 20};      // the company's identification at the bank
constexpr Span kSeuNumero{38, 25};          // participant's control number, as the remittance wrote it
constexpr Span kChaveConta{38, 10};         // account key: first ten characters of the control number
constexpr Span kChaveTitulo{48, 15};        // title key: last fifteen characters of the control number
constexpr Span kNossoCorrespondente{63, 8}; // the correspondent's number of the title
constexpr Span kNossoNumero{95, 13};        // the bank's number of the title
constexpr Span kCarteira{108, 1};
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};         // collection fee, cents
constexpr Span kOutrasDespesas{189, 13}; // other expenses, cents
constexpr Span kValorPago{254, 13};
constexpr Span kJuros{267, 13}; // interest charged, cents
constexpr Span kMotivos{378, 8};
constexpr Span kDataCredito{386, 6};
constexpr Span kSequencial{395, 6};

// How a member writes CODIGO_EMPRESA_BANCO, a numeric column: the empty text some layouts give it
// clears it, as leaving it unwritten does.
enum class CompanyCode {
    Cleared,
    Number, // the number of 18-37
};
// How a member writes IDENTIFICACAO_EMPRESA.
enum class Identification {
    Text,   // 18-37 as written
    Number, // the number of 18-37
    None,   // not written
};
enum class OperationDate { None, Occurrence };
enum class CreditDate {
    Own,        // 386-391, no fallback
    Occurrence, // the occurrence date stands for it (386-391 is not read)
};

// Where a member departs from the reference layout.
struct Differences {
    Span nossoNumero = kNossoNumero;
    std::optional<Span> nossoCorrespondente = kNossoCorrespondente; // nullopt: not written
    CompanyCode companyCode = CompanyCode::Cleared;
    Identification identification = Identification::Text;
    bool carteira = true; // CARTEIRA_BANCO, and the wallet of the account lookup
    OperationDate operation = OperationDate::Occurrence;
    bool interest = true;       // VALOR_ENCARGOS
    bool otherExpenses = false; // VALOR_DESPESA adds 189-201
    CreditDate credit = CreditDate::Own;
    Span accountNumber{0, 0}; // passed to the account lookup (length 0: none)
    Span sequence = kSequencial;
    QLatin1StringView detailTypes{"1"}; // record types read as details
};

struct Member {
    const char *exportName;
    double bank; // name check, lookups, settling; 0: the bank of the return being imported
    std::set<QString> headerBanks;
    const ReasonTable &(*reasons)();
    Liquidacao settles; // bancoInstrucao 0: the occurrences below settle
    std::set<int> settlingOccurrences;
    const char *fileNameLabel; // "Nome do arquivo fora do padrão para <label>..."
    const char *layoutLabel;   // "Layout "CNAB240" não disponível para <label>"
    Differences differs;
};

Liquidacao database(double bank) {
    return Liquidacao::pelaInstrucao(bank);
}
// A fixed list of occurrences settles; the list is kept in the member table below.
constexpr Liquidacao kOccurrences{};

const Differences kSofisa{.companyCode = CompanyCode::Cleared,
                          .identification = Identification::Number,
                          .interest = false,
                          .detailTypes = QLatin1StringView("178")};
const Differences kFibraV3{.nossoNumero = {63, 8}, .nossoCorrespondente = std::nullopt, .interest = false};
const Differences kDaycoval102018{.companyCode = CompanyCode::Number,
                                  .identification = Identification::None,
                                  .carteira = false,
                                  .interest = false,
                                  .credit = CreditDate::Occurrence};

template <class F> Differences with(Differences d, F change) {
    change(d);
    return d;
}

// clang-format off
const Member kMembers[] = {
    {"ex_importa_retorno_cobranca_abc_brasil", 246, {"246"}, reasons::abcBrasil, database(246), {},
     "o Banco Abc Brasil.", "o Abc Brasil.", {}},
    {"ex_importa_retorno_cobranca_correspondente_autbank", 0, {"212", "623", "341"}, reasons::abcBrasil,
     kOccurrences, {6, 8}, "este Banco.", "este banco.",
     {.nossoNumero = {63, 8}, .nossoCorrespondente = std::nullopt, .carteira = false,
      .operation = OperationDate::None}},
    {"ex_importa_retorno_cobranca_sofisa", 637, {"637"}, reasons::sofisa, database(637), {},
     "o Banco Sofisa.", "o Sofisa.", kSofisa},
    {"ex_importa_retorno_cobranca_sofisa_v2", 637, {"637"}, reasons::sofisa, database(637), {},
     "o Banco Sofisa.", "o Sofisa.", with(kSofisa, [](Differences &d) { d.nossoCorrespondente = Span{63, 11}; })},
    {"ex_importa_retorno_cobranca_fibrav3", 224, {"224"}, reasons::fibra, database(224), {},
     "o Banco Fibra.", "o Fibra.", kFibraV3},
    {"ex_importa_retorno_cobranca_fibrav4", 224, {"224"}, reasons::fibra, database(224), {},
     "o Banco Fibra.", "o Fibra.", with(kFibraV3, [](Differences &d) { d.nossoNumero = {63, 11}; })},
    {"ex_importa_retorno_cobranca_daycoval_102018", 707, {"707"}, reasons::daycoval, database(707), {},
     "o Banco Daycoval.", "o Banco Daycoval.", kDaycoval102018},
    {"ex_importa_retorno_cobranca_daycoval", 707, {"707"}, reasons::daycoval, database(707), {},
     "o Banco Daycoval.", "o Banco Daycoval.",
     with(kDaycoval102018, [](Differences &d) {
         d.nossoNumero = {63, 8};
         d.nossoCorrespondente = std::nullopt;
         d.operation = OperationDate::None;
     })},
    {"ex_importa_retorno_cobranca_rendimento", 633, {"633"}, reasons::rendimento, database(633), {},
     "o Banco Rendimento.", "o Rendimento.",
     {.nossoCorrespondente = std::nullopt, .companyCode = CompanyCode::Cleared,
      .identification = Identification::None, .carteira = false, .operation = OperationDate::None,
      .interest = false, .otherExpenses = true, .accountNumber = {31, 6}, .sequence = {395, 9}}},
};
// clang-format on

QDate dateOf(const RecordReader &r, Span span) {
    return r.date(span).date();
}

LinhaRetorno detail(const RecordReader &r, const LeituraRetorno &file, const Member &m) {
    const Differences &d = m.differs;
    const double bank = m.bank > 0 ? m.bank : file.codigoBanco;
    LinhaRetorno l;
    if (d.companyCode == CompanyCode::Number) l.CODIGO_EMPRESA_BANCO = r.number(kIdentificacao);
    const QString identificacao = r.text(kIdentificacao);
    if (d.identification == Identification::Text) l.IDENTIFICACAO_EMPRESA = identificacao;
    if (d.identification == Identification::Number)
        l.IDENTIFICACAO_EMPRESA = platform::FloatToStr(r.number(kIdentificacao));

    l.SEU_NUMERO = r.text(kSeuNumero);
    if (d.nossoCorrespondente) l.NOSSO_NUMERO_CORRESPONDENTE = r.text(*d.nossoCorrespondente);
    l.NOSSO_NUMERO = r.text(d.nossoNumero);
    l.titulo.banco = bank;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;

    l.conta.banco = bank;
    l.conta.chave = r.number(kChaveConta);
    l.conta.identificacao = identificacao;
    if (d.accountNumber.len > 0) l.conta.numeroConta = r.number(d.accountNumber);
    if (d.carteira) {
        l.CARTEIRA_BANCO = r.number(kCarteira);
        l.conta.carteira = r.number(kCarteira);
    }

    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = dateOf(r, kDataOcorrencia);
    if (d.operation == OperationDate::Occurrence) l.DATA_OPERACAO = dateOf(r, kDataOcorrencia);
    l.VALOR_DESPESA = d.otherExpenses ? platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas))
                                      : r.money(kTarifa);
    l.VALOR_PAGO = r.money(kValorPago);
    if (d.interest) l.VALOR_ENCARGOS = r.money(kJuros);
    l.DATA_CREDITO = d.credit == CreditDate::Own ? dateOf(r, kDataCredito) : l.DATA_MOVIMENTO;
    l.MOTIVO_REJEICAO = describeReasons(m.reasons(), l.CODIGO_OCORRENCIA, r.raw(kMotivos));
    l.LINHA = r.number(d.sequence);

    // Autbank serves several banks with one layout: a file of a bank other than the return's is not
    // this return's, whatever its name says.
    if (m.bank == 0 && !file.cabecalho.banco.isEmpty() &&
        RecordReader::numberFromText(file.cabecalho.banco) != file.codigoBanco)
        l.problemas << QStringLiteral("Arquivo do banco %1 importado num retorno do banco %2.")
                           .arg(file.cabecalho.banco, platform::FloatToStr(file.codigoBanco));

    const double occurrence = l.CODIGO_OCORRENCIA;
    l.liquidacao = m.settles.bancoInstrucao > 0
                       ? m.settles
                       : Liquidacao::fixa(occurrence == std::floor(occurrence) &&
                                          m.settlingOccurrences.count(int(occurrence)) > 0);
    return l;
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = m.bank;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = {1};
    // The family's files carry the codes of the banks behind it: not refused by the header.
    layout.recordWidth = 400;
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) { leCabecalho400(r, header); };
    const QLatin1StringView types = m.differs.detailTypes;
    layout.isDetail = [types](const RecordReader &r) {
        const QString type = r.raw(1, 1);
        return !type.isEmpty() && types.contains(type.at(0));
    };
    layout.detail = [&m](const RecordReader &r, const LeituraRetorno &file) { return detail(r, file, m); };
    return layout;
}

} // namespace

const ImporterLayout *correspondente(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
