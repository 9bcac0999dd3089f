// The simulated Bradesco: reads a CNAB 400 remittance of the Bradesco family (Bradesco and the banks
// and funds that copy its layout) and answers as Bradesco does: occurrence 02 ("entrada confirmada")
// for every title, then 06 ("liquidação normal") with the fee and the credit date for the titles paid.
// Sifra/Opinião's remittance is Bradesco's, but its return carries a few fields elsewhere: the bank
// answers each account in the layout of the importer it reads its returns with.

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

// Fee Bradesco charges for a settled title, in cents ("despesas de cobrança").
constexpr qint64 tarifaLiquidacao = 160;

// Bank codes written at positions 77-79 of the remittance header by the layouts that copy Bradesco's:
// Bradesco itself, Athena ("000ATHENABANCO"), QI SCD, UY3 and Bocom BBM (which writes Santander's
// code). Santander's own CNAB 400 header carries the same "033" but zeros where Bradesco's has the
// system identification "MX" (109-110), which tells the two apart.
const QStringList bancosDaFamilia = {QStringLiteral("237"), QStringLiteral("000"), QStringLiteral("329"),
                                     QStringLiteral("457"), QStringLiteral("033")};

struct Campo {
    int pos = 0, len = 0; // 1-based; len 0: none
};

// Writes `texto`, as long as the field, over the field when there is one.
void sobrescreve(QString &registro, Campo campo, const QString &texto) {
    if (campo.len > 0) registro.replace(campo.pos - 1, campo.len, texto);
}

// A number right-aligned and zero-filled in `tamanho` positions; its last digits when longer.
QString aDireita(const QString &numero, int tamanho) {
    return numero.trimmed().rightJustified(tamanho, u'0').right(tamanho);
}

// The return layouts the bank writes, the first its own, read by most of the family's importers; the
// others where a member's importer reads some fields elsewhere. A remittance does not tell them apart
// (Sifra/Opinião's names "237BRADESCO" as Bradesco's does): the account's importer does.
struct Leiaute {
    const char *importador; // the importer that reads it; nullptr for Bradesco's own
    // Header: the credit date of the payments.
    Campo creditoNoHeader{380, 6};
    // Detail: the company's code at the bank (header 27-46 of the remittance), zero-filled, for a
    // return that names the company by it.
    Campo empresa{};
    // Detail: the number the title is registered under without its check digit, zero-filled, for a
    // return that finds its titles by it.
    Campo numeroNoBanco{};
    // Detail: left blank. Sifra/Opinião's remittance carries the payer's phone at 38-62, not the
    // participant's control number; repeated, its digits would read as an account and a title key.
    Campo emBranco{};
};

// clang-format off
const Leiaute leiautes[] = {
    {.importador = nullptr},
    {.importador = "ex_importa_retorno_cobranca_sifra_opiniao",
     .creditoNoHeader = {126, 6}, .empresa = {18, 11}, .numeroNoBanco = {127, 15}, .emBranco = {38, 25}},
};
// clang-format on

const Leiaute &leiauteDoImportador(const QString &importador) {
    for (const Leiaute &l : leiautes)
        if (l.importador && importador == QLatin1StringView(l.importador)) return l;
    return leiautes[0];
}

// One title instruction of the remittance, as the bank reads it from the detail record (type 1).
struct Titulo {
    QString identificacaoEmpresa; // 21-37: zero, carteira (3), agency (5), account (7), digit (1)
    QString seuNumero;            // 38-62: participant's control number, as written
    QString nossoNumero;          // 71-82: our-number with its check digit, as written
    QString numeroDocumento;      // 111-120
    QString vencimento;           // 121-126, DDMMYY
    qint64 valor;                 // 127-139, cents
};

struct Remessa {
    QString codigoEmpresa; // header 27-46
    QString nomeEmpresa;   // header 47-76
    qint64 numeroRemessa;  // header 111-117
    QList<Titulo> titulos;
    QList<Instrucao> instrucoes; // one for each of `titulos`
};

Remessa lerRemessa(const QStringList &registros, const QString &nome) {
    const QString &header = registros.first();
    if (!header.startsWith(QLatin1StringView("01REMESSA")))
        throw platform::Error(
            QStringLiteral("O arquivo %1 não é uma remessa CNAB 400: o primeiro registro não "
                           "começa com \"01REMESSA\".")
                .arg(nome));
    const QString banco = header.mid(76, 3);
    if (!bancosDaFamilia.contains(banco) || (banco == u"033" && header.mid(108, 2) != u"MX"))
        throw platform::Error(QStringLiteral("O arquivo %1 não é uma remessa CNAB 400 no layout do Bradesco: "
                                             "banco \"%2\" nas posições 77 a 79 do header.")
                                  .arg(nome, banco));

    Remessa remessa;
    remessa.codigoEmpresa = header.mid(26, 20).leftJustified(20, u' ');
    remessa.nomeEmpresa = header.mid(46, 30).leftJustified(30, u' ');
    remessa.numeroRemessa = header.mid(110, 7).toLongLong();
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (!r.startsWith(u'1')) continue; // messages (2), invoice (4), guarantor (7), trailer (9)
        if (r.size() != 400 && r.size() != 444)
            throw platform::Error(
                QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe do "
                               "Bradesco tem 400 (ou 444 com a chave da nota fiscal).")
                    .arg(QString::number(i + 1), nome, QString::number(r.size())));
        remessa.titulos.append(Titulo{r.mid(20, 17), r.mid(37, 25), r.mid(70, 12), r.mid(110, 10),
                                      r.mid(120, 6), valorDoTitulo(r, i + 1, nome, 127, 13)});
        remessa.instrucoes.append(
            {r.mid(37, 25) + r.mid(70, 12) + r.mid(110, 10), r.mid(108, 2), remessa.titulos.last().valor});
    }
    return remessa;
}

// The carteira within the beneficiary identification (its positions 2-4).
QString carteira(const Titulo &t) {
    return t.identificacaoEmpresa.mid(1, 3);
}

// The our-number the bank registers the title under, with its check digit (12 characters). A number
// sent complete is kept as sent; one sent shorter is taken as the number without its digit; none at
// all (zeros, blanks or the ERP's ".") gets a number from the bank, unique within the remittance.
QString nossoNumeroRegistrado(const Titulo &t, qint64 numeroRemessa, int ordem) {
    const QString enviado = t.nossoNumero.trimmed();
    const bool semNumero = enviado.isEmpty() || enviado == u"." || enviado.count(u'0') == enviado.size();
    if (!semNumero && enviado.size() == 12) return enviado;
    const QString numeroBanco =
        semNumero ? QString::number((numeroRemessa % 10000000) * 10000 + ordem) : enviado;
    const QString registrado = erp::pkg_remessa::NUMERO_TITULO_BRADESCO(carteira(t).right(2), numeroBanco);
    return FormataCampo(registrado, u'N', 12, true);
}

QString header(const Remessa &remessa, const QDate &gravacao, const QDate &credito) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("0"))
        .add(2, 1, QStringLiteral("2"))
        .add(3, 7, QStringLiteral("RETORNO"))
        .add(10, 2, QStringLiteral("01"))
        .add(12, 15, FormataCampo(QStringLiteral("COBRANCA"), u'A', 15, true))
        .add(27, 20, remessa.codigoEmpresa)
        .add(47, 30, remessa.nomeEmpresa)
        .add(77, 3, QStringLiteral("237"))
        .add(80, 15, FormataCampo(QStringLiteral("BRADESCO"), u'A', 15, true))
        .add(95, 6, ddmmyy(gravacao))
        .add(101, 8, QStringLiteral("01600000")) // recording density
        .add(109, 5, zeros(5))                   // bank credit notice number
        .add(114, 266, Espacos(266))
        .add(380, 6, ddmmyy(credito))
        .add(386, 9, Espacos(9))
        .add(395, 6, numero(1, 6))
        .finish(400);
}

struct Ocorrencia {
    QString codigo;  // "02" entry confirmed, "06" settled
    qint64 tarifa;   // collection fee, cents
    qint64 pago;     // amount paid, cents
    QString credito; // credit date DDMMYY, or blanks when nothing is credited
};

QString detalhe(const Titulo &t, const QString &nossoNumero, const Ocorrencia &o, const QDate &data,
                int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("1"))
        .add(2, 2, QStringLiteral("00")) // company's registration type (not in the remittance)
        .add(4, 14, zeros(14))           // company's CNPJ/CPF
        .add(18, 3, zeros(3))
        .add(21, 17, t.identificacaoEmpresa) // zero, carteira, agency, account, digit
        .add(38, 25, t.seuNumero)            // participant's control number
        .add(63, 8, zeros(8))
        .add(71, 12, nossoNumero) // title at the bank: 11 digits + check digit
        .add(83, 10, zeros(10))
        .add(93, 12, zeros(12))
        .add(105, 1, QStringLiteral("0"))  // credit sharing
        .add(106, 2, QStringLiteral("00")) // partial payment
        .add(108, 1, carteira(t).right(1))
        .add(109, 2, o.codigo)
        .add(111, 6, ddmmyy(data)) // occurrence date
        .add(117, 10, t.numeroDocumento)
        .add(127, 20, FormataCampo(nossoNumero, u'N', 20, true))
        .add(147, 6, t.vencimento)
        .add(153, 13, numero(t.valor, 13))             // title value
        .add(166, 3, QStringLiteral("237"))            // collecting bank
        .add(169, 5, t.identificacaoEmpresa.mid(4, 5)) // collecting agency
        .add(174, 2, Espacos(2))                       // kind of title (espécie)
        .add(176, 13, numero(o.tarifa, 13))            // collection fee
        .add(189, 13, zeros(13))                       // other expenses, protest costs
        .add(202, 13, zeros(13))                       // interest of the overdue operation
        .add(215, 13, zeros(13))                       // IOF
        .add(228, 13, zeros(13))                       // rebate granted
        .add(241, 13, zeros(13))                       // discount granted
        .add(254, 13, numero(o.pago, 13))              // amount paid
        .add(267, 13, zeros(13))                       // late-payment interest
        .add(280, 13, zeros(13))                       // other credits
        .add(293, 2, Espacos(2))
        .add(295, 1, Espacos(1)) // reason of the protest occurrence (A/D)
        .add(296, 6, o.credito)  // credit date
        .add(302, 3, Espacos(3)) // payment origin
        .add(305, 10, Espacos(10))
        .add(315, 4, Espacos(4))                                          // Bradesco cheque
        .add(319, 10, FormataCampo(QStringLiteral("00"), u'A', 10, true)) // reasons: "00" accepted / cash
        .add(329, 40, Espacos(40))
        .add(369, 2, Espacos(2))   // notary's office
        .add(371, 10, Espacos(10)) // protest protocol
        .add(381, 14, Espacos(14))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

struct Totais {
    qint64 emCobranca = 0, valorEmCobranca = 0;
    qint64 confirmados = 0, valorConfirmados = 0;
    qint64 liquidados = 0, valorLiquidados = 0;
};

QString trailer(const Totais &t, int sequencia) {
    return RecordWriter()
        .add(1, 1, QStringLiteral("9"))
        .add(2, 1, QStringLiteral("2"))
        .add(3, 2, QStringLiteral("01"))
        .add(5, 3, QStringLiteral("237"))
        .add(8, 10, Espacos(10))
        .add(18, 8, numero(t.emCobranca, 8))        // titles still in collection
        .add(26, 14, numero(t.valorEmCobranca, 14)) // their value
        .add(40, 8, zeros(8))                       // bank credit notice number
        .add(48, 10, Espacos(10))
        .add(58, 5, numero(t.confirmados, 5))        // occurrence 02: count
        .add(63, 12, numero(t.valorConfirmados, 12)) //   value
        .add(75, 12, numero(t.valorLiquidados, 12))  // occurrence 06: value settled
        .add(87, 5, numero(t.liquidados, 5))         // occurrence 06: count
        .add(92, 12, numero(t.valorLiquidados, 12))  //   value
        .add(104, 5, zeros(5))                       // occurrences 09 and 10 (written off): count
        .add(109, 12, zeros(12))                     //   value
        .add(121, 5, zeros(5))                       // occurrence 13 (rebate cancelled)
        .add(126, 12, zeros(12))
        .add(138, 5, zeros(5)) // occurrence 14 (due date changed)
        .add(143, 12, zeros(12))
        .add(155, 5, zeros(5)) // occurrence 12 (rebate granted)
        .add(160, 12, zeros(12))
        .add(172, 5, zeros(5)) // occurrence 19 (protest instruction confirmed)
        .add(177, 12, zeros(12))
        .add(189, 174, Espacos(174))
        .add(363, 15, zeros(15)) // credit sharing: total value
        .add(378, 8, zeros(8))   //   count
        .add(386, 9, Espacos(9))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Remessa remessa = lerRemessa(registros, nome);
    const Leiaute &leiaute = leiauteDoImportador(pedido.importador);
    const QDate dataOcorrencia = pedido.dataOcorrencia;
    const QDate credito = proximoDiaUtil(dataOcorrencia);

    Resposta resposta;
    QStringList &saida = resposta.registros;
    QString cabecalho = header(remessa, dataOcorrencia, credito);
    sobrescreve(cabecalho, leiaute.creditoNoHeader, ddmmyy(credito));
    saida.append(cabecalho);
    const QList<int> ordem = ordemDosTitulos(remessa.instrucoes);
    const Plano plano = respondeTitulos(resposta, remessa.instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = remessa.titulos.at(i);
        const Ocorrencia o =
            evento == Evento::Liquidacao
                ? Ocorrencia{codigoDoEvento(evento), tarifaLiquidacao, t.valor, ddmmyy(credito)}
                : Ocorrencia{codigoDoEvento(evento), 0, 0, Espacos(6)};
        const QString nossoNumero = nossoNumeroRegistrado(t, remessa.numeroRemessa, ordem.at(i));
        QString registro = detalhe(t, nossoNumero, o, dataOcorrencia, int(saida.size()) + 1);
        sobrescreve(registro, leiaute.empresa, aDireita(remessa.codigoEmpresa, leiaute.empresa.len));
        sobrescreve(registro, leiaute.numeroNoBanco,
                    aDireita(nossoNumero.left(11), leiaute.numeroNoBanco.len));
        sobrescreve(registro, leiaute.emBranco, Espacos(leiaute.emBranco.len));
        saida.append(registro);
    });
    Totais totais;
    totais.emCobranca = plano.emCobranca();
    totais.valorEmCobranca = plano.valorEmCobranca();
    totais.confirmados = plano.confirmados;
    totais.valorConfirmados = plano.valorTitulos;
    totais.liquidados = plano.liquidados;
    totais.valorLiquidados = plano.valorLiquidados;
    saida.append(trailer(totais, int(saida.size()) + 1));
    return resposta;
}

bool reconhece(const QStringList &registros) {
    const QString &header = registros.first();
    const QString banco = header.mid(76, 3);
    return header.startsWith(QLatin1StringView("01REMESSA")) && bancosDaFamilia.contains(banco) &&
           (banco != u"033" || header.mid(108, 2) == u"MX");
}

} // namespace

Familia bradesco() {
    QStringList importadores = {QStringLiteral("ex_importa_retorno_cobranca_bradesco"),
                                QStringLiteral("ex_importa_retorno_cobranca_athena"),
                                QStringLiteral("ex_importa_retorno_cobranca_bocombbm"),
                                QStringLiteral("ex_importa_retorno_cobranca_qi_quata"),
                                QStringLiteral("ex_importa_retorno_cobranca_uy3"),
                                QStringLiteral("ex_importa_retorno_cobranca_sulinvest"),
                                QStringLiteral("ex_importa_retorno_cobranca_vale_cred")};
    for (const Leiaute &l : leiautes)
        if (l.importador) importadores.append(QString::fromLatin1(l.importador));
    return {QStringLiteral("Bradesco CNAB 400"), reconhece, responde, importadores};
}

} // namespace host::simulador
