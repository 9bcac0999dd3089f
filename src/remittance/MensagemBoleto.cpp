#include "remittance/MensagemBoleto.h"

#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "session/GlobalLibrary.h"

#include <functional>
#include <optional>

namespace remittance {

namespace {

platform::Connection *conexao() {
    session::TGlobal_Library *global = session::Global_Library;
    return global && global->DBXConnection.isOpen() ? &global->DBXConnection : nullptr;
}

// The first column of the first row for `chave`; empty when there is none.
QString valor(platform::Query &q, double chave) {
    q.Close();
    q.Params(0).setAsFloat(chave);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// One step of the composition: an error leaves the text as it was.
void passo(QString &texto, const std::function<void(QString &)> &substitui) {
    QString novo = texto;
    try {
        substitui(novo);
    } catch (const platform::Error &) {
        return;
    }
    texto = novo;
}

} // namespace

struct MensagemBoleto::Consultas {
    explicit Consultas(platform::Connection &c)
        : nota(c, QStringLiteral(
                      "SELECT n.NOTA_SAIDA FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                      "JOIN ORBIS_MAT.NOTA_SAIDA n ON n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA "
                      "WHERE r.SEQUENCIAL_TITULO_RECEBER = :TITULO")),
          pedido(c, QStringLiteral("SELECT p.NUMERO_PEDIDO FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                                   "JOIN ORBIS_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO "
                                   "WHERE r.SEQUENCIAL_TITULO_RECEBER = :TITULO")),
          titulo(c,
                 QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM ORBIS_FIN.TITULO_RECEBER "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")) {}
    platform::Query nota, pedido, titulo;
};

MensagemBoleto::MensagemBoleto(double bancoModelo) : bancoModelo_(bancoModelo) {}
MensagemBoleto::~MensagemBoleto() = default;

QString MensagemBoleto::compor(double chave, double abatimento) {
    platform::Connection *c = conexao();
    if (!c) return QString();
    if (!lido_) {
        lido_ = true;
        try {
            platform::Query q(*c, QStringLiteral("SELECT OBSERVACAO_BOLETO FROM ORBIS_FIN.BANCO WHERE "
                                                 "CODIGO_BANCO = :BANCO"));
            modelo_ = valor(q, bancoModelo_);
            consultas_ = std::make_unique<Consultas>(*c);
        } catch (const platform::Error &) {
            modelo_.clear();
        }
    }
    QString texto = modelo_;
    if (!consultas_) return texto;
    Consultas &q = *consultas_;

    const auto troca = [&](const QString &marca, platform::Query &consulta) {
        if (texto.contains(marca))
            passo(texto, [&](QString &t) { t.replace(marca, valor(consulta, chave)); });
    };
    troca(QStringLiteral("<numero nota>"), q.nota);
    troca(QStringLiteral("<numero pedido>"), q.pedido);
    if (texto.contains(QLatin1String("<codigo cliente>")) || texto.contains(QLatin1String("<codigo agente>")))
        passo(texto, [&](QString &t) {
            const QString cliente = valor(q.titulo, chave);
            const QString agente = q.titulo.IsEmpty() ? QString() : q.titulo.Fields(1).AsString();
            t.replace(QLatin1String("<codigo cliente>"), cliente);
            t.replace(QLatin1String("<codigo agente>"), agente);
        });
    texto.replace(QLatin1String("<valor abatimento>"),
                  abatimento > 0
                      ? QStringLiteral(" Conceder Abatimento de ") + platform::FormatMoney(abatimento) +
                            QStringLiteral(" sobre o Valor do Título")
                      : QString(),
                  Qt::CaseInsensitive);
    return texto;
}

double AbatimentoDaColuna(const QString &valorAbatimento) {
    const QString t = valorAbatimento.trimmed();
    bool digitos = !t.isEmpty();
    for (QChar ch : t)
        digitos = digitos && ch.isDigit();
    return digitos ? t.toDouble() / 100.0 : platform::StrToFloatDef(t, 0);
}

QString ComporMensagemBoleto(double bancoModelo, double chaveTitulo, double valorAbatimento) {
    return MensagemBoleto(bancoModelo).compor(chaveTitulo, valorAbatimento);
}

} // namespace remittance
