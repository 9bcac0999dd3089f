#include "platform/Values.h"

#include "platform/Errors.h"

#include <QRegularExpression>
#include <cmath>

namespace platform {

FormatSettings &formatSettings() {
    static FormatSettings settings;
    return settings;
}

QDate dayZero() {
    return QDate(1899, 12, 30);
}

double DateTimeToDouble(const QDateTime &value) {
    if (!value.isValid()) return 0;
    const double days = dayZero().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    return days + fraction;
}

QDateTime DoubleToDateTime(double value) {
    const double days = std::floor(value);
    const qint64 msecs = std::llround((value - days) * 86400000.0);
    return QDateTime(dayZero().addDays(qint64(days)), QTime(0, 0)).addMSecs(msecs);
}

// "dd/mm/yyyy" in the module's notation (mm = month) to Qt's notation.
static QString qtDateFormat() {
    QString f = formatSettings().shortDateFormat;
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    return f;
}

QString DateToStr(const QDate &date) {
    return date.isValid() ? date.toString(qtDateFormat()) : QString();
}

QString DateTimeToStr(const QDateTime &value) {
    if (!value.isValid()) return QString();
    if (value.time() == QTime(0, 0)) return DateToStr(value.date());
    return DateToStr(value.date()) + u' ' + value.time().toString(QStringLiteral("hh:mm:ss"));
}

QDate StrToDateDef(const QString &text, const QDate &fallback) {
    const QString t = text.trimmed();
    const QStringList parts = t.split(formatSettings().dateSeparator);
    if (parts.size() != 3) return fallback;
    bool okd = false, okm = false, oky = false;
    const int d = parts[0].toInt(&okd), m = parts[1].toInt(&okm);
    int y = parts[2].toInt(&oky);
    if (!okd || !okm || !oky) return fallback;
    if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900; // two-digit years as the regional rule reads them
    const QDate date(y, m, d);
    return date.isValid() ? date : fallback;
}

QDate StrToDate(const QString &text) {
    const QDate date = StrToDateDef(text, QDate());
    if (!date.isValid()) throw Error(u'\'' + text + QStringLiteral("' não é uma data válida"));
    return date;
}

QDateTime StrToDateTime(const QString &text) {
    const QString t = text.trimmed();
    const int blank = t.indexOf(u' ');
    if (blank < 0) return QDateTime(StrToDate(t), QTime(0, 0));
    const QDate date = StrToDate(t.left(blank));
    QTime time = QTime::fromString(t.mid(blank + 1), QStringLiteral("hh:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(t.mid(blank + 1), QStringLiteral("hh:mm"));
    if (!time.isValid()) throw Error(u'\'' + text + QStringLiteral("' não é uma data e hora válida"));
    return QDateTime(date, time);
}

bool TryStrToFloat(const QString &text, double &value) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const QChar dec = formatSettings().decimalSeparator;
    if (t.contains(dec)) {
        t.remove(formatSettings().thousandSeparator);
        t.replace(dec, u'.');
    }
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(t).hasMatch()) return false;
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

double StrToFloat(const QString &text) {
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw Error(u'\'' + text + QStringLiteral("' não é um valor numérico válido"));
    return value;
}

double StrToFloatDef(const QString &text, double fallback) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : fallback;
}

qint64 StrToInt(const QString &text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) throw Error(u'\'' + text + QStringLiteral("' não é um valor inteiro válido"));
    return value;
}

qint64 StrToIntDef(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

QString FloatToStr(double value) {
    QString t = QString::number(value, 'g', 15);
    if (t.contains(u'e'))
        t = QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    t.replace(u'.', formatSettings().decimalSeparator);
    return t;
}

QString FormatMoney(double value) {
    const qint64 cents = std::llround(RoundCents(value) * 100);
    const qint64 absCents = cents < 0 ? -cents : cents;
    QString units = QString::number(absCents / 100);
    for (int i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, formatSettings().thousandSeparator);
    return (cents < 0 ? QStringLiteral("-") : QString()) + units + formatSettings().decimalSeparator +
           QStringLiteral("%1").arg(absCents % 100, 2, 10, QLatin1Char('0'));
}

double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Nine significant digits below the wanted ones decide: the noise of a double lies further down.
    const double scaled = std::round(value * scale * 1e6) / 1e6;
    const double floor = std::floor(scaled);
    const double diff = scaled - floor;
    double result;
    if (diff > 0.5)
        result = floor + 1;
    else if (diff < 0.5)
        result = floor;
    else
        result = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    return result / scale;
}

bool VarIsNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool VarIsNull(const QVariant &value) {
    return !value.isValid() || value.isNull();
}

QString VarToStr(const QVariant &value) {
    if (VarIsNull(value)) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::QDate:
        return DateToStr(value.toDate());
    case QMetaType::QDateTime:
        return DateTimeToStr(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

double VarToFloat(const QVariant &value) {
    if (VarIsNull(value)) return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return StrToFloat(value.toString());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DateTimeToDouble(VarToDateTime(value));
    default:
        return value.toDouble();
    }
}

qint64 VarToInt(const QVariant &value) {
    if (VarIsNull(value)) return 0;
    if (value.typeId() == QMetaType::QString) return std::llround(StrToFloat(value.toString()));
    if (value.typeId() == QMetaType::Double) return std::llround(value.toDouble());
    return value.toLongLong();
}

namespace {
// The ISO text the embedded database stores ("2026-12-15", "2026-12-15 10:30:00"), read digit by
// digit: Qt's format parser made this the costliest step of matching a large return. A date whose
// time is not in that form keeps midnight, as the format parser's fallback did.
bool isoDateTime(const QString &t, QDateTime &out) {
    const auto num = [&t](int pos, int len, int &v) {
        v = 0;
        for (int i = pos; i < pos + len; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < u'0' || ch > u'9') return false;
            v = v * 10 + (ch - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0;
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    QTime time(0, 0);
    int h = 0, mi = 0, s = 0;
    if (t.size() >= 19 && (t[10] == u' ' || t[10] == u'T') && t[13] == u':' && t[16] == u':' &&
        num(11, 2, h) && num(14, 2, mi) && num(17, 2, s) && QTime::isValid(h, mi, s))
        time = QTime(h, mi, s);
    out = QDateTime(date, time);
    return true;
}
} // namespace

QDateTime VarToDateTime(const QVariant &value) {
    if (VarIsNull(value)) return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.isEmpty()) return QDateTime();
        // Text from the embedded database is ISO ("2026-12-15" or "2026-12-15 10:30:00").
        QDateTime iso;
        if (isoDateTime(t, iso)) return iso;
        return StrToDateTime(t);
    }
    default:
        return DoubleToDateTime(value.toDouble());
    }
}

} // namespace platform
