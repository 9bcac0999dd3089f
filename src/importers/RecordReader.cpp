#include "importers/RecordReader.h"

#include "platform/Values.h"

#include <cmath>

namespace importers {

QString RecordReader::raw(int pos, int len) const {
    if (pos < 1 || len <= 0 || pos > line_.size()) return QString();
    return line_.mid(pos - 1, len);
}

double RecordReader::number(int pos, int len) const {
    return numberFromText(raw(pos, len));
}

double RecordReader::numberFromText(const QString &text) {
    const double value = platform::StrToFloatDef(text, 0);
    return std::isfinite(value) ? value : 0;
}

// Digits alone: a sign, a decimal separator or an exponent would make another amount of the field.
bool RecordReader::isCents(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

double RecordReader::moneyFromText(const QString &text) {
    return isCents(text) ? platform::RoundCents(numberFromText(text) / 100) : 0;
}

double RecordReader::money(int pos, int len) const {
    const QString field = raw(pos, len);
    if (field.size() == len && isCents(field)) return moneyFromText(field);
    // A field the bank leaves blank, or that lies in the blanks trimmed off the end of a record,
    // holds no amount; a payment of nothing is refused when the line is processed.
    if (field.trimmed().isEmpty()) return 0;
    problemas_ << (kValorInvalido.toString() + QStringLiteral(" %1 a %2: \"%3\"."))
                      .arg(pos)
                      .arg(pos + len - 1)
                      .arg(field);
    return 0;
}

int RecordReader::fullYear(int twoDigitYear, int currentYear) {
    const int start = currentYear - 50;
    int year = start - start % 100 + twoDigitYear;
    if (year < start) year += 100;
    return year;
}

QDateTime RecordReader::dateFromText(const QString &text) {
    if (text.size() != 6 && text.size() != 8) return QDateTime();
    for (QChar c : text)
        if (c < u'0' || c > u'9') return QDateTime();
    if (text.count(u'0') == text.size()) return QDateTime();
    const int day = text.mid(0, 2).toInt(), month = text.mid(2, 2).toInt();
    int year = text.mid(4).toInt();
    if (text.size() == 6) year = fullYear(year, QDate::currentDate().year());
    const QDate date(year, month, day);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

} // namespace importers
