// The simulated Banco Safra: reads a CNAB 400 remittance of Safra's layout (any of its four
// versions; the type 6 rebate records are not titles) and answers as Safra does, by its published
// return layout: occurrence 02 ("entrada confirmada") for every title, then 06 ("liquidação
// normal") with the collection fee and the credit date for the titles paid.

#include "simulador/Simulador.h"

#include "erp/NossoNumero.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::FormataCampo;
using remittance::RecordWriter;

// Fee Safra charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 195;

const QString bancoSafra = QStringLiteral("422BANCO SAFRA");

struct Titulo {
    QString tipoInscricao; // 2-3
    QString inscricao;     // 4-17
    QString empresa;       // 18-31: the company's code at Safra
    QString controle;      // 38-62: the company's own field, as written
    QString nossoNumero;   // 63-71: 8 digits and the check digit
    QString documento;     // 111-120
    QString vencimento;    // 121-126, DDMMYY
    qint64 valor;          // 127-139, cents
};

struct Remessa {
    QString empresa;     // header 27-40
    QString nomeEmpresa; // header 47-76
    QString numero;      // header 392-394
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

bool reconhece(const QStringList &registros) {
    const QString &h = registros.first();
    return h.startsWith(QLatin1StringView("01REMESSA01COBRANCA")) && h.mid(76, 14) == bancoSafra;
}

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    if (!reconhece(registros))
        throw platform::Error(
            QStringLiteral("O arquivo %1 não é uma remessa CNAB 400 do Banco Safra: \"%2\" nas "
                           "posições 77 a 90 do header.")
                .arg(nome, header.mid(76, 14)));
    Remessa remessa;
    remessa.empresa = header.mid(26, 14);
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    remessa.numero = header.mid(391, 3).leftJustified(3, u'0');
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue; // rebate (6), trailer (9)
        const qint64 valor = valorDoDetalhe(r, i + 1, nome);
        // Every instruction on a title comes in a detail of its own, known by its control number.
        remessa.instrucoes.append({r.mid(37, 25), r.mid(108, 2), valor});
        remessa.titulos.append(Titulo{r.mid(1, 2), r.mid(3, 14), r.mid(17, 14), r.mid(37, 25), r.mid(62, 9),
                                      r.mid(110, 10), r.mid(120, 6), valor});
    }
    return remessa;
}

// The number the title is registered under: as sent, or one of the bank's own with its check digit
// for a title sent without one.
QString nossoNumeroRegistrado(const Titulo &t, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    if (!enviado.isEmpty() && enviado.count(u'0') != enviado.size())
        return FormataCampo(enviado, u'N', 9, true);
    return erp::pkg_remessa::NUMERO_TITULO_SAFRA(QString::number(80000000 + ordem));
}

QString header(const Remessa &r, const QDate &gravacao) {
    return RecordWriter()
        .add(1, 9, QStringLiteral("02RETORNO"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 15, alfa(QStringLiteral("COBRANCA"), 15))
        .add(27, 14, r.empresa)
        .add(41, 6, Espacos(6))
        .add(47, 30, r.nomeEmpresa)
        .add(77, 3, QStringLiteral("422"))
        .add(80, 15, alfa(QStringLiteral("BANCO SAFRA"), 15))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 291, Espacos(291))
        .add(392, 3, r.numero)
        .add(395, 6, numero(1, 6))
        .finish(400);
}

struct Ocorrencia {
    QString codigo;
    qint64 tarifa, pago;
    QString credito;
};

QString detalhe(const Remessa &r, const Titulo &t, const QString &nosso, const Ocorrencia &o,
                const QDate &data, int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 2, t.tipoInscricao)
        .add(4, 14, t.inscricao)
        .add(18, 14, t.empresa)
        .add(32, 6, Espacos(6))
        .add(38, 25, t.controle)
        .add(63, 9, nosso)
        .add(72, 30, Espacos(30))
        .add(102, 1, QStringLiteral("0"))
        .add(103, 2, Espacos(2))
        .add(105, 3, zerados(3)) // reason of a rejection: none
        .add(108, 1, QStringLiteral("1"))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 10, t.documento)
        .add(127, 9, nosso)
        .add(136, 11, Espacos(11))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("422"))
        .add(169, 5, zerados(5)) // collecting agency
        .add(174, 2, QStringLiteral("01"))
        .add(176, 13, numero(o.tarifa, 13))
        .add(189, 13, zerados(13)) // other costs
        .add(202, 13, zerados(13)) // interest of the discount
        .add(215, 13, zerados(13)) // IOF
        .add(228, 13, zerados(13)) // rebate
        .add(241, 13, zerados(13)) // discount
        .add(254, 13, numero(o.pago, 13))
        .add(267, 13, zerados(13)) // late-payment interest
        .add(280, 13, zerados(13)) // other receipts
        .add(293, 3, Espacos(3))
        .add(296, 6, o.credito)
        .add(302, 90, Espacos(90))
        .add(392, 3, r.numero)
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

QString trailer(const Remessa &r, qint64 emCobranca, qint64 valorEmCobranca, int sequencia) {
    return RecordWriter()
        .add(1, 7, QStringLiteral("9201422"))
        .add(8, 10, Espacos(10))
        .add(18, 8, numero(emCobranca, 8))
        .add(26, 14, numero(valorEmCobranca, 14))
        .add(40, 8, zerados(8))
        .add(48, 344, Espacos(344))
        .add(392, 3, r.numero)
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QString credito = ddmmyy(proximoDiaUtil(data));

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(header(remessa, data));
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    const Plano plano = respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const Ocorrencia o = evento == Evento::Liquidacao
                                 ? Ocorrencia{codigoDoEvento(evento), tarifaLiquidacao, t.valor, credito}
                                 : Ocorrencia{codigoDoEvento(evento), 0, 0, zerados(6)};
        saida.append(
            detalhe(remessa, t, nossoNumeroRegistrado(t, ordem.at(i)), o, data, int(saida.size()) + 1));
    });
    saida.append(trailer(remessa, plano.emCobranca(), plano.valorEmCobranca(), int(saida.size()) + 1));
    return resposta;
}

} // namespace

Familia safra() {
    return {QStringLiteral("Safra CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_safra"),
             QStringLiteral("ex_importa_retorno_cobranca_safrav1")}};
}

} // namespace host::simulador
