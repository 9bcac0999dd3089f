#include "importers/reasons/ReasonTable.h"

#include <cmath>

namespace importers {

ReasonTable::ReasonTable(std::initializer_list<Entry> entries) {
    for (const Entry &e : entries)
        descriptions_.insert(key(e.occurrence, QString::fromUtf8(e.code)), QString::fromUtf8(e.description));
}

ReasonTable::ReasonTable(const std::vector<Entry> &entries) {
    for (const Entry &e : entries)
        descriptions_.insert(key(e.occurrence, QString::fromUtf8(e.code)), QString::fromUtf8(e.description));
}

ReasonTable::ReasonTable(const ReasonTable &base, std::initializer_list<Entry> more) : ReasonTable(more) {
    for (auto it = base.descriptions_.cbegin(); it != base.descriptions_.cend(); ++it)
        if (!descriptions_.contains(it.key())) descriptions_.insert(it.key(), it.value());
}

QString ReasonTable::key(int occurrence, const QString &code) {
    return QString::number(occurrence) + u'|' + code;
}

QString ReasonTable::find(double occurrence, const QString &code) const {
    if (!std::isfinite(occurrence) || occurrence != std::floor(occurrence) || std::fabs(occurrence) > 1e9)
        return QString();
    const auto found = descriptions_.constFind(key(int(occurrence), code));
    if (found != descriptions_.constEnd()) return *found;
    return descriptions_.value(key(kQualquerOcorrencia, code));
}

void ReasonText::add(const QString &description) {
    if (description.isEmpty()) return;
    if (!text_.isEmpty()) text_ += QStringLiteral(", ");
    text_ += description;
}

QString describeReasons(const ReasonTable &table, double occurrence, const QString &field, int width) {
    ReasonText reasons;
    QString rest = field.trimmed();
    while (!rest.isEmpty()) {
        const QString code = rest.left(width).trimmed();
        rest.remove(0, width);
        if (!code.isEmpty()) reasons.add(table.find(occurrence, code));
    }
    return reasons.text();
}

} // namespace importers
