// The simulated Santander: reads a CNAB 400 remittance of Santander (and of Banespa, whose layout
// Santander kept) and answers with Santander's CNAB 400 return: "02" (entrada confirmada) once for
// every title, then "06" (liquidação normal) for the titles paid, with the fee and the credit on the
// next business day. The Bocom BBM layout also names "033" in its header but writes Bradesco's
// system mark "MX" at 109-110: it belongs to the simulated Bradesco.

#include "simulador/Simulador.h"

#include "erp/NossoNumero.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee Santander charges for a settled title, in cents ("valor da tarifa").
constexpr qint64 tarifaLiquidacao = 210;

// One title as Santander reads it from its first detail (type 1).
struct Titulo {
    QString inscricao;   // 2-17
    QString empresa;     // 18-37: the company's code at the bank (and account)
    QString controle;    // 38-62: participant's control number, as written
    QString nossoNumero; // 63-70: seven digits and the check digit
    QString carteira;    // 108
    QString seuNumero;   // 111-120
    QString vencimento;  // 121-126
    qint64 valor;        // 127-139, cents
    QString especie;     // 148-149
};

struct Remessa {
    QString empresa;     // header 27-46
    QString nomeEmpresa; // header 47-76
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    Remessa remessa;
    remessa.empresa = header.mid(26, 20);
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue;
        const qint64 valor = valorDoDetalhe(r, i, nome, QStringLiteral("do Santander"));
        // Every instruction on a title comes in a detail of its own.
        const QString controle = r.mid(37, 25);
        remessa.instrucoes.append({controle + r.mid(62, 8) + r.mid(110, 10), r.mid(108, 2), valor});
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 20), controle, r.mid(62, 8), r.mid(107, 1),
                                      r.mid(110, 10), r.mid(120, 6), valor, r.mid(147, 2)});
    }
    return remessa;
}

// The title's number at the bank, with its check digit: as sent, or one the bank gives (unique
// within the remittance) to a title sent without one.
QString nossoNumeroRegistrado(const Titulo &t, int ordem) {
    if (somenteDigitos(t.nossoNumero) && t.nossoNumero.count(u'0') != t.nossoNumero.size())
        return t.nossoNumero;
    return erp::pkg_remessa::NUMERO_TITULO_SANTANDER(QString::number(9000000 + ordem));
}

QString header(const Remessa &remessa, const QDate &gravacao) {
    return RecordWriter()
        .add(1, 9, QStringLiteral("02RETORNO"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 15, QStringLiteral("COBRANCA").leftJustified(15))
        .add(27, 20, remessa.empresa)
        .add(47, 30, remessa.nomeEmpresa)
        .add(77, 3, QStringLiteral("033"))
        .add(80, 15, QStringLiteral("SANTANDER").leftJustified(15))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 294, Espacos(294))
        .add(395, 6, numero(1, 6))
        .finish(400);
}

struct Ocorrencia {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // cents
    qint64 pago;     // cents
    QString credito; // DDMMYY, or zeros
};

QString detalhe(const Titulo &t, const QString &nossoNumero, const Ocorrencia &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 16, t.inscricao)
        .add(18, 20, t.empresa)
        .add(38, 25, t.controle)
        .add(63, 8, nossoNumero)
        .add(71, 37, Espacos(37))
        .add(108, 1, t.carteira)
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.seuNumero)
        .add(127, 8, nossoNumero)
        .add(135, 2, Espacos(2))   // code of the refused instruction
        .add(137, 10, Espacos(10)) // errors: none
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("033")) // collecting bank
        .add(169, 5, zeros(5))              // collecting agency
        .add(174, 2, t.especie)
        .add(176, 13, numero(o.tarifa, 13)) // fee
        .add(189, 13, zeros(13))            // other expenses
        .add(202, 13, zeros(13))            // interest
        .add(215, 13, zeros(13))            // IOF
        .add(228, 13, zeros(13))            // rebate
        .add(241, 13, zeros(13))            // discount
        .add(254, 13, numero(o.pago, 13))   // amount paid
        .add(267, 13, zeros(13))            // late-payment interest
        .add(280, 13, zeros(13))            // other credits
        .add(293, 3, Espacos(3))
        .add(296, 6, o.credito) // credit date
        .add(302, 93, Espacos(93))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

// Titles still in simple collection, their value, and the credit notice; the rest not simulated.
QString trailer(qint64 emCobranca, qint64 valorEmCobranca, int sequencia) {
    return RecordWriter()
        .add(1, 7, QStringLiteral("9201033"))
        .add(8, 10, Espacos(10))
        .add(18, 8, numero(emCobranca, 8))
        .add(26, 14, numero(valorEmCobranca, 14))
        .add(40, 8, zeros(8))
        .add(48, 347, Espacos(347))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QString credito = ddmmyy(proximoDiaUtil(data));
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossos;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossos.append(nossoNumeroRegistrado(remessa.titulos.at(i), ordem.at(i)));
    return respondeTitulos(
        remessa.instrucoes, pedido, [&] { return header(remessa, data); },
        [&](int i, Evento evento, int sequencia) {
            const Titulo &t = remessa.titulos.at(i);
            const Ocorrencia o = evento == Evento::Liquidacao
                                     ? Ocorrencia{codigoDoEvento(evento), tarifaLiquidacao, t.valor, credito}
                                     : Ocorrencia{codigoDoEvento(evento), 0, 0, zeros(6)};
            return detalhe(t, nossos.at(i), o, data, sequencia);
        },
        [&](const Plano &plano, int sequencia) {
            return trailer(plano.emCobranca(), plano.valorEmCobranca(), sequencia);
        });
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 3) == u"033" &&
           header.mid(108, 2) != u"MX";
}

} // namespace

Familia santander() {
    return {QStringLiteral("Santander CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_santander"),
             QStringLiteral("ex_importa_retorno_cobranca_banespa")}};
}

} // namespace host::simulador
