// The simulated Banco do Brasil: reads a CBR641 remittance of a seven-digit agreement (type 7
// details; the FIDCS Exodus fund sends the same positions as type 1) and answers with the CBR643
// return of such agreements: "02" (entrada confirmada) once for every title, then "06" (liquidação
// normal) for the titles paid, with the bank's fee and the credit on the next business day.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee the bank charges for a settled title, in cents ("valor da tarifa").
constexpr qint64 tarifaLiquidacao = 280;

// One title of the remittance as the bank reads it from its first detail.
struct Titulo {
    QString inscricao;   // 2-17: company's registration type and number
    QString contaBanco;  // 18-31: agency, digit, account, digit
    QString convenio;    // 32-38
    QString controle;    // 39-63: participant's control number, as written
    QString nossoNumero; // 64-80
    QString variacao;    // 92-94
    QString carteira;    // 107-108
    QString seuNumero;   // 111-120
    QString vencimento;  // 121-126
    qint64 valor;        // 127-139, cents
};

struct Remessa {
    QString agenciaConta; // header 27-40
    QString nomeEmpresa;  // header 47-76
    QString convenio;     // header 130-136
    qint64 numeroRemessa; // header 101-107
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    const QString convenio = header.mid(129, 7);
    if (!somenteDigitos(convenio))
        throw platform::Error(
            QStringLiteral("A remessa %1 do Banco do Brasil não traz um convênio de sete dígitos "
                           "nas posições 130 a 136 do header: \"%2\"; o banco simulado só "
                           "responde ao leiaute CBR641 desses convênios.")
                .arg(nome, convenio));
    Remessa remessa;
    remessa.agenciaConta = header.mid(26, 14);
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    remessa.convenio = convenio;
    remessa.numeroRemessa = header.mid(100, 7).toLongLong();
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'7') && !r.startsWith(u'1')) continue; // fine records (5), trailer (9)
        const qint64 valor = valorDoDetalhe(r, i, nome, QStringLiteral("do Banco do Brasil"));
        // Every instruction on a title comes in a detail of its own.
        const QString controle = r.mid(38, 25);
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 14), r.mid(31, 7), controle, r.mid(63, 17),
                                      r.mid(91, 3), r.mid(106, 2), r.mid(110, 10), r.mid(120, 6), valor});
        remessa.instrucoes.append({controle + r.mid(63, 17) + r.mid(110, 10), r.mid(108, 2), valor});
    }
    return remessa;
}

// The nosso número the title is registered under: the agreement followed by ten digits. A number
// the company did not send is given by the bank, unique within the remittance.
QString nossoNumeroRegistrado(const Titulo &t, const Remessa &remessa, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    if (somenteDigitos(enviado) && enviado.count(u'0') != enviado.size()) return enviado;
    return remessa.convenio + numero((remessa.numeroRemessa % 100000) * 100000 + ordem, 10);
}

QString header(const Remessa &remessa, const QDate &gravacao) {
    return RecordWriter()
        .add(1, 9, QStringLiteral("02RETORNO"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 8, QStringLiteral("COBRANCA"))
        .add(20, 7, Espacos(7))
        .add(27, 14, remessa.agenciaConta) // agency, digit, account, digit
        .add(41, 6, zeros(6))
        .add(47, 30, remessa.nomeEmpresa)
        .add(77, 18, QStringLiteral("001BANCO DO BRASIL"))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 7, numero(remessa.numeroRemessa, 7)) // the return's sequence
        .add(108, 42, Espacos(42))
        .add(150, 7, remessa.convenio) // the lead agreement
        .add(157, 238, Espacos(238))
        .add(395, 6, numero(1, 6))
        .finish(400);
}

struct Ocorrencia {
    QString comando; // "02" entry confirmed, "06" settled
    qint64 tarifa;   // cents
    qint64 pago;     // cents
    QString credito; // DDMMYY, or zeros when nothing is credited
};

QString detalhe(const Titulo &t, const QString &nossoNumero, const Ocorrencia &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("7"))
        .add(2, 16, t.inscricao)
        .add(18, 14, t.contaBanco)
        .add(32, 7, t.convenio)
        .add(39, 25, t.controle)
        .add(64, 17, nossoNumero)
        .add(81, 1, QStringLiteral("1"))  // kind of collection: simple
        .add(82, 1, QStringLiteral("0"))  // specific kind
        .add(83, 4, zeros(4))             // days of the discount calculation
        .add(87, 2, QStringLiteral("01")) // how it was paid or entered: "01" normal
        .add(89, 3, Espacos(3))           // prefix of the title
        .add(92, 3, t.variacao)
        .add(95, 1, QStringLiteral("0")) // guarantee account
        .add(96, 5, zeros(5))            // discount rate
        .add(101, 5, zeros(5))           // IOF rate
        .add(106, 1, Espacos(1))
        .add(107, 2, t.carteira)
        .add(109, 2, o.comando)
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.seuNumero)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("001")) // collecting bank
        .add(169, 5, t.contaBanco.left(5))  // collecting agency and digit
        .add(174, 2, QStringLiteral("01"))  // species
        .add(176, 6, o.credito)             // credit date
        .add(182, 7, numero(o.tarifa, 7))   // the bank's fee
        .add(189, 13, zeros(13))            // other expenses
        .add(202, 13, zeros(13))            // interest of the discount
        .add(215, 13, zeros(13))            // IOF
        .add(228, 13, zeros(13))            // rebate
        .add(241, 13, zeros(13))            // discount granted
        .add(254, 13, numero(o.pago, 13))   // amount received
        .add(267, 13, zeros(13))            // late-payment interest
        .add(280, 13, zeros(13))            // other receipts
        .add(293, 13, zeros(13))            // rebate not used
        .add(306, 13, numero(o.pago - o.tarifa > 0 ? o.pago - o.tarifa : 0, 13)) // amount posted
        .add(319, 1, o.pago > 0 ? QStringLiteral("2") : QStringLiteral("0"))     // 2: a credit
        .add(320, 1, QStringLiteral("0"))                                        // no adjustment
        .add(321, 12, zeros(12))
        .add(333, 10, Espacos(10))
        .add(343, 49, zeros(49))
        .add(392, 3, zeros(3))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

// Counts and totals of the simple collection: titles still in it, their value, the credit notice.
QString trailer(qint64 emCobranca, qint64 valorEmCobranca, int sequencia) {
    RecordWriter w;
    w.add(1, 7, QStringLiteral("9201001")).add(8, 10, Espacos(10));
    w.add(18, 8, numero(emCobranca, 8)).add(26, 14, numero(valorEmCobranca, 14)).add(40, 8, zeros(8));
    // Linked, guaranteed, discounted and vendor collection: none.
    w.add(48, 10, Espacos(10)).add(58, 30, zeros(30));
    w.add(88, 10, Espacos(10)).add(98, 30, zeros(30));
    w.add(128, 10, Espacos(10)).add(138, 30, zeros(30));
    w.add(168, 50, Espacos(50)).add(218, 30, zeros(30));
    return w.add(248, 147, Espacos(147)).add(395, 6, numero(sequencia, 6)).finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QString credito = ddmmyy(proximoDiaUtil(data));
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossos;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossos.append(nossoNumeroRegistrado(remessa.titulos.at(i), remessa, ordem.at(i)));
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
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 3) == u"001";
}

} // namespace

Familia bancoDoBrasil() {
    return {QStringLiteral("Banco do Brasil CBR641"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_brasil")}};
}

} // namespace host::simulador
