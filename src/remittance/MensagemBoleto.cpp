#include "remittance/MensagemBoleto.h"

#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"
#include "session/GlobalLibrary.h"

#include <functional>

namespace remittance {

namespace {

// The first row's first column of a statement with the title's key (or the bank's code), as text;
// empty when there is no row. Raises the database's error.
QString firstValue(const QString &sql, const char *parameter, double value) {
    if (!session::Global_Library) throw platform::DatabaseError(QStringLiteral("Módulo sem conexão."));
    platform::Query q(session::Global_Library->DBXConnection, sql);
    q.ParamByName(QString::fromLatin1(parameter)).setAsFloat(value);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// Replaces `placeholder` with what `value` reads, when the text has it; an error leaves the text.
void fill(QString &text, const QString &placeholder, const std::function<QString()> &value) {
    if (!text.contains(placeholder)) return;
    try {
        text.replace(placeholder, value());
    } catch (const platform::Error &) {
    }
}

} // namespace

QString ComporMensagemBoleto(double bancoModelo, double chaveTitulo, double valorAbatimento) {
    QString text;
    try {
        text = firstValue(
            QStringLiteral("SELECT OBSERVACAO_BOLETO FROM ORBIS_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"),
            "BANCO", bancoModelo);
    } catch (const platform::Error &) {
        return QString();
    }

    fill(text, QStringLiteral("<numero nota>"), [&] {
        return firstValue(
            QStringLiteral("SELECT NS.NOTA_SAIDA FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                           "JOIN ORBIS_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = "
                           "R.SEQUENCIAL_NOTA_SAIDA WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
            "TITULO", chaveTitulo);
    });
    fill(text, QStringLiteral("<numero pedido>"), [&] {
        return firstValue(
            QStringLiteral("SELECT P.NUMERO_PEDIDO FROM ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER R "
                           "JOIN ORBIS_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
                           "WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
            "TITULO", chaveTitulo);
    });
    const auto titleColumn = [&](const char *column) {
        return firstValue(
            QStringLiteral("SELECT %1 FROM ORBIS_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "
                           ":TITULO")
                .arg(QString::fromLatin1(column)),
            "TITULO", chaveTitulo);
    };
    fill(text, QStringLiteral("<codigo cliente>"), [&] { return titleColumn("CODIGO_CLIENTE"); });
    fill(text, QStringLiteral("<codigo agente>"), [&] { return titleColumn("CODIGO_REPRESENTANTE"); });

    const QString rebate = valorAbatimento > 0 ? QStringLiteral(" Conceder Abatimento de ") +
                                                     platform::FormatMoney(valorAbatimento) +
                                                     QStringLiteral(" sobre o Valor do Título")
                                               : QString();
    text.replace(QStringLiteral("<valor abatimento>"), rebate, Qt::CaseInsensitive);
    return text;
}

} // namespace remittance
