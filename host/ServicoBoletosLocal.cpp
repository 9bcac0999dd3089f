#include "ServicoBoletosLocal.h"

#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Settings.h"
#include "platform/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace host {

namespace {

// What one connection may cost the service, whoever is on the other end: a request is judged by
// its headers before its body is read, and the body is refused before it is buffered when it is
// larger than a return file of any bank sent in Base64.
constexpr qint64 kMaiorPedido = 64 * 1024 * 1024;
// The header limit: the headers, without their terminating blank line, may take this many bytes.
constexpr qsizetype kMaioresCabecalhos = 64 * 1024;
constexpr int kOciosoMs = 5000;  // a connection that sends nothing for this long is closed
constexpr int kMaxConexoes = 32; // connections served at once; the surplus is answered 503

// Decimal comma, no thousands separator, rounded to the nearest cent: 12.345 becomes 1235 cents
// and "12,35", and 7 becomes "7,00".
QString dinheiro(double valor) {
    const qint64 centavos = qRound64(valor * 100.0);
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// An invalid date gives the four-letter text "null", a string; fields that must be a real JSON
// null use QJsonValue() instead.
QString data(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("null");
}

// What the bank's occurrence codes of a CNAB 400 return say, as the service words its movements.
QString mensagemDoMovimento(int codigo) {
    static const std::map<int, const char *> mensagens = {
        {2, "Entrada Confirmada"},        {3, "Entrada Rejeitada"},       {6, "Liquidação Normal"},
        {9, "Baixado Automaticamente"},   {10, "Baixado pelo Banco"},     {12, "Abatimento Concedido"},
        {14, "Vencimento Alterado"},      {15, "Liquidação em Cartório"}, {17, "Liquidação após Baixa"},
        {28, "Débito de Tarifas/Custas"},
    };
    // A code outside the table is named by its number, as in "Ocorrência 5".
    const auto it = mensagens.find(codigo);
    return it == mensagens.end() ? QStringLiteral("Ocorrência %1").arg(codigo)
                                 : QString::fromUtf8(it->second);
}

// One request as read from the connection.
struct Pedido {
    // alvo is the request target as sent, path and query together; corpo is filled only after the
    // whole body has arrived.
    QByteArray metodo, alvo, corpo;
    QHash<QByteArray, QByteArray> cabecalhos; // names in lower case
};

class Servico : public QObject {
public:
    // Saved protocols and boletos are loaded before the server can accept any connection.
    explicit Servico(const ServicoBoletosOpcoes &o) : opcoes_(o) {
        if (!opcoes_.dados.isEmpty()) carrega();
        connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            // One signal can announce several waiting connections, so all of them are taken in
            // turn.
            while (QTcpSocket *s = servidor_.nextPendingConnection())
                atende(s);
        });
    }

    quint16 escuta(int porta) {
        // Binds only to the loopback interface. The port actually bound is returned, which differs
        // from the one asked for when port 0 lets the system choose.
        if (!servidor_.listen(QHostAddress::LocalHost, quint16(porta)))
            throw platform::Error(QStringLiteral("Não foi possível abrir a porta %1 em 127.0.0.1: %2")
                                      .arg(porta)
                                      .arg(servidor_.errorString()));
        return servidor_.serverPort();
    }

private:
    ServicoBoletosOpcoes opcoes_;
    QTcpServer servidor_;
    QHash<QString, QJsonObject> protocolos; // token -> {"titulos", "titulosNaoConciliados"}
    QHash<QString, QJsonObject> boletos;    // integration id -> boleto
    // Raised when a connection is accepted and lowered when its socket is destroyed, so sockets
    // refused with 503 never count.
    int conexoes_ = 0;                      // connections open now

    // ---- the connection

    void atende(QTcpSocket *s) {
        // Set before the 503 check, so a refused socket is also deleted once it disconnects.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (conexoes_ >= kMaxConexoes) {
            responde(s, 503, erro(QStringLiteral("Serviço ocupado: conexões demais.")));
            return;
        }
        ++conexoes_;
        connect(s, &QObject::destroyed, this, [this] { --conexoes_; });
        // Quiet for too long, whether before its request or half way through it: closed.
        auto ocioso = new QTimer(s);
        ocioso->setSingleShot(true);
        ocioso->start(kOciosoMs);
        connect(ocioso, &QTimer::timeout, s, [s] { s->abort(); });
        // The buffer and the parsed request live in shared pointers held by the lambda, so they
        // persist across the readyRead calls of one connection.
        auto buffer = std::make_shared<QByteArray>();
        auto pedido = std::make_shared<std::optional<Pedido>>();
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer, pedido, ocioso] {
            ocioso->start(kOciosoMs);
            if (!*pedido) {
                // Headers only: at most what the header limit still allows is read.
                *buffer += s->read(kMaioresCabecalhos + 4 - buffer->size());
                const qsizetype fim = buffer->indexOf("\r\n\r\n");
                if (fim < 0) {
                    // No terminator yet: more than the limit already buffered means the headers
                    // can never fit, and fewer means waiting for more.
                    if (buffer->size() > kMaioresCabecalhos)
                        recusa(s, 431, erro(QStringLiteral("Cabeçalhos grandes demais.")));
                    return;
                }
                *pedido = cabecalhos(buffer->left(fim));
                // What remains after the blank line is the start of the body, when it came in the
                // same chunk as the headers.
                buffer->remove(0, fim + 4);
                if (const auto recusado = julga(**pedido))
                    return recusa(s, recusado->first, recusado->second);
            }
            Pedido &p = **pedido;
            // A missing Content-Length means an empty body, so the request is handled at once.
            // Reads never go past the declared length, so any extra bytes stay unread.
            const qint64 tamanho = p.cabecalhos.value("content-length", "0").toLongLong();
            *buffer += s->read(tamanho - buffer->size());
            if (buffer->size() < tamanho) return; // the body is still coming
            p.corpo = std::move(*buffer);
            // With the body complete, later data no longer reaches this handler. The idle timer is
            // stopped so it cannot abort a request that is answered with a delay.
            disconnect(s, &QTcpSocket::readyRead, this, nullptr);
            ocioso->stop(); // the answer may take its time ("lento")
            trata(s, p);
        });
    }

    // Splits on '\n' only; trimmed() drops each line's '\r'. "POST /api/v1/retornos HTTP/1.1"
    // gives the method POST and the target /api/v1/retornos. A repeated header keeps its last
    // value, and a line with no ':' after its first character is ignored.
    static Pedido cabecalhos(const QByteArray &texto) {
        Pedido p;
        const QList<QByteArray> linhas = texto.split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        p.metodo = inicio.value(0);
        p.alvo = inicio.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dois = linhas[i].indexOf(':');
            if (dois > 0)
                p.cabecalhos.insert(linhas[i].left(dois).trimmed().toLower(),
                                    linhas[i].mid(dois + 1).trimmed());
        }
        return p;
    }

    // What a request's headers alone decide: a path the service does not serve, credentials that
    // are not the configured ones, a body too large. Nothing when the body is to be read.
    std::optional<std::pair<int, QByteArray>> julga(const Pedido &p) const {
        // The checks run in this order, so an unknown path answers 404 even with bad credentials,
        // and bad credentials answer 401 before the size is looked at. A Content-Length that is
        // not a number is refused as too large.
        if (rota(p).isEmpty()) return std::pair{404, erro(QStringLiteral("Caminho desconhecido."))};
        if (!autorizado(p)) return std::pair{401, erro(QStringLiteral("Credenciais inválidas."))};
        bool ok = true;
        const qint64 tamanho = p.cabecalhos.value("content-length", "0").toLongLong(&ok);
        if (!ok || tamanho < 0 || tamanho > kMaiorPedido)
            return std::pair{413, erro(QStringLiteral("Pedido grande demais."))};
        return std::nullopt;
    }

    // Answered without reading on: what the client still sends is never buffered.
    static void recusa(QTcpSocket *s, int status, const QByteArray &corpo) {
        QObject::disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);
        // Disconnects the readyRead handlers and shrinks the read buffer to one byte, so whatever
        // the client keeps sending is not held in memory while the answer goes out.
        s->setReadBufferSize(1);
        responde(s, status, corpo);
    }

    // "envio", "consulta" or "boleto" for the three requests the service serves; empty otherwise.
    static QString rota(const Pedido &p) {
        // The path is compared without its query. GET /api/v1/retornos/ followed by any token is a
        // query, and the token itself is checked only later, in consulta.
        const QString caminho = QUrl(QString::fromUtf8(p.alvo)).path();
        if (p.metodo == "POST" && caminho == u"/api/v1/retornos") return QStringLiteral("envio");
        if (p.metodo == "GET" && caminho.startsWith(QStringLiteral("/api/v1/retornos/")))
            return QStringLiteral("consulta");
        if (p.metodo == "GET" && caminho == u"/api/v1/boletos") return QStringLiteral("boleto");
        return QString();
    }

    static QByteArray erro(const QString &mensagem) {
        return QJsonDocument(QJsonObject{{QStringLiteral("_status"), QStringLiteral("erro")},
                                         {QStringLiteral("_mensagem"), mensagem}})
            .toJson(QJsonDocument::Compact);
    }

    static void responde(QTcpSocket *s, int status, const QByteArray &corpo) {
        static const QHash<int, const char *> frases = {{200, "OK"},
                                                        {400, "Bad Request"},
                                                        {401, "Unauthorized"},
                                                        {404, "Not Found"},
                                                        {413, "Payload Too Large"},
                                                        {431, "Request Header Fields Too Large"},
                                                        {500, "Internal Server Error"},
                                                        {503, "Service Unavailable"}};
        // Each answer declares its exact length and closes the connection after it, so one
        // connection carries one request. A status missing from the table is worded "Error".
        QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + frases.value(status, "Error") +
                       "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                       QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo;
        s->write(r);
        s->disconnectFromHost();
    }

    // ---- what the test asked of the service

    QHash<QString, QString> falhas() const {
        // Each line "name=value" of the "falhas" file becomes an entry, with both sides trimmed.
        // Lines without '=', or with '=' first, are ignored. A missing data folder or file means
        // no failures.
        QHash<QString, QString> f;
        if (opcoes_.dados.isEmpty()) return f;
        QFile arquivo(QDir(opcoes_.dados).filePath(QStringLiteral("falhas")));
        if (!arquivo.open(QIODevice::ReadOnly)) return f;
        for (const QByteArray &linha : arquivo.readAll().split('\n')) {
            const qsizetype igual = linha.indexOf('=');
            if (igual > 0)
                f.insert(QString::fromUtf8(linha.left(igual)).trimmed(),
                         QString::fromUtf8(linha.mid(igual + 1)).trimmed());
        }
        return f;
    }

    // One nosso número per non-blank line, trimmed. Both files are read again on each request, so
    // editing them changes the next answer without a restart.
    QSet<QString> naoConciliados() const {
        QSet<QString> n;
        if (opcoes_.dados.isEmpty()) return n;
        QFile arquivo(QDir(opcoes_.dados).filePath(QStringLiteral("nao-conciliados")));
        if (arquivo.open(QIODevice::ReadOnly))
            for (const QByteArray &linha : arquivo.readAll().split('\n'))
                if (!linha.trimmed().isEmpty()) n.insert(QString::fromUtf8(linha.trimmed()));
        return n;
    }

    bool autorizado(const Pedido &p) const {
        // Each of the three settings is checked only when it is set; an empty setting lets any
        // value of its header through, so with none set every request is authorized. The setting
        // is trimmed and the header value was trimmed when it was parsed.
        for (const auto &[cabecalho, chave] :
             {std::pair{"cnpj-sh", "webservice/cnpj_sh"}, std::pair{"token-sh", "webservice/token_sh"},
              std::pair{"cnpj-cedente", "webservice/cnpj_cedente"}}) {
            const QString esperado = platform::Settings::value(QString::fromLatin1(chave)).trimmed();
            if (!esperado.isEmpty() && QString::fromUtf8(p.cabecalhos.value(cabecalho)) != esperado)
                return false;
        }
        return true;
    }

    void trata(QTcpSocket *s, const Pedido &p) {
        const QUrl url(QString::fromUtf8(p.alvo));
        const QString caminho = url.path();
        const QString pedido = rota(p);
        // Only the boleto request has an id, taken decoded from the IdIntegracao query item.
        const QString id = pedido == u"boleto" ? QUrlQuery(url).queryItemValue(QStringLiteral("IdIntegracao"),
                                                                               QUrl::FullyDecoded)
                                               : QString();
        const QHash<QString, QString> f = falhas();
        // The entry for this request and id wins over the entry for the request alone: "boleto
        // PB123=500" fails only that boleto. For envio and consulta the id is empty, and since the
        // keys are trimmed, only the bare request name can match.
        const QString falha = f.value(pedido + u' ' + id, f.value(pedido));
        // Captures the request by value, so it stays valid when run later from the timer.
        auto executa = [this, s, p, pedido, id, falha, caminho] {
            if (falha == u"401") return responde(s, 401, erro(QStringLiteral("Credenciais inválidas.")));
            if (falha == u"500") return responde(s, 500, erro(QStringLiteral("Erro interno do serviço.")));
            // Answers 200 with a body that is not JSON.
            if (falha == u"json-invalido")
                return responde(s, 200, QByteArrayLiteral("<html>Servico em manutencao</html>"));
            if (pedido == u"envio") return envio(s, p, falha == u"vazio");
            if (pedido == u"consulta") return consulta(s, caminho.mid(17), falha == u"vazio");
            boleto(s, id);
        };
        // Delays the whole answer by "atraso" seconds, 5 when that entry is absent, then answers
        // normally. The guard skips the answer when the socket was deleted or has disconnected in
        // the meantime.
        if (falha == u"lento") {
            const int segundos = f.value(QStringLiteral("atraso"), QStringLiteral("5")).toInt();
            QPointer<QTcpSocket> vivo(s);
            QTimer::singleShot(segundos * 1000, this, [vivo, executa] {
                if (vivo && vivo->state() == QAbstractSocket::ConnectedState) executa();
            });
            return;
        }
        executa();
    }

    // ---- the three requests

    void envio(QTcpSocket *s, const Pedido &p, bool vazio) {
        QJsonParseError erroJson;
        // A body that is not a JSON object gives an empty object and therefore the "Informe o
        // membro Arquivo." answer. The member name is matched in any letter case, and when several
        // names match, the last one iterated wins.
        const QJsonDocument doc = QJsonDocument::fromJson(p.corpo, &erroJson);
        QByteArray base64;
        const QJsonObject objeto = doc.object();
        for (auto it = objeto.constBegin(); it != objeto.constEnd(); ++it)
            if (it.key().compare(QStringLiteral("Arquivo"), Qt::CaseInsensitive) == 0)
                base64 = it.value().toString().toLatin1();
        if (base64.isEmpty()) return responde(s, 400, erro(QStringLiteral("Informe o membro Arquivo.")));
        // Line breaks are removed before decoding; any other character outside Base64 makes the
        // decoding fail, which is answered with 400.
        base64.replace("\r", "").replace("\n", "");
        const auto decodificado =
            QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decodificado) return responde(s, 400, erro(QStringLiteral("O Arquivo não está em Base64.")));
        QJsonObject reconciliacao;
        try {
            // An importer or content error from le becomes a 400 carrying its message, and no
            // protocol is created then.
            reconciliacao = le(*decodificado);
        } catch (const platform::Error &e) {
            return responde(s, 400, erro(e.message()));
        }
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        protocolos.insert(token, reconciliacao);
        guarda(token, reconciliacao);
        QJsonObject dados;
        // "vazio" still stores the reconciliation, but leaves the protocol out of the answer.
        if (!vazio) dados.insert(QStringLiteral("protocolo"), token);
        responde(s, 200,
                 QJsonDocument(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                           {QStringLiteral("_dados"), dados}})
                     .toJson(QJsonDocument::Compact));
    }

    // The token is the path after "/api/v1/retornos/", whose 17 characters mid(17) skips. "vazio"
    // answers with empty lists and a "nothing found" message, even when the stored reconciliation
    // has titles.
    void consulta(QTcpSocket *s, const QString &token, bool vazio) {
        if (!protocolos.contains(token))
            return responde(s, 404, erro(QStringLiteral("Protocolo não encontrado.")));
        QJsonObject r = protocolos.value(token);
        QJsonObject dados{
            {QStringLiteral("titulos"), vazio ? QJsonArray() : r.value(QStringLiteral("titulos"))},
            {QStringLiteral("titulosNaoConciliados"),
             vazio ? QJsonArray() : r.value(QStringLiteral("titulosNaoConciliados"))},
            {QStringLiteral("mensagem"), vazio ? QStringLiteral("Nenhum título encontrado no arquivo.")
                                               : QStringLiteral("Arquivo processado.")}};
        responde(s, 200,
                 QJsonDocument(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                           {QStringLiteral("_dados"), dados}})
                     .toJson(QJsonDocument::Compact));
    }

    void boleto(QTcpSocket *s, const QString &id) {
        // The boleto goes back as a one-element array in _dados.
        if (!boletos.contains(id)) return responde(s, 404, erro(QStringLiteral("Boleto não encontrado.")));
        responde(s, 200,
                 QJsonDocument(QJsonObject{{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                           {QStringLiteral("_dados"), QJsonArray{boletos.value(id)}}})
                     .toJson(QJsonDocument::Compact));
    }

    // ---- the file read into the service's reconciliation

    QJsonObject le(const QByteArray &bytes) {
        // The importer named in the options must exist; the request fails with 400 otherwise.
        const importers::ImporterLayout *layout = importers::findLayout(opcoes_.importador);
        if (!layout)
            throw platform::Error(QStringLiteral("Importador desconhecido: %1").arg(opcoes_.importador));
        // Decoded with the configured bank-file codec, split into records without their '\r', and
        // with trailing empty records dropped, so a final newline adds no record.
        QStringList registros = platform::BankFileCodec::configured().decode(bytes).split(u'\n');
        for (QString &r : registros)
            if (r.endsWith(u'\r')) r.chop(1);
        while (!registros.isEmpty() && registros.last().isEmpty())
            registros.removeLast();
        if (registros.isEmpty()) throw platform::Error(QStringLiteral("O arquivo de retorno está vazio."));
        // A first record 240 characters long passes 0 to readRecords, and any other length passes
        // 1.
        const int item = registros.first().size() == 240 ? 0 : 1;
        const importers::LeituraRetorno leitura = importers::readRecords(*layout, registros, item);
        if (leitura.linhas.empty()) throw platform::Error(QStringLiteral("O arquivo não tem títulos."));

        // The service knows a boleto by the number the ERP registered: the layout's nosso número.
        std::map<QString, std::vector<const importers::LinhaRetorno *>> porNosso;
        std::vector<QString> ordem;
        for (const importers::LinhaRetorno &l : leitura.linhas) {
            const QString nosso = l.NOSSO_NUMERO.trimmed();
            if (!porNosso.count(nosso)) ordem.push_back(nosso);
            porNosso[nosso].push_back(&l);
        }
        const QSet<QString> fora = naoConciliados();
        QJsonArray titulos, naoConciliadosLista;
        const importers::CabecalhoRetorno &cab = leitura.cabecalho;
        for (const QString &nosso : ordem) {
            const auto &linhas = porNosso[nosso];
            const importers::LinhaRetorno *pagamento = nullptr;
            double despesas = 0;
            QJsonArray movimentos;
            for (const importers::LinhaRetorno *l : linhas) {
                // The last line with an amount paid is the payment, and the fees of every line are
                // summed. Example: an entry with fee 1.50, then a settlement paying 100 with fee
                // 2.00, gives that settlement as payment, 3.50 in fees and the situation
                // LIQUIDADO.
                if (l->VALOR_PAGO > 0) pagamento = l;
                despesas += l->VALOR_DESPESA;
                movimentos.append(
                    QJsonObject{{QStringLiteral("codigo"), QString::number(int(l->CODIGO_OCORRENCIA))},
                                {QStringLiteral("mensagem"), mensagemDoMovimento(int(l->CODIGO_OCORRENCIA))},
                                {QStringLiteral("data"),
                                 l->DATA_MOVIMENTO.isValid() ? data(l->DATA_MOVIMENTO) : QString()},
                                {QStringLiteral("taxa"), dinheiro(l->VALOR_DESPESA)}});
            }
            const importers::LinhaRetorno &ultima = *linhas.back();
            // Without a payment, the group's last line stands for it. The document number falls
            // back to seu número when the title number is blank.
            const importers::LinhaRetorno &ref = pagamento ? *pagamento : ultima;
            const QString documento = ref.NUMERO_TITULO.trimmed().isEmpty() ? ref.SEU_NUMERO.trimmed()
                                                                            : ref.NUMERO_TITULO.trimmed();
            // Titles named in "nao-conciliados" are reported only in that list, and get no boleto
            // or integration id.
            if (fora.contains(nosso)) {
                naoConciliadosLista.append(QJsonObject{
                    {QStringLiteral("Ocorrencias"),
                     QJsonArray{mensagemDoMovimento(int(ref.CODIGO_OCORRENCIA))}},
                    {QStringLiteral("CodigoMovimento"), QString::number(int(ref.CODIGO_OCORRENCIA))},
                    {QStringLiteral("TituloNossoNumero"), nosso},
                    {QStringLiteral("PagamentoValorPago"), dinheiro(ref.VALOR_PAGO)},
                    {QStringLiteral("PagamentoData"),
                     pagamento ? data(pagamento->DATA_MOVIMENTO) : QStringLiteral("null")},
                    {QStringLiteral("PagamentoRealizado"),
                     pagamento ? QStringLiteral("true") : QStringLiteral("false")},
                    {QStringLiteral("PagamentoDataCredito"),
                     pagamento ? data(pagamento->DATA_CREDITO) : QJsonValue()},
                    {QStringLiteral("TituloNumeroDocumento"), documento},
                    {QStringLiteral("PagamentoValorTaxaCobranca"), dinheiro(despesas)},
                    {QStringLiteral("TituloIdentificacaoEmpresa"), ref.SEU_NUMERO.trimmed()}});
                continue;
            }
            // The integration id is "PB" followed by the nosso número: 123 gives "PB123". A later
            // file with the same number replaces the stored boleto.
            const QString id = QStringLiteral("PB%1").arg(nosso);
            QJsonObject boleto{
                {QStringLiteral("IdIntegracao"), id},
                {QStringLiteral("situacao"),
                 pagamento ? QStringLiteral("LIQUIDADO") : QStringLiteral("EMITIDO")},
                {QStringLiteral("PagamentoRealizado"),
                 pagamento ? QStringLiteral("true") : QStringLiteral("false")},
                {QStringLiteral("PagamentoValorPago"), dinheiro(pagamento ? pagamento->VALOR_PAGO : 0)},
                {QStringLiteral("TituloValor"), dinheiro(pagamento ? pagamento->VALOR_PAGO : 0)},
                {QStringLiteral("TituloValorJuros"), dinheiro(pagamento ? pagamento->VALOR_ACRESCIMO : 0)},
                {QStringLiteral("TituloValorDesconto"), dinheiro(pagamento ? pagamento->VALOR_DESCONTO : 0)},
                {QStringLiteral("TituloNossoNumeroImpressao"), ultima.NOSSO_NUMERO.trimmed()},
                {QStringLiteral("TituloNossoNumero"), nosso},
                {QStringLiteral("CedenteConta"), cab.conta},
                {QStringLiteral("CedenteContaNumeroDV"), QString()},
                {QStringLiteral("CedenteAgencia"), cab.agencia},
                {QStringLiteral("CedenteAgenciaDV"), QString()},
                {QStringLiteral("TituloNumeroDocumento"), documento},
                {QStringLiteral("PagamentoData"), pagamento ? data(pagamento->DATA_MOVIMENTO) : QJsonValue()},
                {QStringLiteral("PagamentoDataCredito"), pagamento && pagamento->DATA_CREDITO.isValid()
                                                             ? data(pagamento->DATA_CREDITO)
                                                             : QJsonValue()},
                {QStringLiteral("TituloDataEmissao"),
                 data(cab.dataArquivo.isValid() ? cab.dataArquivo : QDate::currentDate())},
                {QStringLiteral("CedenteCarteira"),
                 platform::VarToStr(ultima.CARTEIRA_BANCO).trimmed().isEmpty()
                     ? QStringLiteral("0")
                     : platform::VarToStr(ultima.CARTEIRA_BANCO).trimmed()},
                {QStringLiteral("PagamentoValorOutrasDespesas"), dinheiro(despesas)},
                {QStringLiteral("TituloMovimentos"), movimentos}};
            boletos.insert(id, boleto);
            titulos.append(QJsonObject{{QStringLiteral("idIntegracao"), id}});
        }
        // The boletos array is left empty here; guarda fills it with the boleto objects when the
        // reconciliation is saved.
        return QJsonObject{{QStringLiteral("titulos"), titulos},
                           {QStringLiteral("titulosNaoConciliados"), naoConciliadosLista},
                           {QStringLiteral("boletos"), QJsonArray()}};
    }

    // ---- what --dados keeps

    void guarda(const QString &token, const QJsonObject &reconciliacao) {
        // Writes token.json holding the reconciliation together with the boletos its titles name,
        // so carrega can rebuild both maps from that file alone. Without a data folder nothing is
        // saved, and protocols last only while the process runs. A file that cannot be opened is
        // skipped in silence.
        if (opcoes_.dados.isEmpty()) return;
        QJsonObject gravado = reconciliacao;
        QJsonArray seus;
        for (const QJsonValue &t : reconciliacao.value(QStringLiteral("titulos")).toArray())
            seus.append(boletos.value(t.toObject().value(QStringLiteral("idIntegracao")).toString()));
        gravado.insert(QStringLiteral("boletos"), seus);
        QFile f(QDir(opcoes_.dados).filePath(token + QStringLiteral(".json")));
        if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(gravado).toJson(QJsonDocument::Compact));
    }

    void carrega() {
        // Creates the data folder when it is absent, so later saves have a place to go.
        QDir().mkpath(opcoes_.dados);
        const QDir pasta(opcoes_.dados);
        for (const QString &nome : pasta.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            QFile f(pasta.filePath(nome));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QJsonObject r = QJsonDocument::fromJson(f.readAll()).object();
            // The protocol token is the file name without its ".json" suffix. Files without that
            // suffix, such as "falhas", are never read as protocols.
            protocolos.insert(nome.chopped(5), r);
            for (const QJsonValue &b : r.value(QStringLiteral("boletos")).toArray())
                boletos.insert(b.toObject().value(QStringLiteral("IdIntegracao")).toString(), b.toObject());
        }
    }
};

} // namespace

// Listens before printing, so the printed address carries the real port. The flush makes the line
// visible at once to a process reading the output. The call then blocks in the application's event
// loop and returns its exit code.
int executaServicoBoletos(const ServicoBoletosOpcoes &opcoes) {
    Servico servico(opcoes);
    const quint16 porta = servico.escuta(opcoes.porta);
    std::printf("Serviço de boletos em http://127.0.0.1:%u\n", unsigned(porta));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace host
