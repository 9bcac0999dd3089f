#include "session/ConnectionText.h"

namespace session {

ConnectionText ConnectionText::parse(const QString &text) {
    ConnectionText out;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : normalized.split(u'\n')) {
        const int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        out.entries_.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

ConnectionText ConnectionText::fromHost(const char *text) {
    if (!text) return ConnectionText();
    return parse(QString::fromUtf8(text));
}

QString ConnectionText::value(const QString &name) const {
    for (const auto &[key, value] : entries_)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return QString();
}

bool ConnectionText::contains(const QString &name) const {
    for (const auto &entry : entries_)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace session
