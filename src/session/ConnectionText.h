#pragma once
// The host's connection text: lines "NAME=value" separated by CR, LF or CR LF. Names are matched
// ignoring case but never trimmed ("SERVER NAME =x" names "SERVER NAME "); the first line with a
// name wins; unknown names are ignored; a missing name reads as empty.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace session {

class ConnectionText {
public:
    static ConnectionText parse(const QString &text);
    // UTF-8, the code page of the system here, NUL-terminated: a database folder named with
    // accents reaches the driver as the host wrote it.
    static ConnectionText fromHost(const char *text);
    QString value(const QString &name) const;
    bool contains(const QString &name) const;

private:
    std::vector<std::pair<QString, QString>> entries_;
};

} // namespace session
