// The simulated bank's families, and the rules they share.

#include "simulador/Simulador.h"

#include "remittance/Formatting.h"

#include <algorithm>
#include <cmath>

namespace host::simulador {

const std::vector<Familia> &familias() {
    static const std::vector<Familia> todas = {
        bradesco(),
        bancoDoBrasil(),
        caixa(),
        santander(),
    };
    return todas;
}

const Familia *familiaDaRemessa(const QStringList &registros) {
    for (const Familia &f : familias())
        if (f.reconhece(registros)) return &f;
    return nullptr;
}

bool importadorSimulado(const QString &importador) {
    for (const Familia &f : familias())
        if (f.importadores.contains(importador)) return true;
    return false;
}

QDate proximoDiaUtil(const QDate &data) {
    QDate dia = data.addDays(1);
    while (dia.dayOfWeek() == Qt::Saturday || dia.dayOfWeek() == Qt::Sunday)
        dia = dia.addDays(1);
    return dia;
}

int titulosALiquidar(int titulos, double percentual) {
    return std::min(titulos, int(std::floor(titulos * percentual / 100.0 + 1e-9)));
}

QString numero(qint64 valor, int tamanho) {
    return remittance::FormataCampo(QString::number(valor), u'N', tamanho, true);
}

QString ddmmyy(const QDate &data) {
    return data.toString(QStringLiteral("ddMMyy"));
}

QString ddmmyyyy(const QDate &data) {
    return data.toString(QStringLiteral("ddMMyyyy"));
}

bool somenteDigitos(const QString &texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace host::simulador
