#include "platform/Codec.h"

#include "platform/Errors.h"
#include "platform/Settings.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {
// windows-1252 differs from Latin-1 only in 0x80-0x9F; 0 marks the five unassigned bytes.
constexpr char16_t cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char encodeCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (int i = 0; i < 32; ++i)
        if (cp1252High[i] == c && c != 0) return char(0x80 + i);
    return '?';
}
} // namespace

const BankFileCodec &BankFileCodec::configured() {
    static const BankFileCodec codec(
        Settings::value(QStringLiteral("codepage"), QStringLiteral("windows-1252")));
    return codec;
}

BankFileCodec::BankFileCodec(const QString &codePage) : name_(codePage) {
    const QString n = codePage.trimmed().toLower();
    if (n == u"windows-1252" || n == u"cp1252" || n == u"1252")
        kind_ = Kind::Cp1252;
    else if (n == u"iso-8859-1" || n == u"latin1" || n == u"iso8859-1")
        kind_ = Kind::Latin1;
    else if (n == u"utf-8" || n == u"utf8")
        kind_ = Kind::Utf8;
    else if (QStringEncoder(codePage.toLatin1().constData()).isValid())
        kind_ = Kind::Qt;
    else
        throw Error(QStringLiteral("Código de página não suportado: ") + codePage);
}

QByteArray BankFileCodec::encode(const QString &text) const {
    switch (kind_) {
    case Kind::Cp1252: {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text)
            out.append(encodeCp1252(c.unicode()));
        return out;
    }
    case Kind::Latin1: {
        QByteArray out;
        out.reserve(text.size());
        for (QChar c : text)
            out.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
        return out;
    }
    case Kind::Utf8:
        return text.toUtf8();
    case Kind::Qt:
        break;
    }
    QStringEncoder encoder(name_.toLatin1().constData(), QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

QString BankFileCodec::decode(const QByteArray &bytes) const {
    switch (kind_) {
    case Kind::Cp1252: {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar *p = out.data();
        for (char b : bytes) {
            const unsigned char u = static_cast<unsigned char>(b);
            const char16_t c = (u >= 0x80 && u < 0xA0) ? cp1252High[u - 0x80] : char16_t(u);
            *p++ = QChar(c ? c : char16_t(u));
        }
        return out;
    }
    case Kind::Latin1:
        return QString::fromLatin1(bytes);
    case Kind::Utf8:
        return QString::fromUtf8(bytes);
    case Kind::Qt:
        break;
    }
    QStringDecoder decoder(name_.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace platform
