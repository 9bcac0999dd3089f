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

qint64 valorDoDetalhe(const QString &registro, qsizetype indice, const QString &nomeArquivo,
                      const QString &banco) {
    if (registro.size() != 400)
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe %4 tem 400.")
                .arg(indice + 1)
                .arg(nomeArquivo)
                .arg(registro.size())
                .arg(banco));
    const QString valor = registro.mid(126, 13);
    if (!somenteDigitos(valor))
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem um valor do título não numérico nas "
                           "posições 127 a 139: \"%3\".")
                .arg(indice + 1)
                .arg(nomeArquivo, valor));
    return valor.toLongLong();
}

Resposta respondeTitulos(int titulos, const Pedido &pedido, const std::function<QString()> &header,
                         const std::function<QString(int titulo, bool liquidacao, int sequencia)> &detalhe,
                         const std::function<QString(int liquidados, int sequencia)> &trailer) {
    const int liquidar = titulosALiquidar(titulos, pedido.percentualLiquidar);
    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(header());
    for (int i = 0; i < titulos; ++i)
        saida.append(detalhe(i, false, int(saida.size()) + 1));
    for (int i = 0; i < liquidar; ++i)
        saida.append(detalhe(i, true, int(saida.size()) + 1));
    saida.append(trailer(liquidar, int(saida.size()) + 1));
    resposta.titulos = titulos;
    resposta.confirmados = titulos;
    resposta.liquidados = liquidar;
    return resposta;
}

bool somenteDigitos(const QString &texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace host::simulador
