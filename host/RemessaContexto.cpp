#include "RemessaContexto.h"

#include "erp/NossoNumero.h"
#include "erp/Routines.h"
#include "erp/Schema.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "platform/Values.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>
#include <vector>

namespace host {

namespace {

using cobranca::FieldDef;
using cobranca::FieldType;
using cobranca::Row;
using platform::Query;
namespace pkg = erp::pkg_remessa;

// ================================================================ values as the layouts read them

qint64 keyOf(const QVariant &v) {
    return std::llround(platform::VarToFloat(v));
}

// A key or code as the database writes a whole number ("237"); empty for Null.
QString keyText(const QVariant &v) {
    if (platform::VarIsNull(v)) return QString();
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        const int point = t.indexOf(u'.');
        if (point >= 0 && QStringView(t).mid(point + 1).count(u'0') == t.size() - point - 1)
            t.truncate(point);
        return t;
    }
    const double d = v.toDouble();
    if (std::floor(d) == d && std::fabs(d) < 1e18) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A column's text: text as stored, numbers as whole numbers.
QString text(const QVariant &v) {
    if (platform::VarIsNull(v)) return QString();
    if (v.typeId() == QMetaType::QString) return v.toString();
    return keyText(v);
}

QString zeros(qint64 value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

QString digits(const QString &s) {
    return erp::Routines::SO_NUMERO(s);
}

QString without(QString s, std::initializer_list<const char *> parts) {
    for (const char *p : parts)
        s.remove(QLatin1String(p));
    return s;
}

QString padded(const QString &s, int width) {
    return s.left(width).leftJustified(width, u' ');
}

// The day of a date the statement hands over as ISO text ("2030-05-06 00:00:00"); anything else
// through the platform's conversion.
QDate dateOf(const QVariant &v) {
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
            const QDate d(QStringView(t).left(4).toInt(), QStringView(t).mid(5, 2).toInt(),
                          QStringView(t).mid(8, 2).toInt());
            if (d.isValid()) return d;
        }
    }
    return platform::VarToDateTime(v).date();
}

// A date in the layout's form, or zeros in its width when there is none.
QString dateText(const QDate &d, const QString &format) {
    return d.isValid() ? d.toString(format) : QString(format.size(), u'0');
}

// A number as plain text with a decimal point and no trailing zeros ("1234.5").
QString plainNumber(double v, int decimals) {
    QString s = QString::number(platform::RoundHalfEven(v, decimals), 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s == u"-0" ? QStringLiteral("0") : s;
}

// 9(n)V99: n integer digits and the implied decimals, zero-filled, no sign, no separator. An
// account whose boletos are printed by the outside component gets the plain number instead.
QString implied(double v, int integerDigits, int decimals, bool plain) {
    if (plain) return plainNumber(v, decimals);
    const double scaled = platform::RoundHalfEven(std::fabs(v), decimals) * std::pow(10.0, decimals);
    return zeros(std::llround(scaled), integerDigits + decimals);
}

// A date in an instruction's complement ("dd/mm/yyyy", or ISO as other systems write it).
QDate complementDate(const QString &complemento) {
    QDate d = platform::StrToDateDef(complemento, QDate());
    if (!d.isValid()) d = QDate::fromString(complemento.trimmed().left(10), Qt::ISODate);
    return d;
}

bool isPerson(const QString &tipoPessoa) {
    return tipoPessoa.trimmed().toUpper() == u"F";
}

// Bank code and name in the 18 positions of a header's "bank" field: three digits, then the name.
QString bankDescription(const QVariant &code, const QString &name) {
    if (platform::VarIsNull(code)) return QString();
    return (keyText(code).rightJustified(3, u'0') + name.trimmed()).left(18);
}

// Currency code the remittance bank expects.
QString moeda(int banco) {
    switch (banco) {
    case 246:
    case 104:
        return QStringLiteral("1");
    case 422:
    case 655:
    case 453:
    case 707:
    case 749:
    case 637:
    case 643:
    case 4:
    case 623:
        return QStringLiteral("0");
    default:
        return QStringLiteral("9");
    }
}

// The title number without its last part after "-", ".", "/", "\" or a blank ("001234/02" → "001234").
QString numberWithoutInstallment(const QString &numero) {
    const QString n = numero.trimmed();
    int cut = -1;
    for (QChar sep : {u'-', u'.', u'/', u'\\', u' '})
        cut = std::max(cut, int(n.lastIndexOf(sep)));
    return cut < 0 ? n : n.left(cut);
}

// ================================================================ the remittance, its account and company

struct Cabecalho {
    double remessa = 0;
    int banco = 0;
    QVariant codigoBanco, numeroRemessa;
    QDateTime data;
    double contaCorrente = 0;
    bool plain = false; // UTILIZA_COBREBEMX
    QString nomeEmpresa, razaoSocialRemessa, inscricaoEmpresa, tipoEmpresa;
    bool avalistaPessoa = false;
    int imprimeSacador = 0;
    QString sacador, cpfCnpjAvalista, logradouro, bairro, cidade, uf, cep;
    QString inscricaoAgencia, nomeEmpresaMae, agencia, digitoAgencia, conta, digitoConta;
    QVariant codigoCedente;
    QString digitoCedente, identificacao, codigoEmpresaBanco, aceite, usoBanco, tipoCnpj;
    int layout = 0;
    QString diasReceb, postoAgencia, nomeBancoRemessa, densidade, versaoArquivo, versaoLote;
    qint64 instrucaoAbatimento = 0;
    bool moraPercentual = false, multaPercentual = false;
};

Cabecalho readCabecalho(platform::Connection &c, double sequencialRemessa) {
    Query q(c,
            QStringLiteral(
                "SELECT r.CODIGO_BANCO, r.NUMERO_REMESSA, r.DATA, cc.SEQUENCIAL_CONTA_CORRENTE, "
                "cc.NUMERO_CONTA, cc.DIGITO AS DIGITO_CONTA, cc.CODIGO_CEDENTE, cc.DIGITO_CEDENTE, "
                "cc.IDENTIFICACAO_EMPRESA_COBRANCA, cc.CODIGO_EMPRESA_BANCO, cc.ACEITE_COBRANCA, "
                "cc.USO_BANCO_COBRANCA, cc.TIPO_CNPJ_REMESSA, cc.LAYOUT_REMESSA, "
                "cc.DIAS_RECEB_APOS_VENCIMENTO, cc.IMPRIME_SACADOR_AVALISTA, cc.SACADOR_AVALISTA, "
                "cc.TIPO_PESSOA_AVALISTA, cc.CPF_CNPJ_AVALISTA, cc.NOME_EMPRESA_MAE, cc.UTILIZA_COBREBEMX, "
                "cc.POSTO_AGENCIA, ag.CODIGO_AGENCIA, ag.DIGITO AS DIGITO_AGENCIA, ag.CNPJ AS CNPJ_AGENCIA, "
                "e.RAZAO_SOCIAL, e.TIPO_PESSOA, e.CNPJ, e.ENDERECO, e.BAIRRO, e.CIDADE, e.UF, e.CEP, "
                "er.RAZAO_SOCIAL AS RAZAO_SOCIAL_REMESSA, b.NOME AS NOME_BANCO_REMESSA, "
                "b.DENSIDADE_GRAVACAO, b.VERSAO_LEIAUTE_ARQUIVO, b.VERSAO_LEIAUTE_LOTE, "
                "p.INSTRUCAO_ABATIMENTO_COBRANCA "
                "FROM ORBIS_FIN.REMESSA r "
                "LEFT JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
                "r.SEQUENCIAL_CONTA_CORRENTE "
                "LEFT JOIN ORBIS_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                "LEFT JOIN ORBIS_FIS.EMPRESA e ON e.CODIGO_EMPRESA = COALESCE(cc.CODIGO_EMPRESA, "
                "r.CODIGO_EMPRESA) "
                "LEFT JOIN ORBIS_FIS.EMPRESA er ON er.CODIGO_EMPRESA = r.CODIGO_EMPRESA "
                "LEFT JOIN ORBIS_FIN.BANCO b ON b.CODIGO_BANCO = r.CODIGO_BANCO "
                "LEFT JOIN ORBIS_FIN.PARAMETROS p ON p.CODIGO_EMPRESA = r.CODIGO_EMPRESA "
                "WHERE r.SEQUENCIAL_REMESSA = :remessa"));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.Open();
    if (q.IsEmpty())
        throw platform::Error(QStringLiteral("Remessa %1 não encontrada.").arg(keyText(sequencialRemessa)));
    auto v = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).Value(); };
    auto s = [&v](const char *name) { return text(v(name)); };

    Cabecalho h;
    h.remessa = sequencialRemessa;
    h.codigoBanco = v("CODIGO_BANCO");
    h.banco = int(keyOf(h.codigoBanco));
    h.numeroRemessa = v("NUMERO_REMESSA");
    h.data = platform::VarToDateTime(v("DATA"));
    h.contaCorrente = platform::VarToFloat(v("SEQUENCIAL_CONTA_CORRENTE"));
    h.plain = platform::VarToInt(v("UTILIZA_COBREBEMX")) == 1;
    h.nomeEmpresa = s("RAZAO_SOCIAL");
    h.razaoSocialRemessa = s("RAZAO_SOCIAL_REMESSA");
    h.inscricaoEmpresa = digits(s("CNPJ"));
    const bool empresaPessoa = isPerson(s("TIPO_PESSOA"));
    h.tipoEmpresa = empresaPessoa ? QStringLiteral("01") : QStringLiteral("02");
    // Without a guarantor of its own the account stands for the company, in kind and number.
    const QString tipoAvalista = s("TIPO_PESSOA_AVALISTA").trimmed();
    h.avalistaPessoa = tipoAvalista.isEmpty() ? empresaPessoa : isPerson(tipoAvalista);
    const QString cpfCnpjAvalista = digits(s("CPF_CNPJ_AVALISTA"));
    h.cpfCnpjAvalista = cpfCnpjAvalista.isEmpty() ? h.inscricaoEmpresa : cpfCnpjAvalista;
    h.imprimeSacador = platform::VarToInt(v("IMPRIME_SACADOR_AVALISTA")) == 1 ? 1 : 0;
    h.sacador = s("SACADOR_AVALISTA");
    h.logradouro = s("ENDERECO");
    h.bairro = s("BAIRRO");
    h.cidade = s("CIDADE");
    h.uf = s("UF");
    h.cep = without(s("CEP"), {".", "-"});
    h.inscricaoAgencia = digits(s("CNPJ_AGENCIA"));
    h.nomeEmpresaMae = s("NOME_EMPRESA_MAE");
    h.agencia = keyText(v("CODIGO_AGENCIA"));
    h.digitoAgencia = s("DIGITO_AGENCIA");
    h.conta = s("NUMERO_CONTA").trimmed();
    h.digitoConta = s("DIGITO_CONTA");
    h.codigoCedente = v("CODIGO_CEDENTE");
    h.digitoCedente = s("DIGITO_CEDENTE");
    h.identificacao = s("IDENTIFICACAO_EMPRESA_COBRANCA");
    h.codigoEmpresaBanco = keyText(v("CODIGO_EMPRESA_BANCO"));
    h.aceite = s("ACEITE_COBRANCA").trimmed().toUpper() == u"S" ? QStringLiteral("S") : QStringLiteral("N");
    h.usoBanco = s("USO_BANCO_COBRANCA");
    h.tipoCnpj = s("TIPO_CNPJ_REMESSA");
    h.layout = int(platform::VarToInt(v("LAYOUT_REMESSA")));
    h.diasReceb = keyText(v("DIAS_RECEB_APOS_VENCIMENTO"));
    h.postoAgencia = s("POSTO_AGENCIA");
    h.nomeBancoRemessa = s("NOME_BANCO_REMESSA");
    h.densidade = s("DENSIDADE_GRAVACAO");
    h.versaoArquivo = s("VERSAO_LEIAUTE_ARQUIVO");
    h.versaoLote = s("VERSAO_LEIAUTE_LOTE");
    h.instrucaoAbatimento = keyOf(v("INSTRUCAO_ABATIMENTO_COBRANCA"));

    // How the ERP keeps interest and fines: "METODO_C" stores a percentage of the title value,
    // anything else an amount.
    Query config(c, QStringLiteral("SELECT CALCULO_MORA, CALCULO_MULTA FROM ORBIS.CONFIG_ORBIS "
                                   "ORDER BY ID_CONFIG_ORBIS"));
    config.Open();
    if (!config.IsEmpty()) {
        h.moraPercentual = config.Fields(0).AsString().trimmed().toUpper() == u"METODO_C";
        h.multaPercentual = config.Fields(1).AsString().trimmed().toUpper() == u"METODO_C";
    }
    return h;
}

// The bank's code for each ERP instruction it is sent (TROCA_INSTRUCAO_COBRANCA, "REM": the
// first mapping row of an instruction that goes in remittances), and whether that row says the
// instruction is never sent.
struct Mapeamento {
    QString codigo;
    bool naoEnviar = false;
};

QHash<qint64, Mapeamento> readMapeamento(platform::Connection &c, const Cabecalho &h) {
    Query q(c, QStringLiteral("SELECT b.CODIGO_INSTRUCAO_COBRANCA, b.CODIGO_INSTRUCAO, b.NAO_ENVIAR "
                              "FROM ORBIS_FIN.INSTRUCAO_BANCO b JOIN ORBIS_FIN.INSTRUCAO_COBRANCA i "
                              "ON i.CODIGO_INSTRUCAO_COBRANCA = b.CODIGO_INSTRUCAO_COBRANCA "
                              "WHERE b.CODIGO_BANCO = :banco AND COALESCE(i.GERA_REMESSA, 0) = 1 "
                              "ORDER BY b.ID_INSTRUCAO_BANCO"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(h.banco);
    q.Open();
    QHash<qint64, Mapeamento> map;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const qint64 instrucao = keyOf(q.valueAt(r, 0));
        if (!map.contains(instrucao))
            map.insert(instrucao, {keyText(q.valueAt(r, 1)), platform::VarToInt(q.valueAt(r, 2)) == 1});
    }
    return map;
}

// Per title of the remittance, whether its only instructions in it are the rebate
// (APENAS_INSTRUCAO_ABATIMENTO with the company's rebate instruction).
QSet<qint64> readApenasAbatimento(platform::Connection &c, const Cabecalho &h) {
    QSet<qint64> titles;
    if (h.instrucaoAbatimento <= 0) return titles;
    Query q(c, QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, "
                              "SUM(CASE WHEN CODIGO_INSTRUCAO_COBRANCA = :codigo THEN 1 ELSE 0 END) AS ABAT, "
                              "COUNT(*) AS TOTAL FROM ORBIS_FIN.INSTRUCAO_TITULO "
                              "WHERE SEQUENCIAL_REMESSA = :remessa GROUP BY SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(double(h.instrucaoAbatimento));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(h.remessa);
    q.Open();
    for (int r = 0; r < q.RecordCount(); ++r) {
        const qint64 abat = platform::VarToInt(q.valueAt(r, 1));
        if (abat > 0 && abat == platform::VarToInt(q.valueAt(r, 2))) titles.insert(keyOf(q.valueAt(r, 0)));
    }
    return titles;
}

// The instructions of the remittance that go to the bank, with everything the columns are made
// from. An instruction already carried by another remittance (POSSUE_INSTRUCAO_REMESSA) is left
// out here; the bank's "do not send" mark is applied by the caller. Dates come as ISO text and are
// cut to the day by dateOf: turning each into a local date-time costs a time-zone look-up per
// value, which was most of the time of a large remittance.
QString linhasSql() {
    return QStringLiteral(
               "SELECT it.CODIGO_INSTRUCAO_COBRANCA, (it.DATA || '') AS DATA_INSTRUCAO, it.COMPLEMENTO, "
               "t.SEQUENCIAL_TITULO_RECEBER, t.NUMERO_TITULO, t.CODIGO_BANCO, t.BANCO_CORRESPONDENTE, "
               "t.NUMERO_TITULO_BANCO, t.NOSSO_NUMERO_BCOCORRESPONDENTE, t.IDENTIFICADOR_TITULO_BANCO, "
               "(t.DATA_EMISSAO || '') AS DATA_EMISSAO, (t.DATA_VENCIMENTO_ORIGINAL || '') AS "
               "DATA_VENCIMENTO_ORIGINAL, "
               "(t.DATA_VENCIMENTO || '') AS DATA_VENCIMENTO, (t.DATA_DESCONTO || '') AS DATA_DESCONTO, "
               "t.VALOR, "
               "t.VALOR_ABATIMENTO, t.DESCONTO, t.MORA_DIARIA, t.MULTA, t.OBSERVACAO, "
               "%1 AS VALOR_RECEBIDO, "
               "es.CODIGO_CARTEIRA, es.ENVIA_VENCIMENTO_ORIGINAL, ca.CARTEIRA_IMPRESSAO, "
               "ca.CARTEIRA_REMESSA, "
               "ca.VARIACAO, ca.TIPO_COBRANCA, ca.COBRANCA_REGISTRADA, ca.IMPRIME_BOLETO, ca.ESPECIE_BOLETO, "
               "ca.INSTRUCAO_1, ca.INSTRUCAO_2, ca.DIAS_PROTESTO, ca.DIAS_DEVOLUCAO, "
               "cl.CODIGO_CLIENTE, cl.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, cl.TIPO_PESSOA AS "
               "TIPO_PESSOA_CLIENTE, "
               "cl.CNPJ AS CNPJ_CLIENTE, cl.ENDERECO, cl.NUMERO_ENDERECO, cl.BAIRRO, cl.CEP, "
               "cl.ENDERECO_COBRANCA, cl.BAIRRO_COBRANCA, cl.CEP_COBRANCA, cl.FONE, "
               "pcm.CIDADE AS CIDADE_CEP, pcm.UF AS UF_CEP, pcc.CIDADE AS CIDADE_CEP_COBRANCA, "
               "pcc.UF AS UF_CEP_COBRANCA, "
               "ns.NOTA_SAIDA, ns.SERIE, ns.CHAVE_ACESSO_NFE, (ns.DATA_EMISSAO || '') AS DATA_EMISSAO_NOTA, "
               "ns.VALOR_TOTAL_NOTA, bt.NOME AS NOME_BANCO_TITULO, bc.NOME AS NOME_BANCO_CORRESPONDENTE "
               "FROM ORBIS_FIN.INSTRUCAO_TITULO it "
               "JOIN ORBIS_FIN.INSTRUCAO_COBRANCA ic ON ic.CODIGO_INSTRUCAO_COBRANCA = "
               "it.CODIGO_INSTRUCAO_COBRANCA "
               "JOIN ORBIS_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = "
               "it.SEQUENCIAL_TITULO_RECEBER "
               "LEFT JOIN ORBIS_FIN.ESPECIE_COBRANCA es ON es.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA "
               "LEFT JOIN ORBIS_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = es.CODIGO_CARTEIRA "
               "LEFT JOIN ORBIS_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE "
               "LEFT JOIN ORBIS.CEP pcm ON pcm.CEP = cl.CEP "
               "LEFT JOIN ORBIS.CEP pcc ON pcc.CEP = cl.CEP_COBRANCA "
               "LEFT JOIN ORBIS_FIN.RELACIONAMENTO_TITULO_RECEBER rt "
               "ON rt.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER "
               "LEFT JOIN ORBIS_MAT.NOTA_SAIDA ns ON ns.SEQUENCIAL_NOTA_SAIDA = rt.SEQUENCIAL_NOTA_SAIDA "
               "LEFT JOIN ORBIS_FIN.BANCO bt ON bt.CODIGO_BANCO = t.CODIGO_BANCO "
               "LEFT JOIN ORBIS_FIN.BANCO bc ON bc.CODIGO_BANCO = t.BANCO_CORRESPONDENTE "
               "WHERE it.SEQUENCIAL_REMESSA = :remessa AND ic.GERA_REMESSA = 1 "
               "AND it.SITUACAO_APROVACAO = 'A' "
               "AND NOT EXISTS (SELECT 1 FROM ORBIS_FIN.INSTRUCAO_TITULO o "
               "WHERE o.SEQUENCIAL_REMESSA <> :remessa "
               "AND o.SEQUENCIAL_TITULO_RECEBER = it.SEQUENCIAL_TITULO_RECEBER "
               "AND o.CODIGO_INSTRUCAO_COBRANCA = it.CODIGO_INSTRUCAO_COBRANCA) "
               "ORDER BY it.SEQUENCIAL_TITULO_RECEBER, it.SEQUENCIAL_INSTRUCAO_RECEBER")
        .arg(erp::coveredByReceiptsSql(QStringLiteral("t.SEQUENCIAL_TITULO_RECEBER"),
                                       QStringLiteral("ORBIS_FIN.")));
}

// Appends the columns of one row in order; the first row also names them.
class Colunas {
public:
    void add(const char *name, const QString &value) { add(name, QVariant(value), FieldType::String); }
    void add(const char *name, double value, FieldType type) { add(name, QVariant(value), type); }
    void addInt(const char *name, int value) { add(name, QVariant(value), FieldType::Integer); }
    void add(const char *name, QVariant value, FieldType type) {
        if (naming_) defs_.push_back({QString::fromLatin1(name), type, 0});
        row_.push_back(std::move(value));
    }
    Row take() {
        naming_ = false;
        Row row;
        row.reserve(defs_.size());
        row.swap(row_);
        return row;
    }
    const QList<FieldDef> &defs() const { return defs_; }

private:
    bool naming_ = true;
    QList<FieldDef> defs_;
    Row row_;
};

// The parts of a title's our-number the remittance reads (the printed number itself is the bank
// rule of erp::nossoNumeroImpresso).
struct NossoNumeroDados {
    QString numero; // stored bank number (NUMERO_TITULO_BANCO)
    QString carteira, carteiraImpressao, variacao;
    int bancoTitulo = 0;
};

QString nossoNumeroImpresso(const Cabecalho &h, const NossoNumeroDados &d) {
    erp::NossoNumeroTitulo t;
    t.numero = d.numero;
    t.carteira = d.carteira;
    t.carteiraImpressao = d.carteiraImpressao;
    t.variacao = d.variacao;
    t.bancoTitulo = d.bancoTitulo;
    t.agencia = h.agencia;
    t.codigoEmpresaBanco = h.codigoEmpresaBanco;
    t.identificacao = h.identificacao;
    t.posto = h.postoAgencia;
    t.cedente = platform::VarIsNull(h.codigoCedente) ? h.conta : keyText(h.codigoCedente);
    t.utilizaCobreBemX = h.plain;
    return erp::nossoNumeroImpresso(h.banco, t);
}

// Itaú's our-number: eight digits followed by the DAC (módulo 10 over agency, account, wallet and
// number).
QString nossoNumeroItau(const Cabecalho &h, const NossoNumeroDados &d) {
    const QString numero = digits(d.numero);
    if (numero.isEmpty()) return QString();
    const QString oito = numero.rightJustified(8, u'0');
    return oito + pkg::NUMERO_TITULO_KOBOLD(h.agencia.rightJustified(4, u'0') +
                                            digits(h.conta).rightJustified(5, u'0') +
                                            digits(d.carteira).rightJustified(3, u'0') + oito);
}

// ================================================================ the first Itaú layout's rows

// The rows of the first Itaú generator, taken from the main query's: the same instructions with the
// columns that layout reads, under its own names.
void carregarArquivoItau(cobranca::HostDataSet &principal, cobranca::HostDataSet &itau) {
    // Q_ArquivoItau column ← main query column.
    static const std::pair<const char *, const char *> colunas[] = {
        {"NOME_EMPRESA", "NOME_EMPRESA"},
        {"INSCRICAO", "INSCRICAO_EMPRESA"},
        {"PREFIXO_AGENCIA", "PREFIXO_AGENCIA"},
        {"CONTA", "CONTA_CORRENTE"},
        {"DIGITO_CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"},
        {"DATA_REMESSA", "DATA_REMESSA"},
        {"SEQUENCIAL_TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
        {"NUMERO_TITULO_BANCO", "NUMERO_TITULO_BANCO"},
        {"CARTEIRA", "CARTEIRA_IMPRESSAO"},
        {"TIPO_CARTEIRA", "TIPO_CARTEIRA"},
        {"CODIGO_INSTRUCAO_COBRANCA", "CODIGO_INSTRUCAO_COBRANCA"},
        {"NUMERO_TITULO", "NUMERO_TITULO"},
        {"DATA_VENCIMENTO", "DATA_VENCIMENTO"},
        {"VALOR", "VALOR_ABERTO"}, // the value less what partial settlements took
        {"DATA_EMISSAO", "DATA_EMISSAO"},
        {"DATA_DESCONTO", "DATA_DESCONTO"},
        {"DESCONTO", "VALOR_DESCONTO"},
        {"TIPO_INSCRICAO", "TIPO_INSCRICAO_CLIENTE"},
        {"CNPJ", "CPF_CNPJ_CLIENTE"},
        {"RAZAO_SOCIAL", "RAZAO_SOCIAL_CLIENTE"},
        {"ENDERECO", "ENDERECO_CLIENTE"},
        {"BAIRRO", "BAIRRO_CLIENTE"},
        {"CIDADE", "CIDADE_CLIENTE"},
        {"UF", "UF_CLIENTE"},
        {"CEP", "CEP_CLIENTE"},
        {"SEQUENCIAL_LINHA", "SEQUENCIAL_LINHA"},
        {"TOTAL_LINHAS", "TOTAL_LINHAS"},
    };
    QList<FieldDef> defs;
    for (const auto &[nome, origem] : colunas)
        defs.push_back({QString::fromLatin1(nome), FieldType::String, 0});
    std::vector<Row> rows;
    for (int linha = 0; linha < principal.RecordCount(); ++linha) {
        Row row;
        for (const auto &[nome, origem] : colunas) {
            QString valor = principal.value(linha, QString::fromLatin1(origem)).toString();
            if (qstrcmp(nome, "CARTEIRA") == 0) valor = valor.trimmed().rightJustified(3, u'0');
            // "02" for a company, "01" for anyone else.
            if (qstrcmp(nome, "TIPO_INSCRICAO") == 0)
                valor = valor == u"02" ? QStringLiteral("02") : QStringLiteral("01");
            row << QVariant(valor);
        }
        rows.push_back(row);
    }
    itau.Close();
    itau.LoadData(defs, std::move(rows));
}

// ================================================================ the drawer/guarantor address

void abrirRegistro7(platform::Connection &c, cobranca::HostDataSet &ds) {
    const QList<FieldDef> defs = {{QStringLiteral("endereco"), FieldType::String, 45},
                                  {QStringLiteral("cep"), FieldType::String, 8},
                                  {QStringLiteral("cidade"), FieldType::String, 20},
                                  {QStringLiteral("uf"), FieldType::String, 2}};
    const QVariant param = ds.ParamByName(QStringLiteral("CNPJ"));
    // Compared as numbers: leading zeros (a CPF handed over as a number) do not count.
    QString wanted = param.typeId() == QMetaType::QString ? digits(param.toString()) : keyText(param);
    while (wanted.startsWith(u'0'))
        wanted.remove(0, 1);
    std::vector<Row> rows;
    if (!wanted.isEmpty()) {
        const QString document = QStringLiteral(
            "LTRIM(REPLACE(REPLACE(REPLACE(REPLACE(%1, '.', ''), '-', ''), '/', ''), ' ', ''), '0') = :cnpj");
        // The company first: the guarantor is usually another company of the group.
        const QString sql[] = {
            QStringLiteral("SELECT ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, UF FROM ORBIS_FIS.EMPRESA "
                           "WHERE ") +
                document.arg(QStringLiteral("CNPJ")) + QStringLiteral(" ORDER BY CODIGO_EMPRESA"),
            QStringLiteral("SELECT cl.ENDERECO, cl.NUMERO_ENDERECO, cl.BAIRRO, cl.CEP, pc.CIDADE, pc.UF "
                           "FROM ORBIS_FIN.CLIENTE cl LEFT JOIN ORBIS.CEP pc ON pc.CEP = cl.CEP WHERE ") +
                document.arg(QStringLiteral("cl.CNPJ")) + QStringLiteral(" ORDER BY cl.CODIGO_CLIENTE"),
        };
        for (const QString &statement : sql) {
            Query q(c, statement);
            q.ParamByName(QStringLiteral("cnpj")).setAsString(wanted);
            q.Open();
            if (q.IsEmpty()) continue;
            QString endereco = q.Fields(0).AsString().trimmed();
            const QString numero = q.Fields(1).AsString().trimmed();
            const QString bairro = q.Fields(2).AsString().trimmed();
            if (!numero.isEmpty()) endereco += QStringLiteral(", ") + numero;
            if (!bairro.isEmpty()) endereco += QStringLiteral(" - ") + bairro;
            rows.push_back({padded(endereco, 45), digits(q.Fields(3).AsString()),
                            padded(q.Fields(4).AsString().trimmed(), 20), q.Fields(5).AsString().trimmed()});
            break;
        }
    }
    ds.LoadData(defs, std::move(rows));
}

// Banco Real's own query, made from the rows of the main one: its columns in the forms its layout
// writes, two records per title (detail and message) counted in SEQUENCIAL_LINHA(2) and
// TOTAL_LINHAS.
void carregarArquivoReal(cobranca::TF_ArquivoRemessaDetalhe &form, bool plain) {
    const cobranca::HostDataSet &q = form.qryRemessaCNAB400;
    const int linhas = q.RecordCount();
    int atual = 0; // the main query's row being read
    auto t = [&](const char *column) { return q.value(atual, QString::fromLatin1(column)).toString(); };
    auto n = [&](const char *column) {
        return platform::VarToFloat(q.value(atual, QString::fromLatin1(column)));
    };
    double valorTotal = 0;
    for (atual = 0; atual < linhas; ++atual)
        valorTotal += platform::StrToFloatDef(t("VALOR"), 0) / (plain ? 1 : 100);
    Colunas col;
    std::vector<Row> rows;
    int linha = 0;
    // An empty remittance still names the columns.
    auto build = [&] {
        const bool empresa = t("TIPO_INSCRICAO_CLIENTE") == u"02";
        const double mora = n("VALOR_MORA_DIARIA_S_FORMATO");
        col.add("AGENCIA", t("PREFIXO_AGENCIA").rightJustified(4, u'0'));
        col.add("CONTA", t("CONTA_CORRENTE"));
        col.add("NOME_EMPRESA", t("NOME_EMPRESA").left(30));
        col.add("CNPJ_EMPRESA", t("INSCRICAO_EMPRESA"));
        col.add("DATA_REMESSA", t("DATA_REMESSA"));
        col.add("SEQUENCIAL_TITULO_RECEBER", u'S' + t("SEQUENCIAL_TITULO_RECEBER"));
        col.add("NUMERO_TITULO", t("NUMERO_TITULO").left(10));
        col.add("NUMERO_TITULO_BANCO", t("NUMERO_TITULO_BANCO").trimmed().rightJustified(7, u' '));
        col.add("CARTEIRA", t("CARTEIRA_REMESSA"));
        col.add("CODIGO_INSTRUCAO_COBRANCA", t("CODIGO_INSTRUCAO_COBRANCA").rightJustified(2, u'0'));
        col.add("DATA_VENCIMENTO", t("DATA_VENCIMENTO"));
        col.add("DATA_EMISSAO", t("DATA_EMISSAO"));
        col.add("DATA_DESCONTO", t("DATA_DESCONTO"));
        col.add("VALOR", t("VALOR"));
        col.add("DESCONTO", t("VALOR_DESCONTO"));
        col.add("ABATIMENTO", t("VALOR_ABATIMENTO"));
        col.add("MORA_DIARIA", implied(mora, 10, 2, plain));
        col.add("TIPO_INSCRICAO", empresa ? QStringLiteral("02") : QStringLiteral("01"));
        col.add("CNPJ", empresa ? t("CPF_CNPJ_CLIENTE") : t("CPF_CNPJ_CLIENTE") + QStringLiteral("000"));
        col.add("RAZAO_SOCIAL", t("RAZAO_SOCIAL_CLIENTE"));
        col.add("ENDERECO", t("ENDERECO_CLIENTE"));
        col.add("BAIRRO", t("BAIRRO_CLIENTE"));
        col.add("CIDADE", t("CIDADE_CLIENTE"));
        col.add("UF", t("UF_CLIENTE"));
        col.add("CEP", t("CEP_CLIENTE"));
        col.add("MENSAGEM1", mora > 0 ? QStringLiteral("JUROS POR UM DIA: *  R$ ") +
                                            QString::number(mora, 'f', 2).replace(u'.', u',')
                                      : QStringLiteral(" "));
        col.add("MENSAGEM2", QStringLiteral("PROTESTO NO 03. DIA APOS VENCIMENTO"));
        col.add("QUEBRA", QStringLiteral("\r\n8"));
        col.add("SEQUENCIAL_LINHA", zeros(2 * linha, 6));
        col.add("SEQUENCIAL_LINHA2", zeros(2 * linha + 1, 6));
        col.add("TOTAL_LINHAS", zeros(2 * (linhas + 2) - 2, 6));
        col.add("QUANTIDADE_TITULOS", QString::number(linhas));
        col.add("VALOR_TOTAL", implied(valorTotal, 11, 2, plain));
        return col.take();
    };
    atual = -1; // an empty remittance still names the columns
    if (linhas == 0) build();
    for (atual = 0; atual < linhas; ++atual) {
        ++linha;
        rows.push_back(build());
    }
    form.Q_ArquivoReal.Close();
    form.Q_ArquivoReal.LoadData(col.defs(), std::move(rows));
}

} // namespace

void carregarRemessa(platform::Connection &c, double sequencialRemessa,
                     cobranca::TF_ArquivoRemessaDetalhe &form) {
    const Cabecalho h = readCabecalho(c, sequencialRemessa);
    const QHash<qint64, Mapeamento> mapeamento = readMapeamento(c, h);
    const QSet<qint64> apenasAbatimento = readApenasAbatimento(c, h);

    Query q(c, linhasSql());
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.Open();
    auto ix = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).Index(); };
    const int iCodigo = ix("CODIGO_INSTRUCAO_COBRANCA"), iDataInstrucao = ix("DATA_INSTRUCAO"),
              iComplemento = ix("COMPLEMENTO"), iTitulo = ix("SEQUENCIAL_TITULO_RECEBER"),
              iNumero = ix("NUMERO_TITULO"), iBanco = ix("CODIGO_BANCO"),
              iCorrespondente = ix("BANCO_CORRESPONDENTE"), iNosso = ix("NUMERO_TITULO_BANCO"),
              iNossoCorresp = ix("NOSSO_NUMERO_BCOCORRESPONDENTE"),
              iIdentificador = ix("IDENTIFICADOR_TITULO_BANCO"), iEmissao = ix("DATA_EMISSAO"),
              iVencOriginal = ix("DATA_VENCIMENTO_ORIGINAL"), iVencimento = ix("DATA_VENCIMENTO"),
              iDataDesconto = ix("DATA_DESCONTO"), iValor = ix("VALOR"),
              iAbatimentoTitulo = ix("VALOR_ABATIMENTO"), iDesconto = ix("DESCONTO"),
              iMora = ix("MORA_DIARIA"), iMulta = ix("MULTA"), iObservacao = ix("OBSERVACAO"),
              iRecebido = ix("VALOR_RECEBIDO"), iCarteira = ix("CODIGO_CARTEIRA"),
              iEnviaOriginal = ix("ENVIA_VENCIMENTO_ORIGINAL"), iCarteiraImpressao = ix("CARTEIRA_IMPRESSAO"),
              iCarteiraRemessa = ix("CARTEIRA_REMESSA"), iVariacao = ix("VARIACAO"),
              iTipoCobranca = ix("TIPO_COBRANCA"), iRegistrada = ix("COBRANCA_REGISTRADA"),
              iImprime = ix("IMPRIME_BOLETO"), iEspecie = ix("ESPECIE_BOLETO"),
              iInstrucao1 = ix("INSTRUCAO_1"), iInstrucao2 = ix("INSTRUCAO_2"),
              iDiasProtesto = ix("DIAS_PROTESTO"), iDiasDevolucao = ix("DIAS_DEVOLUCAO"),
              iCliente = ix("CODIGO_CLIENTE"), iRazaoCliente = ix("RAZAO_SOCIAL_CLIENTE"),
              iPessoaCliente = ix("TIPO_PESSOA_CLIENTE"), iCnpjCliente = ix("CNPJ_CLIENTE"),
              iEndereco = ix("ENDERECO"), iNumeroEndereco = ix("NUMERO_ENDERECO"), iBairro = ix("BAIRRO"),
              iCep = ix("CEP"), iEnderecoCobranca = ix("ENDERECO_COBRANCA"),
              iBairroCobranca = ix("BAIRRO_COBRANCA"), iCepCobranca = ix("CEP_COBRANCA"), iFone = ix("FONE"),
              iCidadeCep = ix("CIDADE_CEP"), iUfCep = ix("UF_CEP"),
              iCidadeCepCobranca = ix("CIDADE_CEP_COBRANCA"), iUfCepCobranca = ix("UF_CEP_COBRANCA"),
              iNota = ix("NOTA_SAIDA"), iSerie = ix("SERIE"), iChaveNfe = ix("CHAVE_ACESSO_NFE"),
              iEmissaoNota = ix("DATA_EMISSAO_NOTA"), iTotalNota = ix("VALOR_TOTAL_NOTA"),
              iNomeBancoTitulo = ix("NOME_BANCO_TITULO"),
              iNomeCorrespondente = ix("NOME_BANCO_CORRESPONDENTE");

    // The rows the bank receives, and the totals every row carries.
    std::vector<int> selecionadas;
    selecionadas.reserve(std::size_t(q.RecordCount()));
    QSet<qint64> titulos;
    qint64 qtde[5] = {0, 0, 0, 0, 0};         // rows by collection type 0, 1, 2, (3), 4
    double valorPorTipo[5] = {0, 0, 0, 0, 0}; // title values by collection type
    double valorTotal = 0;
    for (int r = 0; r < q.RecordCount(); ++r) {
        const auto m = mapeamento.constFind(keyOf(q.valueAt(r, iCodigo)));
        if (m != mapeamento.cend() && m->naoEnviar) continue;
        selecionadas.push_back(r);
        titulos.insert(keyOf(q.valueAt(r, iTitulo)));
        const double valor = platform::VarToFloat(q.valueAt(r, iValor));
        valorTotal += valor;
        const qint64 tipo = platform::VarToInt(q.valueAt(r, iTipoCobranca));
        if (tipo >= 0 && tipo <= 4) {
            ++qtde[tipo];
            valorPorTipo[tipo] += valor;
        }
    }
    const int linhas = int(selecionadas.size());

    auto money = [&h](double v, int integerDigits = 11) { return implied(v, integerDigits, 2, h.plain); };
    const QString total = zeros(linhas + 2, 6);
    const QString qtdTitulos = QString::number(titulos.size());
    const QString dataRemessa240 = dateText(h.data.date(), QStringLiteral("ddMMyyyy"));
    // Day, month, year, hour, minute and second of the file's generation.
    const QString dataHoraRemessa240 =
        h.data.isValid() ? h.data.toString(QStringLiteral("ddMMyyyyhhmmss")) : QString(14, u'0');
    const QString imprimeSacadorTipo = h.imprimeSacador ? QStringLiteral("04") : h.tipoEmpresa;
    const QString sacador2 =
        h.imprimeSacador ? (h.avalistaPessoa ? QStringLiteral("03") : QStringLiteral("04")) : h.tipoEmpresa;
    const QString pessoa0102 = h.avalistaPessoa ? QStringLiteral("01") : QStringLiteral("02");
    const QString pessoa0201 = h.avalistaPessoa ? QStringLiteral("02") : QStringLiteral("01");
    const QString codigoCedenteTexto = keyText(h.codigoCedente);
    const QString cedenteComDigito = h.digitoCedente.trimmed().isEmpty()
                                         ? codigoCedenteTexto
                                         : codigoCedenteTexto + u'-' + h.digitoCedente.trimmed();
    const QString contaDez = zeros(std::llround(h.contaCorrente), 10);

    Colunas col;
    std::vector<Row> rows;
    rows.reserve(selecionadas.size());
    // Row -1 names the columns of an empty remittance.
    auto build = [&](int linha, int r) {
        auto v = [&q, r](int column) { return r < 0 ? QVariant() : q.valueAt(r, column); };
        auto s = [&v](int column) { return text(v(column)); };

        const QVariant bancoTituloVar = platform::VarIsNull(v(iBanco)) ? h.codigoBanco : v(iBanco);
        const int bancoTitulo = int(keyOf(bancoTituloVar));
        const qint64 codigoInstrucao = keyOf(v(iCodigo));
        const qint64 titulo = keyOf(v(iTitulo));
        const double valor = platform::RoundCents(platform::VarToFloat(v(iValor)));

        NossoNumeroDados nn;
        nn.numero = s(iNosso);
        nn.carteiraImpressao = s(iCarteiraImpressao);
        nn.carteira = s(iCarteiraRemessa).trimmed();
        if (nn.carteira.isEmpty()) nn.carteira = nn.carteiraImpressao;
        nn.variacao = s(iVariacao);
        nn.bancoTitulo = bancoTitulo;

        // ---- company, account and agency
        col.add("NOME_EMPRESA", h.nomeEmpresa);
        col.add("TIPO_INSCRICAO_EMPRESA", h.tipoEmpresa);
        col.add("INSCRICAO_EMPRESA", h.inscricaoEmpresa);
        col.add("INSCRICAO_EMPRESA_SACADOR", h.imprimeSacador ? h.cpfCnpjAvalista : h.inscricaoEmpresa);
        col.add("TIPO_INSCRICAO_SACADOR", imprimeSacadorTipo);
        col.add("TIPO_INSCRICAO_SACADOR2", sacador2);
        col.add("TIPO_INSCRICAO_SACADOR3", pessoa0102);
        col.add("TIPO_INSCRICAO_SAC_AVAL_240", pessoa0102);
        col.add("TIPO_INSCRICAO_SAC_AVALISTA", pessoa0201);
        col.add("TIPO_INSCRICAO_SAC_AVALISTA637", pessoa0102);
        col.add("CPF_CNPJ_AVALISTA", h.cpfCnpjAvalista);
        col.addInt("IMPRIME_SACADOR_AVALISTA", h.imprimeSacador);
        col.add("SACADOR_AVALISTA", h.sacador);
        col.add("SACADOR_AVALISTA_PREENCHIDO", h.imprimeSacador ? h.sacador : h.nomeEmpresa);
        col.add("LOGRADOURO_SACADOR", h.logradouro);
        col.add("BAIRRO_SACADOR", h.bairro);
        col.add("CIDADE_SACADOR", h.cidade);
        col.add("ESTADO_SACADOR", h.uf);
        col.add("CEP_SACADOR", h.cep);
        col.add("TIPO_INSCRICAO_AGENCIA", QStringLiteral("02"));
        col.add("INSCRICAO_AGENCIA", h.inscricaoAgencia);
        col.add("NOME_EMPRESA_MAE", h.nomeEmpresaMae);
        col.add("NOME_BANCO", s(iNomeCorrespondente));
        col.add("PREFIXO_AGENCIA", h.agencia);
        col.add("DIGITO_AGENCIA", h.digitoAgencia);
        col.add("CONTA_CORRENTE", h.conta);
        col.add("DIGITO_CONTA_CORRENTE", h.digitoConta);
        col.add("CODIGO_CEDENTE", codigoCedenteTexto);
        col.add("DIGITO_CEDENTE", h.digitoCedente);
        col.add("CODIGO_CEDENTE_FORMATADO", pkg::FORMATA_CODIGO_CEDENTE(bancoTitulo, cedenteComDigito));
        col.add("IDENTIFICACAO_EMPRESA_COBRANCA", h.identificacao);
        col.add("CODIGO_EMPRESA_BANCO", h.codigoEmpresaBanco);
        col.add("ACEITE_COBRANCA", h.aceite);
        col.add("USO_BANCO_COBRANCA", h.usoBanco);
        col.add("TIPO_CNPJ_REMESSA", h.tipoCnpj);
        col.addInt("LAYOUT_REMESSA", h.layout);
        col.add("DIAS_RECEB_APOS_VENCIMENTO", h.diasReceb);
        col.add("CODIGO_BANCO_REMESSA", keyText(h.codigoBanco));
        col.add("NOME_BANCO_REMESSA", h.nomeBancoRemessa);
        col.add("DENSIDADE_GRAVACAO", h.densidade);
        col.add("VERSAO_LEIAUTE_ARQUIVO", h.versaoArquivo);
        col.add("VERSAO_LEIAUTE_LOTE", h.versaoLote);

        // ---- remittance and sequence
        col.add("NUMERO_REMESSA", keyText(h.numeroRemessa));
        col.add("DATA_REMESSA", pkg::FORMATA_DATA_REMESSA(bancoTitulo, h.data.date()));
        col.add("DATA_REMESSA_240", dataRemessa240);
        col.add("DATA_HORA_REMESSA_240", dataHoraRemessa240);
        col.add("SEQUENCIAL_LINHA", zeros(linha + 2, 6));
        col.add("TOTAL_LINHAS", total);
        col.add("QTD_TITULOS", qtdTitulos);
        col.add("QTDE_COBRANCA_SIMPLES", zeros(3 * qtde[0], 6));
        col.add("QTDE_COBRANCA_VINCULADA", zeros(3 * qtde[4], 6));
        col.add("QTDE_COBRANCA_CAUCIONADA", zeros(3 * qtde[1], 6));
        col.add("QTDE_COBRANCA_DESCONTADA", zeros(3 * qtde[2], 6));
        col.add("VALOR_COBRANCA_SIMPLES", money(valorPorTipo[0], 15));
        col.add("VALOR_COBRANCA_VINCULADA", money(valorPorTipo[4], 15));
        col.add("VALOR_COBRANCA_CAUCIONADA", money(valorPorTipo[1], 15));
        col.add("VALOR_COBRANCA_DESCONTADA", money(valorPorTipo[2], 15));
        col.add("VALOR_TOTAL_TITULOS", platform::RoundCents(valorTotal), FieldType::Float);

        // ---- title
        col.add("SEQUENCIAL_TITULO_RECEBER", keyText(v(iTitulo)));
        col.add("CHAVE", r < 0 ? QString() : zeros(titulo, 11));
        col.add("SEU_NUMERO", r < 0 ? QString() : contaDez + zeros(titulo, 15));
        const QString numeroTitulo = s(iNumero);
        col.add("NUMERO_TITULO", numeroTitulo);
        const QString notaSaida = keyText(v(iNota));
        col.add("NOTA_FISCAL", notaSaida.isEmpty() ? numberWithoutInstallment(numeroTitulo) : notaSaida);
        col.add("NUMERO_TITULO_BANCO", nn.numero);
        const bool imprime = platform::VarToInt(v(iImprime)) == 1;
        const QString nossoArmazenado = nn.numero.trimmed();
        col.add("NOSSO_NUMERO",
                imprime ? nossoNumeroImpresso(h, nn)
                        : (nossoArmazenado.isEmpty() || nossoArmazenado == u"." ? QStringLiteral("0")
                                                                                : nn.numero));
        const int correspondente = int(keyOf(v(iCorrespondente)));
        col.add("NOSSO_NUMERO_BRADESCO", bancoTitulo == 237 || bancoTitulo == 457 || correspondente == 238
                                             ? pkg::NUMERO_TITULO_BRADESCO(nn.carteira, nn.numero)
                                             : QString());
        col.add("NOSSO_NUMERO_BCOCORRESPONDENTE", s(iNossoCorresp));
        col.add("NOSSO_NUMERO_CREDIT_PARTNERS", bancoTitulo == 341 ? nossoNumeroItau(h, nn) : QString());
        const QString identificador = keyText(v(iIdentificador));
        col.add("IDENTIFICADOR_TITULO_BANCO",
                identificador.isEmpty() ? QStringLiteral("000000000") : identificador);
        col.add("VALOR", money(valor));
        const double aberto = platform::RoundCents(valor - platform::VarToFloat(v(iRecebido)));
        col.add("VALOR_ABERTO", money(aberto < 0 ? 0 : aberto));
        const QDate emissao = dateOf(v(iEmissao));
        col.add("DATA_EMISSAO", dateText(emissao, QStringLiteral("ddMMyy")));
        col.add("DATA_EMISSAO_240", dateText(emissao, QStringLiteral("ddMMyyyy")));

        // A change of due date (instruction 6) sends the new date it carries; otherwise the
        // collection kind chooses between the first agreed due date and the current one.
        const QDate vencimentoAtual = dateOf(v(iVencimento));
        QDate vencimento;
        if (codigoInstrucao == 6) vencimento = complementDate(s(iComplemento));
        if (!vencimento.isValid() && platform::VarToInt(v(iEnviaOriginal)) == 1)
            vencimento = dateOf(v(iVencOriginal));
        if (!vencimento.isValid()) vencimento = vencimentoAtual;
        col.add("DATA_VENCIMENTO", dateText(vencimento, QStringLiteral("ddMMyy")));
        col.add("DATA_VENCIMENTO_240", dateText(vencimento, QStringLiteral("ddMMyyyy")));
        const QDate dataDesconto = dateOf(v(iDataDesconto));
        col.add("DATA_DESCONTO", dateText(dataDesconto, QStringLiteral("ddMMyy")));
        col.add("DATA_DESCONTO_240", dateText(dataDesconto, QStringLiteral("ddMMyyyy")));
        const double moraTaxa = platform::VarToFloat(v(iMora));
        col.add("DATA_MORA", moraTaxa > 0 ? dateText(vencimentoAtual, QStringLiteral("ddMMyy"))
                                          : QStringLiteral("000000"));
        const QDate dataMulta = vencimento.isValid() ? vencimento.addDays(1) : QDate();
        col.add("DATA_MULTA", dateText(dataMulta, QStringLiteral("ddMMyy")));
        col.add("DATA_MULTA_240", dateText(dataMulta, QStringLiteral("ddMMyyyy")));

        // Interest per day: the company keeps it as a percentage of the value or as an amount.
        const double moraValor = platform::RoundCents(h.moraPercentual ? valor * moraTaxa / 100.0 : moraTaxa);
        const double moraPercentual =
            h.moraPercentual ? moraTaxa : (valor != 0 ? moraTaxa / valor * 100.0 : 0);
        col.add("VALOR_MORA_DIARIA", money(moraValor));
        col.add("VALOR_MORA_DIARIA_S_FORMATO", moraValor, FieldType::Float);
        col.add("PORCENTAGEM_MORA_DIARIA",
                h.banco == 756 ? plainNumber(moraPercentual, 2) : money(moraPercentual));
        col.add("PORCENTAGEM_MORA_MES", money(30.0 * moraPercentual, h.banco == 1 ? 13 : 11));

        const double multaTaxa = platform::VarToFloat(v(iMulta));
        const double multaValor =
            platform::RoundCents(h.multaPercentual ? valor * multaTaxa / 100.0 : multaTaxa);
        const double multaPercentual =
            h.multaPercentual ? multaTaxa : (valor != 0 ? multaTaxa / valor * 100.0 : 0);
        col.add("VALOR_MULTA", multaValor, FieldType::Float);
        col.add("VALOR_MULTA_FORMATADO", money(multaValor, 8));
        col.add("PORCENTAGEM_MULTA", platform::RoundCents(multaPercentual), FieldType::Float);
        col.add("VALOR_MULTA_DIARIA", platform::RoundCents(multaValor / 30.0), FieldType::Float);
        // Truncated, not rounded: 2.5 % is "0250"; the guard keeps 2.3 (2.2999...) at 230.
        col.add("PORCENTAGEM_MULTA_CHAR",
                zeros(qint64(std::floor(std::fabs(multaPercentual) * 100.0 + 1e-7)), 4));
        col.add("PORCENTAGEM_MULTA_2C", implied(multaPercentual, 13, 2, h.plain));
        col.add("PORCENTAGEM_MULTA_4C", implied(multaPercentual, 9, 4, h.plain));
        col.add("VALOR_DESCONTO", money(valor * platform::VarToFloat(v(iDesconto)) / 100.0));
        // The rebate an instruction grants travels in its complement (VALOR_ABATIMENTO_REMESSA);
        // bank 604 takes the title's own rebate.
        const double abatimento = h.banco == 604 ? platform::VarToFloat(v(iAbatimentoTitulo))
                                                 : platform::StrToFloatDef(s(iComplemento), 0);
        col.add("VALOR_ABATIMENTO", money(platform::RoundCents(abatimento)));
        col.add("POSSUE_APENAS_INST_ABATIMENTO", apenasAbatimento.contains(titulo) ? 1.0 : 0.0,
                FieldType::Float);
        QString observacao = s(iObservacao);
        observacao.replace(u'\r', u' ').replace(u'\n', u' ');
        col.add("OBSERVACAO", observacao.isEmpty() ? QStringLiteral(" ") : observacao);
        col.add("MOEDA", moeda(h.banco));

        // ---- portfolio and instruction
        col.add("CODIGO_CARTEIRA", keyText(v(iCarteira)));
        col.add("CARTEIRA_IMPRESSAO",
                h.banco == 224 && bancoTitulo == 237 ? QStringLiteral("6") : nn.carteira);
        col.add("CARTEIRA_REMESSA", nn.carteira);
        col.add("TIPO_CARTEIRA", nn.carteira.trimmed() == u"358" ? QStringLiteral("D") : QStringLiteral("I"));
        col.add("VARIACAO_CARTEIRA", nn.variacao);
        qint64 tipoCobranca = platform::VarToInt(v(iTipoCobranca));
        if (h.banco == 745 && (tipoCobranca == 0 || tipoCobranca == 1))
            tipoCobranca += 1;
        else if (h.banco == 320 && tipoCobranca == 0)
            tipoCobranca = 1;
        else if (h.banco == 320 && tipoCobranca == 1)
            tipoCobranca = 4;
        col.add("TIPO_COBRANCA", double(tipoCobranca), FieldType::Float);
        col.add("COBRANCA_REGISTRADA", double(platform::VarToInt(v(iRegistrada))), FieldType::Float);
        col.add("IMPRIME_BOLETO", imprime ? 1.0 : 0.0, FieldType::Float);
        col.add("ESPECIE_BOLETO", h.plain ? QStringLiteral("DM") : s(iEspecie));
        col.add("INSTRUCAO_1", s(iInstrucao1));
        col.add("INSTRUCAO_2", s(iInstrucao2));
        const qint64 diasProtesto = platform::VarToInt(v(iDiasProtesto));
        col.add("DIAS_PROTESTO", keyText(v(iDiasProtesto)));
        col.add("PROTESTAR", diasProtesto > 0 ? 1.0 : 2.0, FieldType::Float);
        col.add("DIAS_DEVOLUCAO", keyText(v(iDiasDevolucao)));
        col.add("CODIGO_INSTRUCAO_COBRANCA", mapeamento.value(codigoInstrucao).codigo);
        col.add("DATA_INSTRUCAO", dateText(dateOf(v(iDataInstrucao)), QStringLiteral("yyyyMMdd")));

        // ---- payer and invoice
        col.add("CODIGO_CLIENTE", keyText(v(iCliente)));
        col.add("RAZAO_SOCIAL_CLIENTE", s(iRazaoCliente));
        const QString pessoaCliente = s(iPessoaCliente).trimmed().toUpper();
        col.add("TIPO_INSCRICAO_CLIENTE", pessoaCliente == u"F"   ? QStringLiteral("01")
                                          : pessoaCliente == u"J" ? QStringLiteral("02")
                                                                  : QStringLiteral("03"));
        col.add("TIPO_INSCRICAO_CLIENTE_NA",
                pessoaCliente == u"F" ? QStringLiteral("02") : QStringLiteral("01"));
        col.add("CPF_CNPJ_CLIENTE", without(s(iCnpjCliente), {".", "-", "/", " ", "CPF"}));
        // The billing address when the client has one, else the main address; city and state
        // come from the postal-code table.
        const bool cobranca = !s(iEnderecoCobranca).trimmed().isEmpty();
        QString endereco = cobranca ? s(iEnderecoCobranca).trimmed() : s(iEndereco).trimmed();
        if (!cobranca && !s(iNumeroEndereco).trimmed().isEmpty())
            endereco += QStringLiteral(", ") + s(iNumeroEndereco).trimmed();
        col.add("ENDERECO_CLIENTE", endereco);
        col.add("BAIRRO_CLIENTE", cobranca ? s(iBairroCobranca) : s(iBairro));
        col.add("CIDADE_CLIENTE", cobranca ? s(iCidadeCepCobranca) : s(iCidadeCep));
        col.add("UF_CLIENTE", cobranca ? s(iUfCepCobranca) : s(iUfCep));
        col.add("CEP_CLIENTE", without(cobranca ? s(iCepCobranca) : s(iCep), {"-"}));
        col.add("FONE_CLIENTE", without(s(iFone), {"-", "(", ")"}));
        col.add("CODIGO_BANCO", keyText(bancoTituloVar));
        col.add("DESC_BANCO", bankDescription(bancoTituloVar, s(iNomeBancoTitulo)));
        col.add("BANCO_CORRESPONDENTE", keyText(v(iCorrespondente)));
        col.add("DESC_BANCO_CORRESPONDENTE", bankDescription(v(iCorrespondente), s(iNomeCorrespondente)));
        col.add("NOTA_SAIDA", notaSaida);
        col.add("SERIE", s(iSerie));
        col.add("CHAVE_ACESSO_NFE", s(iChaveNfe));
        col.add("VALOR_TOTAL_NOTA_FORMATADO", money(platform::VarToFloat(v(iTotalNota))));
        const QDate emissaoNota = dateOf(v(iEmissaoNota));
        col.add("DATA_EMISSAO_NOTA",
                emissaoNota.isValid() ? emissaoNota.toString(QStringLiteral("ddMMyyyy")) : QString());
        col.add("DATA_EMISSAO_NS",
                emissaoNota.isValid() ? emissaoNota.toString(QStringLiteral("ddMMyy")) : QString());
        return col.take();
    };
    if (selecionadas.empty()) build(0, -1);
    for (int linha = 0; linha < linhas; ++linha)
        rows.push_back(build(linha, selecionadas[std::size_t(linha)]));

    form.qryRemessaCNAB400.Close();
    form.qryRemessaCNAB400.Params.clear();
    form.qryRemessaCNAB400.setParam(QStringLiteral("CODIGO_BANCO"), double(h.banco));
    form.qryRemessaCNAB400.setParam(QStringLiteral("SEQUENCIAL_REMESSA"), sequencialRemessa);
    form.qryRemessaCNAB400.LoadData(col.defs(), std::move(rows));

    // The first Itaú generator's and Banco Real's own row sets are built when a generator opens
    // them: any other remittance would pay for two copies of every row it never reads.
    form.Q_ArquivoItau.Close();
    form.Q_ArquivoItau.OnOpen = [&form](cobranca::HostDataSet &ds) {
        carregarArquivoItau(form.qryRemessaCNAB400, ds);
    };

    form.Q_Parametros.Close();
    form.Q_Parametros.LoadData({{QStringLiteral("RAZAO_SOCIAL"), FieldType::String, 0}},
                               {Row{QVariant(h.razaoSocialRemessa)}});
    form.Q_Banco.Close();
    form.Q_Banco.LoadData({{QStringLiteral("CODIGO_BANCO"), FieldType::Float, 0}},
                          {Row{QVariant(double(h.banco))}});

    form.Q_BradescoRegistro7.Close();
    form.Q_BradescoRegistro7.OnOpen = [&c](cobranca::HostDataSet &ds) { abrirRegistro7(c, ds); };
    form.Q_ArquivoReal.Close();
    form.Q_ArquivoReal.OnOpen = [&form, plain = h.plain](cobranca::HostDataSet &) {
        carregarArquivoReal(form, plain);
    };
}

} // namespace host
