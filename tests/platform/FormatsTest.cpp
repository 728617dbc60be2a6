/*
 * Pins down how numbers, dates and truth values become text and come back, with a decimal comma
 * and day.month.year order. A table of worked cases drives the fixed-decimals formatter, and plain
 * tests cover the shortest form, the parsers and month arithmetic. Rejected input has to raise
 * ConvertError, whose German text quotes the input. The last test repeats a few of these checks
 * under a foreign default locale.
 */
#include "platform/Formats.h"

#include <gtest/gtest.h>
#include <clocale>
#include <QLocale>

using namespace rendal;

// precision limits the significant digits and digits sets the decimals shown; the coarser of the
// two decides where the value is rounded. 0.856 with 2 and 3 rounds to 0.86 and is then padded to
// "0,860".
struct FixedCase {
    double value;
    int precision, digits;
    const char *text;
};

class FixedText : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedText, MatchesTheWorkedText)
{
    const auto &c = GetParam();
    EXPECT_EQ(fmt::fixed(c.value, c.precision, c.digits), QString::fromUtf8(c.text));
}

// Rounding in two steps would break some rows: 4975.475 cut to five significant digits is 4975.5,
// which would then give 4976 instead of 4975. The exponent form depends on the rounded value, so
// 99999.5 becomes 100000, needs six integer digits where five are allowed, and turns into "1E5".
INSTANTIATE_TEST_SUITE_P(Cases, FixedText,
    ::testing::Values(
        FixedCase{0.856, 2, 3, "0,860"},     // the significant digits keep fewer digits here
        FixedCase{0.9, 2, 3, "0,900"},
        FixedCase{1.5, 5, 3, "1,500"},
        FixedCase{12.3456, 5, 3, "12,346"},
        FixedCase{12.5, 5, 2, "12,50"},
        FixedCase{0.93, 2, 3, "0,930"},
        FixedCase{1234.5, 5, 0, "1235"},     // half away from zero
        FixedCase{-1234.5, 5, 0, "-1235"},
        FixedCase{2.675, 5, 2, "2,68"},      // no binary noise in the visible rounding
        FixedCase{0.0, 5, 2, "0,00"},
        FixedCase{-0.001, 5, 2, "0,00"},     // no "-0,00"
        FixedCase{0.006, 5, 2, "0,01"},
        FixedCase{99.996, 5, 2, "100,00"},
        FixedCase{123456.0, 5, 0, "1,2346E5"},  // more integer digits than significant digits
        FixedCase{1000000.0, 6, 0, "1E6"},
        FixedCase{999999.0, 6, 0, "999999"},
        FixedCase{2350.0, 5, 0, "2350"},
        FixedCase{4975.475, 5, 0, "4975"},   // one rounding, at the decimals: no carried 5
        FixedCase{2.444957, 5, 2, "2,44"},
        FixedCase{12.944563, 5, 2, "12,94"},
        FixedCase{99999.5, 5, 0, "1E5"},     // rounding to the precision gains a digit
        FixedCase{0.0004, 5, 2, "0,00"}));

TEST(GeneralText, ShortestFormWithComma)
{
    EXPECT_EQ(fmt::general(1.5), "1,5");
    EXPECT_EQ(fmt::general(650), "650");
    // The sum is stored as 0.30000000000000004, so printing 17 significant digits would show the
    // noise.
    EXPECT_EQ(fmt::general(0.1 + 0.2), "0,3");
    EXPECT_EQ(fmt::general(-0.25), "-0,25");
    EXPECT_EQ(fmt::general(0), "0");
    EXPECT_EQ(fmt::general(3.14159265358979), "3,14159265358979");
    // The exponent carries neither a plus sign nor leading zeros.
    EXPECT_EQ(fmt::general(1e20), "1E20");
    EXPECT_EQ(fmt::general(1.5e-7), "1,5E-7");
}

TEST(Parse, FloatAcceptsCommaOnly)
{
    EXPECT_DOUBLE_EQ(fmt::toFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(fmt::toFloat(" 12,25 "), 12.25);
    EXPECT_DOUBLE_EQ(fmt::toFloat("-3"), -3);
    EXPECT_DOUBLE_EQ(fmt::toFloat("1,5E3"), 1500);
    EXPECT_DOUBLE_EQ(fmt::toFloat("5,"), 5);
    EXPECT_DOUBLE_EQ(fmt::toFloat(",5"), 0.5);
    // A point is refused even as a thousands separator, and blanks may surround a number but not
    // split it.
    for (const char *bad : {"1.5", "", "abc", "1,2,3", "1.000,5", "1 5"}) {
        try {
            fmt::toFloat(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " converted";
        } catch (const ConvertError &e) {
            EXPECT_EQ(e.text, QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(QString::fromUtf8(bad)));
        }
    }
}

TEST(Parse, IntDateBoolMessages)
{
    EXPECT_EQ(fmt::toInt("42"), 42);
    EXPECT_EQ(fmt::toInt("  -7"), -7);
    // A leading $ marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(fmt::toInt("$1F"), 31);
    EXPECT_THROW(fmt::toInt("4,5"), ConvertError);
    try {
        fmt::toInt("x1");
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.text, QStringLiteral("'x1' ist kein gültiger Integerwert"));
    }
    EXPECT_EQ(fmt::toDate("01.03.2024"), QDate(2024, 3, 1));
    // Day and month may have one digit, and the two-digit year 24 is read as 2024.
    EXPECT_EQ(fmt::toDate("1.3.24"), QDate(2024, 3, 1));
    try {
        // A day the month lacks is an error and does not roll over into March.
        fmt::toDate("31.02.2024");
        ADD_FAILURE();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.text, QStringLiteral("'31.02.2024' ist kein gültiges Datum"));
    }
    EXPECT_TRUE(fmt::toBool("1"));
    EXPECT_TRUE(fmt::toBool("-1"));
    EXPECT_TRUE(fmt::toBool("True"));
    EXPECT_FALSE(fmt::toBool("0"));
    EXPECT_FALSE(fmt::toBool("false"));
    try {
        fmt::toBool("ja");
        ADD_FAILURE();
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.text, QStringLiteral("'ja' ist kein gültiger boolescher Wert"));
    }
}

TEST(Dates, TextAndMonths)
{
    EXPECT_EQ(fmt::dateText(QDate(2026, 1, 5)), "05.01.2026");
    // Sixty months lead to February 2029, which has no 29th, so the day drops to the month's last.
    EXPECT_EQ(fmt::incMonth(QDate(2024, 2, 29), 60), QDate(2029, 2, 28));
    EXPECT_EQ(fmt::incMonth(QDate(2026, 1, 31), 1), QDate(2026, 2, 28));
    EXPECT_EQ(fmt::incMonth(QDate(2026, 12, 12), 60), QDate(2031, 12, 12));
}

TEST(Formats, IndependentOfTheMachineLocale)
{
    // A machine with a decimal point and another date order changes nothing.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(fmt::fixed(1.5, 5, 3), "1,500");
    EXPECT_EQ(fmt::general(1234.5), "1234,5");
    EXPECT_DOUBLE_EQ(fmt::toFloat("2,5"), 2.5);
    EXPECT_THROW(fmt::toFloat("2.5"), ConvertError);
    EXPECT_EQ(fmt::dateText(QDate(2026, 7, 4)), "04.07.2026");
    // The default locale is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    QLocale::setDefault(before);
}
