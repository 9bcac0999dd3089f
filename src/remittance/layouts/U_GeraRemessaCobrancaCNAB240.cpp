// FEBRABAN CNAB 240 collection remittance, for any bank the company has a CNAB 240 agreement with:
// file header, one batch of segments P, Q and R per title, batch trailer and file trailer. The bank
// of the remittance chooses the few fields Banco do Brasil (1), Itaú (341) and Sicoob (756) want
// otherwise; Sicoob's own generator writes the same records with the differences of its table.

#include "remittance/layouts/CNAB240.h"

#include "remittance/Formatting.h"
#include "remittance/Generators.h"
#include "remittance/layouts/Notation.h"

#include <optional>

namespace remittance::layouts {

namespace cnab240 {

using namespace notation;

namespace {

bool itau(const Banco &b) {
    return b.codigo == 341;
}

// "1" person, "2" company: the second character of an inscription kind "01"/"02".
QString tipoInscricao(const QString &tipo) {
    return Z(tipo.mid(1, 1), 1);
}

// The agreement with the bank (file header 33-52, batch header 34-53).
QString convenio(GeneratorRun &r, const Banco &b) {
    if (b.codigo == 756 || itau(b)) return Espacos(20);
    return B(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 20);
}

QString blocoConta(GeneratorRun &r, const Banco &b, QChar ultimo) {
    switch (b.bloco) {
    case BlocoConta::Identificacao:
        return Z(r.text("IDENTIFICACAO_EMPRESA_COBRANCA"), 20);
    case BlocoConta::AgenciaConta:
        return Z(r.text("PREFIXO_AGENCIA").left(5), 5) + B(r.text("DIGITO_AGENCIA").left(1).toUpper(), 1) +
               Z(r.text("CONTA_CORRENTE").left(12), 12) + B(r.text("DIGITO_CONTA_CORRENTE").left(1), 1) +
               ultimo;
    case BlocoConta::Febraban:
        break;
    }
    return u'0' + Z(r.text("PREFIXO_AGENCIA").left(4), 4) + u' ' + QStringLiteral("0000000") +
           Z(r.text("CONTA_CORRENTE").left(5), 5) + u' ' + ultimo;
}

QString ouColuna(GeneratorRun &r, const QString &fixo, const char *coluna, int n) {
    return fixo.isNull() ? Z(r.text(QString::fromLatin1(coluna)), n) : fixo;
}

// Positions 1-17 of a segment: bank, batch, record type, number in the batch, segment, movement.
void inicioSegmento(RecordWriter &w, GeneratorRun &r, const Banco &b, int numero, const char *segmento) {
    w.add(1, 3, b.codigoTexto)
        .add(4, 4, "0001")
        .add(8, 1, "3")
        .add(9, 5, Z(QString::number(numero), 5))
        .add(14, 1, segmento)
        .add(15, 1, " ")
        .add(16, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2));
}

// The bank's number of the title (P 38-57).
QString nossoNumero(GeneratorRun &r, const Banco &b) {
    const QString nosso = r.text("NOSSO_NUMERO").toUpper();
    if (b.codigo == 756)
        return Z(nosso.left(10), 10) + QStringLiteral("01") +
               (r.number("TIPO_COBRANCA") == 1 ? QStringLiteral("03") : QStringLiteral("01")) + u'4' +
               Espacos(5);
    if (b.codigo == 1 && b.bloco == BlocoConta::Febraban) return B(nosso.left(17), 20);
    // Every other bank reads its own number, left-aligned, in the same 20 positions.
    return B(nosso.left(20), 20);
}

// P 58: the portfolio, one digit.
QString carteira(GeneratorRun &r, const Banco &b) {
    const QString c = r.text("CARTEIRA_IMPRESSAO").trimmed();
    if (b.codigo == 756) return Z(c.right(1), 1); // "01" is portfolio 1
    return Z(c.left(1), 1);
}

QString dataDaMultaOuZeros(GeneratorRun &r, bool comValor) {
    return comValor ? Z(r.text("DATA_MULTA_240"), 8) : zeros(8);
}

} // namespace

void Remessa240::cabecalhos(GeneratorRun &r) {
    const Beneficiario ben = beneficiario(r, b_.beneficiarioPorTipoCnpj);
    r.record(240)
        .add(1, 3, b_.codigoTexto)
        .add(4, 4, "0000")
        .add(8, 1, "0")
        .add(9, 9, Espacos(9))
        .add(18, 1, tipoInscricao(ben.tipo))
        .add(19, 14, Z(ben.numero, 14))
        .add(33, 20, convenio(r, b_))
        .add(53, 20, blocoConta(r, b_, u'0'))
        .add(73, 30, U(ben.nome, 30))
        .add(103, 30, b_.nomeBanco.isNull() ? U(r.text("NOME_BANCO_REMESSA"), 30) : B(b_.nomeBanco, 30))
        .add(133, 10, Espacos(10))
        .add(143, 1, "1")
        .add(144, 14, Z(r.text("DATA_HORA_REMESSA_240"), 14))
        .add(158, 6, Z(r.text("NUMERO_REMESSA"), 6))
        .add(164, 3, ouColuna(r, b_.versaoArquivo, "VERSAO_LEIAUTE_ARQUIVO", 3))
        .add(167, 5, ouColuna(r, b_.densidade, "DENSIDADE_GRAVACAO", 5))
        .add(172, 69, b_.reservadoEmBranco ? Espacos(69) : Espacos(54) + QStringLiteral("000") + Espacos(12));
    r.end(240);

    r.record(240)
        .add(1, 3, b_.codigoTexto)
        .add(4, 4, "0001")
        .add(8, 1, "1")
        .add(9, 1, "R")
        .add(10, 2, "01")
        .add(12, 2, b_.reservadoEmBranco ? "  " : "00")
        .add(14, 3, ouColuna(r, b_.versaoLote, "VERSAO_LEIAUTE_LOTE", 3))
        .add(17, 1, " ")
        .add(18, 1, tipoInscricao(ben.tipo))
        .add(19, 15, Z(ben.numero, 15))
        .add(34, 20, convenio(r, b_))
        .add(54, 20, blocoConta(r, b_, u' '))
        .add(74, 30, U(ben.nome, 30))
        .add(104, 80, Espacos(80)) // two message lines
        .add(184, 8, Z(r.text("NUMERO_REMESSA"), 8))
        .add(192, 8, Z(r.text("DATA_REMESSA_240"), 8))
        .add(200, 8, zeros(8)) // credit date
        .add(208, 33, Espacos(33));
    r.end(240);
}

void Remessa240::segmentos(GeneratorRun &r) {
    const bool semJuros = itau(b_);
    const QString quemImprime = r.number("IMPRIME_BOLETO") == 0 ? QStringLiteral("1") : QStringLiteral("2");

    // ---- Segment P: the title
    RecordWriter &p = r.record(240);
    inicioSegmento(p, r, b_, ++segmentos_, "P");
    p.add(18, 20, blocoConta(r, b_, u' ')).add(38, 20, nossoNumero(r, b_));
    if (itau(b_))
        p.add(58, 5, "00000").add(63, 15, B(r.text("NUMERO_TITULO").left(10).toUpper(), 10) + Espacos(5));
    else
        p.add(58, 1, carteira(r, b_))
            .add(59, 1, "0")
            .add(60, 1, " ")
            .add(61, 1, quemImprime) // who issues the boleto
            .add(62, 1, quemImprime) // who posts it
            .add(63, 15, B(r.text("NUMERO_TITULO").left(15).toUpper(), 15));
    const bool comJuros = r.number("PORCENTAGEM_MORA_DIARIA") > 0;
    const double diasProtesto = r.number("DIAS_PROTESTO");
    p.add(78, 8, Z(r.text("DATA_VENCIMENTO_240"), 8))
        .add(86, 15, Z(r.text("VALOR"), 15))
        .add(101, 5, "00000") // collecting agency
        .add(106, 1, " ")
        .add(107, 2, "02") // species: duplicata mercantil
        .add(109, 1, r.text("ACEITE_COBRANCA").left(1).toUpper() == u"S" ? "A" : "N")
        .add(110, 8, Z(r.text("DATA_EMISSAO_240"), 8))
        .add(118, 1, !semJuros && comJuros ? "2" : "0")
        .add(119, 8,
             b_.datasDaMulta ? dataDaMultaOuZeros(r, r.number("PORCENTAGEM_MORA_MES") > 0)
                             : Z(r.text("DATA_VENCIMENTO_240"), 8))
        .add(127, 15, Z(r.text(itau(b_) ? "VALOR_MORA_DIARIA" : "PORCENTAGEM_MORA_MES"), 15))
        .add(142, 1, !semJuros && r.number("VALOR_DESCONTO") > 0 ? "1" : "0")
        .add(143, 8, Z(r.text("DATA_DESCONTO_240"), 8))
        .add(151, 15, Z(r.text("VALOR_DESCONTO"), 15))
        .add(166, 15, zeros(15)) // IOF
        .add(181, 15, Z(r.text("VALOR_ABATIMENTO"), 15))
        .add(196, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(221, 1, diasProtesto > 0 ? "2" : "3")
        .add(222, 2,
             diasProtesto > 0 || b_.diasProtestoSempre ? Z(r.text("DIAS_PROTESTO"), 2) : QStringLiteral("00"))
        .add(224, 1, "0"); // write-off code
    if (itau(b_))
        p.add(225, 16, Espacos(2) + zeros(13) + u' ');
    else
        p.add(225, 3, Espacos(3)).add(228, 2, Z(r.text("MOEDA"), 2)).add(230, 10, zeros(10)).add(240, 1, " ");
    r.end(240);

    // ---- Segment Q: the payer and the drawer/guarantor
    RecordWriter &q = r.record(240);
    inicioSegmento(q, r, b_, ++segmentos_, "Q");
    q.add(18, 1, tipoInscricao(r.text("TIPO_INSCRICAO_CLIENTE")))
        .add(19, 15, Z(r.text("CPF_CNPJ_CLIENTE"), 15))
        .add(34, 40,
             itau(b_) ? U(r.text("RAZAO_SOCIAL_CLIENTE"), 30) + Espacos(10)
                      : U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(74, 40, U(r.text("ENDERECO_CLIENTE"), 40))
        .add(114, 15, U(r.text("BAIRRO_CLIENTE"), 15))
        .add(129, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(137, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(152, 2, U(r.text("UF_CLIENTE"), 2));
    if (r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1)
        q.add(154, 1, tipoInscricao(r.text("TIPO_INSCRICAO_SAC_AVAL_240")))
            .add(155, 15, Z(r.text("CPF_CNPJ_AVALISTA"), 15))
            .add(170, 40, RemoveAcentos(FormataCampo(r.text("SACADOR_AVALISTA").toUpper(), u'A', 40, true)));
    else
        q.add(154, 56, Espacos(56));
    const QString correspondente = r.text("NOSSO_NUMERO_BCOCORRESPONDENTE");
    q.add(210, 3, Z(r.text("BANCO_CORRESPONDENTE"), 3))
        .add(213, 20,
             b_.correspondenteVazioEmBranco && correspondente.trimmed().isEmpty()
                 ? Espacos(20)
                 : Z(correspondente.left(20).toUpper(), 20))
        .add(233, 8, Espacos(8));
    r.end(240);

    // ---- Segment R: discounts and the fine
    const bool comMulta = r.number("PORCENTAGEM_MULTA") > 0;
    RecordWriter &m = r.record(240);
    inicioSegmento(m, r, b_, ++segmentos_, "R");
    m.add(18, 1, "0") // second discount
        .add(19, 8, zeros(8))
        .add(27, 15, zeros(15))
        .add(42, 1, "0") // third discount
        .add(43, 8, zeros(8))
        .add(51, 15, zeros(15))
        .add(66, 1, comMulta ? "2" : "0")
        .add(67, 8, b_.datasDaMulta ? dataDaMultaOuZeros(r, comMulta) : Z(r.text("DATA_VENCIMENTO_240"), 8))
        .add(75, 15, Z(r.text("PORCENTAGEM_MULTA_2C"), 15))
        .add(90, 10, Espacos(10))
        .add(100, 100, Espacos(100)) // messages 3 and 4, e-mail
        .add(200, 8, zeros(8))
        .add(208, 3, "000")
        .add(211, 5, "00000")
        .add(216, 1, " ")
        .add(217, 12, zeros(12))
        .add(229, 2, "  ")
        .add(231, 1, "0")
        .add(232, 9, Espacos(9));
    r.end(240);
}

void Remessa240::trailers(GeneratorRun &r) {
    const int registrosLote = b_.loteContaSegmentos ? segmentos_ : segmentos_ + 2;
    RecordWriter &l = r.record(240);
    l.add(1, 3, b_.codigoTexto)
        .add(4, 4, "0001")
        .add(8, 1, "5")
        .add(9, 9, Espacos(9))
        .add(18, 6, Z(QString::number(registrosLote), 6));
    if (b_.codigo == 1) {
        l.add(24, 217, Espacos(217));
    } else {
        // Titles and values of simple and linked collection, then of guaranteed and discounted.
        l.add(24, 6, Z(r.text("QTDE_COBRANCA_SIMPLES"), 6))
            .add(30, 17, Z(r.text("VALOR_COBRANCA_SIMPLES"), 17))
            .add(47, 6, Z(r.text("QTDE_COBRANCA_VINCULADA"), 6))
            .add(53, 17, Z(r.text("VALOR_COBRANCA_VINCULADA"), 17));
        if (itau(b_))
            l.add(70, 46, zeros(46));
        else
            l.add(70, 6, Z(r.text("QTDE_COBRANCA_CAUCIONADA"), 6))
                .add(76, 17, Z(r.text("VALOR_COBRANCA_CAUCIONADA"), 17))
                .add(93, 6, Z(r.text("QTDE_COBRANCA_DESCONTADA"), 6))
                .add(99, 17, Z(r.text("VALOR_COBRANCA_DESCONTADA"), 17));
        l.add(116, 8, Espacos(8)).add(124, 117, Espacos(117));
    }
    r.end(240);

    r.record(240)
        .add(1, 3, b_.codigoTexto)
        .add(4, 4, "9999")
        .add(8, 1, "9")
        .add(9, 9, Espacos(9))
        .add(18, 6, "000001") // one batch
        .add(24, 6, Z(QString::number(segmentos_ + 4), 6))
        .add(30, 6, "000000")
        .add(36, 205, Espacos(205));
    r.end(240);
}

Beneficiario beneficiario(GeneratorRun &r, bool porTipoCnpj) {
    if (porTipoCnpj && r.text("TIPO_CNPJ_REMESSA") == u"S")
        return {r.text("TIPO_INSCRICAO_SACADOR3"), r.text("INSCRICAO_EMPRESA_SACADOR"),
                r.text("SACADOR_AVALISTA")};
    return {r.text("TIPO_INSCRICAO_EMPRESA"), r.text("INSCRICAO_EMPRESA"), r.text("NOME_EMPRESA")};
}

LayoutCheck itensCnab240() {
    LayoutCheck check;
    check.accepted = {0, 1};
    check.otherwise = QStringLiteral("Layout não disponível para o Banco informado.");
    return check;
}

} // namespace cnab240

namespace {

// The remittance's bank and layout item choose the branches.
cnab240::Banco febraban(GeneratorRun &r) {
    cnab240::Banco b;
    b.codigoTexto = notation::Z(r.text("CODIGO_BANCO_REMESSA").left(3), 3);
    b.codigo = b.codigoTexto.toInt();
    b.bloco = r.form.rgLayout.ItemIndex == 1 ? cnab240::BlocoConta::Identificacao
              : b.codigo == 341              ? cnab240::BlocoConta::AgenciaConta
                                             : cnab240::BlocoConta::Febraban;
    b.reservadoEmBranco = b.codigo == 341;
    return b;
}

} // namespace

void ex_gera_remessa_cobranca_cnab240(TF_ArquivoRemessaDetalhe **Form) {
    std::optional<cnab240::Remessa240> remessa;
    GeneratorLayout layout;
    layout.layouts = cnab240::itensCnab240();
    layout.before = [&](GeneratorRun &r) {
        remessa.emplace(febraban(r));
        return true;
    };
    layout.header = [&](GeneratorRun &r) { remessa->cabecalhos(r); };
    layout.detail = [&](GeneratorRun &r) { remessa->segmentos(r); };
    layout.trailer = [&](GeneratorRun &r) { remessa->trailers(r); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
