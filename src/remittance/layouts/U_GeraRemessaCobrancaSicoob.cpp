// Sicoob (756) collection remittance, in the two layouts the cooperative accepts: its own CNAB 240
// (layout item 0; the FEBRABAN records with the differences of the table below) and its CNAB 400
// (item 1). An account may send the drawer/guarantor as the beneficiary in place of the company
// (TIPO_CNPJ_REMESSA "S").

#include "remittance/Formatting.h"
#include "remittance/Frame.h"
#include "remittance/Generators.h"
#include "remittance/layouts/CNAB240.h"
#include "remittance/layouts/Notation.h"

#include <cmath>

namespace remittance::layouts {

namespace {

using namespace notation;

// What Sicoob's CNAB 240 writes differently from the FEBRABAN records.
cnab240::Banco sicoob240() {
    cnab240::Banco b;
    b.codigo = 756;
    b.codigoTexto = QStringLiteral("756");
    b.bloco = cnab240::BlocoConta::AgenciaConta;
    b.beneficiarioPorTipoCnpj = true;
    b.nomeBanco = QStringLiteral("SICOOB");
    b.versaoArquivo = QStringLiteral("081");
    b.densidade = QStringLiteral("00000");
    b.versaoLote = QStringLiteral("040");
    b.reservadoEmBranco = true;
    b.datasDaMulta = true;
    b.diasProtestoSempre = true;
    b.correspondenteVazioEmBranco = true;
    b.loteContaSegmentos = true;
    return b;
}

// ---- CNAB 400 -----------------------------------------------------------------------------------

// The beneficiary the records name: the drawer/guarantor when the account sends it, else the company.
cnab240::Beneficiario beneficiario(GeneratorRun &r) {
    return cnab240::beneficiario(r, true);
}

QString agencia(GeneratorRun &r) {
    return Z(r.text("PREFIXO_AGENCIA").left(4), 4) + B(r.text("DIGITO_AGENCIA").left(1).toUpper(), 1);
}

// A rate in ten-thousandths of a percent, at least six digits (format "000000").
QString taxa(double percentual) {
    return QString::number(std::llround(percentual * 10000)).rightJustified(6, u'0');
}

void header400(GeneratorRun &r) {
    r.record(400)
        .add(1, 1, "0")
        .add(2, 1, "1")
        .add(3, 7, "REMESSA")
        .add(10, 2, "01")
        .add(12, 8, QStringLiteral("COBRANÇA"))
        .add(20, 7, Espacos(7))
        .add(27, 5, agencia(r))
        .add(32, 8, Z(r.text("CODIGO_CEDENTE").left(8), 8))
        .add(40, 1, B(r.text("DIGITO_CEDENTE").left(1), 1))
        .add(41, 6, Espacos(6))
        .add(47, 30, U(beneficiario(r).nome, 30))
        .add(77, 13, "756BANCOOBCED")
        .add(90, 5, Espacos(5))
        .add(95, 6, Z(r.text("DATA_REMESSA"), 6))
        .add(101, 7, Z(r.text("NUMERO_REMESSA"), 7))
        .add(108, 287, Espacos(287))
        .add(395, 6, "000001");
    r.end(400);
}

void detail400(GeneratorRun &r) {
    const cnab240::Beneficiario ben = beneficiario(r);
    const bool sacador = r.field("IMPRIME_SACADOR_AVALISTA").AsInteger() == 1;
    r.record(400)
        .add(1, 1, "1")
        .add(2, 2, Z(ben.tipo.left(2), 2))
        .add(4, 14, Z(ben.numero, 14))
        .add(18, 5, agencia(r))
        .add(23, 8, Z(r.text("CONTA_CORRENTE").left(8), 8))
        .add(31, 1, B(r.text("DIGITO_CONTA_CORRENTE").left(1), 1))
        .add(32, 6, "000000") // agreement
        .add(38, 25, B(r.text("SEU_NUMERO").left(25).toUpper(), 25))
        .add(63, 12, Z(r.text("NOSSO_NUMERO").left(12).toUpper(), 12))
        .add(75, 2, "01") // parcel
        .add(77, 2, "00") // grouping of boletos
        .add(79, 3, Espacos(3))
        .add(82, 1, sacador ? "A" : " ")
        .add(83, 3, Espacos(3))
        .add(86, 3, Z(r.text("VARIACAO_CARTEIRA").left(3), 3))
        .add(89, 1, "0")
        .add(90, 5, "00000")
        .add(95, 1, "0")
        .add(96, 6, "000000")
        .add(102, 4, Espacos(4))
        .add(106, 1, "2")
        // A portfolio number sent with more digits is its last two ("001" is "01").
        .add(107, 2, Z(r.text("CARTEIRA_IMPRESSAO").trimmed().right(2), 2))
        .add(109, 2, Z(r.text("CODIGO_INSTRUCAO_COBRANCA"), 2))
        .add(111, 10, B(r.text("NUMERO_TITULO").left(10).toUpper(), 10))
        .add(121, 6, Z(r.text("DATA_VENCIMENTO"), 6))
        .add(127, 13, Z(r.text("VALOR"), 13))
        .add(140, 3, "756")
        .add(143, 5, agencia(r))
        .add(148, 2, "01") // species: duplicata mercantil
        .add(150, 1, r.text("ACEITE_COBRANCA").left(1).toUpper() == u"S" ? "1" : "0")
        .add(151, 6, Z(r.text("DATA_EMISSAO"), 6))
        .add(157, 2, Z(r.text("INSTRUCAO_1"), 2))
        .add(159, 2, Z(r.text("INSTRUCAO_2"), 2))
        .add(161, 6, taxa(r.number("PORCENTAGEM_MORA_DIARIA") * 30)) // per month
        .add(167, 6, taxa(r.number("PORCENTAGEM_MULTA")))
        .add(173, 1, " ")
        .add(174, 6, Z(r.text("DATA_DESCONTO"), 6))
        .add(180, 13, Z(r.text("VALOR_DESCONTO"), 13))
        .add(193, 1, Z(r.text("MOEDA"), 1))
        .add(194, 12, zeros(12))
        .add(206, 13, Z(r.text("VALOR_ABATIMENTO"), 13))
        .add(219, 2, Z(r.text("TIPO_INSCRICAO_CLIENTE"), 2))
        .add(221, 14, Z(r.text("CPF_CNPJ_CLIENTE"), 14))
        .add(235, 40, U(r.text("RAZAO_SOCIAL_CLIENTE"), 40))
        .add(275, 37, U(r.text("ENDERECO_CLIENTE"), 37))
        .add(312, 15, U(r.text("BAIRRO_CLIENTE"), 15))
        .add(327, 8, Z(r.text("CEP_CLIENTE"), 8))
        .add(335, 15, U(r.text("CIDADE_CLIENTE"), 15))
        .add(350, 2, U(r.text("UF_CLIENTE"), 2))
        .add(352, 40,
             sacador ? RemoveAcentos(FormataCampo(r.text("SACADOR_AVALISTA").toUpper(), u'A', 40, true))
                     : Espacos(40))
        .add(392, 2, Z(r.text("DIAS_PROTESTO"), 2))
        .add(394, 1, " ")
        .add(395, 6, Z(r.text("SEQUENCIAL_LINHA"), 6));
    r.end(400);
}

void trailer400(GeneratorRun &r) {
    // The standing instructions "01" and "01" print the cooperative's fine and interest sentence.
    const bool mensagem = r.text("INSTRUCAO_1") == u"01" && r.text("INSTRUCAO_2") == u"01";
    r.record(400)
        .add(1, 1, "9")
        .add(2, 193, Espacos(193))
        .add(195, 200,
             mensagem ? QStringLiteral("Após vencimento cobrar multa de 2% e    "
                                       "Juros de mora de 0,3% ao dia            ") +
                            Espacos(120)
                      : Espacos(200))
        .add(395, 6, Z(r.text("TOTAL_LINHAS"), 6));
    r.end(400);
}

} // namespace

void ex_gera_remessa_cobranca_sicoob(TF_ArquivoRemessaDetalhe **Form) {
    cnab240::Remessa240 remessa240(sicoob240());
    const auto emCnab240 = [](GeneratorRun &r) { return r.form.rgLayout.ItemIndex == 0; };
    GeneratorLayout layout;
    layout.layouts = cnab240::itensCnab240();
    layout.header = [&](GeneratorRun &r) { emCnab240(r) ? remessa240.cabecalhos(r) : header400(r); };
    layout.detail = [&](GeneratorRun &r) { emCnab240(r) ? remessa240.segmentos(r) : detail400(r); };
    layout.trailer = [&](GeneratorRun &r) { emCnab240(r) ? remessa240.trailers(r) : trailer400(r); };
    runGenerator(Form, layout);
}

} // namespace remittance::layouts
