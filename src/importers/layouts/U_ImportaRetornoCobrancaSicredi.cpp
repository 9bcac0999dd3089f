// Sicredi (748) CNAB 400 return. The cooperative names the beneficiary's account in the trailer, so
// before the details are read the file is checked against the account chosen on the screen, and the
// person is asked before a file of another account is read. Reason codes may hold letters; a fee
// record (occurrence 28) is not a line.

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "importers/reasons/SicrediReasons.h"

#include "platform/Values.h"

namespace importers::layouts {

namespace {

// Header ("0" in position 1).
constexpr Span kHeaderCodigo{27, 5}; // the beneficiary's code
constexpr Span kHeaderBanco{77, 3};
constexpr Span kHeaderNomeBanco{80, 15};
constexpr Span kHeaderData{95, 8}; // YYYYMMDD

// Trailer ("9").
constexpr Span kTrailerConta{6, 5}; // the beneficiary's account (code) at the cooperative

// Detail ("1").
constexpr Span kNossoNumero{48, 15};
constexpr Span kNossoNumeroCurto{48, 8}; // without its check digit
constexpr Span kOcorrencia{109, 2};
constexpr Span kDataOcorrencia{111, 6};
constexpr Span kSeuNumero{117, 10};
constexpr Span kTarifa{176, 13};
constexpr Span kDesconto{241, 13};
constexpr Span kValorPago{254, 13};
constexpr Span kMotivos{319, 10};    // up to five codes of two characters
constexpr Span kDataCredito{329, 8}; // YYYYMMDD
constexpr Span kSequencial{395, 6};

constexpr double kSicredi = 748;
const char *const kTituloNaoRegistrado = "TÍTULO NÃO REGISTRADO NO SISTEMA";
const char *const kInstrucaoRejeitada =
    "Instrução Rejeitada! Verifique se ela foi registrada no Banco e em caso "
    "afirmativo, corrija antes de Processar! ";

// A date written year first (YYYYMMDD); Null when empty, zeros or impossible.
QDate anoMesDia(const RecordReader &r, Span s) {
    const QString t = r.text(s);
    if (t.size() != 8) return QDate();
    return RecordReader::dateFromText(t.mid(6, 2) + t.mid(4, 2) + t.left(4)).date();
}

// The file's account number: the last trailer's (0 when the file has none).
double numeroContaDoArquivo(const QString &caminho) {
    ReturnFile arquivo(caminho);
    double numero = 0;
    QString linha;
    while (arquivo.readLine(linha)) {
        const RecordReader r(linha);
        if (r.raw(1, 1) == u"9") numero = r.number(kTrailerConta);
    }
    return numero;
}

// The account the file belongs to; when it is not the screen's, the person decides whether to go on.
bool preparar(ImportTarget &tela, LeituraRetorno &leitura) {
    leitura.numeroConta = numeroContaDoArquivo(tela.ArquivoImportado);
    const QString numero = platform::FloatToStr(leitura.numeroConta);
    double conta = 0;
    tela.BuscaRetornoCobrancaConta(kSicredi, numero, conta);
    if (conta != tela.SeqConta) {
        double original = 0, caucionada = 0;
        conta = 0;
        tela.LocalizaChaveConta(kSicredi, leitura.numeroConta, numero, 0, conta, original, caucionada, 0);
        if (conta != tela.SeqConta &&
            !tela.ExibeMensagem(
                QStringLiteral("Conta Corrente Selecionada na Tela diferente de Conta Corrente do "
                               "Arquivo que esta: ") +
                    numero + QStringLiteral("! Deseja Continuar?"),
                TtipoMensagem::confirmacao))
            return false;
    }
    leitura.conta = conta;
    return true;
}

LinhaRetorno detalhe(const RecordReader &r, const LeituraRetorno &leitura) {
    LinhaRetorno l;
    l.SEU_NUMERO = r.text(kSeuNumero);
    l.NOSSO_NUMERO = r.text(kNossoNumero);
    l.titulo.banco = kSicredi;
    l.titulo.chave = r.number(kSeuNumero);
    l.titulo.nossoNumero = l.NOSSO_NUMERO;
    l.titulo.conta = leitura.conta;
    l.titulo.outrosNossosNumeros = {r.text(kNossoNumeroCurto)};
    l.conta.banco = kSicredi;
    l.conta.numeroConta = leitura.numeroConta;
    l.conta.identificacao = QStringLiteral("0");
    l.CODIGO_OCORRENCIA = r.number(kOcorrencia);
    l.DATA_MOVIMENTO = r.date(kDataOcorrencia).date();
    l.VALOR_DESPESA = r.money(kTarifa);
    l.VALOR_DESCONTO = r.money(kDesconto);
    // The line carries the gross amount: what was credited plus the fee the cooperative kept.
    l.VALOR_PAGO = r.money(kValorPago);
    if (l.VALOR_DESPESA > 0) l.VALOR_PAGO = platform::RoundCents(l.VALOR_PAGO + l.VALOR_DESPESA);
    l.DATA_CREDITO = anoMesDia(r, kDataCredito);
    l.MOTIVO_REJEICAO = describeReasons(reasons::sicredi(), l.CODIGO_OCORRENCIA, r.raw(kMotivos));
    l.LINHA = r.number(kSequencial);
    l.liquidacao = Liquidacao::pelaInstrucao(kSicredi);
    if (l.CODIGO_OCORRENCIA == 16 && l.MOTIVO_REJEICAO.left(32) == QString::fromUtf8(kTituloNaoRegistrado))
        l.erroLog = QString::fromUtf8(kInstrucaoRejeitada);
    return l;
}

ImporterLayout sicrediLayout() {
    ImporterLayout layout;
    layout.bank = kSicredi;
    layout.fileNameMessage = fileNameMessage(QStringLiteral("o Banco Sicredi."));
    layout.layoutMessage = layoutMessage(QStringLiteral("o Sicredi."));
    layout.layouts = {1};
    layout.headerBanks = {QStringLiteral("748")};
    layout.prepare = preparar;
    layout.isHeader = [](const RecordReader &r) { return r.raw(1, 1) == u"0"; };
    layout.header = [](const RecordReader &r, CabecalhoRetorno &c) {
        c.banco = r.text(kHeaderBanco);
        c.nomeBanco = r.text(kHeaderNomeBanco);
        c.empresa = r.text(kHeaderCodigo);
        c.dataArquivo = anoMesDia(r, kHeaderData);
    };
    // A fee record (occurrence 28) is not a line.
    layout.isDetail = [](const RecordReader &r) {
        return r.raw(1, 1) == u"1" && r.raw(kOcorrencia) != u"28";
    };
    layout.detail = detalhe;
    return layout;
}

} // namespace

const ImporterLayout *sicredi(QLatin1StringView exportName) {
    static const ImporterLayout layout = sicrediLayout();
    return exportName == QLatin1StringView("ex_importa_retorno_cobranca_sicredi") ? &layout : nullptr;
}

} // namespace importers::layouts
