// The simulated bank's families, and the rules they share.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"

#include <algorithm>
#include <cmath>

namespace host::simulador {

const std::vector<Familia> &familias() {
    static const std::vector<Familia> todas = {
        bradesco(),
        itau(),
        safra(),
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

QString zerados(int tamanho) {
    return QString(tamanho, u'0');
}

QString alfa(const QString &texto, int tamanho) {
    return remittance::FormataCampo(texto, u'A', tamanho, true);
}

qint64 valorDoDetalhe(const QString &registro, qsizetype numero, const QString &nomeArquivo, bool aceita444) {
    if (registro.size() != 400 && !(aceita444 && registro.size() == 444))
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe tem 400%4.")
                .arg(numero)
                .arg(nomeArquivo)
                .arg(registro.size())
                .arg(aceita444 ? QStringLiteral(" (ou 444 com a chave da nota fiscal)") : QString()));
    const QString valor = registro.mid(126, 13);
    if (!somenteDigitos(valor))
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem um valor do título não numérico "
                           "nas posições 127 a 139: \"%3\".")
                .arg(numero)
                .arg(nomeArquivo, valor));
    return valor.toLongLong();
}

} // namespace host::simulador
