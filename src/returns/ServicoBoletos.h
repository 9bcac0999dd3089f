#pragma once
// The boleto web-service side of a return (accounts whose transfer mode is "PM" or "PA"): the
// bank's return file sent to the service and its protocol token kept on the return; the
// reconciliation the service answers for that token written as the return's web-service lines
// (one per movement of each reconciled boleto, one per not-reconciled title); the marks the
// processing leaves. The detail screen and `cobranca retorno importar` both run it.
//
// A consult asks everything of the service first and then writes in one transaction: a consult
// that fails half way leaves the return's lines as they were before it.

#include "platform/Connection.h"
#include "platform/Dialogs.h"
#include "returns/Matching.h"
#include "webservice/ClientePlugBoleto.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace returns {

// The return as the web-service routines read it from the list screen's row.
struct RetornoServico {
    double retorno = 0; // SEQUENCIAL_RETORNO
    double empresa = 0; // CODIGO_EMPRESA
    double banco = 0;   // CODIGO_BANCO
    double conta = 0;   // SEQUENCIAL_CONTA_CORRENTE
};

struct ResultadoConsulta {
    enum class Situacao {
        Nenhuma,   // not run: not confirmed, or the return was never sent
        Concluida, // the lines were written
    };
    Situacao situacao = Situacao::Nenhuma;
    int conciliadas = 0;          // reconciled lines written (one per movement)
    int naoConciliadas = 0;       // not-reconciled lines written
    int linhas = 0;               // the return's web-service lines after the consult
    QStringList boletosIgnorados; // integration ids whose query the service refused
};

// A client for every request; the settings decide where it goes (tests may hand one of their own).
using FabricaCliente = std::function<std::unique_ptr<webservice::ClientePlugBoleto>()>;
// CriaHTTPPlugBoleto: a client with the module's settings; raises when a setting is missing.
std::unique_ptr<webservice::ClientePlugBoleto> CriaHTTPPlugBoleto();

// "PM" (manual) and "PA" (automatic): the account's returns go through the boleto web service.
bool contaDoServicoBoletos(const QString &tipoRemessa);

class ServicoBoletos {
public:
    explicit ServicoBoletos(platform::Connection &connection, platform::Dialogs *dialogs = nullptr,
                            FabricaCliente cliente = CriaHTTPPlugBoleto);
    ~ServicoBoletos();

    // Sends the file's bytes, stores the protocol token on the return and tells the user ("Arquivo
    // de Retorno Importado com sucesso."). An HTTP error status shows "Ocorreu o Erro " with the
    // service's text and raises the silent abort; any other failure raises. No token is stored
    // unless the service answered one.
    QString EnviaRetornoPlugBoleto(const RetornoServico &retorno, const QByteArray &arquivo);
    // The stored token ("" when none).
    QString BuscaTokenRetorno(double retorno);

    // The consult. `substituir`: the return's lines are replaced (the user confirmed it); the
    // consult writes them in one transaction with the log row (`arquivo` its file; empty keeps
    // the one it has). Without a token it warns "Arquivo de Retorno não foi Importado,
    // Verifique!" and does nothing. A reconciliation with no title shows "Ocorreu um Erro ao Tentar
    // Consultar o Arquivo " + the service's message and raises the silent abort. Every other
    // failure raises with its message, nothing written.
    ResultadoConsulta ConsultaRetornoPlugBoleto(const RetornoServico &retorno, bool substituir,
                                                const QString &arquivo = QString());

    double LocalizaTituloPlugBoleto(const QString &nossoNumero, double banco);
    double LocalizaTituloNossoNumero(const QString &nossoNumero);
    // The ERP instruction mapped to the service's movement code; raises "Verifique em Codigo
    // Instrucao Cobranca, a Ocorrencia do Plug Boleto" when none is.
    double BuscaOcorrenciaPlugBoleto(double codigo);

    bool RetornoProcessado(double retorno);

private:
    struct Consulta;
    platform::Dialogs &dialogs_() { return dialogos_ ? *dialogos_ : platform::dialogs(); }
    platform::Connection &c_;
    platform::Dialogs *dialogos_;
    FabricaCliente cliente_;
    Matching matching_;
};

// What processing does with the web-service marks, inside its transaction.
void MarcaRetornoProcessado(platform::Connection &c, double retorno);
bool ExisteInstrucaoTitulo(platform::Connection &c, double instrucao, double titulo);
void AtualizaDataInstrucao(platform::Connection &c, double titulo, double instrucao);
void AtualizaDespesasTitulo(platform::Connection &c, double despesas, double titulo);

} // namespace returns
