#include "remittance/layouts/Cnab400Comum.h"

namespace remittance::layouts::cnab400 {

QString N(const QString &text, int n) {
    return CampoN(text, n);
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

void header(GeneratorRun &r, const Header &h) {
    QString cauda = Espacos(294);
    for (const auto &[pos, texto] : h.textos)
        cauda.replace(pos - 101, texto.size(), texto);
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, h.operacao)
        .add(3, 7, "REMESSA")
        .add(10, 2, h.servico)
        .add(12, 15, A(h.nomeServico, 15))
        .add(27, 20, CompletaBrancos(h.empresa, 20).left(20))
        .add(47, 30, Cleaned(h.nomeEmpresa.isNull() ? r.text("NOME_EMPRESA") : h.nomeEmpresa, 30))
        .add(77, 18, CompletaBrancos(h.banco, 18).left(18))
        .add(95, 6, N(r, "DATA_REMESSA", 6))
        .add(101, 294, cauda.left(294))
        .add(395, 6, "000001");
    r.end(400);
}

void inicioDoDetalhe(RecordWriter &w, GeneratorRun &r) {
    w.add(1, 1, "1").add(2, 2, N(r, "TIPO_INSCRICAO_EMPRESA", 2)).add(4, 14, N(r, "INSCRICAO_EMPRESA", 14));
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

void fimDoDetalhe(RecordWriter &w, GeneratorRun &r, const QString &bancoCobrador, const QString &moeda,
                  const QString &numero, const QString &agenciaCobradora) {
    corpoDoDetalhe(w, r, bancoCobrador, agenciaCobradora);
    sacadorEProtesto(w, r, moeda);
    w.add(395, 6, numero);
    r.end(400);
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

QString numeroDoDetalhe(GeneratorRun &r, Numeracao numeracao) {
    return numeracao == Numeracao::Contada ? r.nextNumber() : N(r, "SEQUENCIAL_LINHA", 6);
}

void gera(TF_ArquivoRemessaDetalhe **Form, LayoutCheck layouts, std::function<void(GeneratorRun &)> header,
          std::function<void(GeneratorRun &)> detail, Numeracao numeracao) {
    GeneratorLayout layout;
    layout.layouts = std::move(layouts);
    layout.header = std::move(header);
    layout.detail = std::move(detail);
    layout.trailer = [numeracao](GeneratorRun &r) {
        trailer(r, numeracao == Numeracao::Contada ? r.nextNumber() : N(r, "TOTAL_LINHAS", 6));
    };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts::cnab400
