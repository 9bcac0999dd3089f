// Which boleto of the web service's reconciliation settles its title: only one the service says was
// paid and is "LIQUIDADO". The answers are recorded ones, served on this computer; the consult and
// the processing run through their services on the demo's Bradesco account turned web-service.

#include "ReturnScreens.h"

#include "returns/ContaRetorno.h"
#include "returns/ProcessamentoRetorno.h"
#include "returns/ServicoBoletos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

using namespace platform;
using namespace returnstest;

namespace {

// Answers every request with the recorded answer of the first path prefix it starts with.
class ServicoGravado {
public:
    explicit ServicoGravado(QList<std::pair<QByteArray, QJsonObject>> respostas)
        : respostas_(std::move(respostas)) {
        // Listening on the loopback interface with no port given lets the system pick a free one;
        // cliente() later reads that port back through serverPort(), so the two always agree.
        escuta_.listen(QHostAddress::LocalHost);
        // Each accepted socket gets its own readyRead handler. The socket and its buffer are keyed
        // by pointer, so several connections can be served at the same time.
        QObject::connect(&escuta_, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = escuta_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                // A request can arrive over several reads, so bytes are gathered per socket until
                // the blank line that ends the HTTP headers. Until then the handler returns and
                // waits for more.
                pedidos_[s] += s->readAll();
                if (!pedidos_[s].contains("\r\n\r\n")) return;
                // take() drops the socket's buffer once it is answered. In a request line such as
                // "GET /api/v1/boletos HTTP/1.1", the second space-separated field is the path;
                // value(1) yields an empty path if the line has no space.
                const QByteArray caminho = pedidos_.take(s).split(' ').value(1);
                // Without a matching prefix the answer is a 404 with a JSON body, so the client
                // still receives well-formed JSON.
                QByteArray corpo = R"({"_mensagem":"não gravado"})";
                QByteArray status = "404 Not Found";
                // Prefixes are tried in list order and the first match wins, so a shorter prefix
                // placed earlier would shadow a longer one.
                for (const auto &[prefixo, resposta] : respostas_)
                    if (caminho.startsWith(prefixo)) {
                        corpo = QJsonDocument(resposta).toJson(QJsonDocument::Compact);
                        status = "200 OK";
                        break;
                    }
                // Content-Length counts the body's bytes, as corpo is already encoded.
                // "Connection: close" together with disconnectFromHost(), which first flushes
                // pending writes, ends each exchange after a single answer.
                s->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
                s->disconnectFromHost();
            });
        });
    }
    // The factory captures only the address string, by value, but this server must stay alive
    // while any client it builds is in use. Each call builds a new client aimed at this server,
    // with fixed test credentials.
    returns::FabricaCliente cliente() const {
        const QString endereco = QStringLiteral("http://127.0.0.1:%1").arg(escuta_.serverPort());
        return [endereco] {
            webservice::ConfiguracaoPlugBoleto c;
            c.endereco = endereco;
            c.cnpjSh = QStringLiteral("11222333000181");
            c.tokenSh = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
            c.cnpjCedente = QStringLiteral("24056954000184");
            return std::make_unique<webservice::ClientePlugBoleto>(c);
        };
    }

private:
    QList<std::pair<QByteArray, QJsonObject>> respostas_;
    QTcpServer escuta_;
    QHash<QTcpSocket *, QByteArray> pedidos_;
};

QString dinheiro(double valor) {
    const qint64 centavos = qRound64(valor * 100.0);
    return QStringLiteral("%1,%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

class ServicoBoletosLiquidacao : public ReturnScreens {
protected:
    void SetUp() override {
        ReturnScreens::SetUp();
        if (IsSkipped()) return;
        // The demo's Bradesco account, found in ReturnScreens::SetUp by TIPO_REMESSA 'SM', is
        // switched to 'PM'. The processing below is run with this same 'PM' type.
        exec(QStringLiteral("UPDATE ORBIS_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM' WHERE "
                            "SEQUENCIAL_CONTA_CORRENTE = %1")
                 .arg(qint64(contaBradesco)));
    }

    // The boleto of `titulo` as the service reports it: its entry and its payment movements.
    QJsonObject boleto(double titulo, const QString &nosso, const QString &situacao, bool pago) {
        // The title's own VALOR serves as both the title value and the amount paid, so a paid
        // boleto pays the title exactly, with no interest or discount.
        const QString valor =
            dinheiro(scalar(QStringLiteral("SELECT VALOR FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                           "SEQUENCIAL_TITULO_RECEBER = %1")
                                .arg(qint64(titulo)))
                         .toDouble());
        // Every movement carries a zero fee. Its text goes through fromUtf8 so that accented
        // messages keep their characters.
        const auto movimento = [](const char *codigo, const char *mensagem, const char *data) {
            return QJsonObject{{QStringLiteral("codigo"), QString::fromLatin1(codigo)},
                               {QStringLiteral("mensagem"), QString::fromUtf8(mensagem)},
                               {QStringLiteral("data"), QString::fromLatin1(data)},
                               {QStringLiteral("taxa"), QStringLiteral("0,00")}};
        };
        // IdIntegracao "PB"+nosso is the same id the recorded reconciliation answer lists.
        // PagamentoRealizado is sent as the text "true" or "false", not as a JSON boolean. Every
        // boleto carries both an entry (2) and a settlement (6) movement, whatever its situation.
        return QJsonObject{
            {QStringLiteral("IdIntegracao"), QStringLiteral("PB") + nosso},
            {QStringLiteral("situacao"), situacao},
            {QStringLiteral("PagamentoRealizado"), pago ? QStringLiteral("true") : QStringLiteral("false")},
            {QStringLiteral("PagamentoValorPago"), valor},
            {QStringLiteral("TituloValor"), valor},
            {QStringLiteral("TituloValorJuros"), QStringLiteral("0,00")},
            {QStringLiteral("TituloValorDesconto"), QStringLiteral("0,00")},
            {QStringLiteral("TituloNossoNumeroImpressao"), nosso},
            {QStringLiteral("TituloNossoNumero"), nosso},
            {QStringLiteral("CedenteConta"), numeroBradesco},
            {QStringLiteral("CedenteContaNumeroDV"), QString()},
            {QStringLiteral("CedenteAgencia"), QString()},
            {QStringLiteral("CedenteAgenciaDV"), QString()},
            {QStringLiteral("TituloNumeroDocumento"), QStringLiteral("DOC") + nosso},
            {QStringLiteral("PagamentoData"), QStringLiteral("15/01/2030")},
            {QStringLiteral("PagamentoDataCredito"), QStringLiteral("16/01/2030")},
            {QStringLiteral("TituloDataEmissao"), QStringLiteral("02/01/2030")},
            {QStringLiteral("CedenteCarteira"), QStringLiteral("9")},
            {QStringLiteral("PagamentoValorOutrasDespesas"), QStringLiteral("0,00")},
            {QStringLiteral("TituloMovimentos"),
             QJsonArray{movimento("2", "Entrada Confirmada", "03/01/2030"),
                        movimento("6", "Liquidação", "15/01/2030")}}};
    }
    // A title's receipts are counted in both RECEBIMENTO_TITULO and RECEBIMENTO_FATURA, so a
    // settlement is detected whichever table it was written to.
    int recebimentos(double titulo) {
        int n = 0;
        for (const char *tabela : {"RECEBIMENTO_TITULO", "RECEBIMENTO_FATURA"})
            n +=
                count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.%1 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                          .arg(QString::fromLatin1(tabela))
                          .arg(qint64(titulo)));
        return n;
    }
};
COBRANCA_DATABASE_TEST_SUITE(ServicoBoletosLiquidacao);

TEST_P(ServicoBoletosLiquidacao, onlyABoletoPaidAndLiquidadoSettlesItsTitle) {
    const struct {
        const char *nome;
        const char *situacao;
        bool pago;
        bool liquida;
    } casos[] = {
        {"paid, but not LIQUIDADO", "REGISTRADO", true, false},
        {"LIQUIDADO, but not paid", "LIQUIDADO", false, false},
        {"paid and LIQUIDADO", "LIQUIDADO", true, true},
    };
    // Each case uses its own title of the Bradesco account, so one case's settlement cannot change
    // what a later case observes.
    ASSERT_GE(titulos.size(), int(std::size(casos)));
    int i = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const double titulo = titulos[i];
        // The pre-increment both numbers the cases and moves to the next title. The first case,
        // for example, uses titulos[0] with nosso número "90900000001".
        const QString nosso = QStringLiteral("9090000000%1").arg(++i);
        // The title is given the same nosso número that the recorded boleto reports.
        exec(QStringLiteral("UPDATE ORBIS_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '%1' WHERE "
                            "SEQUENCIAL_TITULO_RECEBER = %2")
                 .arg(nosso)
                 .arg(qint64(titulo)));
        // Each case has its own token and its own server, on a new port. The server is destroyed
        // at the end of the iteration.
        const QString token = QStringLiteral("TOKEN") + nosso;
        ServicoGravado servico(
            {{"/api/v1/retornos/" + token.toLatin1(),
              QJsonObject{{QStringLiteral("_dados"),
                           QJsonObject{{QStringLiteral("titulos"),
                                        QJsonArray{QJsonObject{
                                            {QStringLiteral("idIntegracao"), QStringLiteral("PB") + nosso}}}},
                                       {QStringLiteral("titulosNaoConciliados"), QJsonArray()}}}}},
             {"/api/v1/boletos",
              QJsonObject{{QStringLiteral("_dados"),
                           QJsonArray{boleto(titulo, nosso, QString::fromLatin1(c.situacao), c.pago)}}}}});
        const double retorno = returns::novoRetorno(main(), 1, 237, contaBradesco);
        // Storing the token on the new return makes the consult ask the recorded service for
        // exactly this case's answer.
        exec(QStringLiteral("UPDATE ORBIS_FIN.RETORNO SET TOKEN_RETORNO_PLUGBOLETO = '%1' WHERE "
                            "SEQUENCIAL_RETORNO = %2")
                 .arg(token)
                 .arg(qint64(retorno)));

        Dialogos d;
        // Only the processing confirmation, answered Yes, and the completion message for two lines
        // are expected. Dialogos also records any message or event loop run inside a transaction.
        d.expectMessage(kConfirma, ModalResult::Yes).expectMessage(concluido(2));
        const returns::ResultadoConsulta consulta =
            returns::ServicoBoletos(main(), &d, servico.cliente())
                .ConsultaRetornoPlugBoleto({retorno, 1, 237, contaBradesco}, true);
        // The count of two reconciled lines matches the two lines that the expected completion
        // message reports for the processing.
        EXPECT_EQ(consulta.conciliadas, 2);
        // Whichever movement would carry it, none settles a boleto that is not both.
        const int marcadas = count(QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.ARQUIVO_RETORNO WHERE "
                                                  "SEQUENCIAL_RETORNO = %1 AND EXECUTA_MOV_BANCARIO = 1")
                                       .arg(qint64(retorno)));
        // A paid, LIQUIDADO boleto must mark at least one imported line to execute a bank
        // movement; the other two cases must mark none.
        if (c.liquida)
            EXPECT_GE(marcadas, 1);
        else
            EXPECT_EQ(marcadas, 0);

        const returns::ResultadoProcessamento r =
            returns::ProcessamentoRetorno(main(), &d).processa({retorno, 237, 1, QStringLiteral("PM")});
        EXPECT_EQ(r.resultado, returns::ResultadoProcessamento::Resultado::Sucesso);
        // Checks that the consult and the processing raised no message and ran no event loop while
        // the connection was inside a transaction.
        EXPECT_TRUE(d.failures.isEmpty()) << d.failures.join(u'\n').toStdString();
        // Checks that every scripted answer was used.
        EXPECT_TRUE(d.allAnswered());
        if (c.liquida)
            EXPECT_GE(recebimentos(titulo), 1);
        else
            EXPECT_EQ(recebimentos(titulo), 0);
        // A null DATA_BAIXA means the title was left open, which must happen exactly in the two
        // cases that do not settle it.
        EXPECT_EQ(scalar(QStringLiteral("SELECT DATA_BAIXA FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                                        "SEQUENCIAL_TITULO_RECEBER = %1")
                             .arg(qint64(titulo)))
                      .isNull(),
                  !c.liquida);
    }
}
