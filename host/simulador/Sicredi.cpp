// The simulated Sicredi: reads a CNAB 400 remittance of the cooperative by its own positions and
// answers with its return: occurrence 02 ("entrada confirmada") for every title, then 06 ("liquidação
// normal") for the titles paid, with the collection fee, the amount credited (what was paid less the
// fee) and the date it is credited in the account. The trailer names the beneficiary's code, by which
// the return is known to belong to the account.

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

// Fee Sicredi charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 180;

struct Titulo {
    QString tipoCobranca; // 2: "A" registered, "C" without registration
    QString nossoNumero;  // 48-56, blank when Sicredi numbers the title
    QString seuNumero;    // 111-120
    QString vencimento;   // 121-126, DDMMYY
    qint64 valor;         // 127-139, cents
    QString especie;      // 149
};

struct Remessa {
    QString beneficiario; // header 27-31
    QString inscricao;    // header 32-45
    QString numero;       // header 111-117
    QString codigo;       // trailer 6-10: the beneficiary's code
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    Remessa remessa;
    const QString &h = registros.first();
    remessa.beneficiario = h.mid(26, 5);
    remessa.inscricao = h.mid(31, 14);
    remessa.numero = h.mid(110, 7);
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (r.size() != 400)
            throw platform::Error(
                QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; os registros "
                               "do Sicredi têm 400.")
                    .arg(QString::number(i + 1), nome, QString::number(r.size())));
        if (r.startsWith(u'9')) remessa.codigo = r.mid(5, 5);
        if (!r.startsWith(u'1')) continue; // messages (2), guarantor (6), discount (7)
        // Every instruction on a title comes in a detail of its own.
        remessa.titulos.append(Titulo{r.mid(1, 1), r.mid(47, 9), r.mid(110, 10), r.mid(120, 6),
                                      valorDoTitulo(r, i + 1, nome, 127, 13), r.mid(148, 1)});
        remessa.instrucoes.append(
            {r.mid(47, 9) + r.mid(110, 10), r.mid(108, 2), remessa.titulos.last().valor});
    }
    if (remessa.codigo.isEmpty())
        throw platform::Error(
            QStringLiteral("A remessa %1 não tem o trailer com o código do beneficiário.").arg(nome));
    return remessa;
}

// The number the title is registered under: as the beneficiary printed it, or Sicredi's own
// (year, byte 2, sequence and check digit) for the boletos it prints.
QString nossoNumeroRegistrado(const Titulo &t, const Remessa &remessa, const QDate &data, int ordem) {
    if (somenteDigitos(t.nossoNumero)) return t.nossoNumero;
    const QString numero8 = data.toString(QStringLiteral("yy")) + u'2' + numero(ordem, 5);
    return erp::pkg_remessa::NUMERO_TITULO_SICREDI(QStringLiteral("0000"), QStringLiteral("00"),
                                                   remessa.codigo, numero8);
}

struct Ocorrencia {
    QString codigo;   // "02" entry confirmed, "06" settled
    qint64 tarifa;    // cents
    qint64 creditado; // what is credited in the account, cents
    QString credito;  // YYYYMMDD, zeros when nothing is credited
};

QString detalhe(const Titulo &t, const QString &nossoNumero, const Ocorrencia &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 12, Espacos(12))
        .add(14, 1, t.tipoCobranca)
        .add(15, 5, zeros(5)) // the payer's code at the cooperative
        .add(20, 5, zeros(5)) // and with the beneficiary
        .add(25, 1, Espacos(1))
        .add(26, 22, Espacos(22))
        .add(48, 15, remittance::FormataCampo(nossoNumero, u'A', 15, true))
        .add(63, 46, Espacos(46))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 10, t.seuNumero)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 9, Espacos(9))
        .add(175, 1, t.especie)
        .add(176, 13, numero(o.tarifa, 13))
        .add(189, 13, zeros(13)) // protest costs
        .add(202, 26, Espacos(26))
        .add(228, 13, zeros(13)) // rebate
        .add(241, 13, zeros(13)) // discount
        .add(254, 13, numero(o.creditado, 13))
        .add(267, 13, zeros(13)) // late interest
        .add(280, 13, zeros(13)) // fine
        .add(293, 26, Espacos(26))
        .add(319, 10, zeros(10)) // reasons
        .add(329, 8, o.credito)
        .add(337, 58, Espacos(58))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

QString yyyymmdd(const QDate &data) {
    return data.toString(QStringLiteral("yyyyMMdd"));
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QDate credito = proximoDiaUtil(data);

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida << RecordWriter()
                 .add(1, 11, QStringLiteral("02RETORNO01"))
                 .add(12, 15, remittance::FormataCampo(QStringLiteral("COBRANCA"), u'A', 15, true))
                 .add(27, 5, remessa.beneficiario)
                 .add(32, 14, remessa.inscricao)
                 .add(46, 31, Espacos(31))
                 .add(77, 3, QStringLiteral("748"))
                 .add(80, 15, remittance::FormataCampo(QStringLiteral("SICREDI"), u'A', 15, true))
                 .add(95, 8, yyyymmdd(data))
                 .add(103, 8, Espacos(8))
                 .add(111, 7, remessa.numero)
                 .add(118, 273, Espacos(273))
                 .add(391, 4, QStringLiteral("2.00"))
                 .add(395, 6, numero(1, 6))
                 .finish(400);
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossos;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossos << nossoNumeroRegistrado(remessa.titulos.at(i), remessa, data, ordem.at(i));
    respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const qint64 creditado = t.valor > tarifaLiquidacao ? t.valor - tarifaLiquidacao : 0;
        const Ocorrencia o =
            evento == Evento::Liquidacao
                ? Ocorrencia{codigoDoEvento(evento), t.valor - creditado, creditado, yyyymmdd(credito)}
                : Ocorrencia{codigoDoEvento(evento), 0, 0, zeros(8)};
        saida << detalhe(t, nossos.at(i), o, data, int(saida.size()) + 1);
    });
    saida << RecordWriter()
                 .add(1, 5, QStringLiteral("92748"))
                 .add(6, 5, remessa.codigo)
                 .add(11, 384, Espacos(384))
                 .add(395, 6, numero(saida.size() + 1, 6))
                 .finish(400);
    return resposta;
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 10) == u"748SICREDI";
}

} // namespace

Familia sicredi() {
    return {QStringLiteral("Sicredi CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_sicredi")}};
}

} // namespace host::simulador
