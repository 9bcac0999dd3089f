/*
 * Turns dates, amounts and whole documents into the shared JSON forms: invalid dates become null,
 * amounts round to the cent, documents print indented.
 */
#include "JsonSaida.h"

#include "platform/Values.h"

#include <QJsonDocument>

namespace host::json {

QJsonValue data(const QDate &d) {
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue();
}

QJsonValue valor(double reais) {
    return platform::RoundCents(reais);
}

QString texto(const QJsonObject &documento) {
    return QString::fromUtf8(QJsonDocument(documento).toJson(QJsonDocument::Indented)).trimmed();
}

} // namespace host::json
