// The simulated Caixa Econômica Federal: reads a CNAB 400 remittance of Caixa (the beneficiary code
// of six digits, or of seven in the version that writes "007" at 101-103 of its header) and answers
// with Caixa's CNAB 400 return: "01" (entrada confirmada) once for every title, then "21"
// (liquidação) for the titles paid, with the fee and the credit on the next business day. Caixa
// gives its own number to the boletos it prints; the company's are registered as it sent them.

#include "simulador/Simulador.h"

#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee Caixa charges for a settled title, in cents ("valor da tarifa").
constexpr qint64 tarifaLiquidacao = 115;

// One title as Caixa reads it from its first detail (type 1); message records (2) are not titles.
struct Titulo {
    QString inscricao;    // 2-17
    QString beneficiario; // 18-27: agency and code (6), or "000" and code (7)
    QString emissao;      // 28-29: "11" Caixa issues the boleto, "20" the company
    QString usoEmpresa;   // 32-56
    QString modalidade;   // 57-58
    QString nossoNumero;  // 59-73
    QString carteira;     // 107-108
    QString documento;    // 111-120
    QString vencimento;   // 121-126
    qint64 valor;         // 127-139, cents
    QString especie;      // 148-149
};

struct Remessa {
    bool codigoDeSete = false; // the seven-digit beneficiary code, "007" at 101-103
    QString agencia;           // header 27-30
    QString codigo;            // header 31-36, or 31-37
    QString nomeEmpresa;       // header 47-76
    qint64 numeroRemessa;      // header 390-394
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    Remessa remessa;
    remessa.codigoDeSete = header.mid(100, 3) == u"007";
    remessa.agencia = header.mid(26, 4);
    remessa.codigo = header.mid(30, remessa.codigoDeSete ? 7 : 6);
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    remessa.numeroRemessa = header.mid(389, 5).toLongLong();
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue;
        const qint64 valor = valorDoDetalhe(r, i, nome, QStringLiteral("da Caixa"));
        // Every instruction on a title comes in a detail of its own.
        remessa.instrucoes.append({r.mid(31, 25) + r.mid(56, 17) + r.mid(110, 10), r.mid(108, 2), valor});
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 10), r.mid(27, 2), r.mid(31, 25), r.mid(56, 2),
                                      r.mid(58, 15), r.mid(106, 2), r.mid(110, 10), r.mid(120, 6), valor,
                                      r.mid(147, 2)});
    }
    return remessa;
}

// The fifteen-digit number the title is registered under: the company's as sent, or one Caixa
// gives, unique within the remittance, to a boleto it prints.
QString nossoNumeroRegistrado(const Titulo &t, const Remessa &remessa, int ordem) {
    if (somenteDigitos(t.nossoNumero) && t.nossoNumero.count(u'0') != t.nossoNumero.size())
        return t.nossoNumero;
    return numero((remessa.numeroRemessa % 100000) * 100000 + ordem, 15);
}

QString header(const Remessa &remessa, const QDate &gravacao) {
    RecordWriter w;
    w.add(1, 9, QStringLiteral("02RETORNO"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 15, QStringLiteral("COBRANCA").leftJustified(15))
        .add(27, 4, remessa.agencia);
    if (remessa.codigoDeSete)
        w.add(31, 7, remessa.codigo).add(38, 9, Espacos(9));
    else
        w.add(31, 6, remessa.codigo).add(37, 10, Espacos(10));
    w.add(47, 30, remessa.nomeEmpresa)
        .add(77, 3, QStringLiteral("104"))
        .add(80, 15, QStringLiteral("C ECON FEDERAL").leftJustified(15))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 3, remessa.codigoDeSete ? QStringLiteral("007") : Espacos(3)) // layout version
        .add(104, 286, Espacos(286))
        .add(390, 5, numero(remessa.numeroRemessa, 5)) // the return's sequence
        .add(395, 6, numero(1, 6));
    return w.finish(400);
}

struct Ocorrencia {
    QString codigo;  // "01" entry confirmed, "21" settled
    qint64 tarifa;   // cents
    qint64 pago;     // cents
    QString credito; // DDMMYY, or zeros
};

QString detalhe(const Remessa &remessa, const Titulo &t, const QString &nossoNumero, const Ocorrencia &o,
                const QDate &data, int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 16, t.inscricao)
        .add(18, 10, t.beneficiario)
        .add(28, 2, t.emissao)
        .add(30, 2, Espacos(2))
        .add(32, 25, t.usoEmpresa)
        .add(57, 2, t.modalidade)
        .add(59, 15, nossoNumero)
        .add(74, 6, Espacos(6))
        .add(80, 3, Espacos(3)) // rejection reason: none
        .add(83, 24, Espacos(24))
        .add(107, 2, t.carteira)
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.documento)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("104"))                   // collecting bank
        .add(169, 5, numero(remessa.agencia.toLongLong(), 5)) // collecting agency
        .add(174, 2, t.especie)
        .add(176, 13, numero(o.tarifa, 13)) // fee
        .add(189, 13, zeros(13))            // how and where it was paid: not simulated
        .add(202, 13, zeros(13))            // IOF
        .add(215, 13, zeros(13))            // rebate
        .add(228, 13, zeros(13))
        .add(241, 13, zeros(13))          // discount
        .add(254, 13, numero(o.pago, 13)) // amount paid
        .add(267, 13, zeros(13))          // interest
        .add(280, 13, zeros(13))          // fine
        .add(293, 1, QStringLiteral("9")) // currency: real
        .add(294, 6, o.credito)           // credit date
        .add(300, 95, Espacos(95))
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
        nossos.append(nossoNumeroRegistrado(remessa.titulos.at(i), remessa, ordem.at(i)));
    return respondeTitulos(
        remessa.instrucoes, pedido, [&] { return header(remessa, data); },
        [&](int i, Evento evento, int sequencia) {
            const Titulo &t = remessa.titulos.at(i);
            // Caixa confirms an entry with "01" and reports a payment as "21".
            const Ocorrencia o = evento == Evento::Liquidacao
                                     ? Ocorrencia{QStringLiteral("21"), tarifaLiquidacao, t.valor, credito}
                                 : evento == Evento::Entrada
                                     ? Ocorrencia{QStringLiteral("01"), 0, 0, zeros(6)}
                                     : Ocorrencia{codigoDoEvento(evento), 0, 0, zeros(6)};
            return detalhe(remessa, t, nossos.at(i), o, data, sequencia);
        },
        [](const Plano &, int sequencia) {
            // Caixa's trailer carries no counts.
            return RecordWriter()
                .add(1, 7, QStringLiteral("9201104"))
                .add(8, 387, Espacos(387))
                .add(395, 6, numero(sequencia, 6))
                .finish(400);
        });
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 3) == u"104";
}

} // namespace

Familia caixa() {
    return {QStringLiteral("Caixa CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_caixa"),
             QStringLiteral("ex_importa_retorno_cobranca_caixav2")}};
}

} // namespace host::simulador
