// The boleto web service's vocabulary and client with no database: the text helpers, the members
// read without regard to case, the mapping tables, the settings' checks, and what a request carries
// (its headers and path), seen by a listener on this computer.

#include "platform/Errors.h"
#include "webservice/ClientePlugBoleto.h"
#include "webservice/MapeamentoDadosPlugBoleto.h"
#include "webservice/Membros.h"
#include "webservice/TFMXUtils.h"

#include <QDate>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace webservice;

TEST(TFMXUtils, escapesBecomeTheLowByteOfTheirCodeAndAccentsAreRemoved) {
    struct Caso {
        QString entrada, hex, acento;
    };
    const Caso casos[] = {
        {QStringLiteral("S\\u00e3o Jo\\u00e3o"), QStringLiteral("São João"), QStringLiteral("Sao Joao")},
        {QStringLiteral("Liquida\\u00e7\\u00e3o"), QStringLiteral("Liquidação"),
         QStringLiteral("Liquidacao")},
        {QStringLiteral("\\u20ac 10"), QString(QChar(0xAC)) + QStringLiteral(" 10"), QStringLiteral("? 10")},
        {QStringLiteral("sem escape"), QStringLiteral("sem escape"), QStringLiteral("sem escape")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.entrada.toStdString());
        const QString texto = TFMXUtils::ReplaceHexToString(c.entrada);
        EXPECT_EQ(texto, c.hex);
        EXPECT_EQ(TFMXUtils::RemoveAcento(texto), c.acento);
    }
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("00e7")), QStringLiteral("ç"));
    // An escape cut short still ends.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(QStringLiteral("fim\\u")), QStringLiteral("fim"));
}

TEST(Membros, namesMatchWithoutCaseAndValuesReadAsTheServiceWritesThem) {
    const QJsonObject o =
        QJsonDocument::fromJson(R"({"IdIntegracao":"X1","nulo":null,"lista":[],"pago":true,"n":1.5})")
            .object();
    EXPECT_EQ(texto(o, QStringLiteral("idIntegracao")), QStringLiteral("X1"));
    EXPECT_EQ(texto(o, QStringLiteral("NULO")), QStringLiteral("null"));
    EXPECT_EQ(texto(o, QStringLiteral("lista")), QStringLiteral("[]"));
    EXPECT_EQ(texto(o, QStringLiteral("pago")), QStringLiteral("true"));
    EXPECT_EQ(texto(o, QStringLiteral("n")), QStringLiteral("1.5"));
    try {
        texto(o, QStringLiteral("situacao"));
        FAIL() << "a missing member raises";
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A resposta do serviço de boletos não traz o membro \"situacao\"."));
    }
}

TEST(MapeamentoDadosPlugBoleto, tablesHoldTheirEntriesAndARecordIsWrittenByKind) {
    EXPECT_EQ(MapeamentoTitulo().Pares().size(), 58u);
    EXPECT_EQ(MapeamentoImpressao().Pares().size(), 1u);
    EXPECT_EQ(MapeamentoCedente().Pares().size(), 11u);
    EXPECT_EQ(MapeamentoConta().Pares().size(), 10u);
    EXPECT_EQ(MapeamentoConvenio().Pares().size(), 15u);

    const TDeDadosParaJSON *valor = MapeamentoTitulo().Localiza(QStringLiteral("valor"));
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->NomeColunaAPI(), QStringLiteral("TituloValor"));
    EXPECT_EQ(valor->TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    const TDeDadosParaJSON *semColuna = MapeamentoTitulo().Localiza(QString());
    ASSERT_NE(semColuna, nullptr);
    EXPECT_EQ(semColuna->NomeColunaAPI(), QStringLiteral("TituloCodDesconto"));
    const TDeDadosParaJSON *ativa = MapeamentoConta().Localiza(QStringLiteral("ContaValidacaoAtiva"));
    ASSERT_NE(ativa, nullptr);
    EXPECT_EQ(ativa->TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    EXPECT_TRUE(ativa->NomeColunaAPI().isEmpty() && ativa->NomeColunaDataSet().isEmpty());
    EXPECT_EQ(MapeamentoConvenio().Localiza(QStringLiteral("inexistente")), nullptr);

    const QJsonObject titulo = RegistroJSON(MapeamentoTitulo(), [](const QString &coluna) -> QVariant {
        if (coluna == u"VALOR") return 1234.5;
        if (coluna == u"NUMERO_TITULO_BANCO") return QStringLiteral("00000000062");
        if (coluna == u"DATA_VENCIMENTO") return QStringLiteral("30/12/2026");
        return {};
    });
    EXPECT_EQ(titulo, QJsonObject({{QStringLiteral("TituloValor"), QStringLiteral("1234,50")},
                                   {QStringLiteral("TituloNossoNumero"), QStringLiteral("00000000062")},
                                   {QStringLiteral("TituloDataVencimento"), QStringLiteral("30/12/2026")}}));
    const QJsonObject conta = RegistroJSON(MapeamentoConta(), [](const QString &coluna) -> QVariant {
        if (coluna == u"ContaValidacaoAtiva") return QStringLiteral("S");
        if (coluna == u"ContaNumero") return QStringLiteral("6950123");
        return {};
    });
    EXPECT_EQ(conta, QJsonObject({{QStringLiteral("ContaValidacaoAtiva"), true},
                                  {QStringLiteral("ContaNumero"), QStringLiteral("6950123")}}));
}

namespace {
ConfiguracaoPlugBoleto configuracao(const QString &endereco) {
    ConfiguracaoPlugBoleto c;
    c.endereco = endereco;
    c.cnpjSh = QStringLiteral("11222333000181");
    c.tokenSh = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    c.cnpjCedente = QStringLiteral("24056954000184");
    return c;
}
} // namespace

TEST(ClientePlugBoleto, settingsOutOfTheirFormAreRefusedWithoutShowingTheToken) {
    struct Caso {
        QString endereco, tokenSh, mensagem;
    };
    const QString token = configuracao(QString()).tokenSh;
    const Caso casos[] = {
        {QString(), token,
         QStringLiteral("Configuração do serviço de boletos incompleta: informe webservice/endereco.")},
        {QStringLiteral("http://boletos.example.com"), token,
         QStringLiteral(
             "Configuração do serviço de boletos inválida: webservice/endereco deve ser um endereço https "
             "(http só é aceito para o próprio computador).")},
        {QStringLiteral("https://boletos.example.com/"), token,
         QStringLiteral(
             "Configuração do serviço de boletos inválida: webservice/endereco deve ser o esquema e o "
             "servidor do serviço, sem \"/\" no fim.")},
        {QStringLiteral("https://boletos.example.com"), token.toUpper(),
         QStringLiteral(
             "Configuração do serviço de boletos inválida: webservice/token_sh deve ser de 32 caracteres "
             "hexadecimais minúsculos.")},
    };
    for (const Caso &c : casos) {
        ConfiguracaoPlugBoleto config = configuracao(c.endereco);
        config.tokenSh = c.tokenSh;
        try {
            config.valida();
            ADD_FAILURE() << c.endereco.toStdString();
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), c.mensagem);
            EXPECT_FALSE(e.message().contains(c.tokenSh, Qt::CaseInsensitive));
        }
    }
    EXPECT_NO_THROW(configuracao(QStringLiteral("https://boletos.example.com")).valida());
    EXPECT_NO_THROW(configuracao(QStringLiteral("http://127.0.0.1:8080")).valida());
}

TEST(ClientePlugBoleto, aRequestCarriesTheHeadersAndTheIdWithoutApostrophes) {
    QTcpServer escuta;
    ASSERT_TRUE(escuta.listen(QHostAddress::LocalHost));
    QByteArray pedido;
    QObject::connect(&escuta, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = escuta.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [s, &pedido] {
            pedido += s->readAll();
            if (!pedido.contains("\r\n\r\n")) return;
            const QByteArray corpo = R"({"_dados":[{"IdIntegracao":"AB12","situacao":"EMITIDO"}]})";
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                     QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
            s->disconnectFromHost();
        });
    });
    ClientePlugBoleto cliente(configuracao(QStringLiteral("http://127.0.0.1:%1").arg(escuta.serverPort())));
    const QJsonObject boleto = cliente.ConsultaBoleto(QStringLiteral("'AB'12'"));
    EXPECT_EQ(texto(boleto, QStringLiteral("situacao")), QStringLiteral("EMITIDO"));
    const QString texto = QString::fromLatin1(pedido).toLower();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("get /api/v1/boletos?idintegracao=ab12 http/1.1")))
        << pedido.constData();
    for (const char *cabecalho : {"cnpj-sh: 11222333000181", "token-sh: 0f1e2d3c4b5a69788796a5b4c3d2e1f0",
                                  "cnpj-cedente: 24056954000184", "content-type: application/json"})
        EXPECT_TRUE(texto.contains(QString::fromLatin1(cabecalho))) << cabecalho;
}

// A service that never stops answering (or announces an answer of hundreds of megabytes) is cut
// off at the client's limit with a message that says so, long before its timeout. The server here
// stops by itself after 64 MB, so the test ends even when the client reads on.
TEST(ClientePlugBoleto, anAnswerBeyondTheLimitIsCutOffWithAClearMessage) {
    const struct {
        QByteArray cabecalhos;
        const char *caso;
    } casos[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n", "sem fim"},
        {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500000000\r\n\r\n",
         "anunciada"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QTcpServer escuta;
        ASSERT_TRUE(escuta.listen(QHostAddress::LocalHost));
        qint64 enviados = 0;
        QObject::connect(&escuta, &QTcpServer::newConnection, [&] {
            QTcpSocket *s = escuta.nextPendingConnection();
            const QByteArray bloco(256 * 1024, ' ');
            const auto mais = [s, bloco, &enviados] {
                if (enviados >= 64 * 1024 * 1024) return s->disconnectFromHost();
                if (s->bytesToWrite() > 0) return;
                enviados += s->write(bloco);
            };
            QObject::connect(s, &QTcpSocket::readyRead, [s, c, mais] {
                s->readAll();
                s->write(c.cabecalhos + "{\"_dados\":[");
                mais();
            });
            QObject::connect(s, &QTcpSocket::bytesWritten, mais);
        });
        ClientePlugBoleto cliente(
            configuracao(QStringLiteral("http://127.0.0.1:%1").arg(escuta.serverPort())));
        try {
            cliente.ConsultaBoleto(QStringLiteral("AB12"));
            ADD_FAILURE() << "an answer without end was read";
        } catch (const ErroServicoBoletos &e) {
            EXPECT_EQ(e.tipo(), ErroServicoBoletos::Tipo::RespostaInvalida);
            EXPECT_TRUE(e.message().contains(QStringLiteral("passou de 8 MB"))) << e.message().toStdString();
        }
        EXPECT_LT(enviados, 32 * 1024 * 1024);
    }
}
