// The simulated bank for FEBRABAN CNAB 240 collection, any bank (Sicoob's own CNAB 240 included):
// reads the remittance's segments P by the standard's positions and answers with the standard return:
// segments T and U with movement 02 ("entrada confirmada") for every title, then movement 06
// ("liquidação") for the titles paid, the fee in segment T and the credit date in segment U.

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::RecordWriter;

// Fee the bank charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 250;

// One title of the remittance, as the bank reads its segment P.
struct Titulo {
    QString agenciaConta; // 18-37: agency, account and their digits
    QString nossoNumero;  // 38-57: the bank's number of the title as sent (blank when the bank numbers it)
    QString carteira;     // 58
    QString documento;    // 63-77
    QString vencimento;   // 78-85, DDMMYYYY
    qint64 valor;         // 86-100, cents
    QString usoEmpresa;   // 196-220: the company's control number, returned as it came
};

struct Remessa {
    QString banco;         // 1-3
    QString inscricao;     // 18-32: kind and number
    QString convenio;      // 33-52
    QString agenciaConta;  // 53-72
    QString nomeEmpresa;   // 73-102
    QString nomeBanco;     // 103-132
    QString numero;        // 158-163
    QString versaoArquivo; // 164-166
    QString versaoLote;    // batch header 14-16
    QString inscricaoLote; // batch header 18-33
    QString numeroRemessa; // batch header 184-191
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

[[noreturn]] void recusa(const QString &nome, int registro, const QString &motivo) {
    throw platform::Error(QStringLiteral("O registro %1 da remessa %2 não está no layout CNAB 240: %3.")
                              .arg(registro)
                              .arg(nome, motivo));
}

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    Remessa remessa;
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (r.size() != 240)
            recusa(nome, int(i + 1), QStringLiteral("tem %1 caracteres em vez de 240").arg(r.size()));
        const QChar tipo = r.at(7);
        if (i == 0 && tipo != u'0')
            recusa(nome, 1, QStringLiteral("o primeiro registro não é o header do arquivo"));
        if (tipo == u'0') {
            remessa.banco = r.mid(0, 3);
            remessa.inscricao = r.mid(17, 15);
            remessa.convenio = r.mid(32, 20);
            remessa.agenciaConta = r.mid(52, 20);
            remessa.nomeEmpresa = r.mid(72, 30);
            remessa.nomeBanco = r.mid(102, 30);
            remessa.numero = r.mid(157, 6);
            remessa.versaoArquivo = r.mid(163, 3);
        } else if (tipo == u'1') {
            remessa.versaoLote = r.mid(13, 3);
            remessa.inscricaoLote = r.mid(17, 16);
            remessa.numeroRemessa = r.mid(183, 8);
        } else if (tipo == u'3' && r.at(13) == u'P') {
            // Every instruction on a title comes in a segment P of its own, with the instruction at
            // 16-17.
            remessa.titulos.append(Titulo{r.mid(17, 20), r.mid(37, 20), r.mid(57, 1), r.mid(62, 15),
                                          r.mid(77, 8), valorDoTitulo(r, i + 1, nome, 86, 15),
                                          r.mid(195, 25)});
            remessa.instrucoes.append(
                {r.mid(195, 25) + r.mid(37, 20), r.mid(15, 2), remessa.titulos.last().valor});
        }
    }
    return remessa;
}

// The number the bank registers the title under: as sent, or one of its own (unique within the
// remittance) when the company left it to the bank.
QString nossoNumeroRegistrado(const Titulo &t, const Remessa &remessa, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    const bool semNumero = enviado.isEmpty() || enviado.count(u'0') == enviado.size();
    if (!semNumero) return t.nossoNumero;
    const QString proprio = numero(remessa.numero.toLongLong() % 10000, 4) + numero(ordem, 6);
    return remittance::FormataCampo(proprio, u'A', 20, true);
}

struct Movimento {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // cents
    qint64 pago;     // cents
    QString credito; // DDMMYYYY, zeros when nothing is credited
};

QString headerArquivo(const Remessa &r, const QDate &data) {
    return RecordWriter(240)
        .add(1, 3, r.banco)
        .add(4, 4, QStringLiteral("0000"))
        .add(8, 1, QStringLiteral("0"))
        .add(9, 9, Espacos(9))
        .add(18, 15, r.inscricao)
        .add(33, 20, r.convenio)
        .add(53, 20, r.agenciaConta)
        .add(73, 30, r.nomeEmpresa)
        .add(103, 30, r.nomeBanco)
        .add(133, 10, Espacos(10))
        .add(143, 1, QStringLiteral("2")) // return
        .add(144, 8, ddmmyyyy(data))
        .add(152, 6, QStringLiteral("080000"))
        .add(158, 6, r.numero)
        .add(164, 3, r.versaoArquivo)
        .add(167, 5, QStringLiteral("01600"))
        .add(172, 20, Espacos(20)) // reserved to the bank
        .add(192, 20, Espacos(20)) // reserved to the company
        .add(212, 29, Espacos(29))
        .finish(240);
}

QString headerLote(const Remessa &r, const QDate &data, const QDate &credito) {
    return RecordWriter(240)
        .add(1, 3, r.banco)
        .add(4, 4, QStringLiteral("0001"))
        .add(8, 1, QStringLiteral("1"))
        .add(9, 1, QStringLiteral("T")) // return
        .add(10, 2, QStringLiteral("01"))
        .add(12, 2, Espacos(2))
        .add(14, 3, r.versaoLote)
        .add(17, 1, Espacos(1))
        .add(18, 16, r.inscricaoLote)
        .add(34, 20, r.convenio)
        .add(54, 20, r.agenciaConta)
        .add(74, 30, r.nomeEmpresa)
        .add(104, 80, Espacos(80))
        .add(184, 8, r.numeroRemessa)
        .add(192, 8, ddmmyyyy(data))
        .add(200, 8, ddmmyyyy(credito))
        .add(208, 33, Espacos(33))
        .finish(240);
}

QString inicio(const Remessa &r, int sequencia, QChar segmento, const QString &movimento) {
    return r.banco + QStringLiteral("00013") + numero(sequencia, 5) + segmento + u' ' + movimento;
}

QString segmentoT(const Remessa &r, const Titulo &t, const QString &nossoNumero, const Movimento &m,
                  int sequencia) {
    return RecordWriter(240)
        .add(1, 17, inicio(r, sequencia, u'T', m.codigo))
        .add(18, 20, t.agenciaConta)
        .add(38, 20, nossoNumero)
        .add(58, 1, t.carteira)
        .add(59, 15, t.documento)
        .add(74, 8, t.vencimento)
        .add(82, 15, numero(t.valor, 15))
        .add(97, 3, r.banco)                   // collecting bank
        .add(100, 5, t.agenciaConta.mid(1, 5)) // collecting agency
        .add(105, 1, Espacos(1))
        .add(106, 25, t.usoEmpresa)
        .add(131, 2, QStringLiteral("09")) // currency: real
        .add(133, 1, QStringLiteral("0"))
        .add(134, 15, zeros(15)) // the payer's inscription
        .add(149, 40, Espacos(40))
        .add(189, 10, zeros(10)) // credit contract
        .add(199, 15, numero(m.tarifa, 15))
        .add(214, 10, m.codigo == u"02" ? QStringLiteral("00        ") : Espacos(10)) // reasons
        .add(224, 17, Espacos(17))
        .finish(240);
}

QString segmentoU(const Remessa &r, const Movimento &m, const QDate &data, int sequencia) {
    return RecordWriter(240)
        .add(1, 17, inicio(r, sequencia, u'U', m.codigo))
        .add(18, 15, zeros(15))                                                 // interest, fine and charges
        .add(33, 15, zeros(15))                                                 // discount
        .add(48, 15, zeros(15))                                                 // rebate
        .add(63, 15, zeros(15))                                                 // IOF
        .add(78, 15, numero(m.pago, 15))                                        // amount paid
        .add(93, 15, numero(m.pago - m.tarifa > 0 ? m.pago - m.tarifa : 0, 15)) // net amount credited
        .add(108, 15, zeros(15))                                                // other expenses
        .add(123, 15, zeros(15))                                                // other credits
        .add(138, 8, ddmmyyyy(data))                                            // occurrence date
        .add(146, 8, m.credito)                                                 // credit date
        .add(154, 4, Espacos(4))                                                // the payer's occurrence
        .add(158, 8, zeros(8))
        .add(166, 15, zeros(15))
        .add(181, 30, Espacos(30))
        .add(211, 3, zeros(3)) // correspondent bank
        .add(214, 20, zeros(20))
        .add(234, 7, Espacos(7))
        .finish(240);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QDate credito = proximoDiaUtil(data);

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida << headerArquivo(remessa, data) << headerLote(remessa, data, credito);
    int sequencia = 0;
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    QStringList nossos;
    for (int i = 0; i < remessa.titulos.size(); ++i)
        nossos << nossoNumeroRegistrado(remessa.titulos.at(i), remessa, ordem.at(i));
    const Plano plano = respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const Movimento m = evento == Evento::Liquidacao ? Movimento{codigoDoEvento(evento), tarifaLiquidacao,
                                                                     t.valor, ddmmyyyy(credito)}
                                                         : Movimento{codigoDoEvento(evento), 0, 0, zeros(8)};
        saida << segmentoT(remessa, t, nossos.at(i), m, ++sequencia);
        saida << segmentoU(remessa, m, data, ++sequencia);
    });
    // The batch counts its header, its segments and itself; the file every record.
    saida << RecordWriter(240)
                 .add(1, 3, remessa.banco)
                 .add(4, 4, QStringLiteral("0001"))
                 .add(8, 1, QStringLiteral("5"))
                 .add(9, 9, Espacos(9))
                 .add(18, 6, numero(sequencia + 2, 6))
                 .add(24, 6, numero(plano.emCobranca(), 6)) // simple collection: titles still open
                 .add(30, 17, numero(plano.valorEmCobranca(), 17))
                 .add(47, 69, zeros(69)) // linked, guaranteed and discounted collection
                 .add(116, 8, zeros(8))  // credit notice
                 .add(124, 117, Espacos(117))
                 .finish(240);
    saida << RecordWriter(240)
                 .add(1, 3, remessa.banco)
                 .add(4, 4, QStringLiteral("9999"))
                 .add(8, 1, QStringLiteral("9"))
                 .add(9, 9, Espacos(9))
                 .add(18, 6, numero(1, 6))
                 .add(24, 6, numero(saida.size() + 1, 6))
                 .add(30, 6, zeros(6))
                 .add(36, 205, Espacos(205))
                 .finish(240);
    return resposta;
}

// A CNAB 240 collection remittance: a file header of 240 characters marked as remittance (143 "1")
// followed by a collection batch header ("R" at 9).
bool reconhece(const QStringList &registros) {
    if (registros.size() < 2) return false;
    const QString &arquivo = registros.at(0), &lote = registros.at(1);
    return arquivo.size() == 240 && arquivo.at(7) == u'0' && arquivo.at(142) == u'1' && lote.size() == 240 &&
           lote.at(7) == u'1' && lote.at(8) == u'R';
}

} // namespace

Familia cnab240() {
    return {QStringLiteral("CNAB 240"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_cnab240"),
             QStringLiteral("ex_importa_retorno_cobranca_sicoob")}};
}

} // namespace host::simulador
