// CNAB 400 return of Banco Safra: the participant's control field at 38-62, the nosso número in 8
// digits at 63-70 (without its check digit), one three-digit reason code at 105-107 whatever the
// occurrence, and the collection fee and the other costs as one expense. The later version also
// dates the operation with the occurrence.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/SafraReasons.h"

#include "platform/Values.h"

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).
constexpr Span kHeaderEmpresa{27, 14};

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{18, 14}; // the company's identification at the bank
constexpr Span kSeuNumero{38, 25};
constexpr Span kChaveConta{38, 10};
constexpr Span kChaveTitulo{48, 15};
constexpr Span kNossoNumero{63, 8};
constexpr Span kMotivo{105, 3};
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};
constexpr Span kOutrasDespesas{189, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{296, 6};
constexpr Span kSequencial{395, 6};

constexpr double kSafra = 422;

LinhaRetorno detail(const RecordReader &r, bool dataOperacao) {
    LinhaRetorno l;
    l.CODIGO_EMPRESA_BANCO = QVariant(); // the empty text a numeric column takes as Null
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = kSafra;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = kSafra;
    l.conta.identificacao = r.text(kIdentificacao);
    l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    if (dataOperacao) l.DATA_OPERACAO = l.DATA_MOVIMENTO;
    l.VALOR_DESPESA = platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas));
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    ReasonText reason;
    reason.add(reasons::safra().find(0, r.text(kMotivo)));
    l.MOTIVO_REJEICAO = reason.text();
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::pelaInstrucao(kSafra);
    return l;
}

ImporterLayout safraLayout(bool dataOperacao) {
    ImporterLayout layout;
    layout.bank = kSafra;
    layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco Safra."));
    layout.layoutMessage = layoutMessage(QStringLiteral("o Safra."));
    layout.layouts = {1};
    layout.headerBanks = {QStringLiteral("422")};
    layout.recordWidth = 400;
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header, {.empresa = kHeaderEmpresa});
    };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [dataOperacao](const RecordReader &r, const LeituraRetorno &) {
        return detail(r, dataOperacao);
    };
    return layout;
}

} // namespace

const ImporterLayout *safra(QLatin1StringView exportName) {
    static const ImporterLayout safra = safraLayout(false);
    static const ImporterLayout safrav1 = safraLayout(true);
    if (exportName == QLatin1StringView("ex_importa_retorno_cobranca_safra")) return &safra;
    if (exportName == QLatin1StringView("ex_importa_retorno_cobranca_safrav1")) return &safrav1;
    return nullptr;
}

} // namespace importers::layouts
