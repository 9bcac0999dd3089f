// CNAB 400 return of the factoring companies Kobold (which collects through Itaú) and TrendBank
// (which collects through Bradesco). Their systems answer in a record of their own: the company's
// field at 31-55, the nosso número in 10 characters at 63-72, the amounts one position to the left
// of the banks' (paid at 253-265, credit at 279-284), and one four-digit reason code at 302-305.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/KoboldReasons.h"

#include "platform/Values.h"

#include <cmath>
#include <vector>

namespace importers::layouts {

namespace {

// Detail record ("1" in position 1).
constexpr Span kIdentificacao{23, 8}; // the company's code at the factoring
constexpr Span kChaveConta{31, 10};   // account key: first ten characters of the company's field
constexpr Span kChaveTitulo{41, 15};  // title key: its last fifteen characters
constexpr Span kNossoNumero{63, 10};  // with its check digit
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kAbatimento{227, 13};
constexpr Span kDesconto{240, 13};
constexpr Span kValorPago{253, 13};
constexpr Span kDataCredito{279, 6};
constexpr Span kMotivo{302, 4};
constexpr Span kSequencial{395, 6};

const QString kErroInstrucao =
    QStringLiteral("Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso afirmativo, "
                   "corrija antes de Processar! ");
const QString kTituloNaoRegistrado = QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA");

bool inList(double code, std::initializer_list<int> list) {
    for (int c : list)
        if (code == c) return true;
    return false;
}

LinhaRetorno koboldDetail(const RecordReader &r) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(139, 10);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = 341;
    l.titulo.chave = r.number(kChaveTitulo);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.conta.banco = 341;
    l.conta.identificacao = r.text(kIdentificacao);
    l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_DESCONTO = platform::RoundCents(r.money(kAbatimento) + r.money(kDesconto));
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    // The description of the one code replaces the reason text.
    l.MOTIVO_REJEICAO = reasons::kobold().find(0, r.text(kMotivo));
    if (l.MOTIVO_REJEICAO.isNull()) l.MOTIVO_REJEICAO = QStringLiteral("");
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::fixa(inList(l.CODIGO_OCORRENCIA, {6, 10, 66}));
    // Itaú's rule for a refused instruction on a title the bank does not know. The factoring's
    // descriptions all begin with a tab, so its own codes never meet it.
    if (l.CODIGO_OCORRENCIA == 16 && l.MOTIVO_REJEICAO.left(32) == kTituloNaoRegistrado)
        l.erroLog = kErroInstrucao;
    return l;
}

LinhaRetorno trendBankDetail(const RecordReader &r) {
    LinhaRetorno l;
    l.CODIGO_EMPRESA_BANCO = QVariant();
    l.SEU_NUMERO = r.text(31, 32);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    // The key the remittance sent is the title: there is no lookup.
    l.titulo.modo = BuscaTitulo::Modo::ChaveDoArquivo;
    l.titulo.chave = r.number(kChaveTitulo);
    l.conta.banco = 0;
    l.conta.identificacao = QStringLiteral("0");
    l.conta.chave = r.number(kChaveConta);
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_PAGO = r.money(kValorPago);
    l.DATA_CREDITO = r.date(kDataCredito).date();
    l.DATA_CREDITO_CAUCIONADA = l.DATA_MOVIMENTO;
    ReasonText reason;
    if (inList(l.CODIGO_OCORRENCIA, {3, 27, 32})) reason.add(reasons::trendBank().find(0, r.text(kMotivo)));
    l.MOTIVO_REJEICAO = reason.text();
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::fixa(inList(l.CODIGO_OCORRENCIA, {6, 15, 17}));
    return l;
}

ImporterLayout layout(double bank, const QString &fileNameMessage, const QString &layoutMessage,
                      LinhaRetorno (*read)(const RecordReader &)) {
    ImporterLayout l;
    l.bank = bank;
    l.fileNameMessage = fileNameMessage;
    l.layoutMessage = layoutMessage;
    l.layouts = {1};
    l.recordWidth = 400;
    l.isDetail = [](const RecordReader &r) { return r.raw(1, 1) == u"1"; };
    l.detail = [read](const RecordReader &r, const LeituraRetorno &) { return read(r); };
    return l;
}

} // namespace

const ImporterLayout *kobold(QLatin1StringView exportName) {
    static const ImporterLayout koboldLayout =
        layout(341,
               QStringLiteral("Nome do arquivo fora do padrão para o Banco Itaú .\rVerifique os prefixos e "
                              "extensões de retorno, cadastrados no Banco ou na Conta."),
               layoutMessage(QStringLiteral("o Kobold.")), koboldDetail);
    static const ImporterLayout trendBankLayout =
        layout(237, fileNameMessage(QStringLiteral("a Factoring TrendBank.")),
               layoutMessage(QStringLiteral("a Factoring TrendBank.")), trendBankDetail);
    if (exportName == QLatin1StringView("ex_importa_retorno_cobranca_kobold")) return &koboldLayout;
    if (exportName == QLatin1StringView("ex_importa_retorno_cobranca_trend_bank")) return &trendBankLayout;
    return nullptr;
}

} // namespace importers::layouts
