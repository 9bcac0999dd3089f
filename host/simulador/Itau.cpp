// The simulated Itaú and the collection that rides on it: reads a CNAB 400 remittance of Itaú's
// layout (Itaú itself, the pledge of receivables through Itaú, Voiter), of the banks whose records
// copy it (Pine, Cruzeiro do Sul, Prosper) or of the factoring companies that collect through Itaú
// (Kobold, ZFAC, TrendBank), and answers as each does: occurrence 02 ("entrada confirmada") for
// every title, then 06 ("liquidação normal") with the fee and the credit date for the titles paid.
// Itaú's return follows the bank's published CNAB 400 layout: the amount it credits is the amount
// paid less its fee. The others answer in the records their returns are read with.

#include "simulador/Simulador.h"

#include "erp/NossoNumero.h"
#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>
#include <optional>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::FormataCampo;
using remittance::RecordWriter;

// Fee charged for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 250;

// The return each remittance is answered with.
enum class Retorno {
    Itau,          // Itaú's published return (Itaú, Voiter)
    Caucao,        // the same for pledged receivables (service 18): no fee per title
    Pine,          // Pine's: the company's code (20), a 14-character number, movement codes
    Fatorizadora,  // the factoring's own record: the company's field at 31-55, amounts one to the left
    CruzeiroDoSul, // Itaú's record with the beneficiary at 21-37 and a 12-character number
    Prosper,       // the same with the company's code (12) at 18-29
};

// One title instruction of the remittance, as the bank reads it.
struct Titulo {
    QString tipoInscricao; // company's inscription type
    QString inscricao;     // company's CNPJ
    QString empresa;       // the company at the bank, as this return writes it back
    QString controle;      // the company's own field (25), as written
    QString nossoNumero;   // as sent
    QString carteira;      // 84-86
    QString documento;     // 111-120
    QString vencimento;    // 121-126, DDMMYY
    qint64 valor;          // 127-139, cents
    QString especie;       // 148-149
    QString sacado;        // 235-264
};

struct Remessa {
    Retorno retorno = Retorno::Itau;
    QString banco;       // bank code the return names
    QString nomeBanco;   // and its name
    QString empresa;     // the header's company field (27-38 in Itaú's)
    QString nomeEmpresa; // 30
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

// Where a remittance's fields are, by its kind.
struct Leitura {
    int empresaPos, empresaLen; // the company at the bank in the detail
    int nossoPos, nossoLen;     // the nosso número in the detail
};

Leitura leituraDe(Retorno r) {
    switch (r) {
    case Retorno::Pine:
        return {18, 20, 63, 14};
    case Retorno::Fatorizadora:
        return {23, 8, 63, 10};
    case Retorno::CruzeiroDoSul:
        return {21, 17, 63, 12};
    case Retorno::Prosper:
        return {18, 12, 63, 12};
    case Retorno::Itau:
    case Retorno::Caucao:
        break;
    }
    return {18, 12, 63, 8};
}

// The kind of a remittance by its header, or nothing.
std::optional<Retorno> tipoDaRemessa(const QString &header) {
    if (header.size() < 100) return std::nullopt;
    const QString banco = header.mid(76, 18);
    if (header.startsWith(QLatin1StringView("01REMESSA"))) {
        if (banco == alfa(QStringLiteral("341BANCO ITAU SA"), 18))
            return header.mid(9, 2) == u"18" ? Retorno::Caucao : Retorno::Itau;
        if (banco == alfa(QStringLiteral("653VOITER"), 18)) return Retorno::Itau;
        if (banco == alfa(QStringLiteral("643PINE S/A"), 18)) return Retorno::Pine;
        if (header.startsWith(QLatin1StringView("01REMESSA01COBRANCA ")) &&
            header.mid(20, 12).trimmed().isEmpty() && somenteDigitos(header.mid(32, 8)) &&
            header.mid(77, 18).trimmed().isEmpty()) // the name ends at 77
            return Retorno::Fatorizadora;
        return std::nullopt;
    }
    // Cruzeiro do Sul's header: the record type, blanks to 26, its code for the company at 27-38.
    if (header.startsWith(u'0') && header.mid(1, 25).trimmed().isEmpty() &&
        somenteDigitos(header.mid(26, 12)) && banco.trimmed().isEmpty())
        return header.mid(108, 2).trimmed().isEmpty() ? Retorno::CruzeiroDoSul : Retorno::Prosper;
    return std::nullopt;
}

QString nomeDoBanco(Retorno r, const QString &header) {
    switch (r) {
    case Retorno::Itau:
    case Retorno::Caucao:
        return header.mid(76, 3) == u"341" ? QStringLiteral("BANCO ITAU S.A.") : header.mid(79, 15).trimmed();
    case Retorno::Pine:
        return QStringLiteral("BANCO PINE");
    case Retorno::CruzeiroDoSul:
        return QStringLiteral("CRUZEIRO DO SUL");
    case Retorno::Prosper:
        return QStringLiteral("BANCO PROSPER");
    case Retorno::Fatorizadora:
        break;
    }
    return QString();
}

QString codigoDoBanco(Retorno r, const QString &header) {
    switch (r) {
    case Retorno::CruzeiroDoSul:
        return QStringLiteral("229");
    case Retorno::Prosper:
        return QStringLiteral("638");
    case Retorno::Fatorizadora:
        return QStringLiteral("000");
    default:
        return header.mid(76, 3);
    }
}

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    const std::optional<Retorno> tipo = tipoDaRemessa(header);
    if (!tipo)
        throw platform::Error(
            QStringLiteral("O arquivo %1 não é uma remessa CNAB 400 no layout do Itaú nem de "
                           "quem o copia: \"%2\" no início do header.")
                .arg(nome, header.left(20).trimmed()));
    Remessa remessa;
    remessa.retorno = *tipo;
    remessa.banco = codigoDoBanco(*tipo, header);
    remessa.nomeBanco = nomeDoBanco(*tipo, header);
    remessa.empresa = *tipo == Retorno::Fatorizadora ? header.mid(32, 8) : header.mid(26, 12);
    remessa.nomeEmpresa =
        (*tipo == Retorno::Fatorizadora ? header.mid(47, 30) : header.mid(46, 30)).leftJustified(30, u' ');
    const Leitura l = leituraDe(*tipo);
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue; // invoice (4), trailer (9)
        const qint64 valor = valorDoDetalhe(r, i + 1, nome, *tipo == Retorno::Itau);
        // Every instruction on a title comes in a detail of its own, known by its control number.
        remessa.instrucoes.append({r.mid(37, 25), r.mid(108, 2), valor});
        remessa.titulos.append(Titulo{r.mid(1, 2), r.mid(3, 14), r.mid(l.empresaPos - 1, l.empresaLen),
                                      r.mid(37, 25), r.mid(l.nossoPos - 1, l.nossoLen), r.mid(83, 3),
                                      r.mid(110, 10), r.mid(120, 6), valor, r.mid(147, 2), r.mid(234, 30)});
    }
    return remessa;
}

// The number the bank registers the title under: as sent, or one of the bank's own, unique within
// the remittance, for a title sent without one.
QString nossoNumeroRegistrado(const Titulo &t, int tamanho, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    if (!enviado.isEmpty() && enviado.count(u'0') != enviado.size()) return enviado;
    return FormataCampo(QString::number(90000000 + ordem), u'N', tamanho, true);
}

// Itaú's check digit of the nosso número: módulo 10 over agency, account, portfolio and number.
QString dacItau(const Titulo &t, const QString &nossoNumero8) {
    return QString::number(
        erp::pkg_remessa::modulo10(t.empresa.left(4) + t.empresa.mid(6, 5) + t.carteira + nossoNumero8));
}

struct Ocorrencia {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // fee, cents
    qint64 pago;     // amount paid by the payer, cents
    QString credito; // credit date DDMMYY, or zeros when nothing is credited
};

QString headerRetorno(const Remessa &r, const QDate &gravacao, const QDate &credito) {
    RecordWriter w;
    w.add(1, 9, QStringLiteral("02RETORNO"))
        .add(10, 2, r.retorno == Retorno::Caucao ? QStringLiteral("18") : QStringLiteral("01"))
        .add(
            12, 15,
            alfa(r.retorno == Retorno::Caucao ? QStringLiteral("CAUCAO RECEBIV") : QStringLiteral("COBRANCA"),
                 15))
        .add(27, 12, alfa(r.empresa, 12))
        .add(39, 8, Espacos(8))
        .add(47, 30, r.nomeEmpresa)
        .add(77, 3, r.banco)
        .add(80, 15, alfa(r.nomeBanco, 15))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 8, QStringLiteral("01600BPI")) // recording density
        .add(109, 5, numero(1, 5))               // the return's sequence
        .add(114, 6, ddmmyy(credito))
        .add(120, 275, Espacos(275))
        .add(395, 6, numero(1, 6));
    return w.finish(400);
}

// Itaú's detail (and the copies that keep its positions).
QString detalheItau(const Remessa &r, const Titulo &t, const QString &nosso, const Ocorrencia &o,
                    const QDate &data, int sequencia) {
    const Leitura l = leituraDe(r.retorno);
    const bool itau = r.retorno == Retorno::Itau || r.retorno == Retorno::Caucao;
    RecordWriter w;
    w.add(1, 1, QStringLiteral("1")).add(2, 2, t.tipoInscricao).add(4, 14, t.inscricao);
    if (l.empresaPos == 18)
        w.add(18, 12, alfa(t.empresa, 12)).add(30, 8, Espacos(8));
    else
        w.add(18, 3, zerados(3)).add(21, 17, t.empresa);
    w.add(38, 25, t.controle);
    if (itau) {
        const QString oito = FormataCampo(nosso, u'N', 8, true);
        w.add(63, 8, oito)
            .add(71, 12, Espacos(12))
            .add(83, 3, t.carteira)
            .add(86, 8, oito)
            .add(94, 1, dacItau(t, oito))
            .add(95, 13, Espacos(13));
    } else {
        w.add(63, 12, alfa(nosso, 12)).add(75, 33, Espacos(33));
    }
    // Itaú credits the amount paid less its fee; the copies report the amount paid whole.
    const qint64 principal = itau ? o.pago - o.tarifa : o.pago;
    w.add(108, 1, QStringLiteral("I"))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 10, t.documento)
        .add(127, 8, FormataCampo(nosso, u'N', 8, true))
        .add(135, 12, Espacos(12))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, r.banco)
        .add(169, 5, zerados(5)) // collecting agency and digit
        .add(174, 2, t.especie)
        .add(176, 13, numero(o.tarifa, 13))
        .add(189, 26, Espacos(26))
        .add(215, 13, zerados(13)) // IOF
        .add(228, 13, zerados(13)) // rebate
        .add(241, 13, zerados(13)) // discount
        .add(254, 13, numero(principal, 13))
        .add(267, 13, zerados(13)) // late-payment interest and fine
        .add(280, 13, zerados(13)) // other credits
        .add(293, 3, Espacos(3))
        .add(296, 6, o.credito)
        .add(302, 4, Espacos(4)) // instruction cancelled
        .add(306, 6, Espacos(6))
        .add(312, 13, zerados(13))
        .add(325, 30, t.sacado)
        .add(355, 23, Espacos(23))
        .add(378, 8, Espacos(8)) // errors and messages
        .add(386, 7, Espacos(7))
        .add(393, 2, Espacos(2)) // settlement channel
        .add(395, 6, numero(sequencia, 6));
    return w.finish(400);
}

// Pine's detail: Itaú's skeleton with the company's code in 20 positions, a 14-character number, the
// fee at 189-201, the movement code at 302-303 and the credit date at 386-391.
QString detalhePine(const Remessa &r, const Titulo &t, const QString &nosso, const Ocorrencia &o,
                    const QDate &data, int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 2, t.tipoInscricao)
        .add(4, 14, t.inscricao)
        .add(18, 20, t.empresa)
        .add(38, 25, t.controle)
        .add(63, 14, alfa(nosso, 14))
        .add(77, 7, Espacos(7))
        .add(84, 3, t.carteira)
        .add(87, 21, Espacos(21))
        .add(108, 1, QStringLiteral("1"))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 10, t.documento)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))
        .add(166, 3, r.banco)
        .add(169, 5, zerados(5))
        .add(174, 2, t.especie)
        .add(176, 13, zerados(13))
        .add(189, 13, numero(o.tarifa, 13))
        .add(202, 52, zerados(52))
        .add(254, 13, numero(o.pago, 13))
        .add(267, 26, zerados(26))
        .add(293, 9, Espacos(9))
        .add(302, 50, alfa(o.codigo, 50)) // movement codes
        .add(352, 34, Espacos(34))
        .add(386, 6, o.credito)
        .add(392, 3, Espacos(3))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

// The factoring's detail: the company's code at 23-30, its field at 31-55, a 10-character number,
// the title's number at 139-148, the amounts one position to the left of the banks'.
QString detalheFatorizadora(const Titulo &t, const QString &nosso, const Ocorrencia &o, const QDate &data,
                            int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 2, t.tipoInscricao)
        .add(4, 14, t.inscricao)
        .add(18, 5, zerados(5))
        .add(23, 8, t.empresa)
        .add(31, 25, t.controle)
        .add(56, 7, Espacos(7))
        .add(63, 10, FormataCampo(nosso, u'N', 10, true))
        .add(73, 36, Espacos(36))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data))
        .add(117, 22, Espacos(22))
        .add(139, 10, t.documento)
        .add(149, 6, t.vencimento)
        .add(155, 13, numero(t.valor, 13))
        .add(168, 59, zerados(59))
        .add(227, 13, zerados(13)) // rebate
        .add(240, 13, zerados(13)) // discount
        .add(253, 13, numero(o.pago, 13))
        .add(266, 13, zerados(13))
        .add(279, 6, o.credito)
        .add(285, 17, Espacos(17))
        .add(302, 4, Espacos(4)) // reason
        .add(306, 89, Espacos(89))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

QString detalhe(const Remessa &r, const Titulo &t, const QString &nosso, const Ocorrencia &o,
                const QDate &data, int sequencia) {
    switch (r.retorno) {
    case Retorno::Pine:
        return detalhePine(r, t, nosso, o, data, sequencia);
    case Retorno::Fatorizadora:
        return detalheFatorizadora(t, nosso, o, data, sequencia);
    default:
        return detalheItau(r, t, nosso, o, data, sequencia);
    }
}

struct Totais {
    qint64 detalhes = 0, valorInformado = 0;
    qint64 emCobranca = 0, valorEmCobranca = 0;
};

// Itaú's trailer: titles still in simple collection and their value, the details of the file and
// the value they report.
QString trailer(const Remessa &r, const Totais &t, int sequencia) {
    return RecordWriter()
        .add(1, 4, QStringLiteral("9201"))
        .add(5, 3, r.banco)
        .add(8, 10, Espacos(10))
        .add(18, 8, numero(t.emCobranca, 8))
        .add(26, 14, numero(t.valorEmCobranca, 14))
        .add(40, 8, zerados(8))
        .add(48, 10, Espacos(10))
        .add(58, 30, zerados(30)) // linked collection
        .add(88, 50, Espacos(50))
        .add(138, 30, zerados(30))
        .add(168, 10, Espacos(10))
        .add(178, 30, zerados(30)) // direct collection
        .add(208, 5, numero(1, 5))
        .add(213, 8, numero(t.detalhes, 8))
        .add(221, 14, numero(t.valorInformado, 14))
        .add(235, 160, Espacos(160))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

int tamanhoNosso(Retorno r) {
    return leituraDe(r).nossoLen;
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const QDate data = pedido.dataOcorrencia;
    const QDate credito = proximoDiaUtil(data);
    const qint64 tarifa =
        remessa.retorno == Retorno::Caucao || remessa.retorno == Retorno::Fatorizadora ? 0 : tarifaLiquidacao;

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(headerRetorno(remessa, data, credito));
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    Totais totais;
    const Plano plano = respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const QString nosso = nossoNumeroRegistrado(t, tamanhoNosso(remessa.retorno), ordem.at(i));
        const Ocorrencia o = evento == Evento::Liquidacao
                                 ? Ocorrencia{codigoDoEvento(evento), tarifa, t.valor, ddmmyy(credito)}
                                 : Ocorrencia{codigoDoEvento(evento), 0, 0, zerados(6)};
        saida.append(detalhe(remessa, t, nosso, o, data, int(saida.size()) + 1));
        ++totais.detalhes;
        if (evento == Evento::Liquidacao) totais.valorInformado += t.valor;
    });
    totais.emCobranca = plano.emCobranca();
    totais.valorEmCobranca = plano.valorEmCobranca();
    saida.append(trailer(remessa, totais, int(saida.size()) + 1));
    return resposta;
}

bool reconhece(const QStringList &registros) {
    return tipoDaRemessa(registros.first()).has_value();
}

} // namespace

Familia itau() {
    return {QStringLiteral("Itaú CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_itau_jan00"),
             QStringLiteral("ex_importa_retorno_cobranca_voiter"),
             QStringLiteral("ex_importa_retorno_cobranca_ubspactual"),
             QStringLiteral("ex_importa_retorno_cobranca_pine"),
             QStringLiteral("ex_importa_retorno_cobranca_cruzeirodosul"),
             QStringLiteral("ex_importa_retorno_cobranca_prosper"),
             QStringLiteral("ex_importa_retorno_cobranca_kobold"),
             QStringLiteral("ex_importa_retorno_cobranca_trend_bank")}};
}

} // namespace host::simulador
