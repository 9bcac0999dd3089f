// The simulated correspondent banks: ABC Brasil, the banks served through Autbank (Original, Pan),
// Daycoval, Fibra, Rendimento and Sofisa. They read the family's CNAB 400 remittance (the company's
// code at 18-37, the bank's number of the title at 63-73, the title at 108-139) and answer with the
// family's return: occurrence 02 ("entrada confirmada") for every title, then 06 ("liquidação") with
// the fee and the credit date at 386-391 for the titles paid. The bank's number of the title comes
// back both where the remittance put it (63-73) and in the return's own field (95-107).

#include "simulador/Simulador.h"

#include "platform/Errors.h"
#include "remittance/Formatting.h"
#include "remittance/RecordWriter.h"

#include <QList>

namespace host::simulador {

namespace {

using remittance::Espacos;
using remittance::FormataCampo;
using remittance::RecordWriter;

// Fee the banks charge for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 250;

// The banks of the family, by the code at 77-79 of the remittance header, and the name their
// returns carry.
struct Banco {
    const char *codigo;
    const char *nome;
};
const Banco bancos[] = {
    {"246", "BANCO ABCBRASIL"}, {"212", "BANCO ORIGINAL"}, {"623", "BANCO PAN"},    {"707", "DAYCOVAL"},
    {"224", "BANCO FIBRA S/A"}, {"633", "RENDIMENTO"},     {"637", "BANCO SOFISA"},
};

const Banco *bancoDaRemessa(const QString &header) {
    const QString codigo = header.mid(76, 3);
    for (const Banco &b : bancos)
        if (codigo == QLatin1StringView(b.codigo)) return &b;
    return nullptr;
}

// One title instruction of the remittance, as the bank reads it from the detail record (type 1).
struct Titulo {
    QString inscricao;       // 2-17: the beneficiary's inscription type and number
    QString codigoEmpresa;   // 18-37
    QString seuNumero;       // 38-62: participant's control number, as written
    QString nossoNumero;     // 63-73: the bank's number as sent (8 or 11 digits), blanks behind
    QString carteira;        // 108
    QString numeroDocumento; // 111-120
    QString vencimento;      // 121-126, DDMMYY
    qint64 valor;            // 127-139, cents
    QString bancoCobrador;   // 140-142
    QString especie;         // 148-149
};

struct Remessa {
    const Banco *banco = nullptr;
    QString codigoEmpresa; // header 27-46
    QString nomeEmpresa;   // header 47-76
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    Remessa remessa;
    remessa.banco = bancoDaRemessa(header);
    if (!header.startsWith(QLatin1StringView("01REMESSA")) || !remessa.banco)
        throw platform::Error(
            QStringLiteral("O arquivo %1 não é uma remessa CNAB 400 de banco correspondente: "
                           "banco \"%2\" nas posições 77 a 79 do header.")
                .arg(nome, header.mid(76, 3)));
    remessa.codigoEmpresa = header.mid(26, 20).leftJustified(20, u' ');
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue; // fine (2), invoice (4), address (5), trailer (9)
        if (r.size() != 400 && r.size() != 444)
            throw platform::Error(
                QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe do "
                               "banco correspondente tem 400 (ou 444 com a chave da nota "
                               "fiscal).")
                    .arg(QString::number(i + 1), nome, QString::number(r.size())));
        const QString valor = r.mid(126, 13);
        if (!somenteDigitos(valor))
            throw platform::Error(QStringLiteral("O registro %1 da remessa %2 tem um valor do título não "
                                                 "numérico nas posições 127 a 139: \"%3\".")
                                      .arg(i + 1)
                                      .arg(nome, valor));
        remessa.titulos.append(Titulo{r.mid(1, 16), r.mid(17, 20), r.mid(37, 25), r.mid(62, 11),
                                      r.mid(107, 1), r.mid(110, 10), r.mid(120, 6), valor.toLongLong(),
                                      r.mid(139, 3), r.mid(147, 2)});
        remessa.instrucoes.append(
            {r.mid(37, 25) + r.mid(62, 11) + r.mid(110, 10), r.mid(108, 2), valor.toLongLong()});
    }
    return remessa;
}

// The number the bank registers the title under: as sent, or, when none was sent (zeros), one the
// bank gives it, unique within the remittance and as wide as the remittance's field.
QString nossoNumeroRegistrado(const Titulo &t, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    const int largura = t.nossoNumero.mid(8).trimmed().isEmpty() ? 8 : 11;
    if (!enviado.isEmpty() && enviado.count(u'0') != enviado.size()) return t.nossoNumero;
    return numero(7000000 + ordem, largura).leftJustified(11, u' ');
}

QString header(const Remessa &remessa, const QDate &gravacao) {
    return RecordWriter()
        .add(1, 19, QStringLiteral("02RETORNO01COBRANCA"))
        .add(20, 7, Espacos(7))
        .add(27, 20, remessa.codigoEmpresa)
        .add(47, 30, remessa.nomeEmpresa)
        .add(77, 3, QString::fromLatin1(remessa.banco->codigo))
        .add(80, 15, FormataCampo(QString::fromLatin1(remessa.banco->nome), u'A', 15, true))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 294, Espacos(294))
        .add(395, 6, numero(1, 6))
        .finish(400);
}

QString detalhe(const Titulo &t, const QString &nossoNumero, const OcorrenciaRetorno &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 16, t.inscricao)
        .add(18, 20, t.codigoEmpresa)
        .add(38, 25, t.seuNumero)
        .add(63, 11, nossoNumero)
        .add(74, 21, Espacos(21))
        .add(95, 13, numero(nossoNumero.trimmed().toLongLong(), 13))
        .add(108, 1, t.carteira)
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.numeroDocumento)
        .add(127, 20, Espacos(20))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13)) // title value
        .add(166, 3, t.bancoCobrador)
        .add(169, 5, zeros(5)) // collecting agency
        .add(174, 2, t.especie)
        .add(176, 13, numero(o.tarifa, 13)) // collection fee
        .add(189, 13, zeros(13))            // other expenses
        .add(202, 13, zeros(13))            // interest of the overdue operation
        .add(215, 13, zeros(13))            // IOF
        .add(228, 13, zeros(13))            // rebate granted
        .add(241, 13, zeros(13))            // discount granted
        .add(254, 13, numero(o.pago, 13))   // amount paid
        .add(267, 13, zeros(13))            // interest charged
        .add(280, 13, zeros(13))            // other credits
        .add(293, 85, Espacos(85))
        .add(378, 8, zeros(8)) // reasons: none
        .add(386, 6, o.credito)
        .add(392, 3, zeros(3))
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
        header(remessa, pedido.dataOcorrencia), QString::fromLatin1(remessa.banco->codigo),
        remessa.instrucoes, tarifaLiquidacao, pedido, [&](int i, const OcorrenciaRetorno &o, int sequencia) {
            return detalhe(remessa.titulos.at(i), nossosNumeros.at(i), o, pedido.dataOcorrencia, sequencia);
        });
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    return header.startsWith(QLatin1StringView("01REMESSA")) && bancoDaRemessa(header) != nullptr;
}

} // namespace

Familia correspondente() {
    return {QStringLiteral("Bancos correspondentes CNAB 400"),
            reconhece,
            responde,
            {QStringLiteral("ex_importa_retorno_cobranca_abc_brasil"),
             QStringLiteral("ex_importa_retorno_cobranca_correspondente_autbank"),
             QStringLiteral("ex_importa_retorno_cobranca_daycoval"),
             QStringLiteral("ex_importa_retorno_cobranca_daycoval_102018"),
             QStringLiteral("ex_importa_retorno_cobranca_fibrav3"),
             QStringLiteral("ex_importa_retorno_cobranca_fibrav4"),
             QStringLiteral("ex_importa_retorno_cobranca_rendimento"),
             QStringLiteral("ex_importa_retorno_cobranca_sofisa"),
             QStringLiteral("ex_importa_retorno_cobranca_sofisa_v2")}};
}

} // namespace host::simulador
