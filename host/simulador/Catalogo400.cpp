// The simulated banks of the CNAB 400 layouts that each serve one bank or factoring company of the
// catalogue (Banco do Nordeste, Banestes, BIC, Citibank, HSBC, Banco Industrial do Brasil, Banco
// Paulista, Indusval, Intercap, Banco Real, Banco Rural, Unibanco, and the factoring companies
// Credit Partners and NA). Their returns share the usual CNAB 400 return record; each bank's table
// below says where it departs from it: where its remittance carries the company and the title's
// number, where its return writes the number it registered, the credit date and the error
// indicators, and which occurrence reports a payment.

#include "simulador/Simulador.h"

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

struct Campo {
    int pos = 0, len = 0; // 1-based; len 0: none
    QString de(const QString &registro) const { return registro.mid(pos - 1, len); }
};

struct Banco {
    const char *nome;
    // How its remittance is told apart: header 77-79, the name at 80-94 (nullptr: any) and, for
    // the factoring layouts, the version at 381-385.
    const char *codigo;
    const char *nomeRemessa = nullptr;
    const char *versao = nullptr;
    // Its remittance detail.
    Campo controle{38, 25}; // the participant's control number, which the return repeats
    Campo empresa{18, 20};  // the company as the bank knows it, which the return repeats
    Campo nossoNumeroRemessa;
    // Its return.
    const char *codigoRetorno; // header 77-79 and detail 166-168
    const char *nomeRetorno;   // header 80-94
    Campo nossoNumero;         // the number the title is registered under
    Campo credito{296, 6};     // credit date of a payment
    Campo indicadores{};       // error indicators, all "0" when the title is accepted
    const char *liquidacao = "06";
    bool repeteNossoNumeroDaEmpresa = false; // the company's number also at 63-72
    bool identificadorNoTipo3 = false;       // the title's identifier at its bank (type 3, 5-13) at 189-197
    bool creditoNoHeader = false;            // the payments' credit date also in the header (296-301)
    QStringList importadores;
};

QString importador(const char *sufixo) {
    return QStringLiteral("ex_importa_retorno_cobranca_") + QString::fromLatin1(sufixo);
}

// clang-format off
const QList<Banco> &bancos() {
    static const QList<Banco> todos = {
        {.nome = "Banco do Nordeste CNAB 400", .codigo = "004", .empresa = {18, 14}, .nossoNumeroRemessa = {63, 8},
         .codigoRetorno = "004", .nomeRetorno = "B.DO NORDESTE", .nossoNumero = {63, 8}, .credito = {},
         .indicadores = {280, 77}, .importadores = {importador("banconordeste")}},
        {.nome = "Banestes CNAB 400", .codigo = "021", .nossoNumeroRemessa = {63, 10},
         .codigoRetorno = "021", .nomeRetorno = "BANESTES", .nossoNumero = {127, 8},
         .importadores = {importador("banestes")}},
        {.nome = "BIC CNAB 400", .codigo = "320", .empresa = {18, 10}, .nossoNumeroRemessa = {63, 8},
         .codigoRetorno = "320", .nomeRetorno = "BICBANCO", .nossoNumero = {127, 8}, .credito = {293, 6},
         .importadores = {importador("bic")}},
        {.nome = "Citibank CNAB 400", .codigo = "745", .nossoNumeroRemessa = {65, 12},
         .codigoRetorno = "745", .nomeRetorno = "CITIBANK", .nossoNumero = {65, 12},
         .importadores = {importador("citibank")}},
        {.nome = "HSBC CNAB 400", .codigo = "399", .nossoNumeroRemessa = {63, 11},
         .codigoRetorno = "399", .nomeRetorno = "HSBC", .nossoNumero = {63, 11},
         .importadores = {importador("hsbc")}},
        {.nome = "Credit Partners CNAB 400", .codigo = "999", .versao = "V.2.6", .nossoNumeroRemessa = {71, 12},
         .codigoRetorno = "237", .nomeRetorno = "BRADESCO", .nossoNumero = {63, 17}, .liquidacao = "05",
         .identificadorNoTipo3 = true, .importadores = {importador("creditpartners")}},
        {.nome = "NA factoring CNAB 400", .codigo = "999", .versao = "V.1.5", .nossoNumeroRemessa = {71, 12},
         .codigoRetorno = "237", .nomeRetorno = "BRADESCO", .nossoNumero = {63, 17}, .liquidacao = "05",
         .creditoNoHeader = true, .importadores = {importador("factoring_na")}},
        {.nome = "Banco Industrial do Brasil CNAB 400", .codigo = "604", .nossoNumeroRemessa = {63, 10},
         .codigoRetorno = "604", .nomeRetorno = "BCO INDUSTRIAL", .nossoNumero = {127, 8}, .credito = {386, 6},
         .repeteNossoNumeroDaEmpresa = true, .importadores = {importador("industrial_brasil")}},
        {.nome = "Banco Paulista CNAB 400", .codigo = "611", .controle = {38, 21}, .empresa = {18, 14},
         .nossoNumeroRemessa = {59, 11}, .codigoRetorno = "611", .nomeRetorno = "BANCO PAULISTA",
         .nossoNumero = {59, 11}, .importadores = {importador("paulista")}},
        {.nome = "Indusval CNAB 400", .codigo = "653", .nomeRemessa = "BANCO INDUSVAL", .nossoNumeroRemessa = {63, 20},
         .codigoRetorno = "653", .nomeRetorno = "BANCO INDUSVAL", .nossoNumero = {63, 20}, .credito = {315, 6},
         .importadores = {importador("indusval")}},
        {.nome = "Intercap CNAB 400", .codigo = "630", .nossoNumeroRemessa = {63, 10},
         .codigoRetorno = "630", .nomeRetorno = "INTERCAP", .nossoNumero = {63, 10}, .importadores = {}},
        {.nome = "Banco Real CNAB 400", .codigo = "356", .nossoNumeroRemessa = {63, 7},
         .codigoRetorno = "356", .nomeRetorno = "BANCO REAL", .nossoNumero = {63, 8}, .importadores = {}},
        {.nome = "Banco Rural CNAB 400", .codigo = "453", .empresa = {18, 14}, .nossoNumeroRemessa = {63, 8},
         .codigoRetorno = "453", .nomeRetorno = "RURAL", .nossoNumero = {63, 8}, .indicadores = {334, 61},
         .importadores = {importador("rural")}},
        {.nome = "Unibanco CNAB 400", .codigo = "409", .empresa = {18, 11}, .nossoNumeroRemessa = {63, 11},
         .codigoRetorno = "409", .nomeRetorno = "UNIBANCO", .nossoNumero = {63, 11},
         .importadores = {importador("unibanco")}},
    };
    return todos;
}
// clang-format on

const Banco *bancoDaRemessa(const QStringList &registros) {
    if (registros.isEmpty()) return nullptr;
    const QString &header = registros.first();
    if (header.size() != 400 || !header.startsWith(u'0') || header.mid(2, 7) != u"REMESSA") return nullptr;
    for (const Banco &b : bancos()) {
        if (header.mid(76, 3) != QLatin1StringView(b.codigo)) continue;
        if (b.nomeRemessa && !header.mid(79, 15).startsWith(QLatin1StringView(b.nomeRemessa))) continue;
        if (b.versao && header.mid(380, 5) != QLatin1StringView(b.versao)) continue;
        return &b;
    }
    return nullptr;
}

// One title of the remittance as the bank reads it.
struct Titulo {
    QString inscricao; // 2-17, when the remittance names the company there
    QString empresa;   // the company as the bank knows it
    QString controle;  // the control number, as written
    QString nossoNumero;
    QString carteira;  // 108
    QString documento; // 111-120
    QString vencimento;
    qint64 valor = 0;
    QString identificador; // the title at its bank (type 3)
};

// One title per instruction detail, with the instruction in `instrucoes`.
QList<Titulo> lerTitulos(const Banco &b, const QStringList &registros, const QString &nome,
                         QList<Instrucao> &instrucoes) {
    QList<Titulo> titulos;
    for (qsizetype i = 1; i < registros.size(); ++i) {
        const QString &r = registros.at(i);
        if (r.startsWith(u'3') && b.identificadorNoTipo3 && !titulos.isEmpty()) {
            titulos.last().identificador = r.mid(4, 9);
            continue;
        }
        if (!r.startsWith(u'1')) continue; // messages, guarantors, invoices and the trailer
        if (r.size() != 400)
            throw platform::Error(
                QStringLiteral("O registro %1 da remessa %2 tem %3 caracteres; o detalhe do %4 "
                               "tem 400.")
                    .arg(QString::number(i + 1), nome, QString::number(r.size()),
                         QString::fromLatin1(b.nome)));
        const QString valor = r.mid(126, 13);
        if (!somenteDigitos(valor))
            throw platform::Error(QStringLiteral("O registro %1 da remessa %2 tem um valor do título não "
                                                 "numérico nas posições 127 a 139: \"%3\".")
                                      .arg(i + 1)
                                      .arg(nome, valor));
        // A second detail of the same instruction on a title (the agency named beside the company)
        // asks nothing new.
        const QString controle = b.controle.de(r);
        const Instrucao instrucao{controle, r.mid(108, 2), valor.toLongLong()};
        if (!instrucoes.isEmpty() && instrucoes.last().titulo == instrucao.titulo &&
            instrucoes.last().movimento == instrucao.movimento)
            continue;
        instrucoes.append(instrucao);
        const QString inscricao = r.mid(1, 16);
        titulos.append({somenteDigitos(inscricao) ? inscricao : QString(), b.empresa.de(r), controle,
                        b.nossoNumeroRemessa.de(r).trimmed(), r.mid(107, 1), r.mid(110, 10), r.mid(120, 6),
                        valor.toLongLong(), QString()});
    }
    return titulos;
}

// The number the bank registers the title under: the company's, when it sent one, else one the
// bank gives it, unique within the remittance.
QString numeroRegistrado(const Banco &b, const Titulo &t, int ordem) {
    QString digitos = remittance::SomenteNumeros(t.nossoNumero);
    while (digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    if (digitos.isEmpty()) digitos = QString::number(9000000 + ordem);
    return digitos.right(b.nossoNumero.len).rightJustified(b.nossoNumero.len, u'0');
}

// Puts `texto` over the record at `pos` (the bank's own fields over the usual record).
void sobre(QString &registro, int pos, const QString &texto) {
    registro.replace(pos - 1, texto.size(), texto);
}

QString header(const Banco &b, const QString &remessa, const QDate &gravacao, const QString &credito) {
    QString h = RecordWriter()
                    .add(1, 19, QStringLiteral("02RETORNO01COBRANCA"))
                    .add(20, 7, Espacos(7))
                    .add(27, 20, remessa.mid(26, 20).leftJustified(20, u' '))
                    .add(47, 30, remessa.mid(46, 30).leftJustified(30, u' '))
                    .add(77, 3, QString::fromLatin1(b.codigoRetorno))
                    .add(80, 15, FormataCampo(QString::fromLatin1(b.nomeRetorno), u'A', 15, true))
                    .add(95, 6, ddmmyy(gravacao))
                    .add(101, 294, Espacos(294))
                    .add(395, 6, numero(1, 6))
                    .finish(400);
    if (b.creditoNoHeader) sobre(h, 296, credito);
    return h;
}

struct Ocorrencia {
    QString codigo;
    qint64 tarifa, pago;
    QString credito; // DDMMYY, or blanks
};

QString detalhe(const Banco &b, const Titulo &t, const QString &nossoNumero, const Ocorrencia &o,
                const QDate &data, int sequencia) {
    const bool creditoUsual = b.credito.pos == 296;
    QString d = RecordWriter()
                    .add(1, 1, QStringLiteral("1"))
                    .add(2, 16, t.inscricao.isEmpty() ? QStringLiteral("02") + zeros(14) : t.inscricao)
                    .add(18, 20, Espacos(20))
                    .add(38, 25, Espacos(25))
                    .add(63, 45, zeros(45))
                    .add(108, 1, t.carteira)
                    .add(109, 2, o.codigo)
                    .add(111, 6, ddmmyy(data))
                    .add(117, 10, t.documento)
                    .add(127, 20, zeros(20))
                    .add(147, 6, t.vencimento)
                    .add(153, 13, numero(t.valor, 13))
                    .add(166, 3, QString::fromLatin1(b.codigoRetorno))
                    .add(169, 5, zeros(5))
                    .add(174, 2, QStringLiteral("01"))
                    .add(176, 13, numero(o.tarifa, 13))
                    .add(189, 65, zeros(65)) // other expenses, interest, IOF, rebate, discount
                    .add(254, 13, numero(o.pago, 13))
                    .add(267, 26, zeros(26)) // late interest, other credits
                    .add(293, 3, Espacos(3))
                    .add(296, 6, creditoUsual ? o.credito : Espacos(6))
                    .add(302, 93, Espacos(93))
                    .add(395, 6, numero(sequencia, 6))
                    .finish(400);
    sobre(d, b.empresa.pos, t.empresa);
    sobre(d, b.controle.pos, t.controle);
    if (b.repeteNossoNumeroDaEmpresa) sobre(d, 63, FormataCampo(t.nossoNumero, u'N', 10, true));
    sobre(d, b.nossoNumero.pos, nossoNumero);
    if (b.credito.len > 0 && !creditoUsual) sobre(d, b.credito.pos, o.credito);
    if (b.indicadores.len > 0) sobre(d, b.indicadores.pos, zeros(b.indicadores.len));
    if (b.identificadorNoTipo3) sobre(d, 189, FormataCampo(t.identificador, u'N', 9, true));
    return d;
}

QString trailer(const Banco &b, int titulos, qint64 valor, int sequencia) {
    return RecordWriter()
        .add(1, 4, QStringLiteral("9201"))
        .add(5, 3, QString::fromLatin1(b.codigoRetorno))
        .add(8, 10, Espacos(10))
        .add(18, 8, numero(titulos, 8))
        .add(26, 14, numero(valor, 14))
        .add(40, 355, Espacos(355))
        .add(395, 6, numero(sequencia, 6))
        .finish(400);
}

// Fee the bank charges for a settled title, in cents.
constexpr qint64 tarifaLiquidacao = 250;

Resposta responde(const QStringList &registros, const QString &nome, const Pedido &pedido) {
    const Banco *banco = bancoDaRemessa(registros);
    if (!banco)
        throw platform::Error(
            QStringLiteral("O arquivo %1 não é uma remessa CNAB 400 de um dos bancos do catálogo.")
                .arg(nome));
    const Banco &b = *banco;
    QList<Instrucao> instrucoes;
    const QList<Titulo> titulos = lerTitulos(b, registros, nome, instrucoes);
    const QDate data = pedido.dataOcorrencia;
    const QString credito = ddmmyy(proximoDiaUtil(data));

    Resposta resposta;
    QStringList &saida = resposta.registros;
    saida.append(header(b, registros.first(), data, credito));
    const QList<int> ordem = ordemDosTitulos(instrucoes);
    const Plano plano = respondeTitulos(resposta, instrucoes, pedido, [&](int i, Evento evento) {
        const Titulo &t = titulos.at(i);
        // Each bank of the catalogue reports a payment with its own code.
        const Ocorrencia o =
            evento == Evento::Liquidacao
                ? Ocorrencia{QString::fromLatin1(b.liquidacao), tarifaLiquidacao, t.valor, credito}
                : Ocorrencia{codigoDoEvento(evento), 0, 0, Espacos(6)};
        saida.append(detalhe(b, t, numeroRegistrado(b, t, ordem.at(i)), o, data, int(saida.size()) + 1));
    });
    saida.append(trailer(b, plano.titulos, plano.valorTitulos, int(saida.size()) + 1));
    return resposta;
}

} // namespace

Familia catalogo400() {
    QStringList importadores;
    for (const Banco &b : bancos())
        importadores += b.importadores;
    return {QStringLiteral("CNAB 400 dos bancos do catálogo"),
            [](const QStringList &registros) { return bancoDaRemessa(registros) != nullptr; }, responde,
            importadores};
}

} // namespace host::simulador
