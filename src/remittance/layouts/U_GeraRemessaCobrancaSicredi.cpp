// Sicredi (748) CNAB 400 collection remittance, in its two versions. Sicredi codes its options as
// letters ("A" registered, "C" unregistered, "B" printed by the beneficiary) and follows each title's
// detail with optional records: the boleto message (type 2), the drawer/guarantor (type 6) and the
// discount (type 7). The later version sends the message of every title, in lines, and takes the
// guarantor's own CPF/CNPJ.

#include "platform/Values.h"
#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"
#include "remittance/MensagemBoleto.h"
#include "remittance/layouts/Notation.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace remittance::layouts {

namespace {

using namespace notation;

// Where the later version differs from the first.
struct Versao {
    bool numeroTituloInteiro;     // detail 111-120: the title number from its first character
    bool sacadorProprio;          // the guarantor's own CPF/CNPJ when the account has it
    bool mensagemSempre;          // a message record after every detail, in lines
    double bancoModelo;           // the bank row that keeps the message template
    const char *colunaAbatimento; // the rebate the message grants
};

const Versao kSicredi{false, false, false, 738, "VALOR_ABATIMENTO"};
const Versao kSicrediV1{true, true, true, 748, "valor_abatimento"};

// Sicredi's letter for each kind of document, from the two-letter codes of the ERP's portfolios.
QString especie(const QString &codigo) {
    static const QHash<QString, QString> letras = {
        {QStringLiteral("DM"), QStringLiteral("A")}, {QStringLiteral("DR"), QStringLiteral("B")},
        {QStringLiteral("NP"), QStringLiteral("C")}, {QStringLiteral("NR"), QStringLiteral("D")},
        {QStringLiteral("NS"), QStringLiteral("E")}, {QStringLiteral("RC"), QStringLiteral("G")},
        {QStringLiteral("LC"), QStringLiteral("H")}, {QStringLiteral("ND"), QStringLiteral("I")},
        {QStringLiteral("DS"), QStringLiteral("J")},
    };
    const QString c = codigo.trimmed().toUpper();
    if (c.size() <= 1) return Z(c, 1);
    return letras.value(c, QStringLiteral("K")); // other kinds
}

bool registrada(GeneratorRun &r) {
    return r.number("COBRANCA_REGISTRADA") == 1;
}
bool impressaPelaEmpresa(GeneratorRun &r) {
    return r.number("IMPRIME_BOLETO") == 1;
}
bool comSacador(GeneratorRun &r) {
    return r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1;
}

// The number of the title as Sicredi reads it: from its second character in the first version
// (a leading letter is dropped), whole in the later one.
QString numeroTitulo(GeneratorRun &r, bool inteiro) {
    const QString numero = r.text("NUMERO_TITULO");
    return Z(inteiro ? numero.left(10) : numero.mid(1, 10), 10);
}

// The customer's code in five positions: its last five characters.
QString codigoCliente(GeneratorRun &r) {
    return Z(r.text("CODIGO_CLIENTE").right(5), 5);
}

QString inscricaoSacador(GeneratorRun &r, const Versao &v) {
    if (v.sacadorProprio) {
        const platform::Field &f = r.field("INSCRICAO_EMPRESA_SACADOR");
        if (!f.IsNull() && !f.AsString().isEmpty()) return Z(f.AsString(), 14);
    }
    return Z(r.text("INSCRICAO_EMPRESA"), 14);
}

// The title's our-number as the records that refer to it carry it: its first nine characters.
QString nossoNumeroDoTitulo(GeneratorRun &r) {
    return Z(r.text("NOSSO_NUMERO").left(9), 9);
}

// The our-number of the detail: the one the company gives its boleto; the bank numbers the ones it
// prints itself.
QString nossoNumero(GeneratorRun &r) {
    return impressaPelaEmpresa(r) ? nossoNumeroDoTitulo(r) : Espacos(9);
}

// Positions 2-26 of the guarantor and discount records: our-number and title number.
QString titulo(GeneratorRun &r) {
    return B(nossoNumeroDoTitulo(r), 15) + numeroTitulo(r, false);
}

void header(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 15, B(QStringLiteral("COBRANCA"), 15))
        .add(27, 5, RemoveAcentos(Z(r.text("CODIGO_CEDENTE_FORMATADO").left(5), 5)))
        .add(32, 14, Z(r.text("INSCRICAO_EMPRESA"), 14))
        .add(46, 31, Espacos(31))
        .add(77, 18, B(QStringLiteral("748SICREDI"), 18))
        .add(95, 8, Z(r.text("DATA_REMESSA"), 8))
        .add(103, 8, Espacos(8))
        .add(111, 7, Z(r.text("NUMERO_REMESSA"), 7))
        .add(118, 273, Espacos(273))
        .add(391, 4, "2.00") // layout version
        .add(395, 6, "000001");
    r.end(400);
}

void detail(GeneratorRun &r, const Versao &v) {
    const bool comRegistro = registrada(r);
    const bool pelaEmpresa = impressaPelaEmpresa(r);
    const bool sacador = comSacador(r);
    RecordWriter &w = r.record(400);
    w.add(1, 1, "1")
        .add(2, 2, comRegistro ? "AA" : "C ") // collection with or without registration, simple
        .add(4, 1, "A")                       // currency: real
        .add(5, 12, Espacos(12))
        .add(17, 3, "AAA") // descriptor, discount and interest kinds
        .add(20, 28, Espacos(28))
        .add(48, 9, nossoNumero(r))
        .add(57, 6, Espacos(6))
        .add(63, 8, Z(r.text("DATA_INSTRUCAO"), 8))
        .add(71, 1, " ")
        .add(72, 1, pelaEmpresa ? "N" : "S") // Sicredi posts the boletos it prints
        .add(73, 1, " ")
        .add(74, 1, pelaEmpresa ? "B" : "A") // printed by the beneficiary, or by Sicredi
        .add(75, 4, "0000")
        .add(79, 4, Espacos(4))
        .add(83, 10, zeros(10))
        .add(93, 4,
             QString::number(std::llround(r.number("PORCENTAGEM_MULTA") * 100)).rightJustified(4, u'0'))
        .add(97, 12, Espacos(12))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, numeroTitulo(r, v.numeroTituloInteiro))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 9, Espacos(9))
        .add(149, 1, especie(r.text("ESPECIE_BOLETO")))
        .add(150, 1, comRegistro ? B(r.text("ACEITE_COBRANCA").trimmed().left(1), 1) : QStringLiteral(" "))
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        // Collection without registration is never protested.
        .add(157, 2,
             !comRegistro                 ? QStringLiteral("  ")
             : r.number("PROTESTAR") == 1 ? QStringLiteral("06")
                                          : QStringLiteral("00"))
        .add(159, 2, Z(r.text("DIAS_PROTESTO"), 2))
        .add(161, 13, Z(r.text("VALOR_MORA_DIARIA"), 13))
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(193, 13, zeros(13))
        .add(206, 13, Z(r.text("VALOR_ABATIMENTO"), 13))
        .add(219, 1, Z(platform::FloatToStr(r.number("TIPO_INSCRICAO_CLIENTE")), 1))
        .add(220, 1, "0")
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(315, 5, "00000")
        .add(320, 6, "000000")
        .add(326, 1, " ")
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8));
    if (pelaEmpresa)
        w.add(335, 5, codigoCliente(r))
            .add(340, 14, sacador ? inscricaoSacador(r, v) : zeros(14))
            .add(354, 41, sacador ? U(r.text("SACADOR_AVALISTA"), 41) : Espacos(41));
    else
        w.add(335, 25, U(r.text("CIDADE_CLIENTE"), 25))
            .add(360, 2, U(r.text("UF_CLIENTE"), 2))
            .add(362, 5, codigoCliente(r))
            .add(367, 28, Espacos(28));
    w.add(395, 6, r.nextNumber());
    r.end(400);
}

// The message as four lines of 80: the text cut in slices, or (later version) its lines as a text
// box shows them, wrapped at word boundaries.
QStringList linhasDaMensagem(const QString &mensagem, bool emLinhas) {
    QStringList linhas;
    if (!emLinhas) {
        for (int i = 0; i < 4; ++i)
            linhas << mensagem.mid(80 * i, 80);
        return linhas;
    }
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression espacos(QStringLiteral("\\s+"));
    for (const QString &paragrafo : mensagem.split(quebra)) {
        QString linha;
        for (QString palavra : paragrafo.split(espacos, Qt::SkipEmptyParts)) {
            while (palavra.size() > 80) { // a word wider than the box is broken
                if (!linha.isEmpty()) linhas << std::exchange(linha, QString());
                linhas << palavra.left(80);
                palavra.remove(0, 80);
            }
            if (!linha.isEmpty() && linha.size() + 1 + palavra.size() > 80)
                linhas << std::exchange(linha, QString());
            linha += (linha.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
        }
        linhas << linha;
    }
    linhas.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
    while (linhas.size() < 4)
        linhas << QString();
    return linhas.mid(0, 4);
}

void mensagem(GeneratorRun &r, const Versao &v, MensagemBoleto &mensagens) {
    const double abatimento = AbatimentoDaColuna(r.text(QString::fromLatin1(v.colunaAbatimento)));
    const QString texto = mensagens.compor(r.number("chave"), abatimento);
    const QStringList linhas = linhasDaMensagem(texto, v.mensagemSempre);
    RecordWriter &w = r.record(400);
    // The bank attaches the message to the boleto by this number, also for a boleto it prints.
    w.add(1, 1, "2").add(2, 11, Espacos(11)).add(13, 9, nossoNumeroDoTitulo(r));
    for (int i = 0; i < 4; ++i)
        w.add(22 + 80 * i, 80, RemoveAcentos(B(linhas[i].left(80), 80)));
    w.add(342, 10, Z(r.text("NUMERO_TITULO").left(10), 10))
        .add(352, 43, Espacos(43))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void sacador(GeneratorRun &r, const Versao &v) {
    r.record(400)
        .add(1, 1, "6")
        .add(2, 25, titulo(r))
        .add(27, 5, codigoCliente(r))
        .add(32, 14, inscricaoSacador(r, v))
        .add(46, 41, U(r.text("SACADOR_AVALISTA"), 41))
        .add(87, 45, U(r.text("LOGRADOURO_SACADOR"), 45))
        .add(132, 20, U(r.text("CIDADE_SACADOR"), 20))
        .add(152, 8, U(r.text("CEP_SACADOR"), 8))
        .add(160, 2, U(r.text("ESTADO_SACADOR"), 2))
        .add(162, 233, Espacos(233))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void desconto(GeneratorRun &r, const Versao &v) {
    r.record(400)
        .add(1, 1, "7")
        .add(2, 25, titulo(r))
        .add(27, 14, inscricaoSacador(r, v))
        .add(41, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(47, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(60, 6, "000000") // second discount
        .add(66, 13, zeros(13))
        .add(79, 6, "000000") // third discount
        .add(85, 13, zeros(13))
        .add(98, 297, Espacos(297))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void trailer(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "9")
        .add(2, 1, "1")
        .add(3, 3, "748")
        .add(6, 5, Z(r.text("CODIGO_CEDENTE"), 5))
        .add(11, 384, Espacos(384))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void generate(TF_ArquivoRemessaDetalhe **Form, const Versao &v) {
    MensagemBoleto mensagens(v.bancoModelo);
    GeneratorLayout layout;
    layout.layouts = standardLayoutCheck(QStringLiteral("Sicredi"));
    layout.header = header;
    layout.detail = [&v, &mensagens](GeneratorRun &r) {
        detail(r, v);
        if (v.mensagemSempre || r.number("IMPRIME_BOLETO") == 0) mensagem(r, v, mensagens);
        if (comSacador(r)) sacador(r, v);
        if (r.number("VALOR_DESCONTO") > 0) desconto(r, v);
    };
    layout.trailer = trailer;
    runGenerator(Form, layout);
}

} // namespace

void ex_gera_remessa_cobranca_sicredi(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kSicredi);
}

void ex_gera_remessa_cobranca_sicrediv1(TF_ArquivoRemessaDetalhe **Form) {
    generate(Form, kSicrediV1);
}

} // namespace remittance::layouts
