/*
 * Checks the table of 40 sketch rows, the lookup of a row by its eleven-character key, and the
 * texts made from lengths and nominal diameters. Most field lists are not spelled out but derived
 * from a related row: counterpart() changes one character of a key and fetches that row through
 * findRow(), and withoutNumbers() takes out the fields in which the two may differ. The fields of
 * the tank body are compared with the two fixed lists roundBody and rectangularBody.
 */
#include "sketch/SketchTable.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace rendal;
using namespace rendal::sketch;
using W = BautechnikWerte;

namespace {

// Row numbers start at 1, so row(1) is rows()[0]. This holds only while each row's number matches
// its position, which the first test checks.
const Row &row(int number) { return rows()[number - 1]; }

// The row whose key differs from `r`'s only at `index` (0-based), there holding `c`.
const Row &counterpart(const Row &r, int index, char c)
{
    // The key is changed in a copy, so the table stays as it is. Index 3 with '0', for example,
    // asks for the same tank without its attachment ring.
    QString key = QString::fromLatin1(r.key);
    key[index] = QChar(c);
    const Row *found = findRow(key);
    EXPECT_NE(found, nullptr) << r.number;
    return *found;
}

// Takes the list by value, so the row's own fields are untouched, and keeps the order of what
// remains, because the comparisons are order-sensitive.
std::vector<Field> withoutNumbers(std::vector<Field> fields, QSet<int> numbers)
{
    std::erase_if(fields, [&](const Field &f) { return numbers.contains(f.number); });
    return fields;
}

const std::vector<Field> roundBody = {{9, &W::EinlaufDN, Form::DN},         {10, &W::MonolithH, Form::Millimetre},
                                      {11, &W::AuslaufDN, Form::DN},        {12, &W::MonolithD, Form::Millimetre},
                                      {13, &W::EinlaufHoehe, Form::Millimetre}, {14, &W::AuslaufHoehe, Form::Millimetre}};
// Field 15 stands between 12 and 13 rather than at the end, and field 12 carries MonolithB where
// the round body has MonolithD.
const std::vector<Field> rectangularBody = {
    {9, &W::EinlaufDN, Form::DN},          {10, &W::MonolithH, Form::Millimetre}, {11, &W::AuslaufDN, Form::DN},
    {12, &W::MonolithB, Form::Millimetre}, {15, &W::MonolithL, Form::Millimetre}, {13, &W::EinlaufHoehe, Form::Millimetre},
    {14, &W::AuslaufHoehe, Form::Millimetre}};

} // namespace

TEST(SketchTable, KeysSettingsKeysAndWriteOrderAreEachUsedOnce)
{
    // A set swallows duplicates, so one value used twice among 40 rows would leave a size of 39.
    QSet<QString> keys, iniKeys, paths;
    QSet<int> orders;
    for (const Row &r : rows()) {
        EXPECT_EQ(QString::fromLatin1(r.key).size(), 11) << r.number;
        keys.insert(QString::fromLatin1(r.key));
        // Lower-cased first, so that two settings keys differing only in case count as one.
        iniKeys.insert(QString::fromLatin1(r.iniKey).toLower());
        paths.insert(QString::fromLatin1(r.defaultPath));
        orders.insert(r.writeOrder);
        EXPECT_TRUE(QString::fromLatin1(r.defaultPath).startsWith(QLatin1String("Skizzen\\"))) << r.number;
        EXPECT_TRUE(QString::fromLatin1(r.defaultPath).endsWith(QLatin1String(".doc"))) << r.number;
        EXPECT_EQ(&r - rows().data() + 1, r.number);
    }
    EXPECT_EQ(keys.size(), 40);
    EXPECT_EQ(iniKeys.size(), 40);
    EXPECT_EQ(paths.size(), 40);
    EXPECT_EQ(orders, QSet<int>({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
}

TEST(SketchTable, NewSettingsFilesListTheOneOpeningRowsInTheirOwnOrder)
{
    const std::vector<const Row *> order = rowsInWriteOrder();
    QStringList first;
    for (int i = 0; i < 8; ++i)
        first << QString::fromLatin1(order[i]->iniKey);
    EXPECT_EQ(first, QStringList({"Deckel", "DeckelPlatte", "KonusPlatte", "HalsKonusPlatte", "HalsPlatte",
                                  "DeckelKonus", "HalsKonus", "DeckelAufsatz"}));
    EXPECT_STREQ(order.back()->iniKey, "HalsKonushalbAufsatz");
    EXPECT_STREQ(row(2).defaultPath, "Skizzen\\HalsDeckenplatte.doc");
    EXPECT_STREQ(row(6).defaultPath, "Skizzen\\DeckelKonusDeckenplatte.doc");
}

TEST(SketchTable, EveryRowEndsWithItsBodyGroupAndWritesEachFieldOnce)
{
    for (const Row &r : rows()) {
        // Character 8 of the key, counted from 0, is '1' for a rectangular body.
        const bool rectangular = r.key[8] == '1';
        const std::vector<Field> &body = rectangular ? rectangularBody : roundBody;
        // Has to be fatal: with fewer fields than the body list, end() - body.size() would point
        // before the first field.
        ASSERT_GE(r.fields.size(), body.size());
        const std::vector<Field> tail(r.fields.end() - body.size(), r.fields.end());
        EXPECT_EQ(tail, body) << "row " << r.number;
        QSet<int> numbers;
        for (const Field &f : r.fields) {
            EXPECT_FALSE(numbers.contains(f.number)) << "row " << r.number << " Text" << f.number;
            numbers.insert(f.number);
            const bool nominal = f.value == &W::EinlaufDN || f.value == &W::AuslaufDN;
            EXPECT_EQ(f.form == Form::DN, nominal) << "row " << r.number << " Text" << f.number;
        }
    }
}

TEST(SketchTable, AttachmentRingRowsAreTheirCounterpartsWithItsHeightBeforeTheInletSize)
{
    for (int n = 8; n <= 14; ++n) {
        const Row &r = row(n);
        std::vector<Field> expected = counterpart(r, 3, '0').fields;
        // The six fields of roundBody close the list, so end() - 6 puts field 20 directly before
        // field 9.
        expected.insert(expected.end() - 6, Field{20, &W::AufsatzH, Form::Millimetre});
        EXPECT_EQ(r.fields, expected) << "row " << n;
    }
}

TEST(SketchTable, HalfConeRowsAreTheirCounterpartsWithoutTheSlant)
{
    for (int n = 33; n <= 40; ++n) {
        const Row &r = row(n);
        EXPECT_EQ(r.fields, withoutNumbers(counterpart(r, 10, '0').fields, {6})) << "row " << n;
    }
}

TEST(SketchTable, TwoOpeningRowsAreTheirSistersPlusCopiesOfTheFieldBefore)
{
    for (int n = 15; n <= 20; ++n) {
        const Row &r = row(n);
        // Fields 25 to 30 are the additions for the second opening; what is left must equal the
        // one-opening row, order included.
        EXPECT_EQ(withoutNumbers(r.fields, {25, 26, 27, 28, 29, 30}), counterpart(r, 9, '1').fields) << "row " << n;
        for (size_t i = 0; i < r.fields.size(); ++i)
            if (r.fields[i].number >= 25) {
                // An added field needs a predecessor, since the next check reads entry i - 1.
                ASSERT_GT(i, 0u);
                EXPECT_EQ(r.fields[i].value, r.fields[i - 1].value) << "row " << n << " Text" << r.fields[i].number;
            }
    }
}

TEST(SketchTable, RectangularRowsDifferingInOpeningsWriteAlike)
{
    // Rows 21 to 29 form three groups of three, starting at 21, 24 and 27.
    for (int first : {21, 24, 27}) {
        EXPECT_EQ(row(first).fields, row(first + 1).fields) << first;
        EXPECT_EQ(row(first).fields, row(first + 2).fields) << first;
    }
    // Up to the body they write what the round one-opening rows write.
    EXPECT_EQ(withoutNumbers(row(23).fields, {9, 10, 11, 12, 13, 14, 15}),
              withoutNumbers(row(2).fields, {9, 10, 11, 12, 13, 14}));
}

TEST(SketchLookup, ShapeBoxesOfAbsentPartsDoNotCount)
{
    struct Case {
        const char *kombination;
        int row;  // 0: none
    };
    // A shape flag counts only if its part is there: the ring's flag at index 7 is ignored in
    // 00000001010, which finds row 3, but in 00010001010 the ring is present and no row matches.
    const Case cases[] = {
        {"11000000010", 1},
        {"", 0},
        {"00000000040", 0},                                  // four openings
        {"10000000010", 0},                                  // a neck alone
        {"00010001010", 0},                                  // rectangular attachment ring that is there
        {"00000100010", 3},                                  // neck box ticked, neck absent
        {"00000010010", 3},                                  // slab box ticked, slab absent
        {"00000001010", 3},                                  // ring box ticked, ring absent
        {"00000111110", 29},                                 // all three on a rectangular body
        {"00000000011", 3},                                  // half cone left ticked, cone absent
        {"00001000010", 0},                                  // the cover has no presence character
        {"0000000001", 0},                                   // ten characters
        {"000000000100", 0},                                 // twelve characters
    };
    for (const Case &c : cases) {
        const Row *r = findRow(QString::fromLatin1(c.kombination));
        EXPECT_EQ(r ? r->number : 0, c.row) << c.kombination;
    }
}

TEST(SketchNumbers, MillimetreAndDnTexts)
{
    struct Case {
        double metres;
        const char *text;
    };
    // Metres become whole millimetres, halves rounded away from zero: 0.0125 m is 12.5 mm and
    // gives 13. A negative value that rounds to zero loses its sign. From 100000 mm on the text
    // turns to exponent form, so 99.9995 m, rounded up from 99999.5 mm, already gives 1E5.
    const Case cases[] = {
        {0.0125, "13"},    {-0.0125, "-13"},  {0.0004, "0"},      {-0.0004, "0"},  {0.0, "0"},
        {99.9994, "99999"}, {99.9995, "1E5"}, {100.0, "1E5"},     {120.0, "1,2E5"}, {0.625, "625"},
        {1.8, "1800"},     {0.8126, "813"},   {0.56995, "570"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(millimetreText(c.metres), QString::fromLatin1(c.text)) << c.metres;
    EXPECT_EQ(dnText(150), "150");
    EXPECT_EQ(dnText(150.5), "150,5");
}
