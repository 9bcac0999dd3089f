// The simulated Banco Votorantim (655): reads the bank's "CL001" CNAB 400 remittance (agreement at
// 20-29, the title from position 63 on) and answers with its return: the occurrence at 101-102, 02
// ("entrada confirmada") for every title, then 06 ("liquidação") with the fee and the credit date at
// 296-301 for the titles paid.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee Votorantim charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 190;

const QLatin1StringView bancoVotorantim("655BANCO VOTORANTIM S/A");

// One title instruction of the remittance, as the bank reads it from the detail record (type 1).
struct Titulo {
    QString inscricao;       // 2-17: the beneficiary's inscription type and number
    QString convenio;        // 18-37: "00", the agreement and the contract
    QString seuNumero;       // 38-62
    QString nossoNumero;     // 63-72
    QString carteira;        // 73-75
    QString numeroDocumento; // 78-87
    QString vencimento;      // 88-93, DDMMYY
    qint64 valor;            // 94-106, cents
};

struct Remessa {
    QString nomeEmpresa; // header 47-76
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && header.mid(76, 23) == bancoVotorantim &&
           header.mid(389, 5) == u"CL001";
}

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    if (!reconhece(registros))
        throw platform::Error(
            QStringLiteral(
                "O arquivo %1 não é uma remessa CNAB 400 do Banco Votorantim: o header não traz "
                "\"655BANCO VOTORANTIM S/A\" nas posições 77 a 99 e \"CL001\" nas posições 390 a 394.")
                .arg(nome));
    Remessa remessa;
    remessa.nomeEmpresa = registros.first().mid(46, 30).leftJustified(30, u' ');
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue;
        if (r.size() != 400)
            throw platform::Error(
                QStringLiteral(
                    "O registro %1 da remessa %2 tem %3 caracteres; o detalhe do Votorantim tem 400.")
                    .arg(QString::number(i + 1), nome, QString::number(r.size())));
        const QString valor = r.mid(93, 13);
        if (!somenteDigitos(valor))
            throw platform::Error(QStringLiteral("O registro %1 da remessa %2 tem um valor do título não "
                                                 "numérico nas posições 94 a 106: \"%3\".")
                                      .arg(i + 1)
                                      .arg(nome, valor));
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 20), r.mid(37, 25), r.mid(62, 10), r.mid(72, 3),
                                      r.mid(77, 10), r.mid(87, 6), valor.toLongLong()});
        // The instruction at 76-77, where this layout has it.
        remessa.instrucoes.append(
            {r.mid(37, 25) + r.mid(62, 10) + r.mid(77, 10), r.mid(75, 2), valor.toLongLong()});
    }
    return remessa;
}

// The number the bank registers the title under: as sent, or one it gives a title sent without.
QString nossoNumeroRegistrado(const Titulo &t, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    if (!enviado.isEmpty() && enviado.count(u'0') != enviado.size()) return t.nossoNumero;
    return numero(6550000000 + ordem, 10);
}

QString header(const Remessa &remessa, const QDate &gravacao) {
    return RecordWriter()
        .add(1, 19, QStringLiteral("02RETORNO01COBRANCA"))
        .add(20, 27, Espacos(27))
        .add(47, 30, remessa.nomeEmpresa)
        .add(77, 23, bancoVotorantim)
        .add(100, 6, ddmmyy(gravacao))
        .add(106, 284, Espacos(284))
        .add(390, 5, QStringLiteral("CL001"))
        .add(395, 6, numero(1, 6))
        .finish(400);
}

QString detalhe(const Titulo &t, const QString &nossoNumero, const OcorrenciaRetorno &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 16, t.inscricao)
        .add(18, 20, t.convenio)
        .add(38, 25, t.seuNumero)
        .add(63, 10, nossoNumero)
        .add(73, 3, t.carteira)
        .add(76, 25, Espacos(25))
        .add(101, 2, o.codigo)
        .add(103, 8, Espacos(8))
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.numeroDocumento)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, QStringLiteral("655"))
        .add(169, 5, zeros(5)) // collecting agency
        .add(174, 2, Espacos(2))
        .add(176, 13, numero(o.tarifa, 13)) // collection fee
        .add(189, 13, zeros(13))            // other expenses
        .add(202, 13, zeros(13))            // interest of the overdue operation
        .add(215, 13, zeros(13))            // IOF
        .add(228, 13, zeros(13))            // rebate granted
        .add(241, 13, zeros(13))            // discount granted
        .add(254, 13, numero(o.pago, 13))   // amount paid
        .add(267, 13, zeros(13))            // interest charged
        .add(280, 13, zeros(13))            // other credits
        .add(293, 3, Espacos(3))
        .add(296, 6, o.credito)
        .add(302, 65, Espacos(65))
        .add(367, 8, Espacos(8)) // reasons: none
        .add(375, 20, Espacos(20))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossosNumeros;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossosNumeros.append(nossoNumeroRegistrado(remessa.titulos.at(i), ordem.at(i)));
    return respostaComTotais(
        header(remessa, pedido.dataOcorrencia), QStringLiteral("655"), remessa.instrucoes, tarifaLiquidacao,
        pedido, [&](int i, const OcorrenciaRetorno &o, int sequencia) {
            return detalhe(remessa.titulos.at(i), nossosNumeros.at(i), o, pedido.dataOcorrencia, sequencia);
        });
}

} // namespace

Familia votorantim() {
    return {QStringLiteral("Votorantim CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_votorantim")}};
}

} // namespace host::simulador
