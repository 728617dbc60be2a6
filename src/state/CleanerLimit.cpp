#include "state/CleanerLimit.h"

#include "platform/Formats.h"

#include <QRegularExpression>
#include <QStringList>

namespace rendal {
namespace {

constexpr QChar Degree(0x00B0);  // "°"

// The word right after a number, lower case: its unit ("°c", "c°", "bar",
// "grad") or the word that goes on ("bis"); empty where none follows.
QString wordAfter(const QString &lower, qsizetype end)
{
    qsizetype i = end;
    const auto skipBlanks = [&] {
        while (i < lower.size() && lower.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    QString word;
    if (i < lower.size() && lower.at(i) == Degree) {
        word += Degree;
        ++i;
        skipBlanks();  // "° C" is one unit
    }
    while (i < lower.size() && (lower.at(i).isLetter() || lower.at(i) == Degree))
        word += lower.at(i++);
    return word;
}

// Whether a number followed by `word` states the list's own quantity: in its
// unit, or in none (the word that follows is no unit at all).
bool ownQuantity(const QString &word, CleanerQuantity quantity)
{
    static const QStringList temperature = {QStringLiteral("°c"), QStringLiteral("°"), QStringLiteral("c°"),
                                            QStringLiteral("c"), QStringLiteral("grad"), QStringLiteral("celsius")};
    static const QStringList pressure = {QStringLiteral("bar")};
    static const QStringList noUnit = {QString(), QStringLiteral("bis"), QStringLiteral("und"), QStringLiteral("oder")};
    return noUnit.contains(word) || (quantity == CleanerQuantity::Temperature ? temperature : pressure).contains(word);
}

// Whether the words before a number say that the value lies above it
// ("über 60", "> 60", "mehr als 60"), and not that it does not ("nicht über 60").
bool saysAbove(const QString &lowerBefore)
{
    static const QStringList above = {QStringLiteral(">"),          QStringLiteral("über"),
                                      QStringLiteral("ueber"),      QStringLiteral("mehr als"),
                                      QStringLiteral("größer als"), QStringLiteral("groesser als"),
                                      QStringLiteral("höher als"),  QStringLiteral("hoeher als"),
                                      QStringLiteral("oberhalb"),   QStringLiteral("oberhalb von")};
    const QString before = lowerBefore.trimmed();
    for (const QString &marker : above) {
        if (!before.endsWith(marker))
            continue;
        const QString rest = before.chopped(marker.size());
        // a whole word: "darüber" is no "über"
        if (marker.front().isLetter() && !rest.isEmpty() && rest.back().isLetter())
            continue;
        return !rest.trimmed().endsWith(QLatin1String("nicht"));
    }
    return false;
}

} // namespace

bool statesAboveLimit(const QString &text, CleanerQuantity quantity)
{
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)?"));
    const QString lower = text.toLower();
    for (auto it = number.globalMatch(lower); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!ownQuantity(wordAfter(lower, m.capturedEnd()), quantity))
            continue;
        // A point between digits is taken for the decimal comma: typed text
        // has no thousands ("60.5 bar").
        QString digits = m.captured();
        digits.replace(QLatin1Char('.'), QLatin1Char(','));
        double value = 0;
        if (!fmt::tryToFloat(digits, value))
            continue;
        if (value > CleanerMaximum || (value >= CleanerMaximum && saysAbove(lower.left(m.capturedStart()))))
            return true;
    }
    return false;
}

} // namespace rendal
