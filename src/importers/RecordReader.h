#pragma once
// Cuts the fields of one fixed-width record of a bank return file by 1-based position and length,
// with the conversions every importer applies: text trimmed, numbers that default to 0, amounts in
// cents, and DDMMYY / DDMMYYYY dates that stay Null when they are zeros or do not convert. Nothing
// here raises: a bank file with a short line, letters in an amount or an impossible date still
// yields a line the operator can look at. An amount that is not plain digits reads as 0 and is
// listed in problemas(), so the line it belongs to is never settled.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace importers {

// How the remark of an amount that is not plain digits begins: processing refuses such a line.
inline constexpr QStringView kValorInvalido = u"Valor inválido nas posições";

// A field of a record as bank layouts list it: first position (1-based) and length.
struct Span {
    int pos, len;
};

class RecordReader {
public:
    explicit RecordReader(const QString &line) : line_(line) {}

    const QString &line() const { return line_; }
    int size() const { return int(line_.size()); }

    // The characters at pos..pos+len-1 as they are; what lies beyond the end of the line is left out.
    QString raw(int pos, int len) const;
    // The same, trimmed of leading and trailing blanks.
    QString text(int pos, int len) const { return raw(pos, len).trimmed(); }
    // The field as a number; 0 when it is empty or not a number.
    double number(int pos, int len) const;
    // An amount written in cents without a separator, in units. A blank field reads as 0; one that
    // is not all digits (a sign, a separator, an exponent, letters, digits cut by the end of the
    // line) reads as 0 and is listed in problemas().
    double money(int pos, int len) const;
    // DDMMYY at pos..pos+5 and DDMMYYYY at pos..pos+7; invalid (Null) for zeros or a text that is
    // not a date.
    QDateTime date6(int pos) const { return dateFromText(text(pos, 6)); }
    QDateTime date8(int pos) const { return dateFromText(text(pos, 8)); }

    // The same, for a field given as a span; date() reads DDMMYY or DDMMYYYY by the span's length.
    QString raw(Span s) const { return raw(s.pos, s.len); }
    QString text(Span s) const { return text(s.pos, s.len); }
    double number(Span s) const { return number(s.pos, s.len); }
    double money(Span s) const { return money(s.pos, s.len); }
    QDateTime date(Span s) const { return dateFromText(text(s.pos, s.len)); }

    // What reading the record's amounts found wrong, for its line's import remarks.
    const QStringList &problemas() const { return problemas_; }

    static double numberFromText(const QString &text);
    // Cents written as digits alone, in units; 0 for anything else.
    static double moneyFromText(const QString &text);
    static bool isCents(const QString &text);
    // "DDMMYY" or "DDMMYYYY" (other lengths, blanks or letters: invalid). Zeros are invalid
    // without an attempt.
    static QDateTime dateFromText(const QString &text);
    // The year of a two-digit year: the one inside the hundred years that begin fifty years before
    // `currentYear`.
    static int fullYear(int twoDigitYear, int currentYear);

private:
    QString line_;
    mutable QStringList problemas_;
};

} // namespace importers
