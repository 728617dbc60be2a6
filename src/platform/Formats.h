#pragma once
// German number and date texts, independent of the machine's locale.
// The rules of every project file and report: decimal comma, no thousands
// point in computed values, dates as dd.MM.yyyy.
#include <QDate>
#include <QString>
#include <stdexcept>

namespace rendal {

// An error that ends the running handler and is shown in the default error box.
class RendalError : public std::runtime_error {
public:
    explicit RendalError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// Text that does not convert to the wanted type.
class ConvertError : public RendalError {
public:
    using RendalError::RendalError;
};

namespace fmt {

// Fixed-point text: rounded to `precision` significant digits, written with
// exactly `digits` decimals; a value with more integer digits than `precision`
// is written in exponent form ("1,2346E5").
QString fixed(double value, int precision, int digits);

// General text: shortest form with at most 15 significant digits, no trailing
// zeros (1.5 -> "1,5", 650 -> "650"); exponent form for very large or small values.
QString general(double value);

// Parse a decimal number with decimal comma; leading and trailing blanks are
// allowed, a point is not a decimal separator. Throws ConvertError with
// "'%s' ist kein gültiger Gleitkommawert".
double toFloat(const QString &text);
// Same, but returns false instead of throwing.
bool tryToFloat(const QString &text, double &value);

// Whole number; "'%s' ist kein gültiger Integerwert".
int toInt(const QString &text);
bool tryToInt(const QString &text, int &value);

// Date "dd.MM.yyyy" (also d.M.yyyy and two-digit years); "'%s' ist kein gültiges Datum".
QDate toDate(const QString &text);
QString dateText(const QDate &date);

// Check state; "0"/"1", any number (non-zero true), "True"/"False";
// "'%s' ist kein gültiger boolescher Wert".
bool toBool(const QString &text);

// Calendar months added; a day the target month lacks becomes its last day.
QDate incMonth(const QDate &date, int months);

} // namespace fmt
} // namespace rendal
