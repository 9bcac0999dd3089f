// The simulated bank's families, and the rules they share.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace host::simulador {

// The list order matters: familiaDaRemessa takes the first family whose reconhece accepts the
// remittance, so a family with a looser test placed earlier would capture files meant for a later
// one. The list is built once, on the first call.
const std::vector<Familia> &familias() {
    static const std::vector<Familia> todas = {
        bradesco(), itau(),   safra(),   correspondente(), votorantim(), catalogo400(),
        cnab240(),  sicoob(), sicredi(), bancoDoBrasil(),  caixa(),      santander(),
    };
    return todas;
}

// Returns a pointer into the static list from familias(), so it stays valid for the program's
// life; it is null when no family recognises the records.
const Familia *familiaDaRemessa(const QStringList &registros) {
    for (const Familia &f : familias())
        if (f.reconhece(registros)) return &f;
    return nullptr;
}

// True when any family lists this importer among the importers whose returns it simulates.
bool importadorSimulado(const QString &importador) {
    for (const Familia &f : familias())
        if (f.importadores.contains(importador)) return true;
    return false;
}

// Skips only Saturdays and Sundays. A Friday gives the following Monday, and a Saturday also gives
// Monday, since the first step lands on Sunday and is skipped.
QDate proximoDiaUtil(const QDate &data) {
    QDate dia = data.addDays(1);
    while (dia.dayOfWeek() == Qt::Saturday || dia.dayOfWeek() == Qt::Sunday)
        dia = dia.addDays(1);
    return dia;
}

// Rounds down, with 1e-9 absorbing floating-point error: 10 titles at 30% is 3.0000000000000004 or
// just under 3 depending on rounding, and both floor to 3. Seven titles at 50% gives 3. Above 100%
// the result is capped at the number of titles.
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

// posicao is 1-based as in the layout, so posicao 86 and tamanho 15 read indexes 85 to 99 and
// report positions 86 to 100. A field cut short to empty by a short record also fails, because
// somenteDigitos rejects empty text.
qint64 valorDoTitulo(const QString &detalhe, qsizetype registro, const QString &nome, int posicao,
                     int tamanho) {
    const QString valor = detalhe.mid(posicao - 1, tamanho);
    if (!somenteDigitos(valor))
        throw platform::Error(QStringLiteral("O registro %1 da remessa %2 tem um valor do título não "
                                             "numérico nas posições %3 a %4: \"%5\".")
                                  .arg(QString::number(registro), nome, QString::number(posicao),
                                       QString::number(posicao + tamanho - 1), valor));
    return valor.toLongLong();
}

// Liquidacao, like any value not handled in the switch, falls through to "06".
QString codigoDoEvento(Evento evento) {
    switch (evento) {
    case Evento::Entrada:
        return QStringLiteral("02");
    case Evento::Baixa:
        return QStringLiteral("09");
    case Evento::Abatimento:
        return QStringLiteral("12");
    case Evento::Vencimento:
        return QStringLiteral("14");
    case Evento::Protesto:
        return QStringLiteral("19");
    case Evento::Liquidacao:
        break;
    }
    return QStringLiteral("06");
}

namespace {

// The confirmation a bank gives each instruction it knows.
const QMap<QString, Evento> &confirmacoes() {
    // Keys are the remittance's instruction codes. Instructions with a code not in this table get
    // no step in the plan and no record in the return.
    static const QMap<QString, Evento> tabela = {
        {QStringLiteral("01"), Evento::Entrada},    {QStringLiteral("02"), Evento::Baixa},
        {QStringLiteral("04"), Evento::Abatimento}, {QStringLiteral("06"), Evento::Vencimento},
        {QStringLiteral("09"), Evento::Protesto},
    };
    return tabela;
}

} // namespace

// Gives each instruction the 1-based order in which its title key first appears, so repeated
// instructions for a title share a number. For keys A, B, A the result is 1, 2, 1. The families
// use this number to build a nossoNumero that is unique within the remittance.
QList<int> ordemDosTitulos(const QList<Instrucao> &instrucoes) {
    QHash<QString, int> ordem;
    QList<int> resultado;
    for (const Instrucao &i : instrucoes) {
        const auto it = ordem.constFind(i.titulo);
        resultado.append(it != ordem.cend() ? *it : *ordem.insert(i.titulo, int(ordem.size()) + 1));
    }
    return resultado;
}

// Steps follow file order for every known instruction. Baixa, protesto and the like are confirmed
// even when their title never had an entry. Only entries add to valorTitulos.
Plano planoDaResposta(const QList<Instrucao> &instrucoes, const Pedido &pedido) {
    Plano plano;
    QSet<QString> registrados;
    QList<int> entradas; // the detail of each title's entry, in file order
    for (int i = 0; i < instrucoes.size(); ++i) {
        const Instrucao &instrucao = instrucoes.at(i);
        const auto evento = confirmacoes().constFind(instrucao.movimento);
        if (evento == confirmacoes().cend()) continue;
        if (*evento == Evento::Entrada) {
            // A repeated entry for the same title key gets no step and is not counted again.
            if (registrados.contains(instrucao.titulo)) continue; // a title is registered once
            registrados.insert(instrucao.titulo);
            entradas.append(i);
            plano.valorTitulos += instrucao.valor;
        }
        plano.passos.append({i, *evento});
    }
    plano.titulos = int(entradas.size());
    plano.confirmados = plano.titulos;
    plano.liquidados = titulosALiquidar(plano.titulos, pedido.percentualLiquidar);
    // Settlements go to the first entered titles, in file order, and are appended after every
    // confirmation. With 4 entries at 50%, the first two get a Liquidacao step at the end.
    for (int t = 0; t < plano.liquidados; ++t) {
        plano.passos.append({entradas.at(t), Evento::Liquidacao});
        plano.valorLiquidados += instrucoes.at(entradas.at(t)).valor;
    }
    return plano;
}

// Only drives the callback in plan order and copies the counts into resposta. Appending records is
// the callback's job.
Plano respondeTitulos(Resposta &resposta, const QList<Instrucao> &instrucoes, const Pedido &pedido,
                      const std::function<void(int instrucao, Evento evento)> &escreve) {
    const Plano plano = planoDaResposta(instrucoes, pedido);
    for (const Passo &p : plano.passos)
        escreve(p.instrucao, p.evento);
    resposta.titulos = plano.titulos;
    resposta.confirmados = plano.confirmados;
    resposta.liquidados = plano.liquidados;
    return plano;
}

// indice is 0-based and is reported as indice + 1. Only 400-character details are accepted.
qint64 valorDoDetalhe(const QString &registro, qsizetype indice, const QString &nomeArquivo,
                      const QString &banco) {
    if (registro.size() != 400)
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe %4 tem 400.")
                .arg(QString::number(indice + 1), nomeArquivo, QString::number(registro.size()), banco));
    const QString valor = registro.mid(126, 13);
    if (!somenteDigitos(valor))
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem um valor do título não numérico nas "
                           "posições 127 a 139: \"%3\".")
                .arg(indice + 1)
                .arg(nomeArquivo, valor));
    return valor.toLongLong();
}

// Each record's sequence is its 1-based position in the output, with the header as 1. With three
// steps the details get 2, 3 and 4, and the trailer gets 5.
Resposta respondeTitulos(const QList<Instrucao> &instrucoes, const Pedido &pedido,
                         const std::function<QString()> &header,
                         const std::function<QString(int instrucao, Evento evento, int sequencia)> &detalhe,
                         const std::function<QString(const Plano &plano, int sequencia)> &trailer) {
    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(header());
    const Plano plano = respondeTitulos(resposta, instrucoes, pedido, [&](int i, Evento evento) {
        saida.append(detalhe(i, evento, int(saida.size()) + 1));
    });
    saida.append(trailer(plano, int(saida.size()) + 1));
    return resposta;
}

// Accepts only ASCII 0 to 9.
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

// Unlike the other overload, numero is already the record's 1-based number and is reported as
// given. A 444-character record passes only when aceita444 is set.
qint64 valorDoDetalhe(const QString &registro, qsizetype numero, const QString &nomeArquivo, bool aceita444) {
    if (registro.size() != 400 && !(aceita444 && registro.size() == 444))
        throw platform::Error(
            QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe tem 400%4.")
                .arg(QString::number(numero), nomeArquivo, QString::number(registro.size()),
                     aceita444 ? QStringLiteral(" (ou 444 com a chave da nota fiscal)") : QString()));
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

// The credit date is computed once, as the next weekday after the occurrence date. A settlement
// carries the fee, the full title value as paid and that date. Every other event has zero fee and
// zero paid, with "000000" for the credit date. The header is the same fixed text for every call.
Resposta respostaComTotais(const QString &header, const QString &banco, const QList<Instrucao> &instrucoes,
                           qint64 tarifa, const Pedido &pedido,
                           const std::function<QString(int, const OcorrenciaRetorno &, int)> &detalhe) {
    const QString credito = ddmmyy(proximoDiaUtil(pedido.dataOcorrencia));
    return respondeTitulos(
        instrucoes, pedido, [&] { return header; },
        [&](int i, Evento evento, int sequencia) {
            const OcorrenciaRetorno o =
                evento == Evento::Liquidacao
                    ? OcorrenciaRetorno{codigoDoEvento(evento), tarifa, instrucoes.at(i).valor, credito}
                    : OcorrenciaRetorno{codigoDoEvento(evento), 0, 0, QStringLiteral("000000")};
            return detalhe(i, o, sequencia);
        },
        [&](const Plano &plano, int sequencia) {
            // titulos and valorTitulos come from entries only, and liquidados and valorLiquidados
            // from the settled titles, so the trailer does not count confirmations of other
            // instructions.
            return trailerDeTotais(banco, plano.titulos, plano.valorTitulos, plano.liquidados,
                                   plano.valorLiquidados, sequencia);
        });
}

} // namespace host::simulador
