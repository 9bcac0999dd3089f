#pragma once
// What every fuzz target shares: the input as the module meets a bank file (decoded from the
// configured code page, cut into records at LF with CR dropped), and the way a broken invariant
// is reported (the input is kept and libFuzzer reports a crash).
//
// Each target drives pure code over memory: no file, no database, no screen, so that a sanitized
// build runs thousands of inputs a second.

#include "platform/Codec.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The application object Qt's text and date conversions expect. The local time zone is named once
// (TZ), so the C library does not look at /etc/localtime again for every date read.
inline void inicia(int *argc, char ***argv) {
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    static QCoreApplication app(*argc, *argv);
}

inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

inline QByteArray bytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The records of a return file as the importers' reader gives them.
inline QStringList records(const QByteArray &bytes) {
    QStringList out = platform::BankFileCodec::configured().decode(bytes).split(u'\n');
    for (QString &r : out)
        if (r.endsWith(u'\r')) r.chop(1);
    return out;
}

} // namespace fuzz
