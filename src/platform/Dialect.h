#pragma once
// What differs between the databases the module runs on. Statements are written once in a
// portable form; what only one database spells its own way comes from here.

#include <QString>

namespace platform {

enum class DialectKind { SQLite, PostgreSQL };

// A pattern test to follow a text expression: the condition, naming the bound value, and the
// value to bind.
struct TextPattern {
    QString condition;
    QString value;
};

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual DialectKind kind() const = 0;
    virtual QString name() const = 0;
    // The server's current date and time (Oracle's SYSDATE), whole seconds.
    virtual QString currentTimestamp() const = 0;
    // Today at midnight (Oracle's TRUNC(SYSDATE)).
    virtual QString currentDate() const = 0;
    // An expression for the date part of a date-time expression.
    virtual QString truncDate(const QString &expr) const = 0;
    // Text of a number without trailing decimals noise.
    virtual QString numberToText(const QString &expr) const = 0;
    // The connected database user.
    virtual QString currentUser() const = 0;
    // The connected database user's numeric id (Oracle's UID); 0 where users have none.
    virtual QString currentUserId() const = 0;
    // Converts a text expression holding digits to a number (0 when it has none).
    virtual QString textToNumber(const QString &expr) const = 0;
    // Statement that yields the next value of a sequence "SCHEMA.SQ_NAME" as column SEQUENCIAL.
    virtual QString nextValueStatement(const QString &schema, const QString &sequence) const = 0;
    // True when a statement that fails inside a transaction leaves the transaction unusable until
    // it is rolled back (PostgreSQL); false when only the statement itself is undone (SQLite).
    virtual bool failedStatementAbortsTransaction() const = 0;
    // A text expression in upper or lower case, the letters of every alphabet folded ("ç" too).
    virtual QString upperText(const QString &expr) const = 0;
    virtual QString lowerText(const QString &expr) const = 0;
    // A pattern test that respects letter case: `word` matched as typed (its own wildcard
    // characters too), with any text allowed before it when `openStart` and after it when
    // `openEnd`; the value is bound at :`param`.
    virtual TextPattern textPattern(const QString &word, bool openStart, bool openEnd,
                                    const QString &param) const = 0;
};

const Dialect &dialectFor(DialectKind kind);

} // namespace platform
