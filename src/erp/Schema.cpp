#include "erp/Schema.h"

#include "erp/SchemaDefs.h"
#include "platform/Errors.h"

#include <optional>

namespace erp {

using platform::DialectKind;

namespace {

QString typeName(const ColumnDef &c, DialectKind kind) {
    const bool pg = kind == DialectKind::PostgreSQL;
    switch (c.type) {
    case ColType::Key:
        return pg ? QStringLiteral("NUMERIC(18)") : QStringLiteral("NUMERIC");
    case ColType::Int:
        return QStringLiteral("INTEGER");
    case ColType::Number:
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColType::Money:
        return QStringLiteral("NUMERIC(15,2)");
    case ColType::Text:
        return c.size > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.size) : QStringLiteral("TEXT");
    case ColType::Date:
        return pg ? QStringLiteral("TIMESTAMP(0)") : QStringLiteral("TIMESTAMP");
    case ColType::Blob:
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QString joined(const std::vector<const char *> &names) {
    QStringList list;
    for (const char *n : names)
        list << QString::fromLatin1(n);
    return list.join(QStringLiteral(", "));
}

bool sameTable(const char *schema, const char *table, const TableDef &t) {
    return qstrcmp(schema, t.schema) == 0 && qstrcmp(table, t.name) == 0;
}

// The references and checks of a table, as clauses of its CREATE TABLE. The embedded database
// keeps each schema in a file of its own and enforces references only inside one file, so its
// references name the parent without a schema; every reference of the ERP tables stays inside
// ORBIS_FIN.
QStringList constraintsOf(const TableDef &t, DialectKind kind) {
    const bool pg = kind == DialectKind::PostgreSQL;
    QStringList clauses;
    for (const ReferenceDef &r : erpReferences()) {
        if (!sameTable(r.schema, r.table, t)) continue;
        const QString parent = pg ? QString::fromLatin1(r.schema) + u'.' + QString::fromLatin1(r.parent)
                                  : QString::fromLatin1(r.parent);
        clauses << QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)%4")
                       .arg(QString::fromLatin1(r.column), parent, QString::fromLatin1(r.parentColumn),
                            r.cascade ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }
    for (const CheckDef &c : erpChecks())
        if (sameTable(c.schema, c.table, t))
            clauses << QStringLiteral("CONSTRAINT %1 CHECK (%2)")
                           .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.condition));
    return clauses;
}

QStringList sqliteRules() {
    QStringList s;
    s << QStringLiteral(
        "CREATE TRIGGER ORBIS_FIN.TRG_TITULO_RECEBER_LIQUIDADO BEFORE UPDATE ON TITULO_RECEBER "
        "FOR EACH ROW WHEN OLD.DATA_BAIXA IS NOT NULL AND NEW.DATA_BAIXA IS NOT NULL "
        "BEGIN SELECT RAISE(ABORT, 'Título liquidado não pode ser alterado'); END");
    for (const char *table : {"RECEBIMENTO_TITULO", "RECEBIMENTO_FATURA"}) {
        s << QStringLiteral(
                 "CREATE TRIGGER ORBIS_FIN.TRG_%1_BAIXA AFTER INSERT ON %1 FOR EACH ROW BEGIN "
                 "UPDATE TITULO_RECEBER SET DATA_BAIXA = COALESCE(NEW.DATA, datetime('now','localtime')) "
                 "WHERE SEQUENCIAL_TITULO_RECEBER = NEW.SEQUENCIAL_TITULO_RECEBER AND DATA_BAIXA IS NULL "
                 "AND COALESCE(VALOR,0) - (%2) < 0.005; END")
                 .arg(QString::fromLatin1(table),
                      coveredByReceiptsSql(QStringLiteral("NEW.SEQUENCIAL_TITULO_RECEBER"), QString()));
    }
    return s;
}

QStringList postgresRules() {
    QStringList s;
    s << QStringLiteral(
        "CREATE FUNCTION orbis_fin.trg_titulo_receber_liquidado() RETURNS trigger LANGUAGE plpgsql AS $$ "
        "BEGIN RAISE EXCEPTION 'Título liquidado não pode ser alterado'; END $$");
    s << QStringLiteral(
        "CREATE TRIGGER trg_titulo_receber_liquidado BEFORE UPDATE ON orbis_fin.titulo_receber "
        "FOR EACH ROW WHEN (OLD.data_baixa IS NOT NULL AND NEW.data_baixa IS NOT NULL) "
        "EXECUTE FUNCTION orbis_fin.trg_titulo_receber_liquidado()");
    s << QStringLiteral(
             "CREATE FUNCTION orbis_fin.trg_recebimento_baixa() RETURNS trigger LANGUAGE plpgsql AS $$ "
             "BEGIN UPDATE orbis_fin.titulo_receber SET data_baixa = COALESCE(NEW.data, LOCALTIMESTAMP(0)) "
             "WHERE sequencial_titulo_receber = NEW.sequencial_titulo_receber AND data_baixa IS NULL "
             "AND COALESCE(valor,0) - (%1) < 0.005; RETURN NEW; END $$")
             .arg(coveredByReceiptsSql(QStringLiteral("NEW.sequencial_titulo_receber"),
                                       QStringLiteral("orbis_fin.")));
    for (const char *table : {"recebimento_titulo", "recebimento_fatura"})
        s << QStringLiteral("CREATE TRIGGER trg_%1_baixa AFTER INSERT ON orbis_fin.%1 FOR EACH ROW "
                            "EXECUTE FUNCTION orbis_fin.trg_recebimento_baixa()")
                 .arg(QString::fromLatin1(table));
    return s;
}

} // namespace

QString coveredByReceiptsSql(const QString &titleKey, const QString &schemaPrefix) {
    return QStringLiteral("(SELECT COALESCE(SUM(r.VALOR_BRUTO),0) FROM %1RECEBIMENTO_TITULO r "
                          "WHERE r.SEQUENCIAL_TITULO_RECEBER = %2) + "
                          "(SELECT COALESCE(SUM(f.VALOR_BRUTO),0) FROM %1RECEBIMENTO_FATURA f "
                          "WHERE f.SEQUENCIAL_TITULO_RECEBER = %2)")
        .arg(schemaPrefix, titleKey);
}

QStringList schemaStatements(DialectKind kind) {
    const bool pg = kind == DialectKind::PostgreSQL;
    QStringList s;
    if (pg)
        for (const QString &schema : platform::Connection::schemas())
            s << QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema;
    for (const TableDef &t : erpTables()) {
        QStringList columns;
        for (const ColumnDef &c : t.columns)
            columns << QString::fromLatin1(c.name) + u' ' + typeName(c, kind);
        if (!t.primaryKey.empty()) columns << QStringLiteral("PRIMARY KEY (") + joined(t.primaryKey) + u')';
        columns << constraintsOf(t, kind);
        s << QStringLiteral("CREATE TABLE %1.%2 (\n  %3\n)")
                 .arg(QString::fromLatin1(t.schema), QString::fromLatin1(t.name),
                      columns.join(QStringLiteral(",\n  ")));
        for (const IndexDef &ix : t.indexes) {
            const QString unique = ix.unique ? QStringLiteral("UNIQUE ") : QString();
            s << (pg ? QStringLiteral("CREATE %1INDEX %2 ON %3.%4 (%5)")
                           .arg(unique, QString::fromLatin1(ix.name), QString::fromLatin1(t.schema),
                                QString::fromLatin1(t.name), joined(ix.columns))
                     : QStringLiteral("CREATE %1INDEX %3.%2 ON %4 (%5)")
                           .arg(unique, QString::fromLatin1(ix.name), QString::fromLatin1(t.schema),
                                QString::fromLatin1(t.name), joined(ix.columns)));
            if (ix.where) s.last() += QStringLiteral(" WHERE ") + QString::fromLatin1(ix.where);
        }
    }
    if (pg) {
        for (const SequenceDef &q : erpSequences())
            s << QStringLiteral("CREATE SEQUENCE %1.%2")
                     .arg(QString::fromLatin1(q.schema), QString::fromLatin1(q.name));
    } else {
        // The embedded database has no sequences: one counter row per sequence, in its schema.
        for (const QString &schema : platform::Connection::schemas())
            s << QStringLiteral(
                     "CREATE TABLE %1.SEQUENCIAS (NOME VARCHAR(30) PRIMARY KEY, VALOR INTEGER NOT NULL)")
                     .arg(schema);
        for (const SequenceDef &q : erpSequences())
            s << QStringLiteral("INSERT INTO %1.SEQUENCIAS (NOME, VALOR) VALUES ('%2', 0)")
                     .arg(QString::fromLatin1(q.schema), QString::fromLatin1(q.name));
    }
    s << (pg ? postgresRules() : sqliteRules());
    return s;
}

void createSchema(platform::Connection &connection) {
    std::optional<platform::Transaction> transaction;
    if (!connection.inTransaction()) transaction.emplace(connection);
    for (const QString &statement : schemaStatements(connection.kind())) {
        try {
            connection.execute(statement);
        } catch (const platform::Error &e) {
            throw platform::DatabaseError(e.message() + QStringLiteral("\n") + statement.left(200));
        }
    }
    if (transaction) transaction->commit();
}

bool schemaExists(platform::Connection &connection) {
    return connection.tableExists(QStringLiteral("ORBIS_FIN.TITULO_RECEBER"));
}

} // namespace erp
