/*
 * Builds the five mapping tables as function-local statics made on first call, each an ordered
 * list of pairs from porColuna (keyed by the dataset column) or porMembro (keyed by the member,
 * names left empty), and turns one record into the service's JSON. RegistroJSON walks a table's
 * pairs in order, asks the caller's `valor` for each pair's column, and writes every non-null
 * answer converted by the entry's kind. Localiza scans the pairs linearly.
 */
#include "webservice/MapeamentoDadosPlugBoleto.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace webservice {

namespace {

using T = TJSONTipoCampo;

// A pair keyed by its column (the title and printing tables).
TMapeamento::Par porColuna(const char *coluna, const char *membro, T tipo = T::tpString) {
    // Key and data-set column are the same text, so Localiza by column finds the entry. An empty
    // `coluna` gives the empty key and an empty column, and RegistroJSON skips such a pair, so its
    // member is never written.
    const QString c = QString::fromLatin1(coluna);
    return {c, TDeDadosParaJSON(c, QString::fromLatin1(membro), tipo)};
}

// A pair keyed by the member, with an entry whose names are still empty (the beneficiary, account
// and agreement tables).
TMapeamento::Par porMembro(const char *membro, T tipo = T::tpString) {
    // RegistroJSON falls back to the key for both names, so `valor` is asked for the member's own
    // name, e.g. "CedenteEmail".
    return {QString::fromLatin1(membro), TDeDadosParaJSON(QString(), QString(), tipo)};
}

} // namespace

// Linear scan in table order, so with a repeated key the first pair wins: an empty `chave` finds
// the "TituloCodDesconto" entry of the title table.
const TDeDadosParaJSON *TMapeamento::Localiza(const QString &chave) const {
    for (const Par &p : pares_)
        if (p.first.compare(chave, Qt::CaseInsensitive) == 0) return &p.second;
    return nullptr;
}

// C++ runs this static's initialisation exactly once, on the first call. Some keys are member
// names rather than column names ("SacadoEnderecoPais", "TituloDocEspecie"), so the data source
// must answer to those names for them to be written. Every entry is text except VALOR, written as
// money.
const TMapeamento &MapeamentoTitulo() {
    static const TMapeamento tabela({
        porColuna("LOCAL_PAGAMENTO", "TituloLocalPagamento"),
        porColuna("CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"),
        porColuna("DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"),
        porColuna("ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"),
        porColuna("CODIGO_BANCO", "CedenteContaCodigoBanco"),
        porColuna("CNPJ_CLIENTE", "SacadoCPFCNPJ"),
        porColuna("EMAIL_FINANCEIRO", "SacadoEmail"),
        porColuna("ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"),
        porColuna("BAIRRO", "SacadoEnderecoBairro"),
        porColuna("CEP", "SacadoEnderecoCep"),
        porColuna("CIDADE", "SacadoEnderecoCidade"),
        porColuna("COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"),
        porColuna("ENDERECO", "SacadoEnderecoLogradouro"),
        porColuna("SacadoEnderecoPais", "SacadoEnderecoPais"),
        porColuna("UF", "SacadoEnderecoUf"),
        porColuna("NOME_CLIENTE", "SacadoNome"),
        porColuna("SacadoTelefone", "SacadoTelefone"),
        porColuna("SacadoCelular", "SacadoCelular"),
        porColuna("DATA_EMISSAO", "TituloDataEmissao"),
        porColuna("DATA_VENCIMENTO", "TituloDataVencimento"),
        porColuna("NUMERO_TITULO_BANCO", "TituloNossoNumero"),
        porColuna("NUMERO_TITULO", "TituloNumeroDocumento"),
        porColuna("VALOR", "TituloValor", T::tpMoney),
        porColuna("ACEITE_COBRANCA", "TituloAceite"),
        porColuna("TituloDocEspecie", "TituloDocEspecie"),
        porColuna("", "TituloCodDesconto"),
        porColuna("DATA_DESCONTO", "TituloDataDesconto"),
        porColuna("DESCONTO", "TituloValorDescontoTaxa"),
        porColuna("", "TituloCodDesconto2"),
        porColuna("", "TituloDataDesconto2"),
        porColuna("", "TituloValorDescontoTaxa2"),
        porColuna("", "TituloCodigoJuros"),
        porColuna("", "TituloDataJuros"),
        porColuna("", "TituloValorJuros"),
        porColuna("TituloCodigoMulta", "TituloCodigoMulta"),
        porColuna("TituloDataMulta", "TituloDataMulta"),
        porColuna("MULTA", "TituloValorMultaTaxa"),
        porColuna("TituloCodProtesto", "TituloCodProtesto"),
        porColuna("DIAS_PROTESTO", "TituloPrazoProtesto"),
        porColuna("", "TituloCodBaixaDevolucao"),
        porColuna("", "TituloPrazoBaixa"),
        porColuna("", "TituloSacadorAvalista"),
        porColuna("", "TituloSacadorAvalistaEndereco"),
        porColuna("", "TituloSacadorAvalistaCidade"),
        porColuna("", "TituloSacadorAvalistaCEP"),
        porColuna("", "TituloSacadorAvalistaUF"),
        porColuna("", "TituloInscricaoSacadorAvalista"),
        porColuna("", "TituloEmissaoBoleto"),
        porColuna("", "TituloCategoria"),
        porColuna("", "TituloPostagemBoleto"),
        porColuna("", "TituloCodEmissaoBloqueto"),
        porColuna("", "TituloOutrosAcrescimos"),
        porColuna("", "TituloInformacoesAdicionais"),
        porColuna("", "TituloInstrucoes"),
        porColuna("", "TituloParcela"),
        porColuna("", "TituloVariacaoCarteira"),
        porColuna("", "TituloCodigoReferencia"),
        porColuna("", "TituloTipoCobranca"),
    });
    return tabela;
}

const TMapeamento &MapeamentoImpressao() {
    // Integer: a value of 2.6 from the column is written as 3.
    static const TMapeamento tabela({porColuna("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger)});
    return tabela;
}

const TMapeamento &MapeamentoCedente() {
    static const TMapeamento tabela({
        porMembro("CedenteRazaoSocial"),
        porMembro("CedenteNomeFantasia"),
        porMembro("CedenteCPFCNPJ"),
        porMembro("CedenteEnderecoLogradouro"),
        porMembro("CedenteEnderecoNumero"),
        porMembro("CedenteEnderecoComplemento"),
        porMembro("CedenteEnderecoBairro"),
        porMembro("CedenteEnderecoCEP"),
        porMembro("CedenteEnderecoCidadeIBGE"),
        porMembro("CedenteTelefone"),
        porMembro("CedenteEmail"),
    });
    return tabela;
}

const TMapeamento &MapeamentoConta() {
    static const TMapeamento tabela({
        porMembro("ContaCodigoBanco"),
        porMembro("ContaAgencia"),
        porMembro("ContaAgenciaDV"),
        porMembro("ContaNumero"),
        porMembro("ContaNumeroDV"),
        porMembro("ContaTipo"),
        porMembro("ContaCodigoBeneficiario"),
        porMembro("ContaCodigoEmpresa"),
        porMembro("ContaValidacaoAtiva", T::tpBoolean),
        porMembro("ContaImpressaoAtualizada", T::tpBoolean),
    });
    return tabela;
}

const TMapeamento &MapeamentoConvenio() {
    // "Conta" and the remittance density are rounded to integers; three flags are written as JSON
    // booleans.
    static const TMapeamento tabela({
        porMembro("ConvenioNumero"),
        porMembro("ConvenioDescricao"),
        porMembro("ConvenioCarteira"),
        porMembro("ConvenioEspecie"),
        porMembro("ConvenioPadraoCNAB"),
        porMembro("ConvenioReiniciarDiariamente", T::tpBoolean),
        porMembro("ConvenioNumeroRemessa"),
        porMembro("ConvenioUtilizaVan", T::tpBoolean),
        porMembro("Conta", T::tpInteger),
        porMembro("ConvenioDensidaDeRemessa", T::tpInteger),
        porMembro("ConvenioApiId"),
        porMembro("ConvenioApiKey"),
        porMembro("ConvenioApiSecret"),
        porMembro("ConvenioEstacao"),
        porMembro("ConvenioNossoNumeroBanco", T::tpBoolean),
    });
    return tabela;
}

QJsonObject RegistroJSON(const TMapeamento &tabela, const std::function<QVariant(const QString &)> &valor) {
    // A QJsonObject keeps its keys sorted, not in table order, and a later pair naming the same
    // member replaces the earlier one.
    QJsonObject registro;
    for (const TMapeamento::Par &par : tabela.Pares()) {
        const TDeDadosParaJSON &e = par.second;
        // Tables keyed by member carry entries with empty names: the key is the member then.
        const QString membro = e.NomeColunaAPI().isEmpty() ? par.first : e.NomeColunaAPI();
        const QString coluna = e.NomeColunaDataSet().isEmpty() ? par.first : e.NomeColunaDataSet();
        if (membro.isEmpty() || coluna.isEmpty()) continue;
        const QVariant v = valor(coluna);
        // An invalid and a null QVariant both leave the member out, so no member is written as
        // JSON null.
        if (!v.isValid() || v.isNull()) continue;
        switch (e.TipoDoCampoJSON()) {
        case T::tpString:
            registro.insert(membro, v.toString());
            break;
        case T::tpNumeric:
            registro.insert(membro, v.toDouble());
            break;
        case T::tpInteger:
            // llround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3; text that is not a
            // number converts to 0.
            registro.insert(membro, qint64(std::llround(v.toDouble())));
            break;
        case T::tpBoolean: {
            // After trimming and upper-casing, " s " and "true" are true, while "N", "0", "SIM"
            // and anything else are false.
            const QString t = v.toString().trimmed().toUpper();
            registro.insert(membro, t == u"1" || t == u"S" || t == u"TRUE");
            break;
        }
        case T::tpDate:
            // A value that does not convert gives an invalid date, whose text is empty, so the
            // member is written as ""; the same holds for date-times below.
            registro.insert(membro, v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            break;
        case T::tpDateTime:
            registro.insert(membro, v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
            break;
        case T::tpMoney: {
            // Rounded to whole cents, then split by integer arithmetic: 1234.5 gives 123450 cents,
            // 1234 and 50, so "1234,50"; 7 gives "7,00". The sign comes off before dividing, since
            // -5 cents would split into 0 and -5; -0.05 is written "-0,05".
            const qint64 centavos = std::llround(v.toDouble() * 100.0);
            const qint64 absoluto = centavos < 0 ? -centavos : centavos;
            registro.insert(membro, QStringLiteral("%1%2,%3")
                                        .arg(centavos < 0 ? QStringLiteral("-") : QString())
                                        .arg(absoluto / 100)
                                        .arg(absoluto % 100, 2, 10, QLatin1Char('0')));
            break;
        }
        }
    }
    return registro;
}

} // namespace webservice
