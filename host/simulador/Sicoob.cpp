// The simulated Sicoob for its CNAB 400 collection: reads the remittance's type 1 details by the
// cooperative's positions and answers with its return: occurrence 02 ("entrada confirmada") for every
// title, then 06 ("liquidação") for the titles paid, with the fee and the credit date. (Sicoob's
// CNAB 240 is answered by the CNAB 240 bank.)

#include "simulador/Simulador.h"

#include "erp/NossoNumero.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee Sicoob charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 190;

struct Titulo {
    QString inscricao;    // 2-17: the beneficiary's kind and number
    QString agenciaConta; // 18-37: agency and digit, account and digit, agreement
    QString controle;     // 38-62: the company's control number, returned as it came
    QString nossoNumero;  // 63-74: number and digit
    QString modalidade;   // 107-108
    QString seuNumero;    // 111-120
    QString vencimento;   // 121-126, DDMMYY
    qint64 valor;         // 127-139, cents
    QString agencia;      // 143-147: agency and digit
};

struct Remessa {
    QString cabecalho; // 27-76: agency, beneficiary code and name
    QString numero;    // 101-107
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    Remessa remessa;
    const QString &h = registros.first();
    remessa.cabecalho = h.mid(26, 50);
    remessa.numero = h.mid(100, 7);
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue;
        if (r.size() != 400)
            throw platform::Error(
                QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe do "
                               "Sicoob tem 400.")
                    .arg(QString::number(i + 1), nome, QString::number(r.size())));
        // Every instruction on a title comes in a detail of its own.
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 20), r.mid(37, 25), r.mid(62, 12),
                                      r.mid(106, 2), r.mid(110, 10), r.mid(120, 6),
                                      valorDoTitulo(r, i + 1, nome, 127, 13), r.mid(142, 5)});
        remessa.instrucoes.append(
            {r.mid(37, 25) + r.mid(62, 12), r.mid(108, 2), remessa.titulos.last().valor});
    }
    return remessa;
}

// The number the title is registered under: as sent, or the cooperative's own (eleven digits and
// their módulo 11 digit) when the company sent zeros.
QString nossoNumeroRegistrado(const Titulo &t, const Remessa &remessa, int ordem) {
    if (t.nossoNumero.trimmed().count(u'0') != t.nossoNumero.trimmed().size()) return t.nossoNumero;
    const QString numero11 = numero(remessa.numero.toLongLong() % 100000, 5) + numero(ordem, 6);
    const int resto = erp::pkg_remessa::modulo11(numero11, 9);
    return numero11 + QString::number(resto < 2 ? 0 : 11 - resto);
}

struct Ocorrencia {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // cents
    qint64 pago;     // cents
    QString credito; // DDMMYY, zeros when nothing is credited
};

QString detalhe(const Titulo &t, const QString &nossoNumero, const Ocorrencia &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 16, t.inscricao)
        .add(18, 20, t.agenciaConta)
        .add(38, 25, t.controle)
        .add(63, 12, nossoNumero)
        .add(75, 2, QStringLiteral("01")) // parcel
        .add(77, 4, zeros(4))
        .add(81, 25, Espacos(25))
        .add(106, 1, Espacos(1))
        .add(107, 2, t.modalidade)
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 10, t.seuNumero)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("756")) // collecting bank and agency
        .add(169, 5, t.agencia)
        .add(174, 2, QStringLiteral("01")) // species
        .add(176, 6, o.credito)
        .add(182, 7, numero(o.tarifa, 7))
        .add(189, 13, zeros(13)) // other expenses
        .add(202, 13, zeros(13)) // discount interest
        .add(215, 13, zeros(13)) // discount IOF
        .add(228, 13, zeros(13)) // rebate
        .add(241, 13, zeros(13)) // discount granted
        .add(254, 13, numero(o.pago, 13))
        .add(267, 13, zeros(13)) // late interest
        .add(280, 13, zeros(13)) // other receipts
        .add(293, 13, zeros(13))
        .add(306, 13, numero(o.pago > o.tarifa ? o.pago - o.tarifa : 0, 13)) // amount credited
        .add(319, 1, o.pago > 0 ? QStringLiteral("1") : QStringLiteral("0"))
        .add(320, 1, QStringLiteral("0"))
        .add(321, 12, zeros(12))
        .add(333, 10, Espacos(10))
        .add(343, 14, zeros(14))
        .add(357, 38, Espacos(38))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QDate credito = proximoDiaUtil(data);

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida << RecordWriter()
                 .add(1, 11, QStringLiteral("02RETORNO01"))
                 .add(12, 8, QStringLiteral("COBRANÇA"))
                 .add(20, 7, Espacos(7))
                 .add(27, 50, remessa.cabecalho)
                 .add(77, 18, remittance::FormataCampo(QStringLiteral("756BANCOOBCED"), u'A', 18, true))
                 .add(95, 6, ddmmyy(data))
                 .add(101, 7, remessa.numero)
                 .add(108, 287, Espacos(287))
                 .add(395, 6, numero(1, 6))
                 .finish(400);
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossos;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossos << nossoNumeroRegistrado(remessa.titulos.at(i), remessa, ordem.at(i));
    const Plano plano = respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const Ocorrencia o =
            evento == Evento::Liquidacao
                ? Ocorrencia{codigoDoEvento(evento), tarifaLiquidacao, t.valor, ddmmyy(credito)}
                : Ocorrencia{codigoDoEvento(evento), 0, 0, zeros(6)};
        saida << detalhe(t, nossos.at(i), o, data, int(saida.size()) + 1);
    });
    saida << RecordWriter()
                 .add(1, 7, QStringLiteral("9201756"))
                 .add(8, 10, Espacos(10))
                 .add(18, 8, numero(plano.titulos, 8))
                 .add(26, 14, numero(plano.valorTitulos, 14))
                 .add(40, 355, Espacos(355))
                 .add(395, 6, numero(saida.size() + 1, 6))
                 .finish(400);
    return resposta;
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 13) == u"756BANCOOBCED";
}

} // namespace

Familia sicoob() {
    return {QStringLiteral("Sicoob CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_sicoob")}};
}

} // namespace host::simulador
