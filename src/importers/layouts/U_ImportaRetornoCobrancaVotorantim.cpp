// CNAB 400 return of Banco Votorantim (655). Its detail keeps the occurrence code at 101-102, the
// credit date at 296-301, and a reason field (367-374) that holds up to four two-digit codes or up
// to two four-digit codes depending on the occurrence; the field is read both ways and every
// description found is kept.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/VotorantimReasons.h"

#include "platform/Values.h"

namespace importers::layouts {

namespace {

constexpr double kBanco = 655;

// Header record ("02" in positions 1-2).
constexpr Span kHeaderEmpresa{27, 20};
constexpr Span kHeaderNomeBanco{80, 20};
constexpr Span kHeaderData{100, 6};

// Detail record ("1" in position 1).
constexpr Span kSeuNumero{38, 25};  // participant's control number, as the remittance wrote it
constexpr Span kChaveConta{38, 10}; // account key: first ten characters of the control number
constexpr Span kChaveTitulo{48, 15};
constexpr Span kNossoNumero{63, 10};
constexpr Span kOcorrencia{101, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};         // collection fee, cents
constexpr Span kOutrasDespesas{189, 13}; // other expenses, cents
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{296, 6};
constexpr Span kMotivos{367, 8};
constexpr Span kSequencial{395, 6};

LinhaRetorno detail(const RecordReader &r) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = kBanco;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = kBanco;
    l.conta.chave = r.number(kChaveConta);

    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_DESPESA = platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas));
    l.VALOR_PAGO = r.money(kValorPago);
    // The occurrence date stands for the credit when the account is guaranteed collection.
    l.DATA_CREDITO = r.date(kDataCredito).date();
    l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO;

    ReasonText motivos;
    const QString field = r.raw(kMotivos);
    motivos.add(describeReasons(reasons::votorantim(), l.CODIGO_OCORRENCIA, field, 2));
    motivos.add(describeReasons(reasons::votorantimQuatroDigitos(), l.CODIGO_OCORRENCIA, field, 4));
    l.MOTIVO_REJEICAO = motivos.text();
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::pelaInstrucao(kBanco);
    return l;
}

ImporterLayout votorantimLayout() {
    ImporterLayout layout;
    layout.bank = kBanco;
    layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco Votorantim."));
    layout.layoutMessage = layoutMessage(QStringLiteral("o Votorantim."));
    layout.layouts = {1};
    layout.headerBanks = {QStringLiteral("655")};
    layout.recordWidth = 400;
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) {
        leCabecalho400(r, header,
                       {.empresa = kHeaderEmpresa, .nomeBanco = kHeaderNomeBanco, .data = kHeaderData});
    };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [](const RecordReader &r, const LeituraRetorno &) { return detail(r); };
    return layout;
}

} // namespace

const ImporterLayout *votorantim(QLatin1StringView exportName) {
    static const ImporterLayout layout = votorantimLayout();
    return exportName == QLatin1StringView("ex_importa_retorno_cobranca_votorantim") ? &layout : nullptr;
}

} // namespace importers::layouts
