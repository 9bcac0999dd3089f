#pragma once
// The HTTP client of the boleto web service (PlugBoleto): the three requests of its wire format,
// each with "Content-Type: application/json" and the headers "cnpj-sh", "token-sh" and
// "cnpj-cedente" from the module's settings. Requests block until the answer comes or the timeout
// passes; every failure raises ErroServicoBoletos with a Portuguese text a person can act on.
//
// The software-house token is a secret: it travels in its header only. No message, error or log
// written here contains it.

#include "platform/Errors.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QUrl>
#include <memory>

namespace webservice {

// The four settings (keys under "webservice/" of the module's settings, or their environment
// variables) and the timeout.
struct ConfiguracaoPlugBoleto {
    QString endereco;         // scheme and host, no trailing "/" (webservice/endereco)
    QString cnpjSh;           // 14 digits (webservice/cnpj_sh)
    QString tokenSh;          // 32 lower-case hexadecimal characters (webservice/token_sh)
    QString cnpjCedente;      // 14 digits (webservice/cnpj_cedente)
    int timeoutSegundos = 30; // webservice/timeout

    // Read from the settings; raises when one is missing or not in its form, naming the setting
    // (never its value). No request is built without all four.
    static ConfiguracaoPlugBoleto lida();
    // The same check on values given.
    void valida() const;
};

class ErroServicoBoletos : public platform::Error {
public:
    enum class Tipo { SemResposta, ConexaoRecusada, Comunicacao, StatusHttp, RespostaInvalida };
    ErroServicoBoletos(Tipo tipo, const QString &mensagem, int status = 0, const QString &corpo = QString())
        : platform::Error(mensagem), tipo_(tipo), status_(status), corpo_(corpo) {}
    Tipo tipo() const { return tipo_; }
    int status() const { return status_; }          // HTTP status (StatusHttp)
    const QString &corpo() const { return corpo_; } // the text the service answered with

private:
    Tipo tipo_;
    int status_;
    QString corpo_;
};

class ClientePlugBoleto {
public:
    explicit ClientePlugBoleto(ConfiguracaoPlugBoleto configuracao);
    ~ClientePlugBoleto();
    ClientePlugBoleto(const ClientePlugBoleto &) = delete;
    ClientePlugBoleto &operator=(const ClientePlugBoleto &) = delete;

    // POST "/api/v1/retornos" with {"Arquivo": Base64 of the file}: the answer's "_dados"."protocolo".
    QString EnviaRetorno(const QByteArray &arquivo);
    // GET "/api/v1/retornos/" + token: the answer's object "_dados".
    QJsonObject ConsultaRetorno(const QString &token);
    // GET "/api/v1/boletos?IdIntegracao=" + the id without apostrophes: the first element of the
    // answer's array "_dados".
    QJsonObject ConsultaBoleto(const QString &idIntegracao);

    // One request: the answer's text after ReplaceHexToString. Raises on every failure.
    QString requisita(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {});

private:
    struct Rede;
    ConfiguracaoPlugBoleto config_;
    std::unique_ptr<Rede> rede_;
};

// The answer text parsed as a JSON object; raises RespostaInvalida otherwise.
QJsonObject objetoDaResposta(const QString &texto, const QString &endereco);

// A loopback address (127.0.0.0/8, ::1, "localhost"): the only place plain HTTP may go.
bool enderecoLocal(const QUrl &url);

} // namespace webservice
