#pragma once
// JSON members as the service's texts. Names are matched without regard to case (the service
// answers "idIntegracao" in one message and "IdIntegracao" in another). A member whose value is
// null reads as "null", an array or object as its JSON text ("[]" when empty), true/false as
// "true"/"false", a number as its shortest text.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace webservice {

// The member's value; Undefined when absent.
QJsonValue membro(const QJsonObject &objeto, const QString &nome);
// The member's text; raises platform::Error naming it when absent.
QString texto(const QJsonObject &objeto, const QString &nome);
// A value as the service's text.
QString comoTexto(const QJsonValue &valor);
// The member as an array or object; raises when absent or of another kind.
QJsonArray lista(const QJsonObject &objeto, const QString &nome);
QJsonObject objeto(const QJsonObject &objeto, const QString &nome);

} // namespace webservice
