#include "remittance/MensagemBoleto.h"

#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "session/GlobalLibrary.h"

#include <functional>

namespace remittance {

namespace {

// The first column of the first row of a one-parameter statement; empty when there is none.
QString valor(platform::Connection &c, const QString &sql, double chave) {
    platform::Query q(c, sql);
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

double AbatimentoDaColuna(const QString &valorAbatimento) {
    const QString t = valorAbatimento.trimmed();
    bool digitos = !t.isEmpty();
    for (QChar ch : t)
        digitos = digitos && ch.isDigit();
    return digitos ? t.toDouble() / 100.0 : platform::StrToFloatDef(t, 0);
}

QString ComporMensagemBoleto(double bancoModelo, double chave, double abatimento) {
    session::TGlobal_Library *global = session::Global_Library;
    if (!global || !global->DBXConnection.isOpen()) return QString();
    platform::Connection &c = global->DBXConnection;

    QString texto;
    try {
        texto = valor(
            c, QStringLiteral("SELECT OBSERVACAO_BOLETO FROM ORBIS_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"),
            bancoModelo);
    } catch (const platform::Error &) {
        return QString();
    }

    const auto troca = [&](const char *marca, const QString &sql) {
        const QString m = QString::fromLatin1(marca);
        if (!texto.contains(m)) return;
        passo(texto, [&](QString &t) { t.replace(m, valor(c, sql, chave)); });
    };
    troca("<numero nota>",
          QStringLiteral("SELECT n.NOTA_SAIDA FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                         "JOIN ORBIS_MAT.NOTA_SAIDA n ON n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA "
                         "WHERE r.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    troca("<numero pedido>",
          QStringLiteral("SELECT p.NUMERO_PEDIDO FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                         "JOIN ORBIS_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO "
                         "WHERE r.SEQUENCIAL_TITULO_RECEBER = :TITULO"));
    if (texto.contains(QLatin1String("<codigo cliente>")) || texto.contains(QLatin1String("<codigo agente>")))
        passo(texto, [&](QString &t) {
            platform::Query q(
                c, QStringLiteral("SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM "
                                  "ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"));
            q.Params(0).setAsFloat(chave);
            q.Open();
            const bool achou = !q.IsEmpty();
            t.replace(QLatin1String("<codigo cliente>"), achou ? q.Fields(0).AsString() : QString());
            t.replace(QLatin1String("<codigo agente>"), achou ? q.Fields(1).AsString() : QString());
        });
    texto.replace(QLatin1String("<valor abatimento>"),
                  abatimento > 0
                      ? QStringLiteral(" Conceder Abatimento de ") + platform::FormatMoney(abatimento) +
                            QStringLiteral(" sobre o Valor do Título")
                      : QString(),
                  Qt::CaseInsensitive);
    return texto;
}

} // namespace remittance
