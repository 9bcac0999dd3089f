#pragma once
// Failures as the module reports them. Every error carries a text a person can read (Portuguese
// where the module speaks to the operator); what() gives it in UTF-8 so a host that only knows
// std::exception still shows it.

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::exception {
public:
    explicit Error(const QString &message) : message_(message), utf8_(message.toUtf8()) {}
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A statement the database refused, or a connection that failed.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// Reading or writing a file failed (path not writable, disk full).
class IOError : public Error {
public:
    using Error::Error;
};

// Ends the current action without a further message: the message, if any, was already shown.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void Abort() {
    throw SilentAbort();
}

} // namespace platform
