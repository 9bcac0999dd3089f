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
        cnab240(),
        sicoob(),
        sicredi(),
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

QString zeros(int tamanho) {
    return QString(tamanho, u'0');
}

qint64 valorDoTitulo(const QString &detalhe, qsizetype registro, const QString &nome, int posicao,
                     int tamanho) {
    const QString valor = detalhe.mid(posicao - 1, tamanho);
    if (!somenteDigitos(valor))
        throw platform::Error(QStringLiteral("O registro %1 da remessa %2 tem um valor do título não "
                                             "numérico nas posições %3 a %4: \"%5\".")
                                  .arg(registro)
                                  .arg(nome)
                                  .arg(posicao)
                                  .arg(posicao + tamanho - 1)
                                  .arg(valor));
    return valor.toLongLong();
}

void respondeTitulos(Resposta &resposta, int titulos, const Pedido &pedido,
                     const std::function<void(int titulo, bool liquidado)> &escreve) {
    const int liquidar = titulosALiquidar(titulos, pedido.percentualLiquidar);
    for (int i = 0; i < titulos; ++i)
        escreve(i, false);
    for (int i = 0; i < liquidar; ++i)
        escreve(i, true);
    resposta.titulos = titulos;
    resposta.confirmados = titulos;
    resposta.liquidados = liquidar;
}

bool somenteDigitos(const QString &texto) {
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace host::simulador
