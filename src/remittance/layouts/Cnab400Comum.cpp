#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts::cnab400 {

QString N(const QString &text, int n) {
    return FormataCampo(text, u'N', n, true);
}
QString A(const QString &text, int n) {
    return FormataCampo(text, u'A', n, true);
}
QString Cleaned(const QString &text, int n) {
    return RemoveAcentos(A(text.toUpper(), n));
}
QString Zeros(int n) {
    return QString(n, u'0');
}

QString N(GeneratorRun &r, const char *column, int n) {
    return N(r.text(QString::fromLatin1(column)), n);
}
QString A(GeneratorRun &r, const char *column, int n) {
    return A(r.text(QString::fromLatin1(column)).toUpper(), n);
}
QString Cleaned(GeneratorRun &r, const char *column, int n) {
    return Cleaned(r.text(QString::fromLatin1(column)), n);
}

QString nossoNumero(GeneratorRun &r, const char *column, int n) {
    const QString value = r.text(QString::fromLatin1(column)).trimmed();
    if (value.isEmpty() || value == u"." || value == u"0") return Zeros(n);
    return N(value, n);
}

QString aceite(GeneratorRun &r) {
    return r.text("ACEITE_COBRANCA").trimmed() == u"S" ? QStringLiteral("A") : QStringLiteral("N");
}

QString especie(GeneratorRun &r) {
    const QString code = r.text("ESPECIE_BOLETO").trimmed();
    if (code == u"DM") return QStringLiteral("01");
    if (code == u"NP") return QStringLiteral("02");
    return QStringLiteral("99");
}

bool temNotaFiscal(GeneratorRun &r) {
    const platform::Field &nota = r.field("NOTA_SAIDA");
    return !nota.IsNull() && !nota.AsString().trimmed().isEmpty();
}

void corpoDoDetalhe(RecordWriter &w, GeneratorRun &r, const QString &bancoCobrador,
                    const QString &agenciaCobradora) {
    w.add(109, 2, N(r, "CODIGO_INSTRUCAO_COBRANCA", 2))
        .add(111, 10, A(r, "NUMERO_TITULO", 10))
        .add(121, 6, N(r, "DATA_VENCIMENTO", 6))
        .add(127, 13, N(r, "VALOR", 13))
        .add(140, 3, bancoCobrador)
        .add(143, 5, agenciaCobradora)
        .add(148, 2, especie(r))
        .add(150, 1, aceite(r))
        .add(151, 6, N(r, "DATA_EMISSAO", 6))
        .add(157, 2, N(r, "INSTRUCAO_1", 2))
        .add(159, 2, N(r, "INSTRUCAO_2", 2))
        .add(161, 13, N(r, "VALOR_MORA_DIARIA", 13))
        .add(174, 6, N(r, "DATA_DESCONTO", 6))
        .add(180, 13, N(r, "VALOR_DESCONTO", 13))
        .add(193, 13, Zeros(13)) // IOF
        .add(206, 13, N(r, "VALOR_ABATIMENTO", 13))
        .add(219, 2, N(r, "TIPO_INSCRICAO_CLIENTE", 2))
        .add(221, 14, N(r, "CPF_CNPJ_CLIENTE", 14))
        .add(235, 40, Cleaned(r, "RAZAO_SOCIAL_CLIENTE", 40))
        .add(275, 40, Cleaned(r, "ENDERECO_CLIENTE", 40))
        .add(315, 12, Cleaned(r, "BAIRRO_CLIENTE", 12))
        .add(327, 8, N(r, "CEP_CLIENTE", 8))
        .add(335, 15, Cleaned(r, "CIDADE_CLIENTE", 15))
        .add(350, 2, Cleaned(r, "UF_CLIENTE", 2));
}

void sacadorEProtesto(RecordWriter &w, GeneratorRun &r, const QString &moeda) {
    w.add(352, 40,
          r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1 ? Cleaned(r, "SACADOR_AVALISTA", 40)
                                                               : Espacos(40))
        .add(392, 2, N(r, "DIAS_PROTESTO", 2))
        .add(394, 1, moeda);
}

void registroNotaFiscal(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "4")
        .add(2, 44, N(r, "CHAVE_ACESSO_NFE", 44))
        .add(46, 10, A(r, "NOTA_SAIDA", 10))
        .add(56, 3, A(r, "SERIE", 3))
        .add(59, 13, N(r, "VALOR_TOTAL_NOTA_FORMATADO", 13))
        .add(72, 8, N(r, "DATA_EMISSAO_NOTA", 8))
        .add(80, 315, Espacos(315))
        .add(395, 6, r.nextNumber());
    r.end(400);
}

void trailer(GeneratorRun &r, const QString &registros) {
    r.record(400).add(1, 1, "9").add(2, 393, Espacos(393)).add(395, 6, registros);
    r.end(400);
}

LayoutCheck somenteCnab400(const QString &agente, bool factoring) {
    return standardLayoutCheck(agente, {1}, factoring);
}

} // namespace remittance::layouts::cnab400
