/*
 * Builds the datasets the module's remittance generators read, from the ERP database, in the form
 * the remittance screen hands them over. carregarRemessa reads the header of the remittance with
 * its account, agency, company and bank, the bank's instruction mapping and the rebate-only
 * titles, runs the main instruction query, drops rows marked never to send, works out the totals,
 * and fills qryRemessaCNAB400 row by row through the column table kColunasRemessa, building only
 * the columns the generator reads. Q_Parametros and Q_Banco are filled at once; Q_ArquivoItau,
 * Q_ArquivoReal and Q_BradescoRegistro7 get OnOpen handlers that build them when a generator opens
 * them, so the form and the connection must outlive the generation.
 */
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
    // Rounded to the nearest whole number, so a key read as 236.9999 still gives 237.
    return std::llround(platform::VarToFloat(v));
}

// A key or code as the database writes a whole number ("237"); empty for Null.
QString keyText(const QVariant &v) {
    // Null gives empty text, never "0".
    if (platform::VarIsNull(v)) return QString();
    if (v.typeId() == QMetaType::QString) {
        QString t = v.toString().trimmed();
        const int point = t.indexOf(u'.');
        // A fraction made only of zeros is cut off: "237.00" and "237." give "237", while "237.5"
        // stays as it is.
        if (point >= 0 && QStringView(t).mid(point + 1).count(u'0') == t.size() - point - 1)
            t.truncate(point);
        return t;
    }
    const double d = v.toDouble();
    // The 1e18 bound keeps the value inside qint64 before converting; 237.0 gives "237", and
    // anything else prints with up to 15 significant digits, so 1.5 gives "1.5".
    if (std::floor(d) == d && std::fabs(d) < 1e18) return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// A column's text: text as stored, numbers as whole numbers.
QString text(const QVariant &v) {
    if (platform::VarIsNull(v)) return QString();
    // Text comes back exactly as stored, blanks included; only numbers go through keyText.
    if (v.typeId() == QMetaType::QString) return v.toString();
    return keyText(v);
}

QString zeros(qint64 value, int width) {
    // The number is padded on the left and never cut: zeros(42, 6) is "000042", and a seven-digit
    // value stays seven digits.
    return QString::number(value).rightJustified(width, u'0');
}

QString digits(const QString &s) {
    return erp::Routines::SO_NUMERO(s);
}

QString without(QString s, std::initializer_list<const char *> parts) {
    // Every occurrence of each part is removed, in the order the parts are given.
    for (const char *p : parts)
        s.remove(QLatin1String(p));
    return s;
}

QString padded(const QString &s, int width) {
    // Cut to the width first, then filled with blanks on the right: "abc" in 5 gives "abc  ".
    return s.left(width).leftJustified(width, u' ');
}

// The day of a date the statement hands over as ISO text ("2030-05-06 00:00:00"); anything else
// through the platform's conversion.
QDate dateOf(const QVariant &v) {
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        // Only text with dashes at positions 4 and 7 is parsed here; an impossible day such as
        // "2030-02-30" is invalid and falls through to the platform conversion.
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
    // A missing date keeps the field's width: "ddMMyy" gives "000000" and "ddMMyyyy" gives
    // "00000000".
    return d.isValid() ? d.toString(format) : QString(format.size(), u'0');
}

// A number as plain text with a decimal point and no trailing zeros ("1234.5").
QString plainNumber(double v, int decimals) {
    // Rounded half to even first, then trailing zeros and a bare point are dropped: 1234.50 gives
    // "1234.5" and 3.00 gives "3".
    QString s = QString::number(platform::RoundHalfEven(v, decimals), 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // A small negative that rounds to zero would print as "-0"; it is written as "0".
    return s == u"-0" ? QStringLiteral("0") : s;
}

// 9(n)V99: n integer digits and the implied decimals, zero-filled, no sign, no separator. An
// account whose boletos are printed by the outside component gets the plain number instead.
QString implied(double v, int integerDigits, int decimals, bool plain) {
    // In plain mode the sign is kept and no padding is done.
    if (plain) return plainNumber(v, decimals);
    // The sign is dropped, and llround after scaling keeps a product such as 1229.9999 from losing
    // a cent: 12.3 with 11 integer digits and 2 decimals gives "0000000001230".
    const double scaled = platform::RoundHalfEven(std::fabs(v), decimals) * std::pow(10.0, decimals);
    return zeros(std::llround(scaled), integerDigits + decimals);
}

// A date in an instruction's complement ("dd/mm/yyyy", or ISO as other systems write it).
QDate complementDate(const QString &complemento) {
    // The platform's text-to-date conversion is tried first; only when it fails are the first ten
    // characters read as ISO, and the result is invalid when neither reads.
    QDate d = platform::StrToDateDef(complemento, QDate());
    if (!d.isValid()) d = QDate::fromString(complemento.trimmed().left(10), Qt::ISODate);
    return d;
}

bool isPerson(const QString &tipoPessoa) {
    // Only "F", in either case and with blanks trimmed, is a person; empty or any other text is
    // not.
    return tipoPessoa.trimmed().toUpper() == u"F";
}

// Bank code and name in the 18 positions of a header's "bank" field: three digits, then the name.
QString bankDescription(const QVariant &code, const QString &name) {
    // A null code gives empty text even when a name exists; code 1 with name " ABC" gives
    // "001ABC", and the whole is cut at 18 characters.
    if (platform::VarIsNull(code)) return QString();
    return (keyText(code).rightJustified(3, u'0') + name.trimmed()).left(18);
}

// Currency code the remittance bank expects.
QString moeda(int banco) {
    // Any bank not listed, a code of 0 included, gets "9".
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
    // Without a separator the trimmed number is returned whole; a number that starts with its only
    // separator, such as "/5", becomes empty.
    return cut < 0 ? n : n.left(cut);
}

// ================================================================ the remittance, its account and company

struct Cabecalho {
    // The remittance key the header was read for; readApenasAbatimento filters by it.
    double remessa = 0;
    // The whole-number bank code, 0 when the remittance has none; the per-bank choices in the
    // columns test this value.
    int banco = 0;
    // Kept as read so their text forms go through keyText, and a null bank code can still be told
    // apart.
    QVariant codigoBanco, numeroRemessa;
    QDateTime data;
    double contaCorrente = 0;
    bool plain = false; // UTILIZA_COBREBEMX
    QString nomeEmpresa, razaoSocialRemessa, inscricaoEmpresa, tipoEmpresa;
    bool avalistaPessoa = false;
    // 1 when the account prints the drawer/guarantor, else 0; the columns test it as a boolean.
    int imprimeSacador = 0;
    QString sacador, cpfCnpjAvalista, logradouro, bairro, cidade, uf, cep;
    QString inscricaoAgencia, nomeEmpresaMae, agencia, digitoAgencia, conta, digitoConta;
    QVariant codigoCedente;
    QString digitoCedente, identificacao, codigoEmpresaBanco, aceite, usoBanco, tipoCnpj;
    // The account's layout item, 0 when null, as the LAYOUT_REMESSA column hands it over.
    int layout = 0;
    QString diasReceb, postoAgencia, nomeBancoRemessa, densidade, versaoArquivo, versaoLote;
    // The company's rebate instruction code, 0 when none is set, which turns off
    // readApenasAbatimento.
    qint64 instrucaoAbatimento = 0;
    // Set from CONFIG_ORBIS: true means the title's rate is a percentage of its value, false an
    // amount.
    bool moraPercentual = false, multaPercentual = false;
};

// Every join is LEFT, so a remittance without an account, agency, company, bank or parameters
// still yields a header with empty fields; only a missing remittance raises.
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
    // Both helpers look columns up by name on the single row; s turns numbers into whole-number
    // text.
    auto v = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).Value(); };
    auto s = [&v](const char *name) { return text(v(name)); };

    Cabecalho h;
    h.remessa = sequencialRemessa;
    h.codigoBanco = v("CODIGO_BANCO");
    h.banco = int(keyOf(h.codigoBanco));
    h.numeroRemessa = v("NUMERO_REMESSA");
    h.data = platform::VarToDateTime(v("DATA"));
    h.contaCorrente = platform::VarToFloat(v("SEQUENCIAL_CONTA_CORRENTE"));
    // Any value other than 1, null included, selects the implied-decimal forms.
    h.plain = platform::VarToInt(v("UTILIZA_COBREBEMX")) == 1;
    h.nomeEmpresa = s("RAZAO_SOCIAL");
    h.razaoSocialRemessa = s("RAZAO_SOCIAL_REMESSA");
    h.inscricaoEmpresa = digits(s("CNPJ"));
    const bool empresaPessoa = isPerson(s("TIPO_PESSOA"));
    // "01" for a person, "02" for anything else, an empty kind included.
    h.tipoEmpresa = empresaPessoa ? QStringLiteral("01") : QStringLiteral("02");
    // Without a guarantor of its own the account stands for the company, in kind and number.
    const QString tipoAvalista = s("TIPO_PESSOA_AVALISTA").trimmed();
    h.avalistaPessoa = tipoAvalista.isEmpty() ? empresaPessoa : isPerson(tipoAvalista);
    const QString cpfCnpjAvalista = digits(s("CPF_CNPJ_AVALISTA"));
    h.cpfCnpjAvalista = cpfCnpjAvalista.isEmpty() ? h.inscricaoEmpresa : cpfCnpjAvalista;
    // Normalised to 0 or 1 so the columns can use it as a flag.
    h.imprimeSacador = platform::VarToInt(v("IMPRIME_SACADOR_AVALISTA")) == 1 ? 1 : 0;
    h.sacador = s("SACADOR_AVALISTA");
    h.logradouro = s("ENDERECO");
    h.bairro = s("BAIRRO");
    h.cidade = s("CIDADE");
    h.uf = s("UF");
    // Only dots and dashes are removed from the postal code; blanks stay.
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
    // Only "S", in either case, gives "S"; empty or anything else is sent as "N".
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

// Only instructions whose ERP record has GERA_REMESSA = 1 are mapped, for the remittance's bank
// alone.
QHash<qint64, Mapeamento> readMapeamento(platform::Connection &c, const Cabecalho &h) {
    Query q(c, QStringLiteral("SELECT b.CODIGO_INSTRUCAO_COBRANCA, b.CODIGO_INSTRUCAO, b.NAO_ENVIAR "
                              "FROM ORBIS_FIN.INSTRUCAO_BANCO b JOIN ORBIS_FIN.INSTRUCAO_COBRANCA i "
                              "ON i.CODIGO_INSTRUCAO_COBRANCA = b.CODIGO_INSTRUCAO_COBRANCA "
                              "WHERE b.CODIGO_BANCO = :banco AND COALESCE(i.GERA_REMESSA, 0) = 1 "
                              "ORDER BY b.ID_INSTRUCAO_BANCO"));
    q.ParamByName(QStringLiteral("banco")).setAsFloat(h.banco);
    q.Open();
    QHash<qint64, Mapeamento> map;
    // Rows come in ID_INSTRUCAO_BANCO order, so the first row for an instruction wins and any
    // later one for the same instruction is ignored.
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
    // With no rebate instruction configured no title is rebate-only, and the query is not run.
    if (h.instrucaoAbatimento <= 0) return titles;
    // The count takes every row of the title in INSTRUCAO_TITULO for this remittance, with no
    // filter on approval or on GERA_REMESSA.
    Query q(c, QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, "
                              "SUM(CASE WHEN CODIGO_INSTRUCAO_COBRANCA = :codigo THEN 1 ELSE 0 END) AS ABAT, "
                              "COUNT(*) AS TOTAL FROM ORBIS_FIN.INSTRUCAO_TITULO "
                              "WHERE SEQUENCIAL_REMESSA = :remessa GROUP BY SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("codigo")).setAsFloat(double(h.instrucaoAbatimento));
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(h.remessa);
    q.Open();
    for (int r = 0; r < q.RecordCount(); ++r) {
        const qint64 abat = platform::VarToInt(q.valueAt(r, 1));
        // A title counts only when all its rows are the rebate: 2 rebate rows of 2 put it in the
        // set, 1 of 2 does not.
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
    // "|| ''" hands each date over as text for dateOf. VALOR_RECEBIDO is the expression
    // erp::coveredByReceiptsSql builds for the title key, and VALOR_ABERTO subtracts it from
    // VALOR. Only approved instructions ('A') of instructions that generate remittances are read,
    // and rows come ordered by title and then by instruction sequence, which is also the order of
    // SEQUENCIAL_LINHA.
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

// The parts of a title's our-number the remittance reads (the printed number itself is the bank
// rule of erp::nossoNumeroImpresso).
struct NossoNumeroDados {
    QString numero; // stored bank number (NUMERO_TITULO_BANCO)
    QString carteira, carteiraImpressao, variacao;
    int bancoTitulo = 0;
};

// Copies the title's parts and the account's into the shape erp::nossoNumeroImpresso takes for the
// remittance's bank.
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
    // The account's cedent code when it has one, else its account number.
    t.cedente = platform::VarIsNull(h.codigoCedente) ? h.conta : keyText(h.codigoCedente);
    t.utilizaCobreBemX = h.plain;
    return erp::nossoNumeroImpresso(h.banco, t);
}

// Itaú's our-number: eight digits followed by the DAC (módulo 10 over agency, account, wallet and
// number).
QString nossoNumeroItau(const Cabecalho &h, const NossoNumeroDados &d) {
    // A stored number without digits gives empty text, so the column is blank rather than a number
    // of zeros.
    const QString numero = digits(d.numero);
    if (numero.isEmpty()) return QString();
    // Padded to eight but never cut, so a longer stored number keeps all its digits.
    const QString oito = numero.rightJustified(8, u'0');
    // The digit is worked out over agency padded to 4, account to 5, wallet to 3 and the
    // eight-digit number, 20 characters in all.
    return oito + pkg::NUMERO_TITULO_KOBOLD(h.agencia.rightJustified(4, u'0') +
                                            digits(h.conta).rightJustified(5, u'0') +
                                            digits(d.carteira).rightJustified(3, u'0') + oito);
}

// ================================================================ the drawer/guarantor address

void abrirRegistro7(platform::Connection &c, cobranca::HostDataSet &ds) {
    // Always loaded with these four columns, whether a match is found or not, so the generator can
    // read the field names either way.
    const QList<FieldDef> defs = {{QStringLiteral("endereco"), FieldType::String, 45},
                                  {QStringLiteral("cep"), FieldType::String, 8},
                                  {QStringLiteral("cidade"), FieldType::String, 20},
                                  {QStringLiteral("uf"), FieldType::String, 2}};
    // The CNPJ parameter is the one the generator sets on the dataset before opening it.
    const QVariant param = ds.ParamByName(QStringLiteral("CNPJ"));
    // Compared as numbers: leading zeros (a CPF handed over as a number) do not count.
    QString wanted = param.typeId() == QMetaType::QString ? digits(param.toString()) : keyText(param);
    // Leading zeros are stripped here as LTRIM strips them in SQL, so "0012345" matches a stored
    // "12.345".
    while (wanted.startsWith(u'0'))
        wanted.remove(0, 1);
    std::vector<Row> rows;
    // An empty document leaves the dataset open with no rows, and no query is run.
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
        // The first statement that finds a row decides, and only its first row by code is used.
        for (const QString &statement : sql) {
            Query q(c, statement);
            q.ParamByName(QStringLiteral("cnpj")).setAsString(wanted);
            q.Open();
            if (q.IsEmpty()) continue;
            QString endereco = q.Fields(0).AsString().trimmed();
            const QString numero = q.Fields(1).AsString().trimmed();
            const QString bairro = q.Fields(2).AsString().trimmed();
            // "Rua A", "10" and "Centro" give "Rua A, 10 - Centro", then padded or cut to 45
            // characters.
            if (!numero.isEmpty()) endereco += QStringLiteral(", ") + numero;
            if (!bairro.isEmpty()) endereco += QStringLiteral(" - ") + bairro;
            // The postal code is reduced by digits, the city padded to 20 and the state only
            // trimmed.
            rows.push_back({padded(endereco, 45), digits(q.Fields(3).AsString()),
                            padded(q.Fields(4).AsString().trimmed(), 20), q.Fields(5).AsString().trimmed()});
            break;
        }
    }
    ds.LoadData(defs, std::move(rows));
}

// ================================================================ the first Itaú layout's rows

// The rows of the first Itaú generator, taken from the main query's: the same instructions with the
// columns that layout reads, under its own names.
// Q_ArquivoItau column ← main query column.
const std::pair<const char *, const char *> kColunasItau[] = {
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

// Every column is text, taken from the already built main dataset by its origin name, so those
// origin columns must have been built there; colunasPrincipais adds them when the generator reads
// Q_ARQUIVOITAU.
void carregarArquivoItau(cobranca::HostDataSet &principal, cobranca::HostDataSet &itau) {
    QList<FieldDef> defs;
    for (const auto &[nome, origem] : kColunasItau)
        defs.push_back({QString::fromLatin1(nome), FieldType::String, 0});
    std::vector<Row> rows;
    for (int linha = 0; linha < principal.RecordCount(); ++linha) {
        Row row;
        for (const auto &[nome, origem] : kColunasItau) {
            // The row index is the main dataset's, so both datasets have the same rows in the same
            // order.
            QString valor = principal.value(linha, QString::fromLatin1(origem)).toString();
            // The wallet is padded to three digits: "9" gives "009", and a longer wallet is kept
            // whole.
            if (qstrcmp(nome, "CARTEIRA") == 0) valor = valor.trimmed().rightJustified(3, u'0');
            // "02" for a company, "01" for anyone else.
            if (qstrcmp(nome, "TIPO_INSCRICAO") == 0)
                valor = valor == u"02" ? QStringLiteral("02") : QStringLiteral("01");
            row << QVariant(valor);
        }
        rows.push_back(row);
    }
    // Closed before loading so its earlier rows and fields are replaced.
    itau.Close();
    itau.LoadData(defs, std::move(rows));
}

// ================================================================ the columns as tables

// One column of a dataset: its name, its type and how a row's value is worked out, as the layouts'
// position tables give a field's place and its text.
template <typename Linha> struct Coluna {
    const char *nome;
    FieldType tipo;
    // Called once per row with that row's context; it returns the value already in the form the
    // layout writes.
    QVariant (*valor)(const Linha &);
};

// The columns of `tabela` a generator reads (all of them when `lidas` is empty), and their names.
template <typename Linha, std::size_t N>
std::vector<const Coluna<Linha> *> escolhidas(const Coluna<Linha> (&tabela)[N], const QSet<QString> &lidas) {
    // Table order is kept, so the dataset's column order follows the table; the pointers refer to
    // the static table and stay valid.
    std::vector<const Coluna<Linha> *> colunas;
    for (const Coluna<Linha> &c : tabela)
        if (lidas.isEmpty() || lidas.contains(QLatin1StringView(c.nome))) colunas.push_back(&c);
    return colunas;
}

// Every field gets width 0; only type and name come from the table.
template <typename Linha> QList<FieldDef> nomes(const std::vector<const Coluna<Linha> *> &colunas) {
    QList<FieldDef> defs;
    defs.reserve(qsizetype(colunas.size()));
    for (const Coluna<Linha> *c : colunas)
        defs.push_back({QString::fromLatin1(c->nome), c->tipo, 0});
    return defs;
}

// Values come in the same order as nomes gives the names, so both must be built from the same
// vector.
template <typename Linha> Row linhaDe(const std::vector<const Coluna<Linha> *> &colunas, const Linha &l) {
    Row row;
    row.reserve(qsizetype(colunas.size()));
    for (const Coluna<Linha> *c : colunas)
        row.push_back(c->valor(l));
    return row;
}

// Short names for the column tables' field types.
constexpr FieldType T = FieldType::String;
constexpr FieldType F = FieldType::Float;
constexpr FieldType I = FieldType::Integer;

// ================================================================ the main query's columns

// The statement's columns, found by name once.
struct Indices {
    // Each column's position is looked up once, so every row reads by index instead of searching
    // by name.
    explicit Indices(Query &q) {
        auto ix = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)).Index(); };
        codigo = ix("CODIGO_INSTRUCAO_COBRANCA"), dataInstrucao = ix("DATA_INSTRUCAO");
        complemento = ix("COMPLEMENTO"), titulo = ix("SEQUENCIAL_TITULO_RECEBER");
        numero = ix("NUMERO_TITULO"), banco = ix("CODIGO_BANCO"), correspondente = ix("BANCO_CORRESPONDENTE");
        nosso = ix("NUMERO_TITULO_BANCO"), nossoCorresp = ix("NOSSO_NUMERO_BCOCORRESPONDENTE");
        identificador = ix("IDENTIFICADOR_TITULO_BANCO"), emissao = ix("DATA_EMISSAO");
        vencOriginal = ix("DATA_VENCIMENTO_ORIGINAL"), vencimento = ix("DATA_VENCIMENTO");
        dataDesconto = ix("DATA_DESCONTO"), valor = ix("VALOR"), abatimentoTitulo = ix("VALOR_ABATIMENTO");
        desconto = ix("DESCONTO"), mora = ix("MORA_DIARIA"), multa = ix("MULTA"),
        observacao = ix("OBSERVACAO");
        recebido = ix("VALOR_RECEBIDO"), carteira = ix("CODIGO_CARTEIRA");
        enviaOriginal = ix("ENVIA_VENCIMENTO_ORIGINAL"), carteiraImpressao = ix("CARTEIRA_IMPRESSAO");
        carteiraRemessa = ix("CARTEIRA_REMESSA"), variacao = ix("VARIACAO"),
        tipoCobranca = ix("TIPO_COBRANCA");
        registrada = ix("COBRANCA_REGISTRADA"), imprime = ix("IMPRIME_BOLETO"),
        especie = ix("ESPECIE_BOLETO");
        instrucao1 = ix("INSTRUCAO_1"), instrucao2 = ix("INSTRUCAO_2"), diasProtesto = ix("DIAS_PROTESTO");
        diasDevolucao = ix("DIAS_DEVOLUCAO"), cliente = ix("CODIGO_CLIENTE");
        razaoCliente = ix("RAZAO_SOCIAL_CLIENTE"), pessoaCliente = ix("TIPO_PESSOA_CLIENTE");
        cnpjCliente = ix("CNPJ_CLIENTE"), endereco = ix("ENDERECO"), numeroEndereco = ix("NUMERO_ENDERECO");
        bairro = ix("BAIRRO"), cep = ix("CEP"), enderecoCobranca = ix("ENDERECO_COBRANCA");
        bairroCobranca = ix("BAIRRO_COBRANCA"), cepCobranca = ix("CEP_COBRANCA"), fone = ix("FONE");
        cidadeCep = ix("CIDADE_CEP"), ufCep = ix("UF_CEP"), cidadeCepCobranca = ix("CIDADE_CEP_COBRANCA");
        ufCepCobranca = ix("UF_CEP_COBRANCA"), nota = ix("NOTA_SAIDA"), serie = ix("SERIE");
        chaveNfe = ix("CHAVE_ACESSO_NFE"), emissaoNota = ix("DATA_EMISSAO_NOTA");
        totalNota = ix("VALOR_TOTAL_NOTA"), nomeBancoTitulo = ix("NOME_BANCO_TITULO");
        nomeCorrespondente = ix("NOME_BANCO_CORRESPONDENTE");
    }
    int codigo, dataInstrucao, complemento, titulo, numero, banco, correspondente, nosso, nossoCorresp,
        identificador, emissao, vencOriginal, vencimento, dataDesconto, valor, abatimentoTitulo, desconto,
        mora, multa, observacao, recebido, carteira, enviaOriginal, carteiraImpressao, carteiraRemessa,
        variacao, tipoCobranca, registrada, imprime, especie, instrucao1, instrucao2, diasProtesto,
        diasDevolucao, cliente, razaoCliente, pessoaCliente, cnpjCliente, endereco, numeroEndereco, bairro,
        cep, enderecoCobranca, bairroCobranca, cepCobranca, fone, cidadeCep, ufCep, cidadeCepCobranca,
        ufCepCobranca, nota, serie, chaveNfe, emissaoNota, totalNota, nomeBancoTitulo, nomeCorrespondente;
};

// What is the same on every row: the remittance's header, the bank's instruction codes, the
// totals of the rows sent, and the texts made of them.
struct Remessa {
    Cabecalho h;
    QHash<qint64, Mapeamento> mapeamento;
    QSet<qint64> apenasAbatimento;
    // Indexed by TIPO_COBRANCA; totaisDe leaves out any row whose type is outside 0 to 4.
    qint64 qtde[5] = {0, 0, 0, 0, 0};         // rows by collection type 0, 1, 2, (3), 4
    // Raw VALOR sums, not rounded per row; the columns round when they write them.
    double valorPorTipo[5] = {0, 0, 0, 0, 0}; // title values by collection type
    // Sum of VALOR over every sent row, whatever its type.
    double valorTotal = 0;
    // Filled by totaisDe from the header, so they must be set before any row is built.
    QString total, qtdTitulos, dataRemessa240, dataHoraRemessa240, imprimeSacadorTipo, sacador2, pessoa0102,
        pessoa0201, codigoCedenteTexto, cedenteComDigito, contaDez;

    // Implied decimals, by default 11 integer digits and 2 decimals, or the plain number when the
    // account asks for it.
    QString money(double v, int integerDigits = 11) const { return implied(v, integerDigits, 2, h.plain); }
};

// One instruction's row: the statement's values and what several columns work out alike.
struct Linha {
    // Holds references to the remittance, the query and the indices, so it lives only while
    // linhaDe builds its row.
    Linha(const Remessa &x, const Query &q, const Indices &i, int linha, int r)
        : x(x), h(x.h), q(q), i(i), linha(linha), r(r) {
        // The title's own bank when it has one, else the remittance's; per-bank formatting of the
        // row follows this one.
        bancoTituloVar = platform::VarIsNull(v(i.banco)) ? h.codigoBanco : v(i.banco);
        bancoTitulo = int(keyOf(bancoTituloVar));
        codigoInstrucao = keyOf(v(i.codigo));
        titulo = keyOf(v(i.titulo));
        // The title value rounded to the cent, the basis of every rate and amount worked out
        // below.
        valor = platform::RoundCents(platform::VarToFloat(v(i.valor)));
        nn.numero = s(i.nosso);
        nn.carteiraImpressao = s(i.carteiraImpressao);
        nn.carteira = s(i.carteiraRemessa).trimmed();
        // A blank remittance wallet falls back to the printing wallet.
        if (nn.carteira.isEmpty()) nn.carteira = nn.carteiraImpressao;
        nn.variacao = s(i.variacao);
        nn.bancoTitulo = bancoTitulo;
        imprime = platform::VarToInt(v(i.imprime)) == 1;
        // A change of due date (instruction 6) sends the new date it carries; otherwise the
        // collection kind chooses between the first agreed due date and the current one.
        vencimentoAtual = dateOf(v(i.vencimento));
        if (codigoInstrucao == 6) vencimento = complementDate(s(i.complemento));
        // An instruction 6 whose complement holds no readable date falls through to the rules
        // below, as if it carried none.
        if (!vencimento.isValid() && platform::VarToInt(v(i.enviaOriginal)) == 1)
            vencimento = dateOf(v(i.vencOriginal));
        // Example: instruction 6 with complement "15/03/2031" sends that date; any other
        // instruction on a kind with ENVIA_VENCIMENTO_ORIGINAL = 1 sends the original due date,
        // and the current one otherwise.
        if (!vencimento.isValid()) vencimento = vencimentoAtual;
    }
    const Remessa &x;
    const Cabecalho &h;
    const Query &q;
    const Indices &i;
    int linha; // among the rows sent
    int r;     // the statement's row

    // Reads by the statement's row r, not by linha, since rows marked never to send are skipped.
    QVariant v(int column) const { return q.valueAt(r, column); }
    QString s(int column) const { return text(v(column)); }

    QVariant bancoTituloVar;
    int bancoTitulo = 0;
    qint64 codigoInstrucao = 0, titulo = 0;
    double valor = 0;
    NossoNumeroDados nn;
    bool imprime = false;
    QDate vencimentoAtual, vencimento;

    // Interest per day and the fine: the company keeps each as a percentage of the value or as an
    // amount.
    double moraTaxa() const { return platform::VarToFloat(v(i.mora)); }
    double moraValor() const {
        // As a percentage, value 200.00 at 0.5 gives 1.00 a day; as an amount, the stored figure
        // itself, rounded to the cent.
        return platform::RoundCents(h.moraPercentual ? valor * moraTaxa() / 100.0 : moraTaxa());
    }
    double moraPercentual() const {
        // As an amount, 1.00 on a value of 200.00 gives 0.5 %; a zero value gives 0 instead of
        // dividing by zero.
        return h.moraPercentual ? moraTaxa() : (valor != 0 ? moraTaxa() / valor * 100.0 : 0);
    }
    double multaTaxa() const { return platform::VarToFloat(v(i.multa)); }
    double multaValor() const {
        // Same rule as the interest: value 200.00 with a 2 % fine gives 4.00.
        return platform::RoundCents(h.multaPercentual ? valor * multaTaxa() / 100.0 : multaTaxa());
    }
    double multaPercentual() const {
        // An amount of 4.00 on 200.00 gives 2 %; a zero value gives 0.
        return h.multaPercentual ? multaTaxa() : (valor != 0 ? multaTaxa() / valor * 100.0 : 0);
    }
    // Null when the title has no related outgoing note, which gives empty text.
    QString notaSaida() const { return keyText(v(i.nota)); }
    // Trimmed and upper-cased, so the client's kind compares as "F" or "J".
    QString pessoaCliente() const { return s(i.pessoaCliente).trimmed().toUpper(); }
    // The billing address when the client has one, else the main address; city and state come
    // from the postal-code table.
    bool enderecoCobranca() const { return !s(i.enderecoCobranca).trimmed().isEmpty(); }
    // Read through dateOf, so an unreadable date is invalid and the note's date columns come out
    // empty.
    QDate emissaoNota() const { return dateOf(v(i.emissaoNota)); }
};

using L = const Linha &;
using V = QVariant;

// Each entry's lambda runs once per sent row. SEQUENCIAL_LINHA counts from 2 (the first row is
// "000002") and TOTAL_LINHAS is the row count plus 2, so both leave room for the header and the
// trailer. The QTDE_ columns write three times the rows of the type, and the VALOR_ totals use 15
// integer digits. TIPO_INSCRICAO_SACADOR is "04" when the guarantor is printed, else the company's
// kind.
const Coluna<Linha> kColunasRemessa[] = {
    // ---- company, account and agency
    {"NOME_EMPRESA", T, [](L l) -> V { return l.h.nomeEmpresa; }},
    {"TIPO_INSCRICAO_EMPRESA", T, [](L l) -> V { return l.h.tipoEmpresa; }},
    {"INSCRICAO_EMPRESA", T, [](L l) -> V { return l.h.inscricaoEmpresa; }},
    {"INSCRICAO_EMPRESA_SACADOR", T,
     [](L l) -> V { return l.h.imprimeSacador ? l.h.cpfCnpjAvalista : l.h.inscricaoEmpresa; }},
    {"TIPO_INSCRICAO_SACADOR", T, [](L l) -> V { return l.x.imprimeSacadorTipo; }},
    {"TIPO_INSCRICAO_SACADOR2", T, [](L l) -> V { return l.x.sacador2; }},
    {"TIPO_INSCRICAO_SACADOR3", T, [](L l) -> V { return l.x.pessoa0102; }},
    {"TIPO_INSCRICAO_SAC_AVAL_240", T, [](L l) -> V { return l.x.pessoa0102; }},
    {"TIPO_INSCRICAO_SAC_AVALISTA", T, [](L l) -> V { return l.x.pessoa0201; }},
    {"TIPO_INSCRICAO_SAC_AVALISTA637", T, [](L l) -> V { return l.x.pessoa0102; }},
    {"CPF_CNPJ_AVALISTA", T, [](L l) -> V { return l.h.cpfCnpjAvalista; }},
    {"IMPRIME_SACADOR_AVALISTA", I, [](L l) -> V { return l.h.imprimeSacador; }},
    {"SACADOR_AVALISTA", T, [](L l) -> V { return l.h.sacador; }},
    {"SACADOR_AVALISTA_PREENCHIDO", T, [](L l) -> V { return l.h.imprimeSacador ? l.h.sacador : l.h.nomeEmpresa; }},
    {"LOGRADOURO_SACADOR", T, [](L l) -> V { return l.h.logradouro; }},
    {"BAIRRO_SACADOR", T, [](L l) -> V { return l.h.bairro; }},
    {"CIDADE_SACADOR", T, [](L l) -> V { return l.h.cidade; }},
    {"ESTADO_SACADOR", T, [](L l) -> V { return l.h.uf; }},
    {"CEP_SACADOR", T, [](L l) -> V { return l.h.cep; }},
    {"TIPO_INSCRICAO_AGENCIA", T, [](L) -> V { return QStringLiteral("02"); }},
    {"INSCRICAO_AGENCIA", T, [](L l) -> V { return l.h.inscricaoAgencia; }},
    {"NOME_EMPRESA_MAE", T, [](L l) -> V { return l.h.nomeEmpresaMae; }},
    {"NOME_BANCO", T, [](L l) -> V { return l.s(l.i.nomeCorrespondente); }},
    {"PREFIXO_AGENCIA", T, [](L l) -> V { return l.h.agencia; }},
    {"DIGITO_AGENCIA", T, [](L l) -> V { return l.h.digitoAgencia; }},
    {"CONTA_CORRENTE", T, [](L l) -> V { return l.h.conta; }},
    {"DIGITO_CONTA_CORRENTE", T, [](L l) -> V { return l.h.digitoConta; }},
    {"CODIGO_CEDENTE", T, [](L l) -> V { return l.x.codigoCedenteTexto; }},
    {"DIGITO_CEDENTE", T, [](L l) -> V { return l.h.digitoCedente; }},
    {"CODIGO_CEDENTE_FORMATADO", T,
     [](L l) -> V { return pkg::FORMATA_CODIGO_CEDENTE(l.bancoTitulo, l.x.cedenteComDigito); }},
    {"IDENTIFICACAO_EMPRESA_COBRANCA", T, [](L l) -> V { return l.h.identificacao; }},
    {"CODIGO_EMPRESA_BANCO", T, [](L l) -> V { return l.h.codigoEmpresaBanco; }},
    {"ACEITE_COBRANCA", T, [](L l) -> V { return l.h.aceite; }},
    {"USO_BANCO_COBRANCA", T, [](L l) -> V { return l.h.usoBanco; }},
    {"TIPO_CNPJ_REMESSA", T, [](L l) -> V { return l.h.tipoCnpj; }},
    {"LAYOUT_REMESSA", I, [](L l) -> V { return l.h.layout; }},
    {"DIAS_RECEB_APOS_VENCIMENTO", T, [](L l) -> V { return l.h.diasReceb; }},
    {"CODIGO_BANCO_REMESSA", T, [](L l) -> V { return keyText(l.h.codigoBanco); }},
    {"NOME_BANCO_REMESSA", T, [](L l) -> V { return l.h.nomeBancoRemessa; }},
    {"DENSIDADE_GRAVACAO", T, [](L l) -> V { return l.h.densidade; }},
    {"VERSAO_LEIAUTE_ARQUIVO", T, [](L l) -> V { return l.h.versaoArquivo; }},
    {"VERSAO_LEIAUTE_LOTE", T, [](L l) -> V { return l.h.versaoLote; }},

    // ---- remittance and sequence
    {"NUMERO_REMESSA", T, [](L l) -> V { return keyText(l.h.numeroRemessa); }},
    {"DATA_REMESSA", T, [](L l) -> V { return pkg::FORMATA_DATA_REMESSA(l.bancoTitulo, l.h.data.date()); }},
    {"DATA_REMESSA_240", T, [](L l) -> V { return l.x.dataRemessa240; }},
    {"DATA_HORA_REMESSA_240", T, [](L l) -> V { return l.x.dataHoraRemessa240; }},
    {"SEQUENCIAL_LINHA", T, [](L l) -> V { return zeros(l.linha + 2, 6); }},
    {"TOTAL_LINHAS", T, [](L l) -> V { return l.x.total; }},
    {"QTD_TITULOS", T, [](L l) -> V { return l.x.qtdTitulos; }},
    {"QTDE_COBRANCA_SIMPLES", T, [](L l) -> V { return zeros(3 * l.x.qtde[0], 6); }},
    {"QTDE_COBRANCA_VINCULADA", T, [](L l) -> V { return zeros(3 * l.x.qtde[4], 6); }},
    {"QTDE_COBRANCA_CAUCIONADA", T, [](L l) -> V { return zeros(3 * l.x.qtde[1], 6); }},
    {"QTDE_COBRANCA_DESCONTADA", T, [](L l) -> V { return zeros(3 * l.x.qtde[2], 6); }},
    {"VALOR_COBRANCA_SIMPLES", T, [](L l) -> V { return l.x.money(l.x.valorPorTipo[0], 15); }},
    {"VALOR_COBRANCA_VINCULADA", T, [](L l) -> V { return l.x.money(l.x.valorPorTipo[4], 15); }},
    {"VALOR_COBRANCA_CAUCIONADA", T, [](L l) -> V { return l.x.money(l.x.valorPorTipo[1], 15); }},
    {"VALOR_COBRANCA_DESCONTADA", T, [](L l) -> V { return l.x.money(l.x.valorPorTipo[2], 15); }},
    {"VALOR_TOTAL_TITULOS", F, [](L l) -> V { return platform::RoundCents(l.x.valorTotal); }},

    // ---- title
    {"SEQUENCIAL_TITULO_RECEBER", T, [](L l) -> V { return keyText(l.v(l.i.titulo)); }},
    {"CHAVE", T, [](L l) -> V { return zeros(l.titulo, 11); }},
    {"SEU_NUMERO", T, [](L l) -> V { return l.x.contaDez + zeros(l.titulo, 15); }},
    {"NUMERO_TITULO", T, [](L l) -> V { return l.s(l.i.numero); }},
    {"NOTA_FISCAL", T,
     [](L l) -> V {
         // NOTA_FISCAL is the related note's number when there is one.
         const QString nota = l.notaSaida();
         // Otherwise the title number without its installment: "5678-1" gives "5678".
         return nota.isEmpty() ? numberWithoutInstallment(l.s(l.i.numero)) : nota;
     }},
    {"NUMERO_TITULO_BANCO", T, [](L l) -> V { return l.nn.numero; }},
    {"NOSSO_NUMERO", T,
     [](L l) -> V {
         // A stored number that is blank or only "." counts as none.
         const QString armazenado = l.nn.numero.trimmed();
         // A printed boleto takes the bank's printed our-number; otherwise the stored number goes
         // as it is, or "0" when there is none.
         return l.imprime ? nossoNumeroImpresso(l.h, l.nn)
                          : (armazenado.isEmpty() || armazenado == u"." ? QStringLiteral("0") : l.nn.numero);
     }},
    {"NOSSO_NUMERO_BRADESCO", T,
     [](L l) -> V {
         // Only these title banks, or this correspondent, get the computed number; every other
         // title gets empty text.
         const bool bradesco =
             l.bancoTitulo == 237 || l.bancoTitulo == 457 || keyOf(l.v(l.i.correspondente)) == 238;
         return bradesco ? pkg::NUMERO_TITULO_BRADESCO(l.nn.carteira, l.nn.numero) : QString();
     }},
    {"NOSSO_NUMERO_BCOCORRESPONDENTE", T, [](L l) -> V { return l.s(l.i.nossoCorresp); }},
    {"NOSSO_NUMERO_CREDIT_PARTNERS", T,
     [](L l) -> V { return l.bancoTitulo == 341 ? nossoNumeroItau(l.h, l.nn) : QString(); }},
    {"IDENTIFICADOR_TITULO_BANCO", T,
     [](L l) -> V {
         // A null identifier is sent as nine zeros.
         const QString identificador = keyText(l.v(l.i.identificador));
         return identificador.isEmpty() ? QStringLiteral("000000000") : identificador;
     }},
    {"VALOR", T, [](L l) -> V { return l.x.money(l.valor); }},
    {"VALOR_ABERTO", T,
     [](L l) -> V {
         // Received amounts come off the value; more received than owed gives 0 rather than a
         // negative: 100.00 less 120.00 is sent as zero.
         const double aberto = platform::RoundCents(l.valor - platform::VarToFloat(l.v(l.i.recebido)));
         return l.x.money(aberto < 0 ? 0 : aberto);
     }},
    {"DATA_EMISSAO", T, [](L l) -> V { return dateText(dateOf(l.v(l.i.emissao)), QStringLiteral("ddMMyy")); }},
    {"DATA_EMISSAO_240", T,
     [](L l) -> V { return dateText(dateOf(l.v(l.i.emissao)), QStringLiteral("ddMMyyyy")); }},
    {"DATA_VENCIMENTO", T, [](L l) -> V { return dateText(l.vencimento, QStringLiteral("ddMMyy")); }},
    {"DATA_VENCIMENTO_240", T, [](L l) -> V { return dateText(l.vencimento, QStringLiteral("ddMMyyyy")); }},
    {"DATA_DESCONTO", T,
     [](L l) -> V { return dateText(dateOf(l.v(l.i.dataDesconto)), QStringLiteral("ddMMyy")); }},
    {"DATA_DESCONTO_240", T,
     [](L l) -> V { return dateText(dateOf(l.v(l.i.dataDesconto)), QStringLiteral("ddMMyyyy")); }},
    {"DATA_MORA", T,
     [](L l) -> V {
         // Interest starts from the current due date, not the one sent, and only when a rate
         // exists; with none the field is "000000".
         return l.moraTaxa() > 0 ? dateText(l.vencimentoAtual, QStringLiteral("ddMMyy")) : QStringLiteral("000000");
     }},
    {"DATA_MULTA", T,
     [](L l) -> V {
         // The fine starts the day after the due date sent: 15 March 2031 gives "160331"; with no
         // due date the field is zeros.
         return dateText(l.vencimento.isValid() ? l.vencimento.addDays(1) : QDate(), QStringLiteral("ddMMyy"));
     }},
    {"DATA_MULTA_240", T,
     [](L l) -> V {
         // The same day, in eight digits: "16032031".
         return dateText(l.vencimento.isValid() ? l.vencimento.addDays(1) : QDate(), QStringLiteral("ddMMyyyy"));
     }},
    {"VALOR_MORA_DIARIA", T, [](L l) -> V { return l.x.money(l.moraValor()); }},
    {"VALOR_MORA_DIARIA_S_FORMATO", F, [](L l) -> V { return l.moraValor(); }},
    {"PORCENTAGEM_MORA_DIARIA", T,
     [](L l) -> V { return l.h.banco == 756 ? plainNumber(l.moraPercentual(), 2) : l.x.money(l.moraPercentual()); }},
    {"PORCENTAGEM_MORA_MES", T,
     [](L l) -> V { return l.x.money(30.0 * l.moraPercentual(), l.h.banco == 1 ? 13 : 11); }},
    {"VALOR_MULTA", F, [](L l) -> V { return l.multaValor(); }},
    {"VALOR_MULTA_FORMATADO", T, [](L l) -> V { return l.x.money(l.multaValor(), 8); }},
    {"PORCENTAGEM_MULTA", F, [](L l) -> V { return platform::RoundCents(l.multaPercentual()); }},
    {"VALOR_MULTA_DIARIA", F, [](L l) -> V { return platform::RoundCents(l.multaValor() / 30.0); }},
    // Truncated, not rounded: 2.5 % is "0250"; the guard keeps 2.3 (2.2999...) at 230.
    {"PORCENTAGEM_MULTA_CHAR", T,
     [](L l) -> V { return zeros(qint64(std::floor(std::fabs(l.multaPercentual()) * 100.0 + 1e-7)), 4); }},
    {"PORCENTAGEM_MULTA_2C", T, [](L l) -> V { return implied(l.multaPercentual(), 13, 2, l.h.plain); }},
    {"PORCENTAGEM_MULTA_4C", T, [](L l) -> V { return implied(l.multaPercentual(), 9, 4, l.h.plain); }},
    {"VALOR_DESCONTO", T,
     [](L l) -> V { return l.x.money(l.valor * platform::VarToFloat(l.v(l.i.desconto)) / 100.0); }},
    // The rebate an instruction grants travels in its complement (VALOR_ABATIMENTO_REMESSA); bank
    // 604 takes the title's own rebate.
    {"VALOR_ABATIMENTO", T,
     [](L l) -> V {
         // An unreadable complement counts as no rebate.
         const double abatimento = l.h.banco == 604 ? platform::VarToFloat(l.v(l.i.abatimentoTitulo))
                                                    : platform::StrToFloatDef(l.s(l.i.complemento), 0);
         // Rounded to the cent before the implied form.
         return l.x.money(platform::RoundCents(abatimento));
     }},
    {"POSSUE_APENAS_INST_ABATIMENTO", F, [](L l) -> V { return l.x.apenasAbatimento.contains(l.titulo) ? 1.0 : 0.0; }},
    {"OBSERVACAO", T,
     [](L l) -> V {
         QString observacao = l.s(l.i.observacao);
         // Line breaks become blanks, so the text cannot split a record across lines.
         observacao.replace(u'\r', u' ').replace(u'\n', u' ');
         // An empty observation is sent as a single blank.
         return observacao.isEmpty() ? QStringLiteral(" ") : observacao;
     }},
    {"MOEDA", T, [](L l) -> V { return moeda(l.h.banco); }},

    // ---- portfolio and instruction
    {"CODIGO_CARTEIRA", T, [](L l) -> V { return keyText(l.v(l.i.carteira)); }},
    {"CARTEIRA_IMPRESSAO", T,
     [](L l) -> V { return l.h.banco == 224 && l.bancoTitulo == 237 ? QStringLiteral("6") : l.nn.carteira; }},
    {"CARTEIRA_REMESSA", T, [](L l) -> V { return l.nn.carteira; }},
    {"TIPO_CARTEIRA", T,
     [](L l) -> V { return l.nn.carteira.trimmed() == u"358" ? QStringLiteral("D") : QStringLiteral("I"); }},
    {"VARIACAO_CARTEIRA", T, [](L l) -> V { return l.nn.variacao; }},
    {"TIPO_COBRANCA", F,
     [](L l) -> V {
         // Read as a whole number, null giving 0.
         qint64 tipo = platform::VarToInt(l.v(l.i.tipoCobranca));
         // Bank 745 shifts types 0 and 1 up by one; bank 320 maps 0 to 1 and 1 to 4; every other
         // type and bank goes unchanged.
         if (l.h.banco == 745 && (tipo == 0 || tipo == 1))
             tipo += 1;
         else if (l.h.banco == 320 && tipo == 0)
             tipo = 1;
         else if (l.h.banco == 320 && tipo == 1)
             tipo = 4;
         // Returned as a float because the column is declared Float.
         return double(tipo);
     }},
    {"COBRANCA_REGISTRADA", F, [](L l) -> V { return double(platform::VarToInt(l.v(l.i.registrada))); }},
    {"IMPRIME_BOLETO", F, [](L l) -> V { return l.imprime ? 1.0 : 0.0; }},
    {"ESPECIE_BOLETO", T, [](L l) -> V { return l.h.plain ? QStringLiteral("DM") : l.s(l.i.especie); }},
    {"INSTRUCAO_1", T, [](L l) -> V { return l.s(l.i.instrucao1); }},
    {"INSTRUCAO_2", T, [](L l) -> V { return l.s(l.i.instrucao2); }},
    {"DIAS_PROTESTO", T, [](L l) -> V { return keyText(l.v(l.i.diasProtesto)); }},
    {"PROTESTAR", F, [](L l) -> V { return platform::VarToInt(l.v(l.i.diasProtesto)) > 0 ? 1.0 : 2.0; }},
    {"DIAS_DEVOLUCAO", T, [](L l) -> V { return keyText(l.v(l.i.diasDevolucao)); }},
    {"CODIGO_INSTRUCAO_COBRANCA", T, [](L l) -> V { return l.x.mapeamento.value(l.codigoInstrucao).codigo; }},
    {"DATA_INSTRUCAO", T,
     [](L l) -> V { return dateText(dateOf(l.v(l.i.dataInstrucao)), QStringLiteral("yyyyMMdd")); }},

    // ---- payer and invoice
    {"CODIGO_CLIENTE", T, [](L l) -> V { return keyText(l.v(l.i.cliente)); }},
    {"RAZAO_SOCIAL_CLIENTE", T, [](L l) -> V { return l.s(l.i.razaoCliente); }},
    {"TIPO_INSCRICAO_CLIENTE", T,
     [](L l) -> V {
         const QString pessoa = l.pessoaCliente();
         // "F" gives "01", "J" gives "02", and any other kind, an empty one included, gives "03".
         return pessoa == u"F" ? QStringLiteral("01") : pessoa == u"J" ? QStringLiteral("02") : QStringLiteral("03");
     }},
    {"TIPO_INSCRICAO_CLIENTE_NA", T,
     [](L l) -> V { return l.pessoaCliente() == u"F" ? QStringLiteral("02") : QStringLiteral("01"); }},
    {"CPF_CNPJ_CLIENTE", T, [](L l) -> V { return without(l.s(l.i.cnpjCliente), {".", "-", "/", " ", "CPF"}); }},
    {"ENDERECO_CLIENTE", T,
     [](L l) -> V {
         // A billing address goes as stored, without any number appended.
         if (l.enderecoCobranca()) return l.s(l.i.enderecoCobranca).trimmed();
         QString endereco = l.s(l.i.endereco).trimmed();
         // The main address gets its number after a comma: "Rua A" and "10" give "Rua A, 10".
         if (!l.s(l.i.numeroEndereco).trimmed().isEmpty())
             endereco += QStringLiteral(", ") + l.s(l.i.numeroEndereco).trimmed();
         // Neighbourhood, city, state and postal code below follow the same choice, so all parts
         // come from one address.
         return endereco;
     }},
    {"BAIRRO_CLIENTE", T, [](L l) -> V { return l.s(l.enderecoCobranca() ? l.i.bairroCobranca : l.i.bairro); }},
    {"CIDADE_CLIENTE", T, [](L l) -> V { return l.s(l.enderecoCobranca() ? l.i.cidadeCepCobranca : l.i.cidadeCep); }},
    {"UF_CLIENTE", T, [](L l) -> V { return l.s(l.enderecoCobranca() ? l.i.ufCepCobranca : l.i.ufCep); }},
    {"CEP_CLIENTE", T,
     [](L l) -> V { return without(l.s(l.enderecoCobranca() ? l.i.cepCobranca : l.i.cep), {"-"}); }},
    {"FONE_CLIENTE", T, [](L l) -> V { return without(l.s(l.i.fone), {"-", "(", ")"}); }},
    {"CODIGO_BANCO", T, [](L l) -> V { return keyText(l.bancoTituloVar); }},
    {"DESC_BANCO", T, [](L l) -> V { return bankDescription(l.bancoTituloVar, l.s(l.i.nomeBancoTitulo)); }},
    {"BANCO_CORRESPONDENTE", T, [](L l) -> V { return keyText(l.v(l.i.correspondente)); }},
    {"DESC_BANCO_CORRESPONDENTE", T,
     [](L l) -> V { return bankDescription(l.v(l.i.correspondente), l.s(l.i.nomeCorrespondente)); }},
    {"NOTA_SAIDA", T, [](L l) -> V { return l.notaSaida(); }},
    {"SERIE", T, [](L l) -> V { return l.s(l.i.serie); }},
    {"CHAVE_ACESSO_NFE", T, [](L l) -> V { return l.s(l.i.chaveNfe); }},
    {"VALOR_TOTAL_NOTA_FORMATADO", T, [](L l) -> V { return l.x.money(platform::VarToFloat(l.v(l.i.totalNota))); }},
    {"DATA_EMISSAO_NOTA", T,
     [](L l) -> V {
         const QDate d = l.emissaoNota();
         // With no note date the field is empty, not zeros.
         return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString();
     }},
    {"DATA_EMISSAO_NS", T,
     [](L l) -> V {
         const QDate d = l.emissaoNota();
         // The same rule, in six digits.
         return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QString();
     }},
};

// The remittance's facts every row shares, from its header and the rows sent.
Remessa remessaDe(platform::Connection &c, double sequencialRemessa) {
    // Only the header parts; the totals and texts need the sent rows and are filled by totaisDe.
    Remessa x;
    x.h = readCabecalho(c, sequencialRemessa);
    x.mapeamento = readMapeamento(c, x.h);
    x.apenasAbatimento = readApenasAbatimento(c, x.h);
    return x;
}

// Only the selected rows count, so an instruction marked never to send changes neither the totals
// nor the row count.
void totaisDe(Remessa &x, const Query &q, const Indices &i, const std::vector<int> &selecionadas) {
    const Cabecalho &h = x.h;
    QSet<qint64> titulos;
    for (int r : selecionadas) {
        // Titles are counted once each, whatever their number of instructions.
        titulos.insert(keyOf(q.valueAt(r, i.titulo)));
        const double valor = platform::VarToFloat(q.valueAt(r, i.valor));
        x.valorTotal += valor;
        const qint64 tipo = platform::VarToInt(q.valueAt(r, i.tipoCobranca));
        // A type outside 0 to 4 still adds to valorTotal but to no per-type count.
        if (tipo >= 0 && tipo <= 4) {
            ++x.qtde[tipo];
            x.valorPorTipo[tipo] += valor;
        }
    }
    const int linhas = int(selecionadas.size());
    // Header and trailer included: three rows give "000005".
    x.total = zeros(linhas + 2, 6);
    x.qtdTitulos = QString::number(titulos.size());
    x.dataRemessa240 = dateText(h.data.date(), QStringLiteral("ddMMyyyy"));
    // Day, month, year, hour, minute and second of the file's generation.
    x.dataHoraRemessa240 =
        h.data.isValid() ? h.data.toString(QStringLiteral("ddMMyyyyhhmmss")) : QString(14, u'0');
    x.imprimeSacadorTipo = h.imprimeSacador ? QStringLiteral("04") : h.tipoEmpresa;
    // With a printed guarantor, "03" for a person and "04" otherwise; without, the company's own
    // kind.
    x.sacador2 =
        h.imprimeSacador ? (h.avalistaPessoa ? QStringLiteral("03") : QStringLiteral("04")) : h.tipoEmpresa;
    // Both pairs follow the guarantor's kind, which stands for the company's when the account has
    // no guarantor.
    x.pessoa0102 = h.avalistaPessoa ? QStringLiteral("01") : QStringLiteral("02");
    x.pessoa0201 = h.avalistaPessoa ? QStringLiteral("02") : QStringLiteral("01");
    x.codigoCedenteTexto = keyText(h.codigoCedente);
    // Code "123" with digit "4" gives "123-4"; a blank digit leaves the code alone.
    x.cedenteComDigito = h.digitoCedente.trimmed().isEmpty()
                             ? x.codigoCedenteTexto
                             : x.codigoCedenteTexto + u'-' + h.digitoCedente.trimmed();
    // The account key in ten digits, 57 giving "0000000057"; SEU_NUMERO appends the title key in
    // fifteen.
    x.contaDez = zeros(std::llround(h.contaCorrente), 10);
}

// ================================================================ Banco Real's rows

// One row of Banco Real's query: a row of the main one, and the remittance's count and total.
struct LinhaReal {
    // The main dataset already built; values are read from it by column name as text.
    const cobranca::HostDataSet &q;
    int atual;  // the main query's row
    // Counted from 1, so the first title's records are 2 and 3.
    int linha;  // among the titles, from 1
    int linhas; // titles in the remittance
    double valorTotal;
    bool plain;
    QString t(const char *column) const { return q.value(atual, QString::fromLatin1(column)).toString(); }
    double mora() const {
        // The main dataset's unformatted daily interest, so MORA_DIARIA and MENSAGEM1 can format
        // it themselves.
        return platform::VarToFloat(q.value(atual, QStringLiteral("VALOR_MORA_DIARIA_S_FORMATO")));
    }
    // Only "02" counts as a company; anything else is treated as a person.
    bool empresa() const { return t("TIPO_INSCRICAO_CLIENTE") == u"02"; }
};

using R = const LinhaReal &;

// Its columns in the forms its layout writes, two records per title (detail and message) counted in
// SEQUENCIAL_LINHA(2) and TOTAL_LINHAS.
const Coluna<LinhaReal> kColunasReal[] = {
    {"AGENCIA", T, [](R l) -> V { return l.t("PREFIXO_AGENCIA").rightJustified(4, u'0'); }},
    {"CONTA", T, [](R l) -> V { return l.t("CONTA_CORRENTE"); }},
    {"NOME_EMPRESA", T, [](R l) -> V { return l.t("NOME_EMPRESA").left(30); }},
    {"CNPJ_EMPRESA", T, [](R l) -> V { return l.t("INSCRICAO_EMPRESA"); }},
    {"DATA_REMESSA", T, [](R l) -> V { return l.t("DATA_REMESSA"); }},
    {"SEQUENCIAL_TITULO_RECEBER", T, [](R l) -> V { return u'S' + l.t("SEQUENCIAL_TITULO_RECEBER"); }},
    {"NUMERO_TITULO", T, [](R l) -> V { return l.t("NUMERO_TITULO").left(10); }},
    {"NUMERO_TITULO_BANCO", T,
     [](R l) -> V { return l.t("NUMERO_TITULO_BANCO").trimmed().rightJustified(7, u' '); }},
    {"CARTEIRA", T, [](R l) -> V { return l.t("CARTEIRA_REMESSA"); }},
    {"CODIGO_INSTRUCAO_COBRANCA", T,
     [](R l) -> V { return l.t("CODIGO_INSTRUCAO_COBRANCA").rightJustified(2, u'0'); }},
    {"DATA_VENCIMENTO", T, [](R l) -> V { return l.t("DATA_VENCIMENTO"); }},
    {"DATA_EMISSAO", T, [](R l) -> V { return l.t("DATA_EMISSAO"); }},
    {"DATA_DESCONTO", T, [](R l) -> V { return l.t("DATA_DESCONTO"); }},
    {"VALOR", T, [](R l) -> V { return l.t("VALOR"); }},
    {"DESCONTO", T, [](R l) -> V { return l.t("VALOR_DESCONTO"); }},
    {"ABATIMENTO", T, [](R l) -> V { return l.t("VALOR_ABATIMENTO"); }},
    {"MORA_DIARIA", T, [](R l) -> V { return implied(l.mora(), 10, 2, l.plain); }},
    {"TIPO_INSCRICAO", T, [](R l) -> V { return l.empresa() ? QStringLiteral("02") : QStringLiteral("01"); }},
    {"CNPJ", T,
     [](R l) -> V {
         // A person's document gets "000" appended; a company's goes as is.
         return l.empresa() ? l.t("CPF_CNPJ_CLIENTE") : l.t("CPF_CNPJ_CLIENTE") + QStringLiteral("000");
     }},
    {"RAZAO_SOCIAL", T, [](R l) -> V { return l.t("RAZAO_SOCIAL_CLIENTE"); }},
    {"ENDERECO", T, [](R l) -> V { return l.t("ENDERECO_CLIENTE"); }},
    {"BAIRRO", T, [](R l) -> V { return l.t("BAIRRO_CLIENTE"); }},
    {"CIDADE", T, [](R l) -> V { return l.t("CIDADE_CLIENTE"); }},
    {"UF", T, [](R l) -> V { return l.t("UF_CLIENTE"); }},
    {"CEP", T, [](R l) -> V { return l.t("CEP_CLIENTE"); }},
    {"MENSAGEM1", T,
     [](R l) -> V {
         // Interest of 1.5 gives "JUROS POR UM DIA: *  R$ 1,50"; with no interest the field is a
         // single blank.
         return l.mora() > 0 ? QStringLiteral("JUROS POR UM DIA: *  R$ ") +
                                   QString::number(l.mora(), 'f', 2).replace(u'.', u',')
                             : QStringLiteral(" ");
     }},
    {"MENSAGEM2", T, [](R) -> V { return QStringLiteral("PROTESTO NO 03. DIA APOS VENCIMENTO"); }},
    {"QUEBRA", T, [](R) -> V { return QStringLiteral("\r\n8"); }},
    {"SEQUENCIAL_LINHA", T, [](R l) -> V { return zeros(2 * l.linha, 6); }},
    {"SEQUENCIAL_LINHA2", T, [](R l) -> V { return zeros(2 * l.linha + 1, 6); }},
    {"TOTAL_LINHAS", T, [](R l) -> V { return zeros(2 * (l.linhas + 2) - 2, 6); }},
    {"QUANTIDADE_TITULOS", T, [](R l) -> V { return QString::number(l.linhas); }},
    {"VALOR_TOTAL", T, [](R l) -> V { return implied(l.valorTotal, 11, 2, l.plain); }},
};

// The main query's columns Banco Real's rows are made from.
const char *const kOrigensReal[] = {"PREFIXO_AGENCIA",
                                    "CONTA_CORRENTE",
                                    "NOME_EMPRESA",
                                    "INSCRICAO_EMPRESA",
                                    "DATA_REMESSA",
                                    "SEQUENCIAL_TITULO_RECEBER",
                                    "NUMERO_TITULO",
                                    "NUMERO_TITULO_BANCO",
                                    "CARTEIRA_REMESSA",
                                    "CODIGO_INSTRUCAO_COBRANCA",
                                    "DATA_VENCIMENTO",
                                    "DATA_EMISSAO",
                                    "DATA_DESCONTO",
                                    "VALOR",
                                    "VALOR_DESCONTO",
                                    "VALOR_ABATIMENTO",
                                    "VALOR_MORA_DIARIA_S_FORMATO",
                                    "TIPO_INSCRICAO_CLIENTE",
                                    "CPF_CNPJ_CLIENTE",
                                    "RAZAO_SOCIAL_CLIENTE",
                                    "ENDERECO_CLIENTE",
                                    "BAIRRO_CLIENTE",
                                    "CIDADE_CLIENTE",
                                    "UF_CLIENTE",
                                    "CEP_CLIENTE"};

// Must run after qryRemessaCNAB400 holds the origin columns of kOrigensReal; colunasPrincipais
// adds them when the generator reads Q_ARQUIVOREAL.
void carregarArquivoReal(cobranca::TF_ArquivoRemessaDetalhe &form, bool plain) {
    const cobranca::HostDataSet &q = form.qryRemessaCNAB400;
    const int linhas = q.RecordCount();
    double valorTotal = 0;
    // VALOR is the implied-decimal text unless plain, so dividing by 100 gives reais:
    // "0000000012345" adds 123.45; a plain value is already in reais.
    for (int atual = 0; atual < linhas; ++atual)
        valorTotal += platform::StrToFloatDef(q.value(atual, QStringLiteral("VALOR")).toString(), 0) /
                      (plain ? 1 : 100);
    // Every column of the table is built, whatever the generator reads.
    const auto colunas = escolhidas(kColunasReal, {});
    std::vector<Row> rows;
    rows.reserve(std::size_t(linhas));
    for (int atual = 0; atual < linhas; ++atual)
        rows.push_back(linhaDe(colunas, LinhaReal{q, atual, atual + 1, linhas, valorTotal, plain}));
    form.Q_ArquivoReal.Close();
    form.Q_ArquivoReal.LoadData(nomes(colunas), std::move(rows));
}

// The columns of the main query a generator needs: those it reads, and those its own row set is
// made from.
QSet<QString> colunasPrincipais(const QStringList &lidas) {
    // The names the generator reads; the dataset names appear among them in upper case.
    QSet<QString> colunas(lidas.begin(), lidas.end());
    if (colunas.contains(QStringLiteral("Q_ARQUIVOITAU")))
        for (const auto &[nome, origem] : kColunasItau)
            colunas.insert(QString::fromLatin1(origem));
    if (colunas.contains(QStringLiteral("Q_ARQUIVOREAL")))
        for (const char *origem : kOrigensReal)
            colunas.insert(QString::fromLatin1(origem));
    return colunas;
}

} // namespace

void carregarRemessa(platform::Connection &c, double sequencialRemessa,
                     cobranca::TF_ArquivoRemessaDetalhe &form, const QStringList &colunasLidas) {
    // Header, mapping and rebate-only titles come first, since row selection and every column read
    // them.
    Remessa x = remessaDe(c, sequencialRemessa);
    const Cabecalho &h = x.h;

    Query q(c, linhasSql());
    q.ParamByName(QStringLiteral("remessa")).setAsFloat(sequencialRemessa);
    q.Open();
    // Built after Open, when the statement's columns exist.
    const Indices i(q);

    // The rows the bank receives: not those the bank's instruction table says never to send.
    std::vector<int> selecionadas;
    selecionadas.reserve(std::size_t(q.RecordCount()));
    for (int r = 0; r < q.RecordCount(); ++r) {
        // An instruction with no mapping row is still sent; only one mapped as never to send is
        // dropped.
        const auto m = x.mapeamento.constFind(keyOf(q.valueAt(r, i.codigo)));
        if (m == x.mapeamento.cend() || !m->naoEnviar) selecionadas.push_back(r);
    }
    // Totals are worked out before any row, because several columns read the texts they fill.
    totaisDe(x, q, i, selecionadas);

    const auto colunas = escolhidas(
        kColunasRemessa, colunasLidas.isEmpty() ? QSet<QString>() : colunasPrincipais(colunasLidas));
    std::vector<Row> rows;
    rows.reserve(selecionadas.size());
    // linha numbers the sent rows from 0, while selecionadas holds each one's row in the
    // statement.
    for (std::size_t linha = 0; linha < selecionadas.size(); ++linha)
        rows.push_back(linhaDe(colunas, Linha(x, q, i, int(linha), selecionadas[linha])));

    form.qryRemessaCNAB400.Close();
    // The old parameters are cleared so only these two are left for the generator to read.
    form.qryRemessaCNAB400.Params.clear();
    form.qryRemessaCNAB400.setParam(QStringLiteral("CODIGO_BANCO"), double(h.banco));
    form.qryRemessaCNAB400.setParam(QStringLiteral("SEQUENCIAL_REMESSA"), sequencialRemessa);
    form.qryRemessaCNAB400.LoadData(nomes(colunas), std::move(rows));

    // The first Itaú generator's and Banco Real's own row sets are built when a generator opens
    // them: any other remittance would pay for two copies of every row it never reads.
    form.Q_ArquivoItau.Close();
    // Built on opening; it captures the form by reference, so the form must outlive the
    // generation.
    form.Q_ArquivoItau.OnOpen = [&form](cobranca::HostDataSet &ds) {
        carregarArquivoItau(form.qryRemessaCNAB400, ds);
    };

    form.Q_Parametros.Close();
    // A single row holding the remittance company's name.
    form.Q_Parametros.LoadData({{QStringLiteral("RAZAO_SOCIAL"), FieldType::String, 0}},
                               {Row{QVariant(h.razaoSocialRemessa)}});
    form.Q_Banco.Close();
    form.Q_Banco.LoadData({{QStringLiteral("CODIGO_BANCO"), FieldType::Float, 0}},
                          {Row{QVariant(double(h.banco))}});

    form.Q_BradescoRegistro7.Close();
    // The connection is captured by reference, so it must still be open when the generator opens
    // this dataset, and each opening runs the look-up again.
    form.Q_BradescoRegistro7.OnOpen = [&c](cobranca::HostDataSet &ds) { abrirRegistro7(c, ds); };
    form.Q_ArquivoReal.Close();
    // The plain flag is copied now, while the form itself is read when the dataset is opened.
    form.Q_ArquivoReal.OnOpen = [&form, plain = h.plain](cobranca::HostDataSet &) {
        carregarArquivoReal(form, plain);
    };
}

} // namespace host
