// CNAB 400 return of Santander (bank 033) and of Banespa, the bank Santander absorbed: the same
// detail record, read with the company's 20-digit code at the bank as its identification and no
// reasons. Santander's importer also finds the account by its number and lets the bank's
// instruction decide what settles; Banespa's settles on the payment occurrences of its layout.

#include "importers/FamilyLayouts.h"
#include "importers/Frame.h"
#include "importers/Importers.h"

#include "platform/Values.h"

namespace importers::layouts {

namespace {

// Header record ("02" in positions 1-2).

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{18, 20}; // the company's code at the bank
constexpr Span kNumeroConta{22, 8};    // the account, within that code
constexpr Span kSeuNumero{38, 25};     // participant's control number, as the remittance wrote it
constexpr Span kChaveConta{38, 10};
constexpr Span kChaveTitulo{48, 15};
constexpr Span kNossoNumero{63, 8};
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kTarifa{176, 13};
constexpr Span kOutrasDespesas{189, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kDataCredito{296, 6};
constexpr Span kSequencial{395, 6};

constexpr double kSantander = 33;

struct Member {
    const char *exportName;
    bool santander; // the account number, DATA_OPERACAO and settling by the bank's instruction
    const char *fileNameLabel;
    const char *layoutLabel;
};

const Member kMembers[] = {
    {"ex_importa_retorno_cobranca_santander", true, "o Banco Santander.", "o Santander."},
    {"ex_importa_retorno_cobranca_banespa", false, "o Banco Santander Banespa.", "o Santander Banespa."},
};

// Banespa's payment occurrences: normal, by account, by balance and at the notary's office.
bool banespaSettles(double occurrence) {
    return occurrence == 6 || occurrence == 7 || occurrence == 8 || occurrence == 15;
}

LinhaRetorno detail(const RecordReader &r, const Member &m) {
    LinhaRetorno l;
    l.IDENTIFICACAO_EMPRESA = r.text(kIdentificacao);
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = kSantander;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = kSantander;
    l.conta.numeroConta = m.santander ? r.number(kNumeroConta) : 0;
    l.conta.identificacao = l.IDENTIFICACAO_EMPRESA;
    l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    // Processing reads day zero as no date.
    if (m.santander) l.DATA_OPERACAO = l.DATA_MOVIMENTO.isValid() ? l.DATA_MOVIMENTO : platform::dayZero();
    l.VALOR_DESPESA = platform::RoundCents(r.money(kTarifa) + r.money(kOutrasDespesas));
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    l.MOTIVO_REJEICAO = QStringLiteral("");
    l.LINHA = r.number(kSequencial);
    l.liquidacao = m.santander ? Liquidacao::pelaInstrucao(kSantander)
                               : Liquidacao::fixa(banespaSettles(l.CODIGO_OCORRENCIA));
    return l;
}

ImporterLayout layoutOf(const Member &m) {
    ImporterLayout layout;
    layout.bank = kSantander;
    layout.fileNameMessage = fileNameMessage(QString::fromUtf8(m.fileNameLabel));
    layout.layoutMessage = layoutMessage(QString::fromUtf8(m.layoutLabel));
    layout.layouts = {1};
    // Santander's code, and the one it used before taking Banespa's.
    layout.headerBanks = {QStringLiteral("033"), QStringLiteral("353")};
    layout.isHeader = isHeader400;
    layout.header = [](const RecordReader &r, CabecalhoRetorno &header) { leCabecalho400(r, header); };
    layout.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    layout.detail = [&m](const RecordReader &r, const LeituraRetorno &) { return detail(r, m); };
    return layout;
}

} // namespace

const ImporterLayout *santander(QLatin1StringView exportName) {
    static const FamilyLayouts layouts(kMembers, layoutOf);
    return layouts.find(exportName);
}

} // namespace importers::layouts
