#pragma once
// A bank's descriptions of its reason codes (motivos), keyed by the occurrence code of the line and
// the reason code: the same reason code means one thing on a rejected entry and another on a fee.
// Tables are data; the rule that joins the descriptions of one line lives in ReasonText.

#include <QHash>
#include <QString>
#include <initializer_list>
#include <vector>

namespace importers {

class ReasonTable {
public:
    struct Entry {
        int occurrence;          // the line's occurrence code, as a number ("02" is 2)
        const char *code;        // the reason code as the file writes it ("08")
        const char *description; // UTF-8, stored exactly as the operators are used to reading it
    };
    ReasonTable(std::initializer_list<Entry> entries);
    // A table made from another's entries (a bank that revised its correspondent's table).
    explicit ReasonTable(const std::vector<Entry> &entries);
    // A table that extends another: its descriptions and these.
    ReasonTable(const ReasonTable &base, std::initializer_list<Entry> more);

    // The occurrence of the entries that describe a code whatever the line's occurrence (banks whose
    // reason codes mean the same on every occurrence).
    static constexpr int kQualquerOcorrencia = -1;

    // The description of the pair (or of the code under any occurrence), or a null text when the
    // table does not know it.
    QString find(double occurrence, const QString &code) const;
    int size() const { return int(descriptions_.size()); }

private:
    static QString key(int occurrence, const QString &code);
    QHash<QString, QString> descriptions_;
};

// The accumulated reason text of one line: each description is added after ", " unless the text is
// still empty; an unknown code adds nothing, not even the separator.
class ReasonText {
public:
    void add(const QString &description);
    const QString &text() const { return text_; }

private:
    QString text_;
};

// Reads a field of consecutive `width`-character reason codes: the field is trimmed, then cut from
// the left `width` characters at a time, each piece trimmed; empty pieces are skipped, the others
// described by `table` under `occurrence`.
QString describeReasons(const ReasonTable &table, double occurrence, const QString &field, int width = 2);

} // namespace importers
