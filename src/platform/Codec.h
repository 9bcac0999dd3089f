#pragma once
// Bank files are 8-bit text in one code page (windows-1252 unless the settings say otherwise).
// Text in memory is Unicode; a character the code page lacks is written as "?".

#include <QByteArray>
#include <QString>

namespace platform {

class BankFileCodec {
public:
    // Code page from the settings ("codepage"), windows-1252 by default.
    static const BankFileCodec &configured();

    // windows-1252 (cp1252), iso-8859-1 (latin1) and utf-8 are built in; other names go to Qt's
    // converters. An unknown name raises Error.
    explicit BankFileCodec(const QString &codePage);

    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    const QString &name() const { return name_; }
    // A character may take more than one byte.
    bool multibyte() const { return kind_ == Kind::Utf8; }

private:
    enum class Kind { Cp1252, Latin1, Utf8, Qt } kind_;
    QString name_;
};

} // namespace platform
