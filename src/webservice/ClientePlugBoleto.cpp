#include "webservice/ClientePlugBoleto.h"

#include "platform/Settings.h"
#include "webservice/Membros.h"
#include "webservice/TFMXUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace webservice {

using platform::Error;
using Tipo = ErroServicoBoletos::Tipo;

namespace {

const char *const kEndereco = "webservice/endereco";
const char *const kCnpjSh = "webservice/cnpj_sh";
const char *const kTokenSh = "webservice/token_sh";
const char *const kCnpjCedente = "webservice/cnpj_cedente";
const char *const kTimeout = "webservice/timeout";

// No reconciliation comes near this; a service that answers more (or never stops) is cut off here
// rather than filling the host's memory until the timeout.
constexpr qint64 kMaiorResposta = 8 * 1024 * 1024;

QString chave(const char *k) {
    return QString::fromLatin1(k);
}

// Where a request went, for messages: scheme, host, port and path (no query, no credentials).
QString semConsulta(const QUrl &url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

} // namespace

bool enderecoLocal(const QUrl &url) {
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

ConfiguracaoPlugBoleto ConfiguracaoPlugBoleto::lida() {
    ConfiguracaoPlugBoleto c;
    c.endereco = platform::Settings::value(chave(kEndereco)).trimmed();
    c.cnpjSh = platform::Settings::value(chave(kCnpjSh)).trimmed();
    c.tokenSh = platform::Settings::value(chave(kTokenSh)).trimmed();
    c.cnpjCedente = platform::Settings::value(chave(kCnpjCedente)).trimmed();
    const QString timeout = platform::Settings::value(chave(kTimeout)).trimmed();
    if (!timeout.isEmpty()) {
        bool ok = false;
        c.timeoutSegundos = timeout.toInt(&ok);
        if (!ok || c.timeoutSegundos <= 0)
            throw Error(
                QStringLiteral("Configuração do serviço de boletos inválida: %1 deve ser um número de "
                               "segundos maior que zero.")
                    .arg(chave(kTimeout)));
    }
    c.valida();
    return c;
}

void ConfiguracaoPlugBoleto::valida() const {
    QStringList faltam;
    if (endereco.isEmpty()) faltam << chave(kEndereco);
    if (cnpjSh.isEmpty()) faltam << chave(kCnpjSh);
    if (tokenSh.isEmpty()) faltam << chave(kTokenSh);
    if (cnpjCedente.isEmpty()) faltam << chave(kCnpjCedente);
    if (!faltam.isEmpty())
        throw Error(QStringLiteral("Configuração do serviço de boletos incompleta: informe %1.")
                        .arg(faltam.join(QStringLiteral(", "))));
    auto invalida = [](const char *k, const char *forma) {
        return Error(QStringLiteral("Configuração do serviço de boletos inválida: %1 deve ser %2.")
                         .arg(chave(k), QString::fromUtf8(forma)));
    };
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"https" && esquema != u"http") ||
        endereco.endsWith(u'/') || url.hasQuery() || !url.userInfo().isEmpty())
        throw invalida(kEndereco, "o esquema e o servidor do serviço, sem \"/\" no fim");
    // Credentials travel in the headers: never in the clear beyond this machine.
    if (esquema == u"http" && !enderecoLocal(url))
        throw invalida(kEndereco, "um endereço https (http só é aceito para o próprio computador)");
    static const QRegularExpression cnpj(QStringLiteral("^\\d{14}$")),
        token(QStringLiteral("^[0-9a-f]{32}$"));
    if (!cnpj.match(cnpjSh).hasMatch()) throw invalida(kCnpjSh, "um CNPJ de 14 dígitos");
    if (!token.match(tokenSh).hasMatch())
        throw invalida(kTokenSh, "de 32 caracteres hexadecimais minúsculos");
    if (!cnpj.match(cnpjCedente).hasMatch()) throw invalida(kCnpjCedente, "um CNPJ de 14 dígitos");
}

struct ClientePlugBoleto::Rede {
    QNetworkAccessManager manager;
};

ClientePlugBoleto::ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao) : config_(std::move(configuracao)) {
    config_.valida();
}

ClientePlugBoleto::~ClientePlugBoleto() = default;

QString ClientePlugBoleto::requisita(const QByteArray &metodo, const QString &caminho,
                                     const QByteArray &corpo) {
    // The network needs the application's event loop; a host without one gets a plain error.
    if (!QCoreApplication::instance())
        throw ErroServicoBoletos(Tipo::Comunicacao,
                                 QStringLiteral("O serviço de boletos não pode ser chamado: o módulo não tem "
                                                "um objeto de aplicação do Qt."));
    if (!rede_) rede_ = std::make_unique<Rede>();
    const QUrl url(config_.endereco + caminho);
    const QString onde = semConsulta(url);
    if (enderecoLocal(url)) rede_->manager.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    pedido.setRawHeader("cnpj-sh", config_.cnpjSh.toLatin1());
    pedido.setRawHeader("token-sh", config_.tokenSh.toLatin1());
    pedido.setRawHeader("cnpj-cedente", config_.cnpjCedente.toLatin1());
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const int limite = config_.timeoutSegundos * 1000;
    pedido.setTransferTimeout(limite);

    QNetworkReply *resposta = rede_->manager.sendCustomRequest(pedido, metodo, corpo);
    std::unique_ptr<QNetworkReply> dono(resposta);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // The answer is taken as it arrives, so its size is known before it is all kept.
    QByteArray bytes;
    bool grandeDemais = false;
    const auto excede = [resposta, &grandeDemais](qint64 tamanho) {
        if (tamanho <= kMaiorResposta || grandeDemais) return;
        grandeDemais = true;
        resposta->abort();
    };
    QObject::connect(resposta, &QNetworkReply::metaDataChanged, &espera, [resposta, excede] {
        excede(resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(resposta, &QIODevice::readyRead, &espera, [resposta, excede, &bytes] {
        bytes += resposta->read(kMaiorResposta + 1 - bytes.size());
        excede(bytes.size() + resposta->bytesAvailable());
    });
    // The transfer timeout covers a silent connection; this one covers an answer that trickles.
    QTimer::singleShot(limite + 1000, &espera, [resposta] { resposta->abort(); });
    if (!resposta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);

    if (grandeDemais)
        throw ErroServicoBoletos(Tipo::RespostaInvalida,
                                 QStringLiteral("A resposta do serviço de boletos em %1 passou de %2 MB: a "
                                                "leitura foi interrompida.")
                                     .arg(onde)
                                     .arg(kMaiorResposta / (1024 * 1024)));
    const int status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bytes += resposta->readAll();
    const QNetworkReply::NetworkError erro = resposta->error();
    if (status >= 400 || (status >= 300 && status < 400)) {
        const QString texto = QString::fromUtf8(bytes).trimmed();
        throw ErroServicoBoletos(
            Tipo::StatusHttp,
            QStringLiteral("O serviço de boletos respondeu com o erro HTTP %1 em %2%3")
                .arg(status)
                .arg(onde, texto.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + texto.left(500)),
            status, texto);
    }
    switch (erro) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        throw ErroServicoBoletos(Tipo::SemResposta,
                                 QStringLiteral("O serviço de boletos não respondeu em %1 segundos (%2).")
                                     .arg(config_.timeoutSegundos)
                                     .arg(onde));
    case QNetworkReply::ConnectionRefusedError:
        throw ErroServicoBoletos(Tipo::ConexaoRecusada,
                                 QStringLiteral("O serviço de boletos recusou a conexão em %1.").arg(onde));
    case QNetworkReply::RemoteHostClosedError:
        throw ErroServicoBoletos(
            Tipo::SemResposta,
            QStringLiteral("O serviço de boletos fechou a conexão sem responder (%1).").arg(onde));
    default:
        throw ErroServicoBoletos(Tipo::Comunicacao,
                                 QStringLiteral("Falha na comunicação com o serviço de boletos em %1: %2")
                                     .arg(onde, resposta->errorString()));
    }
    return TFMXUtils::ReplaceHexToString(QString::fromUtf8(bytes));
}

QJsonObject objetoDaResposta(const QString &texto, const QString &endereco) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        throw ErroServicoBoletos(
            Tipo::RespostaInvalida,
            QStringLiteral("A resposta do serviço de boletos em %1 não é o JSON esperado.").arg(endereco));
    return doc.object();
}

QString ClientePlugBoleto::EnviaRetorno(const QByteArray &arquivo) {
    QJsonObject corpo;
    // MIME Base64: lines of 76 characters, as the service's own clients send it.
    QByteArray base64 = arquivo.toBase64();
    QByteArray mime;
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        if (i > 0) mime += "\r\n";
        mime += base64.mid(i, 76);
    }
    corpo.insert(QStringLiteral("Arquivo"), QString::fromLatin1(mime));
    const QString json =
        TFMXUtils::ReplaceHexToString(QString::fromUtf8(QJsonDocument(corpo).toJson(QJsonDocument::Compact)));
    const QString caminho = QStringLiteral("/api/v1/retornos");
    const QJsonObject resposta =
        objetoDaResposta(requisita("POST", caminho, json.toUtf8()), config_.endereco + caminho);
    const QString protocolo = texto(objeto(resposta, QStringLiteral("_dados")), QStringLiteral("protocolo"));
    if (protocolo.trimmed().isEmpty() || protocolo == u"null")
        throw ErroServicoBoletos(
            Tipo::RespostaInvalida,
            QStringLiteral("O serviço de boletos não devolveu o protocolo do arquivo enviado."));
    return protocolo.trimmed();
}

QJsonObject ClientePlugBoleto::ConsultaRetorno(const QString &token) {
    const QString caminho =
        QStringLiteral("/api/v1/retornos/") + QString::fromLatin1(QUrl::toPercentEncoding(token));
    return objeto(objetoDaResposta(requisita("GET", caminho), config_.endereco + caminho),
                  QStringLiteral("_dados"));
}

QJsonObject ClientePlugBoleto::ConsultaBoleto(const QString &idIntegracao) {
    QString id = idIntegracao;
    id.remove(u'\'');
    const QString caminho =
        QStringLiteral("/api/v1/boletos?IdIntegracao=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    const QJsonObject resposta =
        objetoDaResposta(requisita("GET", caminho), config_.endereco + QStringLiteral("/api/v1/boletos"));
    const QJsonArray dados = lista(resposta, QStringLiteral("_dados"));
    if (dados.isEmpty() || !dados.first().isObject())
        throw ErroServicoBoletos(Tipo::RespostaInvalida,
                                 QStringLiteral("O serviço de boletos não encontrou o boleto %1.").arg(id));
    return dados.first().toObject();
}

} // namespace webservice
