// CNAB 400 return of the Itaú family: Itaú's detail record and the returns that copy it (Voiter,
// UBS Pactual, Pine, Cruzeiro do Sul, Prosper). Itaú keeps the title's own number at 117-126, its
// nosso número in 8 digits at 63-70 (and again with its check digit at 86-94), four reason codes at
// 378-385, and reports the amount paid gross of the fee it charged. The member table says what
// each one changes.

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/ItauReasons.h"

#include "platform/Values.h"

#include <cmath>
#include <vector>

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).
constexpr Span kHeaderEmpresa{27, 12}; // agency, "00", account and digit

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{18, 12};       // agency, "00", account and digit
constexpr Span kNumeroConta{24, 5};          // account within the identification
constexpr Span kControle{38, 25};            // the company's field, as the remittance wrote it
constexpr Span kChaveConta{38, 10};          // account key: first ten characters of 38-62
constexpr Span kChaveTitulo{48, 15};         // title key: last fifteen characters of 38-62
constexpr Span kNossoNumero{63, 8};          // without its check digit
constexpr Span kNossoNumeroComDigito{86, 9}; // the same followed by its check digit (DAC)
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kSeuNumero{117, 10};
constexpr Span kTarifa{176, 13};
constexpr Span kDesconto{241, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{296, 6};
constexpr Span kMotivos{378, 8}; // up to four two-digit codes
constexpr Span kSequencial{395, 6};

const QString kErroInstrucao =
    QStringLiteral("Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso afirmativo, "
                   "corrija antes de Processar! ");
const QString kTituloNaoRegistrado = QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA");

// How the credit date of a detail is found.
enum class CreditDate {
    Field,                       // the credit date field, Null when zeros
    FieldOrOccurrenceGuaranteed, // the field, or the occurrence date for guaranteed collection
    OccurrenceWhenPaid,          // the occurrence date, only for occurrences 6, 7 and 8
    Occurrence,                  // always the occurrence date
};
// How the reason field is described.
enum class Reasons {
    Itau,      // 378-385, Itaú's table by occurrence and code
    Voiter,    // 378-385, Voiter's table
    Movements, // 302-351, Pine's movement codes whatever the occurrence
    Dashes,    // 378-385, a "-" per code of a rejected entry (occurrence 03)
    None,      // nothing: the empty text
};

struct Member {
    const char *exportName;
    double bank;               // file-name check, lookups and settling instruction
    const char *fileNameLabel; // "Nome do arquivo fora do padrão para <label>..."
    const char *layoutLabel;   // "Layout "CNAB240" não disponível para <label>"
    std::set<QString> headerBanks;
    // Where the member departs from Itaú's reading.
    Span seuNumero = kSeuNumero;
    Span identificacao = kIdentificacao;
    Span numeroConta = kNumeroConta; // length 0: not read
    Span nossoNumero = kNossoNumero;
    bool nossoNumeroComDigito = true; // the number with its check digit is tried as well
    Span despesa = kTarifa;
    bool grossAmount = true; // VALOR_PAGO includes the fee
    bool writesDesconto = true;
    bool writesDataOperacao = true;
    bool codigoEmpresa = false; // CODIGO_EMPRESA_BANCO := the number of the identification
    CreditDate credit = CreditDate::Field;
    Span creditField = kDataCredito;
    Reasons reasons = Reasons::Itau;
    std::set<int> settlingOccurrences = {}; // empty: the bank's instruction decides
    bool errorLine = false;
};

constexpr Span kNotRead{0, 0};

// clang-format off
const Member kMembers[] = {
    {.exportName = "ex_importa_retorno_cobranca_itau_jan00", .bank = 341,
     .fileNameLabel = "o Banco Itaú.", .layoutLabel = "o Itaú.", .headerBanks = {"341"},
     .errorLine = true},
    {.exportName = "ex_importa_retorno_cobranca_voiter", .bank = 653,
     .fileNameLabel = "o Banco Itaú.", .layoutLabel = "o Voiter.", .headerBanks = {"341", "653"},
     .reasons = Reasons::Voiter},
    {.exportName = "ex_importa_retorno_cobranca_ubspactual", .bank = 208,
     .fileNameLabel = "o Banco Ubs Pactual.", .layoutLabel = "o Ubs Pactual.", .headerBanks = {"341", "208"},
     .numeroConta = kNotRead, .grossAmount = false, .writesDesconto = false, .writesDataOperacao = false,
     .credit = CreditDate::FieldOrOccurrenceGuaranteed, .settlingOccurrences = {6, 8}},
    {.exportName = "ex_importa_retorno_cobranca_pine", .bank = 643,
     .fileNameLabel = "o Banco Pine S/A.", .layoutLabel = "o Pine S/A.", .headerBanks = {"643"},
     .identificacao = {18, 20}, .numeroConta = kNotRead, .nossoNumero = {63, 14}, .nossoNumeroComDigito = false,
     .despesa = {189, 13}, .grossAmount = false, .writesDesconto = false, .writesDataOperacao = false,
     .credit = CreditDate::FieldOrOccurrenceGuaranteed, .creditField = {386, 6}, .reasons = Reasons::Movements},
    {.exportName = "ex_importa_retorno_cobranca_cruzeirodosul", .bank = 229,
     .fileNameLabel = "o Banco Cruzeiro do Sul.", .layoutLabel = "o Banco Cruzeiro do Sul.", .headerBanks = {},
     .identificacao = {21, 17}, .numeroConta = {32, 5}, .nossoNumero = {63, 12}, .nossoNumeroComDigito = false,
     .grossAmount = false, .writesDesconto = false, .writesDataOperacao = false,
     .credit = CreditDate::OccurrenceWhenPaid, .reasons = Reasons::None},
    {.exportName = "ex_importa_retorno_cobranca_prosper", .bank = 638,
     .fileNameLabel = "o Banco Prosper.", .layoutLabel = "o Prosper.", .headerBanks = {},
     .seuNumero = kControle, .numeroConta = kNotRead, .nossoNumero = {63, 12}, .nossoNumeroComDigito = false,
     .grossAmount = false, .writesDesconto = false, .writesDataOperacao = false, .codigoEmpresa = true,
     .credit = CreditDate::Occurrence, .reasons = Reasons::Dashes},
};
// clang-format on

bool inList(double code, const std::set<int> &list) {
    return code == std::floor(code) && std::fabs(code) < 100 && list.count(int(code)) > 0;
}

QString reasonText(const RecordReader &r, const Member &m, double occurrence) {
    switch (m.reasons) {
    case Reasons::Itau:
        return describeReasons(reasons::itau(), occurrence, r.raw(kMotivos));
    case Reasons::Voiter:
        return describeReasons(reasons::voiter(), occurrence, r.raw(kMotivos));
    case Reasons::Movements:
        return describeReasons(reasons::pine(), 0, r.raw(302, 50));
    case Reasons::Dashes: {
        ReasonText text;
        if (occurrence != 3) return text.text();
        QString rest = r.raw(kMotivos).trimmed();
        while (!rest.isEmpty()) {
            if (!rest.left(2).trimmed().isEmpty()) text.add(QStringLiteral("-"));
            rest.remove(0, 2);
        }
        return text.text();
    }
    case Reasons::None:
        break;
    }
    return QStringLiteral("");
}

LinhaRetorno detail(const RecordReader &r, const Member &m) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(m.seuNumero);
    l.NOSSO_NUMERO = r.text(m.nossoNumero);
    if (m.codigoEmpresa) l.CODIGO_EMPRESA_BANCO = r.number(m.identificacao);
    l.titulo.banco = m.bank;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    // A title registered with the check digit in its number is found by that form too.
    const QString comDigito = r.text(kNossoNumeroComDigito);
    if (m.nossoNumeroComDigito && !comDigito.isEmpty() && comDigito != l.NOSSO_NUMERO)
        l.titulo.outrosNossosNumeros << comDigito;
    l.conta.banco = m.bank;
    l.conta.numeroConta = m.numeroConta.len > 0 ? r.number(m.numeroConta) : 0;
    l.conta.identificacao = r.text(m.identificacao);
    l.conta.chave = r.number(kChaveConta);

    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    if (m.writesDataOperacao) l.DATA_OPERACAO = l.DATA_MOVIMENTO;
    l.VALOR_DESPESA = r.money(m.despesa);
    if (m.writesDesconto) l.VALOR_DESCONTO = r.money(kDesconto);
    l.VALOR_PAGO = r.money(kValorPago);
    if (m.grossAmount && l.VALOR_DESPESA > 0)
        l.VALOR_PAGO = platform::RoundCents(l.VALOR_PAGO + l.VALOR_DESPESA);

    switch (m.credit) {
    case CreditDate::Field:
        l.DATA_CREDITO = r.date(m.creditField).date();
        break;
    case CreditDate::FieldOrOccurrenceGuaranteed:
        l.DATA_CREDITO = r.date(m.creditField).date();
        l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO;
        break;
    case CreditDate::OccurrenceWhenPaid:
        if (inList(l.CODIGO_OCORRENCIA, {6, 7, 8})) l.DATA_CREDITO = l.DATA_MOVIMENTO;
        break;
    case CreditDate::Occurrence:
        l.DATA_CREDITO = l.DATA_MOVIMENTO;
        break;
    }
    l.MOTIVO_REJEICAO = reasonText(r, m, l.CODIGO_OCORRENCIA);
    l.LINHA = r.number(kSequencial);
    l.liquidacao = m.settlingOccurrences.empty()
                       ? Liquidacao::pelaInstrucao(m.bank)
                       : Liquidacao::fixa(inList(l.CODIGO_OCORRENCIA, m.settlingOccurrences));
    // An instruction the bank refused for a title it does not know: the operator must correct it
    // before processing.
    if (m.errorLine && l.CODIGO_OCORRENCIA == 16 && l.MOTIVO_REJEICAO.left(32) == kTituloNaoRegistrado)
        l.erroLog = kErroInstrucao;
    return l;
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = m.bank;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = {1};
    layout.headerBanks = m.headerBanks;
    layout.recordWidth = 400;
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header, {.empresa = kHeaderEmpresa});
    };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [&m](const RecordReader &r, const LeituraRetorno &) { return detail(r, m); };
    return layout;
}

} // namespace

const ImporterLayout *itau(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
