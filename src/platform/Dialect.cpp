#include "platform/Dialect.h"

namespace platform {

namespace {

// `word` as a LIKE pattern (escape character: backslash) that matches it literally.
QString likeLiteral(const QString &word) {
    QString out;
    for (QChar c : word) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

// `word` as a GLOB pattern that matches it literally: its wildcards each in a class of its own.
QString globLiteral(const QString &word) {
    QString out;
    for (QChar c : word) {
        if (c == u'*' || c == u'?' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

class SqliteDialect : public Dialect {
public:
    DialectKind kind() const override { return DialectKind::SQLite; }
    QString name() const override { return QStringLiteral("SQLite"); }
    // Dates are stored as ISO text "yyyy-mm-dd hh:mm:ss", so text order is date order.
    QString currentTimestamp() const override { return QStringLiteral("datetime('now','localtime')"); }
    QString currentDate() const override {
        return QStringLiteral("strftime('%Y-%m-%d 00:00:00','now','localtime')");
    }
    QString truncDate(const QString &expr) const override {
        return QStringLiteral("strftime('%Y-%m-%d 00:00:00',%1)").arg(expr);
    }
    QString numberToText(const QString &expr) const override {
        return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
    }
    QString currentUser() const override { return QStringLiteral("(SELECT USUARIO FROM temp.SESSAO_ORBIS)"); }
    // The embedded database has one user and no user ids.
    QString currentUserId() const override { return QStringLiteral("0"); }
    QString textToNumber(const QString &expr) const override {
        return QStringLiteral("CAST(COALESCE(NULLIF(%1,''),'0') AS NUMERIC)").arg(expr);
    }
    QString nextValueStatement(const QString &schema, const QString &sequence) const override {
        return QStringLiteral("UPDATE %1.SEQUENCIAS SET VALOR = VALOR + 1 WHERE NOME = '%2' RETURNING VALOR "
                              "AS SEQUENCIAL")
            .arg(schema, sequence);
    }
    bool failedStatementAbortsTransaction() const override { return false; }
    // The built-in UPPER and LOWER fold ASCII only; the connection registers these two for
    // every alphabet.
    QString upperText(const QString &expr) const override {
        return QStringLiteral("MAIUSCULAS(%1)").arg(expr);
    }
    QString lowerText(const QString &expr) const override {
        return QStringLiteral("MINUSCULAS(%1)").arg(expr);
    }
    // LIKE ignores the case of ASCII letters here; GLOB keeps it, as LIKE does elsewhere.
    TextPattern textPattern(const QString &word, bool openStart, bool openEnd,
                            const QString &param) const override {
        const QString any = QStringLiteral("*");
        return {QStringLiteral("GLOB :") + param,
                (openStart ? any : QString()) + globLiteral(word) + (openEnd ? any : QString())};
    }
};

class PostgresDialect : public Dialect {
public:
    DialectKind kind() const override { return DialectKind::PostgreSQL; }
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    QString currentTimestamp() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString currentDate() const override { return QStringLiteral("CURRENT_DATE::timestamp"); }
    QString truncDate(const QString &expr) const override {
        return QStringLiteral("date_trunc('day',%1)").arg(expr);
    }
    QString numberToText(const QString &expr) const override {
        return QStringLiteral("trim_scale(%1::numeric)::text").arg(expr);
    }
    QString currentUser() const override { return QStringLiteral("upper(session_user::text)"); }
    QString currentUserId() const override {
        return QStringLiteral("(SELECT oid::bigint FROM pg_roles WHERE rolname = session_user)");
    }
    QString textToNumber(const QString &expr) const override {
        return QStringLiteral("COALESCE(NULLIF(%1,''),'0')::numeric").arg(expr);
    }
    QString nextValueStatement(const QString &schema, const QString &sequence) const override {
        return QStringLiteral("SELECT nextval('%1.%2') AS SEQUENCIAL")
            .arg(schema.toLower(), sequence.toLower());
    }
    bool failedStatementAbortsTransaction() const override { return true; }
    QString upperText(const QString &expr) const override { return QStringLiteral("UPPER(%1)").arg(expr); }
    QString lowerText(const QString &expr) const override { return QStringLiteral("LOWER(%1)").arg(expr); }
    TextPattern textPattern(const QString &word, bool openStart, bool openEnd,
                            const QString &param) const override {
        const QString any = QStringLiteral("%");
        return {QStringLiteral("LIKE :") + param + QStringLiteral(" ESCAPE '\\'"),
                (openStart ? any : QString()) + likeLiteral(word) + (openEnd ? any : QString())};
    }
};

} // namespace

const Dialect &dialectFor(DialectKind kind) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return kind == DialectKind::SQLite ? static_cast<const Dialect &>(sqlite) : postgres;
}

} // namespace platform
