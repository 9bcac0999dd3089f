#pragma once
// Values and their conversions to and from text, with the module's format settings: short dates
// "dd/mm/yyyy" and the regional decimal comma, as the operators in Brazil read and type them.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy"); // as the module writes it
    QChar dateSeparator = u'/';
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
};

// The module-wide settings; the module sets the short date format when it loads.
FormatSettings &formatSettings();

// Day zero of the date-time numbers the ERP exchanges: 30/12/1899.
QDate dayZero();
double DateTimeToDouble(const QDateTime &value);
QDateTime DoubleToDateTime(double value);

QString DateToStr(const QDate &date);
QString DateTimeToStr(const QDateTime &value); // time left out when it is midnight
QDate StrToDate(const QString &text);          // raises Error "'x' não é uma data válida"
QDate StrToDateDef(const QString &text, const QDate &fallback);
QDateTime StrToDateTime(const QString &text);

// Numbers typed or shown with the regional decimal comma. A point is accepted too when the
// text has no comma, as files and other systems hand numbers over with a point.
double StrToFloat(const QString &text); // raises Error "'x' não é um valor numérico válido"
double StrToFloatDef(const QString &text, double fallback);
bool TryStrToFloat(const QString &text, double &value);
qint64 StrToInt(const QString &text); // raises Error "'x' não é um valor inteiro válido"
qint64 StrToIntDef(const QString &text, qint64 fallback);
QString FloatToStr(double value);  // shortest form, decimal comma, no thousands separator
QString FormatMoney(double value); // "1.234,56"

// Rounding to a number of decimals, half to even, with a guard against the binary noise of
// doubles (2.675 is stored as 2.67499999...; a bank and a person both mean 2.675).
double RoundHalfEven(double value, int decimals);
inline double RoundCents(double value) {
    return RoundHalfEven(value, 2);
}

// Values as the database and the datasets hand them over: QVariant with explicit Null.
bool VarIsNull(const QVariant &value);
// Held as a number: any integer or floating type, a byte included; not text that reads as one.
bool VarIsNumber(const QVariant &value);
QString VarToStr(const QVariant &value);  // Null → ""
double VarToFloat(const QVariant &value); // Null → 0; text by the regional rules
qint64 VarToInt(const QVariant &value);
QDateTime VarToDateTime(const QVariant &value); // Null → invalid; ISO text and numbers accepted

} // namespace platform
