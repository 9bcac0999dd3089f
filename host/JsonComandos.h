#pragma once
// The documents `ciclo`, `retorno relatorio` and `validar` print with --json, in the convention of
// JsonSaida.h. Built from the results the text is made of, so both tell the same.

#include "Ciclo.h"
#include "RetornoRelatorio.h"
#include "Validar.h"

#include <QJsonObject>

namespace host {

QJsonObject cicloJson(const CicloResultado &r);
QJsonObject relatorioRetornoJson(const RelatorioRetorno &r);
QJsonObject validacaoJson(const QString &arquivo, const Validacao &v);

} // namespace host
