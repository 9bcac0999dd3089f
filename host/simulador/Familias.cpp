// The simulated bank's families, and the rules they share.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <algorithm>
#include <cmath>

namespace host::simulador {

const std::vector<Familia> &familias() {
    static const std::vector<Familia> todas = {
        bradesco(),
        itau(),
        safra(),
        correspondente(),
        votorantim(),
        catalogo400(),
        cnab240(),
        sicoob(),
        sicredi(),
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

namespace {

QString trailerDeTotais(const QString &banco, qint64 titulos, qint64 valorTitulos, qint64 liquidados,
                        qint64 valorLiquidados, int sequencia) {
    const QString zeros8(8, u'0');
    return remittance::RecordWriter()
        .add(1, 4, QStringLiteral("9201"))
        .add(5, 3, banco)
        .add(8, 10, remittance::Espacos(10))
        .add(18, 8, numero(titulos, 8))
        .add(26, 14, numero(valorTitulos, 14))
        .add(40, 8, zeros8) // bank credit notice number
        .add(48, 10, remittance::Espacos(10))
        .add(58, 8, numero(liquidados, 8))
        .add(66, 14, numero(valorLiquidados, 14))
        .add(80, 8, zeros8)
        .add(88, 307, remittance::Espacos(307))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

} // namespace

Resposta respostaComTotais(const QString &header, const QString &banco, const QList<qint64> &valores,
                           qint64 tarifa, const Pedido &pedido,
                           const std::function<QString(int, const OcorrenciaRetorno &, int)> &detalhe) {
    const int titulos = int(valores.size());
    const int liquidar = titulosALiquidar(titulos, pedido.percentualLiquidar);
    const QString credito = ddmmyy(proximoDiaUtil(pedido.dataOcorrencia));
    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(header);
    qint64 valor = 0, valorLiquidado = 0;
    for (int i = 0; i < titulos; ++i) {
        saida.append(
            detalhe(i, {QStringLiteral("02"), 0, 0, QStringLiteral("000000")}, int(saida.size()) + 1));
        valor += valores.at(i);
    }
    for (int i = 0; i < liquidar; ++i) { // the first titles of the file, each paid once
        saida.append(
            detalhe(i, {QStringLiteral("06"), tarifa, valores.at(i), credito}, int(saida.size()) + 1));
        valorLiquidado += valores.at(i);
    }
    saida.append(trailerDeTotais(banco, titulos, valor, liquidar, valorLiquidado, int(saida.size()) + 1));
    resposta.titulos = titulos;
    resposta.confirmados = titulos;
    resposta.liquidados = liquidar;
    return resposta;
}

} // namespace host::simulador
