/*
 * Reads members of the service's JSON answers: membro finds a value by name, exact name first and
 * then a case-insensitive scan, comoTexto turns any value into text, and texto, lista and objeto
 * build on membro, raising platform::Error through falta when the member is missing or of the
 * wrong kind.
 */
#include "webservice/Membros.h"

#include "platform/Errors.h"

#include <QJsonDocument>

namespace webservice {

namespace {

// `como` follows the quoted name, e.g. " como lista"; an empty one ends the sentence at the name.
[[noreturn]] void falta(const QString &nome, const char *como) {
    throw platform::Error(QStringLiteral("A resposta do serviço de boletos não traz o membro \"%1\"%2.")
                              .arg(nome, QString::fromUtf8(como)));
}

} // namespace

QJsonValue membro(const QJsonObject &objeto, const QString &nome) {
    const auto exato = objeto.constFind(nome);
    if (exato != objeto.constEnd()) return *exato;
    // When keys differ only in case, the first in the object's sorted key order is taken.
    for (auto it = objeto.constBegin(); it != objeto.constEnd(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return *it;
    return QJsonValue(QJsonValue::Undefined);
}

QString comoTexto(const QJsonValue &valor) {
    switch (valor.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return valor.toVariant().toString();
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString texto(const QJsonObject &objeto, const QString &nome) {
    const QJsonValue v = membro(objeto, nome);
    if (v.isUndefined()) falta(nome, "");
    return comoTexto(v);
}

QJsonArray lista(const QJsonObject &o, const QString &nome) {
    const QJsonValue v = membro(o, nome);
    // An absent member is Undefined, not an array, so it raises here too.
    if (!v.isArray()) falta(nome, " como lista");
    return v.toArray();
}

QJsonObject objeto(const QJsonObject &o, const QString &nome) {
    const QJsonValue v = membro(o, nome);
    if (!v.isObject()) falta(nome, " como objeto");
    return v.toObject();
}

} // namespace webservice
