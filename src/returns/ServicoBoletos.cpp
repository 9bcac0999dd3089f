/*
 * Talks to the boleto web service for one return and turns its answer into ARQUIVO_RETORNO rows.
 * EnviaRetornoPlugBoleto sends the file and stores the token the service returns.
 * ConsultaRetornoPlugBoleto later reads that token, refuses when the return is already marked
 * processed, and asks the service for the return's titles. The nested Consulta collects every
 * reconciled boleto's movements and every unreconciled title as column maps, so a bad member or a
 * missing occurrence throws before anything is written. The rows, the title expenses and the log
 * row are then written in one transaction. The free functions at the end set or read the marks the
 * processing leaves on returns, instructions and titles.
 */
#include "returns/ServicoBoletos.h"

#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "returns/ServicosRetorno.h"
#include "webservice/Membros.h"
#include "webservice/TFMXUtils.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <vector>

namespace returns {

using namespace platform;
using webservice::ClientePlugBoleto;
using webservice::ErroServicoBoletos;
using webservice::TFMXUtils;

namespace {

// A list member whose text equals this has no items. The consult compares member texts against it
// before it reads any list.
const QString kVazio = QStringLiteral("[]");

// The columns of a web-service line, in the order the insert binds them.
const char *const kColunas[] = {"ID_ARQUIVO_RETORNO",
                                "SEQUENCIAL_RETORNO",
                                "CODIGO_EMPRESA",
                                "CODIGO_EMPRESA_BANCO",
                                "LINHA",
                                "EXECUTA_MOV_BANCARIO",
                                "EXECUTA_RET_INSTRUCAO",
                                "ATUALIZA_NOSSO_NUMERO",
                                "REJEITADO",
                                "PROCESSADO",
                                "EXCLUIDO",
                                "VALOR_PAGO",
                                "VALOR_DESPESA",
                                "VALOR_ENCARGOS",
                                "VALOR_ACRESCIMO",
                                "VALOR_DESCONTO",
                                "VALOR_BRUTO",
                                "SELECIONA",
                                "COMPLEMENTO",
                                "SEU_NUMERO",
                                "NOSSO_NUMERO",
                                "NUMERO_TITULO",
                                "NUMERO_CONTA_CORRENTE",
                                "DIGITO_CONTA_CORRENTE",
                                "NUMERO_AGENCIA",
                                "DIGITO_AGENCIA",
                                "SEQUENCIAL_TITULO_RECEBER",
                                "SEQUENCIAL_CONTA_CORRENTE",
                                "SEQUENCIAL_CONTA_ORIGINAL",
                                "CARTEIRA_TITULO",
                                "CODIGO_OCORRENCIA",
                                "DESCRICAO_OCORRENCIA",
                                "DATA_MOVIMENTO",
                                "DATA_OPERACAO",
                                "DATA_CREDITO",
                                "CONCILIADO"};

// A member read from an answer, with the member's name in the message when it does not convert.
struct Leitor {
    // Held by reference: the object it reads must live at least as long as the reader.
    const QJsonObject &o;
    QString texto(const char *nome) const { return webservice::texto(o, QString::fromLatin1(nome)); }
    // Reads the member's text and converts it. The message names the member, so a bad
    // PagamentoValorPago reports "'x' ... (membro \"PagamentoValorPago\" ...)".
    double numero(const char *nome) const { return numeroDe(texto(nome), nome); }
    static double numeroDe(const QString &t, const char *nome) {
        double v = 0;
        // The trimmed text must convert as a whole. Otherwise the Error carries the untrimmed text
        // and the member name, and it ends the whole consult.
        if (!TryStrToFloat(t.trimmed(), v))
            throw Error(
                QStringLiteral("'%1' não é um valor numérico válido (membro \"%2\" do serviço de boletos).")
                    .arg(t, QString::fromLatin1(nome)));
        // Amounts come back passed through RoundCents, so every value stored on a line has already
        // gone through it.
        return RoundCents(v);
    }
    // Only the date part of a regional "dd/mm/yyyy[ hh:nn:ss]" text is kept.
    static QDate dataDe(const QString &t, const char *nome) {
        // section keeps the text before the first space, so "dd/mm/yyyy hh:nn:ss" becomes
        // "dd/mm/yyyy". An unparsable or empty part gives the default invalid QDate, which the
        // check below turns into an Error.
        const QDate d = StrToDateDef(t.trimmed().section(u' ', 0, 0), QDate());
        if (!d.isValid())
            throw Error(QStringLiteral("'%1' não é uma data válida (membro \"%2\" do serviço de boletos).")
                            .arg(t, QString::fromLatin1(nome)));
        return d;
    }
};

// Blank text and the literal word null, after trimming, both count as an absent member. Callers
// then fall back to today, another date, or an empty value.
bool nulo(const QString &t) {
    return t.trimmed().isEmpty() || t.trimmed() == u"null";
}

// The service sends some texts encoded twice (UTF-8 read as the system's code page): such a text
// is turned back into the bytes it was and read as UTF-8. A text that was right already stays.
QString redecodifica(const QString &texto) {
    // The text is encoded back to bytes with the configured bank-file codec, and those bytes are
    // decoded as UTF-8 without decoder state. If the text was already right, its accented letters
    // become lone single bytes, which are invalid UTF-8. hasError then keeps the original text.
    const QByteArray bytes = BankFileCodec::configured().encode(texto);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString lido = utf8.decode(bytes);
    return utf8.hasError() ? texto : lido;
}

// A null key becomes 0, which every caller here reads as "no title found".
double chaveDe(const QVariant &v) {
    return VarIsNull(v) ? 0 : VarToFloat(v);
}

// The service's movement codes of a payment: settled normally, at the notary's, after a write-off.
bool movimentoDeLiquidacao(const QString &codigo) {
    // A code that is not an integer after trimming is never a settling movement. "06" parses as 6
    // and counts as one.
    static const QSet<int> liquidacoes = {6, 15, 17};
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    return ok && liquidacoes.contains(c);
}

} // namespace

// Builds a new client from the configuration read at call time. Each send and each consult asks
// its factory for a fresh one.
std::unique_ptr<ClientePlugBoleto> CriaHTTPPlugBoleto() {
    return std::make_unique<ClientePlugBoleto>(webservice::ConfiguracaoPlugBoleto::lida());
}

// Compares the trimmed text exactly, so only the upper-case "PM" and "PA" select the service.
bool contaDoServicoBoletos(const QString &tipoRemessa) {
    const QString t = tipoRemessa.trimmed();
    return t == u"PM" || t == u"PA";
}

// matching_ shares the service's connection. The consult resets it before each run.
ServicoBoletos::ServicoBoletos(Connection &connection, Dialogs *dialogs, FabricaCliente cliente)
    : c_(connection), dialogos_(dialogs), cliente_(std::move(cliente)), matching_(connection) {}

ServicoBoletos::~ServicoBoletos() = default;

// ------------------------------------------------------------------------------ send

QString ServicoBoletos::EnviaRetornoPlugBoleto(const RetornoServico &retorno, const QByteArray &arquivo) {
    // The client lives only for this send.
    std::unique_ptr<ClientePlugBoleto> cliente = cliente_();
    QString token;
    try {
        token = cliente->EnviaRetorno(arquivo);
    } catch (const ErroServicoBoletos &e) {
        // Only an HTTP status error is shown to the user. Any other service error propagates to
        // the caller with no message.
        if (e.tipo() != ErroServicoBoletos::Tipo::StatusHttp) throw;
        // The response body, when it has any text, is shown instead of the error's own message.
        dialogs_().messageBox(QStringLiteral("Ocorreu o Erro ") +
                                  (e.corpo().isEmpty() ? e.message() : e.corpo()),
                              QStringLiteral(".:: Erro ::."), MsgIcon::Error, mbOK);
        // The silent abort follows the message, so no token is stored and the success message is
        // not shown.
        Abort();
    }
    // The token is kept on the return row. BuscaTokenRetorno reads it back, and without it a
    // consult cannot run.
    Query q(c_, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET TOKEN_RETORNO_PLUGBOLETO = :TOKEN "
                               "WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    q.ParamByName(QStringLiteral("TOKEN")).setAsString(token);
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno.retorno);
    q.ExecSQL();
    dialogs_().messageBox(QStringLiteral("Arquivo de Retorno Importado com sucesso."),
                          QStringLiteral("PlugBoleto"), MsgIcon::Information, mbOK);
    return token;
}

// Gives an empty text when no return row exists. An empty token makes the consult stop with a
// warning.
QString ServicoBoletos::BuscaTokenRetorno(double retorno) {
    Query q(c_, QStringLiteral(
                    "SELECT TOKEN_RETORNO_PLUGBOLETO FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = "
                    ":RETORNO"));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
}

// True only for the exact trimmed text "Processado", which MarcaRetornoProcessado writes.
bool ServicoBoletos::RetornoProcessado(double retorno) {
    Query q(c_, QStringLiteral("SELECT SITUACAO_PLUGBOLETO FROM ORBIS_FIN.RETORNO WHERE SEQUENCIAL_RETORNO = "
                               ":RETORNO"));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsString().trimmed() == u"Processado";
}

// ------------------------------------------------------------------------------ lookups

double ServicoBoletos::LocalizaTituloNossoNumero(const QString &nossoNumero) {
    // Searches the number across all banks. When several titles share it, the lowest key wins, and
    // 0 means none.
    Query q(c_, QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORBIS_FIN.TITULO_RECEBER "
                               "WHERE NUMERO_TITULO_BANCO = :NOSSO ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("NOSSO")).setAsString(nossoNumero);
    q.Open();
    return q.IsEmpty() ? 0 : chaveDe(q.Fields(0).Value());
}

// Used for unreconciled titles, so the search stays inside the return's bank.
double ServicoBoletos::LocalizaTituloPlugBoleto(const QString &nossoNumero, double banco) {
    // The same digits, then the number the boleto prints, among the bank's titles.
    double titulo = matching_.LocalizaSequencialTitulo(banco, 0, nossoNumero, 0);
    // Any non-zero key from the matching search ends the lookup, and the exact-text query runs
    // only as a fallback.
    if (titulo != 0) return titulo;
    // The number exactly as stored.
    Query q(c_, QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORBIS_FIN.TITULO_RECEBER "
                               "WHERE NUMERO_TITULO_BANCO = :NOSSO AND CODIGO_BANCO = :BANCO "
                               "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("NOSSO")).setAsString(nossoNumero);
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco);
    q.Open();
    return q.IsEmpty() ? 0 : chaveDe(q.Fields(0).Value());
}

// Maps the service's occurrence code to a collection instruction, taking the lowest code when
// several instructions carry it. With none configured it throws, and the consult writes nothing.
double ServicoBoletos::BuscaOcorrenciaPlugBoleto(double codigo) {
    Query q(c_, QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA FROM ORBIS_FIN.INSTRUCAO_COBRANCA "
                               "WHERE OCORRENCIA_PLUGBOLETO = :CODIGO ORDER BY CODIGO_INSTRUCAO_COBRANCA"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsFloat(codigo);
    q.Open();
    if (q.IsEmpty())
        throw Error(QStringLiteral("Verifique em Codigo Instrucao Cobranca, a Ocorrencia do Plug Boleto"));
    return q.Fields(0).AsFloat();
}

// ------------------------------------------------------------------------------ consult

// What a consult gathers before it writes anything.
struct ServicoBoletos::Consulta {
    // Lives only inside ConsultaRetornoPlugBoleto and holds references to the service, the return
    // and the client that call owns.
    Consulta(ServicoBoletos &servico, const RetornoServico &retorno, ClientePlugBoleto &c)
        : s(servico), r(retorno), cliente(c) {}
    ServicoBoletos &s;
    const RetornoServico &r;
    ClientePlugBoleto &cliente;
    // Read once, so every line that defaults to today in one consult carries the same date.
    QDate hoje = QDate::currentDate();
    // Each entry is a whole row keyed by column name. The rows are inserted in this order, and
    // LINHA is numbered from it.
    std::vector<QVariantMap> linhas;
    // One pair is pushed per movement, not per boleto, so a boleto with three movements adds three
    // equal pairs. Boletos without movements and unreconciled titles add none.
    std::vector<std::pair<double, double>> despesas; // (amount, title) after each movement
    // Caches occurrence code to instruction, so each distinct code costs one query per consult.
    QHash<double, double> ocorrencias;
    ResultadoConsulta resultado;

    // The code goes through numeroDe first, so "6" and " 6 " share one cache entry and one lookup.
    // A non-numeric code throws and names the member.
    double ocorrencia(const QString &codigo, const char *membro) {
        const double c = Leitor::numeroDe(codigo, membro);
        auto it = ocorrencias.constFind(c);
        if (it == ocorrencias.constEnd()) it = ocorrencias.insert(c, s.BuscaOcorrenciaPlugBoleto(c));
        return *it;
    }

    // Holds the defaults both kinds of line share. ID_ARQUIVO_RETORNO and LINHA are only set when
    // the line is inserted.
    QVariantMap novaLinha() const {
        QVariantMap l;
        l[QStringLiteral("SEQUENCIAL_RETORNO")] = r.retorno;
        l[QStringLiteral("CODIGO_EMPRESA")] = r.empresa;
        l[QStringLiteral("EXECUTA_RET_INSTRUCAO")] = 1;
        for (const char *zero : {"ATUALIZA_NOSSO_NUMERO", "REJEITADO", "PROCESSADO", "EXCLUIDO",
                                 "VALOR_ENCARGOS", "VALOR_BRUTO", "SELECIONA"})
            l[QString::fromLatin1(zero)] = 0;
        l[QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")] = r.conta;
        l[QStringLiteral("SEQUENCIAL_CONTA_ORIGINAL")] = r.conta;
        return l;
    }

    // One reconciled boleto: a line per movement ("Entrada Confirmada" of today when it has none).
    void boleto(const QString &idIntegracao) {
        QJsonObject b;
        try {
            // One request per idIntegracao.
            b = cliente.ConsultaBoleto(idIntegracao);
        } catch (const ErroServicoBoletos &e) {
            // A boleto the service refuses is passed over; the others are still read.
            if (e.tipo() != ErroServicoBoletos::Tipo::StatusHttp) throw;
            // Skipped boletos are listed in the result for the caller to report.
            resultado.boletosIgnorados << idIntegracao;
            return;
        }
        const Leitor l{b};
        const QString situacao = l.texto("situacao");
        // Paid only when the member's text is exactly "true".
        const bool pago = l.texto("PagamentoRealizado") == u"true";
        const QString nosso = l.texto("TituloNossoNumero");
        const QString pagamentoData = l.texto("PagamentoData");
        const QString dataCredito = l.texto("PagamentoDataCredito");
        // The operation date falls back to today and the credit date to the operation date. An
        // unparsable date throws instead.
        const QDate operacao = nulo(pagamentoData) ? hoje : Leitor::dataDe(pagamentoData, "PagamentoData");
        const QDate credito =
            nulo(dataCredito) ? operacao : Leitor::dataDe(dataCredito, "PagamentoDataCredito");
        const QString emissao = l.texto("TituloDataEmissao");
        const double outrasDespesas = l.numero("PagamentoValorOutrasDespesas");
        // Looked up by the number across all banks, and 0 when no title has it.
        const double titulo = s.LocalizaTituloNossoNumero(nosso);

        QVariantMap base = novaLinha();
        // A bank movement needs both the paid flag and the situation LIQUIDADO. The loop further
        // down leaves it on at most one line of the boleto.
        base[QStringLiteral("EXECUTA_MOV_BANCARIO")] = pago && situacao == u"LIQUIDADO" ? 1 : 0;
        base[QStringLiteral("VALOR_PAGO")] = l.numero("PagamentoValorPago");
        base[QStringLiteral("VALOR_DESPESA")] = outrasDespesas;
        base[QStringLiteral("VALOR_ACRESCIMO")] = l.numero("TituloValorJuros");
        base[QStringLiteral("VALOR_DESCONTO")] = l.numero("TituloValorDesconto");
        base[QStringLiteral("SEU_NUMERO")] = l.texto("TituloNossoNumeroImpressao");
        base[QStringLiteral("NOSSO_NUMERO")] = nosso;
        base[QStringLiteral("NUMERO_TITULO")] = l.texto("TituloNumeroDocumento");
        base[QStringLiteral("NUMERO_CONTA_CORRENTE")] = l.texto("CedenteConta");
        base[QStringLiteral("DIGITO_CONTA_CORRENTE")] = l.texto("CedenteContaNumeroDV");
        base[QStringLiteral("NUMERO_AGENCIA")] = l.texto("CedenteAgencia");
        base[QStringLiteral("DIGITO_AGENCIA")] = l.texto("CedenteAgenciaDV");
        base[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")] = titulo;
        base[QStringLiteral("CARTEIRA_TITULO")] = l.numero("CedenteCarteira");
        base[QStringLiteral("DATA_OPERACAO")] = operacao;
        base[QStringLiteral("DATA_CREDITO")] = credito;
        base[QStringLiteral("CONCILIADO")] = QStringLiteral("S");

        // Each movement copies the base row and adds its own occurrence, description, date and
        // fee.
        auto movimento = [&](const QString &codigo, const QString &mensagem, const QString &data,
                             const QString &taxa) {
            QVariantMap linha = base;
            linha[QStringLiteral("CODIGO_OCORRENCIA")] = ocorrencia(codigo, "codigo");
            linha[QStringLiteral("DESCRICAO_OCORRENCIA")] = TFMXUtils::RemoveAcento(mensagem);
            // A movement without a date takes the boleto's emission date, which then must parse.
            linha[QStringLiteral("DATA_MOVIMENTO")] = data.trimmed().isEmpty()
                                                          ? Leitor::dataDe(emissao, "TituloDataEmissao")
                                                          : Leitor::dataDe(data, "data");
            // A fee of "0,00" is stored as an empty complement. Any other text is kept as the
            // service sent it.
            linha[QStringLiteral("COMPLEMENTO")] = taxa.trimmed() == u"0,00" ? QString() : taxa;
            linhas.push_back(std::move(linha));
            // Counts lines, not boletos, so a boleto with three movements adds three.
            ++resultado.conciliadas;
        };
        const QString movimentos = l.texto("TituloMovimentos");
        // A boleto whose movement list is the text "[]" gets one synthetic line: code 2, today's
        // date and no fee. It adds no expense pair.
        if (movimentos == kVazio) {
            movimento(QStringLiteral("2"), QStringLiteral("Entrada Confirmada"), DateToStr(hoje),
                      QStringLiteral("0,00"));
            return;
        }
        const QJsonArray lista = webservice::lista(b, QStringLiteral("TituloMovimentos"));
        const std::size_t primeira = linhas.size();
        // Each settling code found overwrites it. Codes 2, 6, 3 give 2, and codes 2, 6, 17 give 3.
        std::size_t liquidacao = 0; // the movement that settles, counted from 1; 0: none named
        for (const QJsonValue &m : lista) {
            const Leitor mov{m.toObject()};
            const QString codigo = mov.texto("codigo");
            movimento(codigo, mov.texto("mensagem"), mov.texto("data"), mov.texto("taxa"));
            despesas.emplace_back(outrasDespesas, titulo);
            // Position counted from 1 within this boleto's lines: linhas.size() minus the index
            // where they began.
            if (movimentoDeLiquidacao(codigo)) liquidacao = linhas.size() - primeira;
        }
        // The boleto was paid once: only the movement that settles it books the payment (the
        // last one when the service names none), so one payment is one receipt, one bank
        // movement and at most one rebate, never one per movement of the boleto.
        if (linhas.size() == primeira) return;
        const std::size_t liquida = primeira + (liquidacao > 0 ? liquidacao : linhas.size() - primeira) - 1;
        for (std::size_t i = primeira; i < linhas.size(); ++i)
            if (i != liquida) linhas[i][QStringLiteral("EXECUTA_MOV_BANCARIO")] = 0;
    }

    // One title the service could not reconcile with a boleto of its own.
    void naoConciliado(const QJsonObject &item, const QStringList &conta) {
        const Leitor l{item};
        const QJsonArray ocorrenciasItem = webservice::lista(item, QStringLiteral("Ocorrencias"));
        // Only the first occurrence becomes the description, re-decoded. An empty list leaves it
        // empty.
        const QString descricao = ocorrenciasItem.isEmpty()
                                      ? QString()
                                      : redecodifica(webservice::comoTexto(ocorrenciasItem.first()));
        const QString nosso = l.texto("TituloNossoNumero");
        const QString pagamentoData = l.texto("PagamentoData");
        const QString dataCredito = l.texto("PagamentoDataCredito");
        // A title not paid has no payment date: its dates stay empty.
        const QVariant pagamento =
            nulo(pagamentoData) ? QVariant() : QVariant(Leitor::dataDe(pagamentoData, "PagamentoData"));
        const QVariant credito =
            nulo(dataCredito) ? pagamento : QVariant(Leitor::dataDe(dataCredito, "PagamentoDataCredito"));

        QVariantMap linha = novaLinha();
        // The paid flag alone sets the bank movement. The situation is not checked here, and there
        // is only one line per title, so nothing needs reducing.
        linha[QStringLiteral("EXECUTA_MOV_BANCARIO")] = l.texto("PagamentoRealizado") == u"true" ? 1 : 0;
        linha[QStringLiteral("VALOR_PAGO")] = l.numero("PagamentoValorPago");
        // The expense here is the collection fee, and no expense pair is queued for the title.
        linha[QStringLiteral("VALOR_DESPESA")] = l.numero("PagamentoValorTaxaCobranca");
        linha[QStringLiteral("VALOR_ACRESCIMO")] = 0;
        linha[QStringLiteral("VALOR_DESCONTO")] = 0;
        linha[QStringLiteral("COMPLEMENTO")] = QString();
        linha[QStringLiteral("SEU_NUMERO")] = l.texto("TituloIdentificacaoEmpresa");
        linha[QStringLiteral("NOSSO_NUMERO")] = nosso;
        linha[QStringLiteral("NUMERO_TITULO")] = l.texto("TituloNumeroDocumento");
        // When the return's account row is missing, the list is empty, and value() yields empty
        // texts for all four fields.
        linha[QStringLiteral("NUMERO_CONTA_CORRENTE")] = conta.value(0);
        linha[QStringLiteral("DIGITO_CONTA_CORRENTE")] = conta.value(1);
        linha[QStringLiteral("NUMERO_AGENCIA")] = conta.value(2);
        linha[QStringLiteral("DIGITO_AGENCIA")] = conta.value(3);
        // Looked up within the return's bank, with 0 when nothing matches.
        linha[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")] = s.LocalizaTituloPlugBoleto(nosso, r.banco);
        linha[QStringLiteral("CODIGO_OCORRENCIA")] =
            ocorrencia(l.texto("CodigoMovimento"), "CodigoMovimento");
        linha[QStringLiteral("DESCRICAO_OCORRENCIA")] = descricao;
        linha[QStringLiteral("DATA_MOVIMENTO")] = pagamento;
        linha[QStringLiteral("DATA_OPERACAO")] = pagamento;
        linha[QStringLiteral("DATA_CREDITO")] = credito;
        // The "N" mark later makes the insert loop delete earlier unprocessed lines with this
        // number.
        linha[QStringLiteral("CONCILIADO")] = QStringLiteral("N");
        linhas.push_back(std::move(linha));
        ++resultado.naoConciliadas;
    }
};

ResultadoConsulta ServicoBoletos::ConsultaRetornoPlugBoleto(const RetornoServico &retorno, bool substituir,
                                                            const QString &arquivo) {
    // The token comes from EnviaRetornoPlugBoleto. Without it the user is warned and a default
    // result returns before any request is made.
    const QString token = BuscaTokenRetorno(retorno.retorno);
    if (token.isEmpty()) {
        dialogs_().messageBox(QStringLiteral("Arquivo de Retorno não foi Importado, Verifique!"),
                              QStringLiteral(".:: Advertência ::."), MsgIcon::Warning, mbOK);
        return {};
    }
    // A processed return keeps the lines it was processed with.
    if (RetornoProcessado(retorno.retorno))
        throw Error(
            QStringLiteral("O retorno %1 já foi processado: seus títulos não podem ser consultados de novo.")
                .arg(FloatToStr(retorno.retorno)));

    // A new client for this consult. Matching state from an earlier consult is cleared before any
    // title lookup.
    std::unique_ptr<ClientePlugBoleto> cliente = cliente_();
    matching_.reset();
    Consulta consulta(*this, retorno, *cliente);
    const QJsonObject dados = cliente->ConsultaRetorno(token);
    const QString titulos = webservice::texto(dados, QStringLiteral("titulos"));
    const QString naoConciliados = webservice::texto(dados, QStringLiteral("titulosNaoConciliados"));
    // Both lists empty means the service found nothing. Its own message is shown, then the silent
    // abort, with nothing written.
    if (titulos == kVazio && naoConciliados == kVazio) {
        dialogs_().messageBox(QStringLiteral("Ocorreu um Erro ao Tentar Consultar o Arquivo ") +
                                  webservice::texto(dados, QStringLiteral("mensagem")) + u' ',
                              QStringLiteral(".:: Erro ::."), MsgIcon::Error, mbOK);
        Abort();
    }
    // Boletos are queried one by one in the order the service lists them.
    if (titulos != kVazio)
        for (const QJsonValue &t : webservice::lista(dados, QStringLiteral("titulos")))
            consulta.boleto(webservice::texto(t.toObject(), QStringLiteral("idIntegracao")));
    if (naoConciliados != kVazio) {
        // The account and agency the not-reconciled lines show are the return's own.
        Query q(c_, QStringLiteral("SELECT cc.NUMERO_CONTA, cc.DIGITO, ag.CODIGO_AGENCIA, ag.DIGITO "
                                   "FROM ORBIS_FIN.CONTA_CORRENTE cc LEFT JOIN ORBIS_FIN.AGENCIA ag "
                                   "ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                                   "WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :CONTA"));
        q.ParamByName(QStringLiteral("CONTA")).setAsFloat(retorno.conta);
        q.Open();
        QStringList conta;
        if (!q.IsEmpty())
            for (int i = 0; i < 4; ++i)
                conta << q.Fields(i).AsString().trimmed();
        for (const QJsonValue &item : webservice::lista(dados, QStringLiteral("titulosNaoConciliados")))
            consulta.naoConciliado(item.toObject(), conta);
    }

    // Everything asked: the lines written at once.
    Transaction t(c_);
    // Replacing drops every line this return already had, processed or not, before the new ones go
    // in.
    if (substituir) {
        Query apaga(
            c_, QStringLiteral("DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO"));
        apaga.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno.retorno);
        apaga.ExecSQL();
    }
    // A title reported again replaces its earlier lines of returns not yet processed.
    Query substitui(c_, QStringLiteral("DELETE FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE NOSSO_NUMERO = :NOSSO "
                                       "AND COALESCE(PROCESSADO, 0) = 0"));
    // Columns and ":NAME" markers come from the same array, so parameter i lines up with
    // kColunas[i] in the binding loop below.
    QStringList colunas, marcas;
    for (const char *coluna : kColunas) {
        colunas << QString::fromLatin1(coluna);
        marcas << u':' + QString::fromLatin1(coluna);
    }
    Query insere(c_, QStringLiteral("INSERT INTO ORBIS_FIN.ARQUIVO_RETORNO (%1) VALUES (%2)")
                         .arg(colunas.join(u','), marcas.join(u',')));
    int linha = 0;
    for (QVariantMap &l : consulta.linhas) {
        if (l.value(QStringLiteral("CONCILIADO")).toString() == u"N") {
            substitui.ParamByName(QStringLiteral("NOSSO"))
                .setAsString(l.value(QStringLiteral("NOSSO_NUMERO")).toString());
            substitui.ExecSQL();
        }
        // Each line takes the next value of the sequence. LINHA restarts at 1 on every consult and
        // follows the order the lines were gathered in.
        l[QStringLiteral("ID_ARQUIVO_RETORNO")] =
            c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_ARQUIVO_RETORNO"));
        l[QStringLiteral("LINHA")] = ++linha;
        for (int i = 0; i < int(std::size(kColunas)); ++i) {
            // A column the line never set reads as an invalid QVariant and is bound as null.
            const QVariant v = l.value(QString::fromLatin1(kColunas[i]));
            Param &p = insere.Params(i);
            // Only real dates go through setAsDate. A null payment date is an invalid QVariant and
            // goes through Value.
            if (v.typeId() == QMetaType::QDate)
                p.setAsDate(v.toDate());
            else
                p.Value = v;
        }
        insere.ExecSQL();
    }
    // Runs after all inserts. AtualizaDespesasTitulo changes only titles without DATA_BAIXA.
    for (const auto &[valor, titulo] : consulta.despesas)
        AtualizaDespesasTitulo(c_, valor, titulo);

    // The return's log row: the file, and how many lines the consult left.
    Query conta(
        c_,
        QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    conta.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno.retorno);
    conta.Open();
    consulta.resultado.linhas = int(conta.Fields(0).AsInteger());
    const double idLog = logDoRetorno(c_, retorno.retorno).id;
    // An empty file name binds null, and COALESCE then keeps the name already logged. The import
    // and rejection counters restart at 0.
    Query grava(c_, QStringLiteral("UPDATE ORBIS_FIN.LOG_RETORNO SET ARQUIVO = COALESCE(:ARQUIVO, ARQUIVO), "
                                   "ESTRUTURA = 'OK', REGISTROS = :REGISTROS, IMPORTADOS = 0, REJEITADOS = 0 "
                                   "WHERE ID_LOG_RETORNO = :ID"));
    grava.ParamByName(QStringLiteral("ARQUIVO")).setValue(arquivo.isEmpty() ? QVariant() : QVariant(arquivo));
    grava.ParamByName(QStringLiteral("REGISTROS")).setAsInteger(consulta.resultado.linhas);
    grava.ParamByName(QStringLiteral("ID")).setAsFloat(idLog);
    grava.ExecSQL();
    // The result is marked complete only after the commit succeeds.
    t.commit();
    consulta.resultado.situacao = ResultadoConsulta::Situacao::Concluida;
    return consulta.resultado;
}

// ------------------------------------------------------------------------------ processing marks

void MarcaRetornoProcessado(Connection &c, double retorno) {
    // Once this mark is set, RetornoProcessado reports true and every later consult of the return
    // throws.
    Query q(c, QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET SITUACAO_PLUGBOLETO = 'Processado' "
                              "WHERE SEQUENCIAL_RETORNO = :RETORNO"));
    q.ParamByName(QStringLiteral("RETORNO")).setAsFloat(retorno);
    q.ExecSQL();
}

bool ExisteInstrucaoTitulo(Connection &c, double instrucao, double titulo) {
    // Only tells whether the title has any row with that instruction.
    Query q(c, QStringLiteral(
                   "SELECT 1 FROM ORBIS_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO "
                   "AND CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO"));
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(titulo);
    q.ParamByName(QStringLiteral("INSTRUCAO")).setAsFloat(instrucao);
    q.Open();
    return !q.IsEmpty();
}

void AtualizaDataInstrucao(Connection &c, double titulo, double instrucao) {
    // Only the row with the lowest key is touched. A title without the instruction leaves
    // everything as it was.
    Query q(c, QStringLiteral(
                   "SELECT SEQUENCIAL_INSTRUCAO_RECEBER FROM ORBIS_FIN.INSTRUCAO_TITULO "
                   "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND CODIGO_INSTRUCAO_COBRANCA = :INSTRUCAO "
                   "ORDER BY SEQUENCIAL_INSTRUCAO_RECEBER"));
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(titulo);
    q.ParamByName(QStringLiteral("INSTRUCAO")).setAsFloat(instrucao);
    q.Open();
    if (q.IsEmpty()) return;
    // The timestamp is the dialect's SQL expression inlined in the text, so the database's clock
    // sets DATA.
    Query data(c, QStringLiteral(
                      "UPDATE ORBIS_FIN.INSTRUCAO_TITULO SET DATA = %1 WHERE SEQUENCIAL_INSTRUCAO_RECEBER "
                      "= :CHAVE")
                      .arg(c.dialect().currentTimestamp()));
    data.ParamByName(QStringLiteral("CHAVE")).setAsFloat(q.Fields(0).AsFloat());
    data.ExecSQL();
}

// A settled title is closed: the ERP refuses any change to it, so its expenses stay as settled.
void AtualizaDespesasTitulo(Connection &c, double despesas, double titulo) {
    // A settled title matches no row, so the update silently changes nothing for it.
    Query q(c, QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET DESPESAS = :DESPESAS "
                              "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND DATA_BAIXA IS NULL"));
    q.ParamByName(QStringLiteral("DESPESAS")).setAsFloat(despesas);
    q.ParamByName(QStringLiteral("TITULO")).setAsFloat(titulo);
    q.ExecSQL();
}

} // namespace returns
