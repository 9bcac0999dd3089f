/*
 * Builds benchmark data on top of the demo ERP database: the schema with its demo rows, bulk
 * copies of an existing receivable title, a remittance with one instruction per copy, a 400-column
 * return file read back from stored titles, and one-off statements on a PostgreSQL server. Copies
 * rest on a model title that templateOf picks; its keys feed both the remittance row and
 * TitleCopier. TitleCopier builds one INSERT…SELECT from the table's declared columns, then reruns
 * it with fresh keys and numbers. remessaGrande and titulosAte commit only after their loops
 * finish. escreveRetorno needs titles of bank 237 and company 1 to exist already.
 */
#include "BenchData.h"

#include "erp/DemoData.h"
#include "erp/Schema.h"
#include "erp/SchemaDefs.h"
#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Query.h"

#include <QDate>
#include <QFile>
#include <QStringList>

namespace bench {

using platform::Query;

namespace {
// Finds the table by exact name and returns its column names in declared order; an unknown name
// gives an empty list.
QStringList columnsOf(const char *table) {
    for (const erp::TableDef &t : erp::erpTables())
        if (qstrcmp(t.name, table) == 0) {
            QStringList names;
            for (const erp::ColumnDef &c : t.columns)
                names << QString::fromLatin1(c.name);
            return names;
        }
    return {};
}

// The model title's key, account, bank and company, kept as doubles because the queries bind them
// with setAsFloat.
struct Template {
    double titulo = 0, conta = 0, banco = 0, empresa = 0;
};

// `where` is spliced into the SQL and must use the parameter :v. Ordering by title key makes the
// first row, the lowest matching key, the model. Throws when nothing matches.
Template templateOf(platform::Connection &c, const QString &where, const QVariant &value) {
    Query q(c, QStringLiteral("SELECT t.SEQUENCIAL_TITULO_RECEBER, t.SEQUENCIAL_CONTA_CORRENTE, "
                              "t.CODIGO_BANCO, t.CODIGO_EMPRESA "
                              "FROM ORBIS_FIN.TITULO_RECEBER t JOIN ORBIS_FIN.CONTA_CORRENTE cc "
                              "ON cc.SEQUENCIAL_CONTA_CORRENTE = t.SEQUENCIAL_CONTA_CORRENTE WHERE ") +
                   where + QStringLiteral(" ORDER BY t.SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("v")).setValue(value);
    q.Open();
    if (q.IsEmpty()) throw platform::Error(QStringLiteral("Sem título modelo para ") + value.toString());
    return {q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()};
}

// Copies the model title under a new key, number and bank number.
class TitleCopier {
public:
    TitleCopier(platform::Connection &c, double model) : c_(c), model_(model) {
        QStringList rest = columnsOf("TITULO_RECEBER");
        // These three are bound per copy, so they are removed from the copied list; otherwise they
        // would be named twice in the INSERT.
        for (const char *own : {"SEQUENCIAL_TITULO_RECEBER", "NUMERO_TITULO", "NUMERO_TITULO_BANCO"})
            rest.removeAll(QLatin1String(own));
        insert_ = std::make_unique<Query>(
            c, QStringLiteral("INSERT INTO ORBIS_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                              "NUMERO_TITULO, NUMERO_TITULO_BANCO, %1) "
                              "SELECT :chave, :numero, :nosso, %1 FROM ORBIS_FIN.TITULO_RECEBER WHERE "
                              "SEQUENCIAL_TITULO_RECEBER = :modelo")
                   .arg(rest.join(QStringLiteral(", "))));
    }
    // The key comes from the sequence, and both numbers come from `sequence` zero-padded: 42 gives
    // "B00000042/01" and "90000000042". Returns the new key so callers can point instructions at
    // it.
    double copy(qint64 sequence) {
        const double key = c_.nextValue(QStringLiteral("ORBIS_FIN.SQ_TITULO_RECEBER"));
        insert_->ParamByName(QStringLiteral("chave")).setAsFloat(key);
        insert_->ParamByName(QStringLiteral("numero"))
            .setAsString(QStringLiteral("B%1/01").arg(sequence, 8, 10, QLatin1Char('0')));
        // Far above the demo's numbers, so bank numbers stay unique per bank.
        insert_->ParamByName(QStringLiteral("nosso"))
            .setAsString(QStringLiteral("9%1").arg(sequence, 10, 10, QLatin1Char('0')));
        insert_->ParamByName(QStringLiteral("modelo")).setAsFloat(model_);
        insert_->ExecSQL();
        return key;
    }

private:
    platform::Connection &c_;
    double model_;
    std::unique_ptr<Query> insert_;
};
// Keeps only digit characters, so "12.345-6" becomes "123456".
QString digits(const QString &text) {
    QString out;
    for (QChar ch : text)
        if (ch.isDigit()) out += ch;
    return out;
}

} // namespace

// Commit is reached only when both schema creation and the demo load have returned.
void criaBancoDemo(platform::Connection &c) {
    platform::Transaction t(c);
    erp::createSchema(c);
    erp::loadDemoData(c);
    t.commit();
}

// The remittance takes the model's company, bank and account, with number 2 and situation 'P'.
// Each copy's sequence is remessa*1000000+n: remittance 5, instruction 3 gives 5000003, which
// keeps numbers distinct across remittances while n stays below a million.
double remessaGrande(platform::Connection &c, const QString &gerador, int instrucoes) {
    const Template t = templateOf(c, QStringLiteral("cc.GERADOR_REMESSA = :v"), gerador);
    platform::Transaction transaction(c);
    const double remessa = c.nextValue(QStringLiteral("ORBIS_FIN.SQ_REMESSA"));
    Query r(c,
            QStringLiteral("INSERT INTO ORBIS_FIN.REMESSA (SEQUENCIAL_REMESSA, CODIGO_EMPRESA, CODIGO_BANCO, "
                           "SEQUENCIAL_CONTA_CORRENTE, NUMERO_REMESSA, DATA, SITUACAO) VALUES (:r, :e, :b, "
                           ":c, 2, :d, 'P')"));
    r.ParamByName(QStringLiteral("r")).setAsFloat(remessa);
    r.ParamByName(QStringLiteral("e")).setAsFloat(t.empresa);
    r.ParamByName(QStringLiteral("b")).setAsFloat(t.banco);
    r.ParamByName(QStringLiteral("c")).setAsFloat(t.conta);
    r.ParamByName(QStringLiteral("d")).setAsDate(QDate::currentDate());
    r.ExecSQL();
    TitleCopier copier(c, t.titulo);
    Query i(
        c, QStringLiteral("INSERT INTO ORBIS_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                          "SEQUENCIAL_TITULO_RECEBER, "
                          "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_REMESSA, DATA, USUARIO, SITUACAO_APROVACAO) "
                          "VALUES (:k, :t, 1, :r, :d, 1, 'A')"));
    for (int n = 0; n < instrucoes; ++n) {
        const double titulo = copier.copy(qint64(remessa) * 1000000 + n);
        i.ParamByName(QStringLiteral("k"))
            .setAsFloat(c.nextValue(QStringLiteral("ORBIS_FIN.SQ_INSTRUCAO_TITULO")));
        i.ParamByName(QStringLiteral("t")).setAsFloat(titulo);
        i.ParamByName(QStringLiteral("r")).setAsFloat(remessa);
        i.ParamByName(QStringLiteral("d")).setAsDate(QDate::currentDate());
        i.ExecSQL();
    }
    transaction.commit();
    return remessa;
}

// Counts the bank's titles first and copies only the shortfall, numbering from the current count.
// With 80 titles and titulos 100, sequences 80 to 99 are added; nothing is added when the bank
// already has that many.
void titulosAte(platform::Connection &c, double codigoBanco, int titulos) {
    const Template t = templateOf(c, QStringLiteral("t.CODIGO_BANCO = :v"), codigoBanco);
    Query count(c, QStringLiteral("SELECT COUNT(*) FROM ORBIS_FIN.TITULO_RECEBER WHERE CODIGO_BANCO = :b"));
    count.ParamByName(QStringLiteral("b")).setAsFloat(codigoBanco);
    count.Open();
    const qint64 have = count.Fields(0).AsInteger();
    platform::Transaction transaction(c);
    TitleCopier copier(c, t.titulo);
    for (qint64 n = have; n < titulos; ++n)
        copier.copy(n);
    transaction.commit();
}

// Uses its own connection, named bench-admin, with only the driver and server set, so the
// statement runs apart from the benchmark database's connection.
void adminStatement(const QString &server, const QString &sql) {
    platform::ConnectionParams params;
    params.driver = platform::DialectKind::PostgreSQL;
    params.server = server;
    platform::Connection admin(QStringLiteral("bench-admin"));
    admin.setParams(params);
    admin.open();
    admin.execute(sql);
}

// A Bradesco CNAB 400 return over `linhas` titles of the bank, spread evenly over the portfolio of
// company 1 (the company the return is imported for: another company's titles are not its).
void escreveRetorno(platform::Connection &c, int linhas, const QString &path) {
    platform::Query q(c, QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CONTA_CORRENTE, "
                                        "NUMERO_TITULO_BANCO, VALOR FROM ORBIS_FIN.TITULO_RECEBER "
                                        "WHERE CODIGO_BANCO = 237 AND CODIGO_EMPRESA = 1 "
                                        "ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q.Open();
    if (q.IsEmpty()) throw platform::Error(QStringLiteral("Sem títulos do Bradesco."));
    const int total = q.RecordCount();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw platform::IOError(QStringLiteral("Não foi possível gravar ") + path);
    // Each record is padded or cut to exactly 400 characters, encoded with the configured bank
    // codec, and ended with CRLF.
    const auto write = [&f](QString record) {
        record = record.leftJustified(400, u' ', true);
        f.write(platform::BankFileCodec::configured().encode(record) + "\r\n");
    };
    write(QStringLiteral("02RETORNO01COBRANCA").leftJustified(76, u' ') + QStringLiteral("237BRADESCO"));
    const QString data = QDate::currentDate().toString(QStringLiteral("ddMMyy"));
    for (int i = 0; i < linhas; ++i) {
        // Spreads lines evenly over the rows. With 10 titles and 4 lines, rows 0, 2, 5 and 7 are
        // used; with more lines than titles, rows repeat. The qint64 product keeps i*total from
        // overflowing int.
        const int row = int(qint64(i) * total / linhas);
        const auto value = [&](int col) { return q.valueAt(row, col); };
        QString r(400, u' ');
        // Positions are 1-based as in the layout: put(38, …) writes from index 37.
        const auto put = [&r](int pos, const QString &text) { r.replace(pos - 1, text.size(), text); };
        // Odd lines get occurrence 06 with the title's value; even lines get 02 with zero value.
        const bool pago = i % 2 == 1;
        put(1, QStringLiteral("1"));
        // Account key padded to 10 digits, then title key padded to 15, filling the 25 characters
        // from column 38.
        put(38, QStringLiteral("%1%2")
                    .arg(value(1).toLongLong(), 10, 10, QLatin1Char('0'))
                    .arg(value(0).toLongLong(), 15, 10, QLatin1Char('0')));
        // The last 11 digits of the bank number, left-padded with zeros.
        put(71, digits(value(2).toString()).right(11).rightJustified(11, u'0'));
        put(109, pago ? QStringLiteral("06") : QStringLiteral("02"));
        put(111, data);
        put(176, QStringLiteral("0000000000160"));
        // The value in cents, rounded: 123.45 gives 12345.5, truncated to 12345, written as
        // "0000000012345".
        put(254, QStringLiteral("%1").arg(pago ? qint64(value(3).toDouble() * 100 + 0.5) : 0, 13, 10,
                                          QLatin1Char('0')));
        put(296, data);
        put(319, pago ? QStringLiteral("00") : QStringLiteral("00"));
        // Numbering starts at 2 because the header is record 1.
        put(395, QStringLiteral("%1").arg(i + 2, 6, 10, QLatin1Char('0')));
        write(r);
    }
    // Trailer record; write pads it to 400 columns.
    write(QStringLiteral("9"));
}

// The number of the Bradesco account the returns are imported into, with company 1 open to the
// database user the module connects as.
QString contaBradescoDaEmpresa1(platform::Connection &c) {
    // The first account whose generator is the Bradesco export is the one returned.
    platform::Query conta(c, QStringLiteral("SELECT NUMERO_CONTA FROM ORBIS_FIN.CONTA_CORRENTE WHERE "
                                            "GERADOR_REMESSA = 'ex_gera_remessa_cobranca_bradesco'"));
    conta.Open();
    const QString usuario = c.dialect().currentUser();
    // The NOT EXISTS guard inserts the permission only when the pair is missing, so repeated runs
    // leave a single row.
    platform::Query grant(
        c, QStringLiteral("INSERT INTO ORBIS.EMPRESAS_PERMITIDAS (USUARIO, CODIGO_EMPRESA) SELECT "
                          "%1, 1 WHERE NOT EXISTS (SELECT 1 FROM ORBIS.EMPRESAS_PERMITIDAS "
                          "WHERE USUARIO = %1 AND CODIGO_EMPRESA = 1)")
               .arg(usuario));
    grant.ExecSQL();
    return conta.Fields(0).AsString();
}

} // namespace bench
