// CNAB 400 return of Banco do Brasil for agreements of seven digits (type 7 details, a seventeen-digit
// nosso número, the two collection-type digits processing reads, one reason code), and the FIDCS
// Exodus fund's return, which is checked against the same bank and shares the header's credit date
// but carries type 1 details at positions of its own and no reasons.

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/BrasilReasons.h"

#include <cmath>
#include <set>

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).
constexpr Span kHeaderData{95, 6}; // also the credit date of the file, DDMMYY
constexpr Span kHeaderConvenio{150, 7};

// Detail record, by member.
struct Positions {
    Span numeroConta;
    Span seuNumero;   // participant's control number, as the remittance wrote it
    Span chaveConta;  // its first ten characters: the account key
    Span chaveTitulo; // its last fifteen: the title key
    Span nossoNumero;
};
constexpr Positions kTipo7{{23, 8}, {39, 25}, {39, 10}, {49, 15}, {64, 17}};
constexpr Positions kFidcs{{18, 11}, {38, 25}, {38, 10}, {48, 15}, {63, 15}};

constexpr Span kTipoCobranca1{81, 1};
constexpr Span kTipoCobranca2{82, 1};
constexpr Span kMotivo{87, 2};
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kDataCredito{176, 6};
constexpr Span kDespesa{189, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kSequencial{395, 6};

constexpr double kBancoDoBrasil = 1;

struct Member {
    const char *exportName;
    const char *detailType;
    Positions positions;
    bool collectionTypesAndReasons;    // TIPO_COBRANCA1/2, the reason code and DATA_OPERACAO
    std::set<int> settlingOccurrences; // empty: the bank's instruction decides
    const char *layoutLabel;
};

// clang-format off
const Member kMembers[] = {
    {"ex_importa_retorno_cobranca_brasil",       "7", kTipo7, true,  {},
     "o Banco do Brasil."},
    {"ex_importa_retorno_cobranca_fidcs_exodus", "1", kFidcs, false,
     {1, 2, 3, 4, 5, 6, 32, 33, 67, 68, 69, 77, 79, 80, 82, 83, 84},
     "a Factoring FIDCS EXODUS."},
};
// clang-format on

Liquidacao settles(const Member &m, double occurrence) {
    if (m.settlingOccurrences.empty()) return Liquidacao::pelaInstrucao(kBancoDoBrasil);
    return Liquidacao::fixa(occurrence == std::floor(occurrence) &&
                            m.settlingOccurrences.count(int(occurrence)) > 0);
}

LinhaRetorno detail(const RecordReader &r, const LeituraRetorno &file, const Member &m) {
    const Positions &p = m.positions;
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(p.seuNumero);
    l.NOSSO_NUMERO = r.text(p.nossoNumero);
    l.titulo.banco = kBancoDoBrasil;
    l.titulo.chave = r.number(p.chaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = kBancoDoBrasil;
    l.conta.numeroConta = r.number(p.numeroConta);
    l.conta.identificacao = l.SEU_NUMERO;
    l.conta.chave = r.number(p.chaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_DESPESA = r.money(kDespesa);
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    // A guaranteed-collection account is credited on the occurrence, or on the file's date.
    l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO.isValid()
                                    ? l.DATA_MOVIMENTO
                                    : RecordReader::dateFromText(file.cabecalho.dataCredito).date();
    if (m.collectionTypesAndReasons) {
        l.TIPO_COBRANCA1 = r.number(kTipoCobranca1);
        l.TIPO_COBRANCA2 = r.number(kTipoCobranca2);
        l.DATA_OPERACAO = l.DATA_MOVIMENTO;
        l.MOTIVO_REJEICAO = describeReasons(reasons::bancoDoBrasil(), l.CODIGO_OCORRENCIA, r.raw(kMotivo));
    } else {
        l.MOTIVO_REJEICAO = QStringLiteral("");
    }
    l.LINHA = r.number(kSequencial);
    l.liquidacao = settles(m, l.CODIGO_OCORRENCIA);
    return l;
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = kBancoDoBrasil;
    layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco do Brasil."));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = {1};
    layout.headerBanks = {QStringLiteral("001")};
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header, {.empresa = kHeaderConvenio});
        header.dataCredito = r.text(kHeaderData);
    };
    const QString type = QString::fromLatin1(m.detailType);
    layout.isDetail = [type](const RecordReader &r) { return r.raw(1, 1) == type; };
    layout.detail = [&m](const RecordReader &r, const LeituraRetorno &file) { return detail(r, file, m); };
    return layout;
}

} // namespace

const ImporterLayout *brasil(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
