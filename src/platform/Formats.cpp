#include "platform/Formats.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace rendal::fmt {
namespace {

// Decimal digits of a value rounded to `precision` significant digits.
// The value is first taken at 15 significant digits, so binary noise such as
// 2.675 = 2.67499999... does not decide a rounding the user can see.
struct Decimal {
    bool negative = false;
    std::string digits;  // without leading zeros; empty for zero
    int exponent = 0;    // value = 0.digits * 10^exponent
};

// Rounds half away from zero so that `keep` significant digits remain.
void roundAt(Decimal &d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d = Decimal{};
}

Decimal toDecimal(double value, int precision)
{
    Decimal d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde+XX"
    d.digits += buf[0];
    d.digits.append(buf + 2, 14);
    d.exponent = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    roundAt(d, std::max(precision, 1));
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

QString exponentForm(const Decimal &d)
{
    QString s = d.negative ? QStringLiteral("-") : QString();
    s += QChar(d.digits[0]);
    if (d.digits.size() > 1) {
        s += QChar(',');
        s += QString::fromStdString(d.digits.substr(1));
    }
    s += QChar('E');
    s += QString::number(d.exponent - 1);
    return s;
}

QString fixedForm(const Decimal &d, int decimals)
{
    std::string intPart, fracPart;
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent <= 0) {
        intPart = "0";
        fracPart.assign(-d.exponent, '0');
        fracPart += d.digits;
    } else {
        for (int i = 0; i < d.exponent; ++i)
            intPart += i < n ? d.digits[i] : '0';
        if (n > d.exponent)
            fracPart = d.digits.substr(d.exponent);
    }
    if (static_cast<int>(fracPart.size()) > decimals)
        fracPart.resize(decimals);  // already rounded to fewer significant digits
    else
        fracPart.append(decimals - fracPart.size(), '0');
    bool allZero = d.digits.empty() || (intPart.find_first_not_of('0') == std::string::npos
                                        && fracPart.find_first_not_of('0') == std::string::npos);
    std::string out = (d.negative && !allZero) ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += ',';
        out += fracPart;
    }
    return QString::fromStdString(out);
}

QString trimmed(const QString &text)
{
    // Texts typed or read from files may carry surrounding blanks and control characters.
    int b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= ' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

QString message(const char *pattern, const QString &text)
{
    return QString::fromUtf8(pattern).arg(text);
}

} // namespace

QString fixed(double value, int precision, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Taken at 15 significant digits first, then rounded once, at whichever limit
    // keeps fewer digits: rounding twice would carry a 5 that the first rounding
    // made (4975,475 to five digits is 4975,5, and that to no decimals 4976).
    Decimal d = toDecimal(value, 15);
    if (d.digits.empty())
        return fixedForm(d, digits);
    Decimal significant = d;
    roundAt(significant, precision);
    if (significant.exponent > precision)
        return exponentForm(significant);
    roundAt(d, std::min(precision, d.exponent + digits));
    return fixedForm(d, digits);
}

QString general(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    Decimal d = toDecimal(value, 15);
    if (d.digits.empty())
        return QStringLiteral("0");
    // Plain form for 1E-5 <= |value| < 1E15, exponent form beyond (the general format).
    if (d.exponent > 15 || d.exponent < -4)
        return exponentForm(d);
    return fixedForm(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent));
}

bool tryToFloat(const QString &text, double &value)
{
    // "5," and ",5" are numbers; a point is never a decimal separator.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    const QString t = trimmed(text);
    if (!re.match(t).hasMatch())
        return false;
    std::string c = t.toStdString();
    std::replace(c.begin(), c.end(), ',', '.');
    const char *first = c.data() + (c.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, c.data() + c.size(), value);
    return ec == std::errc() && end == c.data() + c.size() && std::isfinite(value);
}

double toFloat(const QString &text)
{
    double v = 0;
    if (!tryToFloat(text, v))
        throw ConvertError(message("'%1' ist kein gültiger Gleitkommawert", text));
    return v;
}

bool tryToInt(const QString &text, int &value)
{
    QString t = text;
    // leading blanks are skipped, trailing ones make the text no number
    int b = 0;
    while (b < t.size() && t.at(b) == ' ')
        ++b;
    t = t.mid(b);
    static const QRegularExpression dec(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression hex(QStringLiteral("^[+-]?(\\$|0[xX])[0-9A-Fa-f]+$"));
    bool ok = false;
    qlonglong v = 0;
    if (dec.match(t).hasMatch()) {
        v = t.toLongLong(&ok, 10);
    } else if (hex.match(t).hasMatch()) {
        bool neg = t.startsWith('-');
        QString h = t;
        h.remove(QRegularExpression(QStringLiteral("^[+-]?(\\$|0[xX])")));
        v = h.toLongLong(&ok, 16);
        if (neg)
            v = -v;
    }
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

int toInt(const QString &text)
{
    int v = 0;
    if (!tryToInt(text, v))
        throw ConvertError(message("'%1' ist kein gültiger Integerwert", text));
    return v;
}

QDate toDate(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
    auto m = re.match(trimmed(text));
    if (m.hasMatch()) {
        int day = m.captured(1).toInt();
        int month = m.captured(2).toInt();
        int year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2)
            year += year < 50 ? 2000 : 1900;  // two-digit years: 00..49 in this century, 50..99 in the last
        QDate d(year, month, day);
        if (d.isValid())
            return d;
    }
    throw ConvertError(message("'%1' ist kein gültiges Datum", text));
}

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(date.month(), 2, 10, QChar('0'))
        .arg(date.year(), 4, 10, QChar('0'));
}

bool toBool(const QString &text)
{
    const QString t = trimmed(text);
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (tryToFloat(t, v))
        return v != 0;
    throw ConvertError(message("'%1' ist kein gültiger boolescher Wert", text));
}

QDate incMonth(const QDate &date, int months)
{
    // QDate::addMonths clamps to the last day of the target month.
    return date.addMonths(months);
}

} // namespace rendal::fmt
