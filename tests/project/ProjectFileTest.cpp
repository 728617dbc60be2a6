/*
 * Checks the project file format without a window: the line and section tables, the text of each
 * kind of value, and whole files. compose turns value lines and Sections into bytes; check turns
 * bytes back into raw lines, decoded values and Sections, or fills its error text. Tests of whole
 * files start from plainLines(), a valid project with nothing entered, change a few places and
 * send the result through these two. Two kinds of absence have to be kept apart: a line or section
 * the file lacks is an empty optional, while a key lacking in a section that is there takes a
 * default.
 */
#include "project/ProjectFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::project;

namespace {

QByteArray fixture(const QString &name)
{
    return test::fixture(QStringLiteral("project/") + name);
}

// The lines a fresh writer gathers when every control is empty or unset.
std::array<QString, ValueLineCount> plainLines()
{
    std::array<QString, ValueLineCount> lines;
    for (int n = 0; n < ValueLineCount; ++n) {
        switch (lineTable()[static_cast<size_t>(n)].encoding) {
        case Encoding::Index: lines[static_cast<size_t>(n)] = encodeIndex(-1); break;
        case Encoding::Flag: lines[static_cast<size_t>(n)] = encodeFlag(false); break;
        // A real date is needed, because a blank one is a conversion error on some date lines,
        // such as 419. It is a constant, so the composed bytes are the same on each run.
        case Encoding::Date: lines[static_cast<size_t>(n)] = encodeDate(QDate(2018, 3, 5)); break;
        case Encoding::Number: lines[static_cast<size_t>(n)] = encodeNumber(0); break;
        default: lines[static_cast<size_t>(n)] = fixedLineText(lineTable()[static_cast<size_t>(n)].encoding);
        }
    }
    return lines;
}

// Cuts the composed file at its first header and puts block there instead. Sections not named in
// block are then absent from the file, which is different from compose writing them empty.
QByteArray withSections(const QString &block)
{
    QByteArray bytes = compose(plainLines(), Sections{});
    bytes.truncate(bytes.indexOf("[ZustSonstSFIn2]"));
    return bytes + cp1252::encode(block);
}

} // namespace

TEST(ProjectLineTable, HoldsEachLineOnceWithTheReadersHeldLines)
{
    const auto &t = lineTable();
    int held = 0;
    for (int n = 0; n < ValueLineCount; ++n) {
        const LineSpec &s = t[static_cast<size_t>(n)];
        // The bool counts as 0 or 1, so this adds up the held lines.
        held += s.held;
        // Lines of these two encodings carry fixed text and have no control or value behind them,
        // so exactly they must have an empty source.
        const bool fixed = s.encoding == Encoding::Empty || s.encoding == Encoding::Filler;
        EXPECT_EQ(QString::fromUtf8(s.source).isEmpty(), fixed) << n;
        // Held lines are applied in the second pass, which knows no flag or number.
        if (s.held) {
            EXPECT_TRUE(s.encoding != Encoding::Flag && s.encoding != Encoding::Number) << n;
        }
    }
    // Moving a line into or out of the held group changes when it is applied, so the total is
    // fixed here.
    EXPECT_EQ(held, 156);
    for (int n : {12, 54, 55, 56})
        EXPECT_EQ(t[static_cast<size_t>(n)].encoding, Encoding::Empty) << n;
    for (int n : {367, 368, 369})
        EXPECT_EQ(t[static_cast<size_t>(n)].encoding, Encoding::Filler) << n;
    for (int n : {381, 390, 391})
        EXPECT_EQ(t[static_cast<size_t>(n)].encoding, Encoding::Number) << n;
    // A value line has no key in the file; its position alone says what it is. One entry slipped
    // into the table would shift all later ones, and these samples at distant positions would
    // notice.
    EXPECT_STREQ(t[159].source, "BautechnikFA.Deckel.Edit1");
    EXPECT_STREQ(t[268].source, "Form1.VorschriftSonstige");
    EXPECT_EQ(t[267].encoding, Encoding::Tick);
    EXPECT_EQ(t[694].encoding, Encoding::Flag);
}

TEST(ProjectSectionTable, FortyTwoSectionsInFileOrder)
{
    const auto &t = sectionTable();
    ASSERT_EQ(t.size(), 42u);
    // A position in this table is also the index in Sections::lists: ZustSFSFAbd2 is entry 27 here
    // and lists[27] there. Reordering the table would therefore move lists to other controls.
    EXPECT_EQ(t.front().name, "ZustSonstSFIn2");
    EXPECT_EQ(t[6].name, "ZustSonstSFAbd2");
    EXPECT_EQ(t[27].name, "ZustSFSFAbd2");
    EXPECT_EQ(t[29].name, "ZustP3");
    // The names of photos 10 to 20 take keys 0 to 10, so the captions begin at key 11.
    EXPECT_EQ(t[38].keys.at(11), "Foto10Beschreibung");
    EXPECT_EQ(t[39].name, QString::fromUtf8("Schrägregenberechnung"));
    // The keys run by quantity first and by row second, so the third quantity of row 1 is at 14.
    // The shared values run by row and hold the same number at index 2.
    EXPECT_EQ(t[39].keys.at(14), QString::fromUtf8("LängeTasächlichA01"));
    EXPECT_EQ(t.back().name, "Eigendichte");
}

TEST(ProjectEncoding, IsNumberText)
{
    const std::pair<const char *, bool> cases[] = {{"12,5", true}, {"-1", true}, {"0", true}, {"--", true},
                                                   {"", false},    {"1.5", false}, {"1e3", false}, {"1 2", false}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(isNumberText(QString::fromUtf8(text)), expected) << text;
}

TEST(ProjectEncoding, WritesEachEncoding)
{
    // "Not set" looks different by encoding: "-1" for an index, blank for an index counted from
    // one and for a tick, "0" for a flag. As a set flag is "-1", that text can't be understood
    // without knowing the line's encoding.
    EXPECT_EQ(encodeIndex(-1), "-1");
    EXPECT_EQ(encodeIndex(2), "2");
    EXPECT_EQ(encodeIndexPlus1(-1), "");
    EXPECT_EQ(encodeIndexPlus1(0), "1");
    EXPECT_EQ(encodeTick(true), "1");
    EXPECT_EQ(encodeTick(false), "");
    EXPECT_EQ(encodeFlag(true), "-1");
    EXPECT_EQ(encodeFlag(false), "0");
    EXPECT_EQ(encodeDate(QDate(2018, 3, 5)), "05.03.2018");
    EXPECT_EQ(encodeNumber(0.5), "0,5");
    EXPECT_EQ(encodeNumber(2500), "2500");
    // NaN is written as 0, so the line still holds text that can be read as a number.
    EXPECT_EQ(encodeNumber(std::nan("")), "0");
    EXPECT_EQ(fixedLineText(Encoding::Filler), "Platzhalter");
    // Each control character becomes one space, so CR LF leaves two. A break that stayed in a
    // value would push all later value lines down by one.
    EXPECT_EQ(oneLine(QStringLiteral("a\r\nb\tc\x01")), "a  b c ");
    // The euro sign exists in Windows-1252 and is kept. The emoji takes two UTF-16 units in a
    // QString but must give a single "?".
    EXPECT_EQ(oneLine(QString::fromUtf8("Öl € \u4e2d \U0001F600")), QString::fromUtf8("Öl € ? ?"));
}

// One table of how a line decodes: the value it puts in, none (control unchanged),
// or the conversion message.
TEST(ProjectEncoding, DecodesByLineAndRange)
{
    // raw without content is a line the file lacks, which is not the same as a blank line. value
    // without content means the control is left alone. When error is set, value is not looked at.
    struct Case {
        int line;
        std::optional<QString> raw;
        std::optional<Value> value;
        const char *error = nullptr;
    };
    const QString filler = QStringLiteral("Platzhalter");
    const Case cases[] = {
        {0, std::nullopt, Value(QStringLiteral("Fehlanzeige"))},
        {5, std::nullopt, Value(QStringLiteral("fehlanzeige"))},
        {20, std::nullopt, Value(QString())},
        {16, QStringLiteral("Hinweis"), Value(QStringLiteral("Hinweis"))},
        {12, QStringLiteral("x"), std::nullopt},
        {17, QStringLiteral("1"), Value(0)},
        {17, QStringLiteral("4"), Value(3)},
        {17, QStringLiteral("5"), std::nullopt},
        {22, QString(), std::nullopt},
        {22, QStringLiteral("3"), Value(2)},
        {26, std::nullopt, Value(-1)},  // held index
        {26, QString(), Value(-1)},
        {26, QStringLiteral("x"), std::nullopt, "'x' ist kein gültiger Integerwert"},
        {21, QStringLiteral("-1"), Value(-1)},
        {21, QStringLiteral("7"), Value(7)},
        {21, QString(), std::nullopt, "'' ist kein gültiger Integerwert"},
        {21, std::nullopt, std::nullopt},
        {13, QStringLiteral("1"), Value(true)},
        {13, QString(), Value(false)},
        {13, QStringLiteral("x"), Value(false)},
        {13, std::nullopt, Value(false)},
        {370, QStringLiteral("-1"), Value(true)},
        {370, QStringLiteral("0"), Value(false)},
        {370, QStringLiteral("abc"), std::nullopt, "'abc' ist kein gültiger boolescher Wert"},
        {19, QString(), std::nullopt},
        {19, QStringLiteral("05.03.2018"), Value(QDate(2018, 3, 5))},
        {251, QStringLiteral("31.02.2018"), std::nullopt, "'31.02.2018' ist kein gültiges Datum"},
        {419, QString(), std::nullopt, "'' ist kein gültiges Datum"},
        {381, QStringLiteral("1,5"), Value(1.5)},
        {381, QStringLiteral("abc"), std::nullopt, "'abc' ist kein gültiger Gleitkommawert"},
        {367, filler, std::nullopt},
        {513, filler, Value(-1)},
        {514, filler, std::nullopt},
        {514, QStringLiteral("12"), Value(QStringLiteral("12"))},
        {513, std::nullopt, std::nullopt},
        {581, QStringLiteral("0.5"), std::nullopt},
        {581, QStringLiteral("0,5"), Value(QStringLiteral("0,5"))},
        {581, QStringLiteral("[Fotos]"), std::nullopt},
        {688, QStringLiteral("-1"), Value(true)},
        {688, QStringLiteral("--"), std::nullopt, "'--' ist kein gültiger boolescher Wert"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        if (c.error) {
            // The exception is caught by hand because its text is compared too; a decode that
            // returns normally is reported as a failure.
            try {
                decodeLine(c.line, c.raw);
                ADD_FAILURE() << "no error";
            } catch (const ConvertError &e) {
                EXPECT_EQ(e.text, QString::fromUtf8(c.error));
            }
            continue;
        }
        // Both sides are optionals, so "no value" stays distinct from a value of -1, false or
        // blank text.
        EXPECT_EQ(decodeLine(c.line, c.raw), c.value);
    }
    // With three items, 2 is the last index that can be selected; 3 is out of range and becomes
    // -1, no selection.
    EXPECT_EQ(listIndex(-1, 3), -1);
    EXPECT_EQ(listIndex(3, 3), -1);
    EXPECT_EQ(listIndex(2, 3), 2);
}

TEST(ProjectEncoding, BareFileNames)
{
    // Both kinds of slash, a drive prefix and the two dot names are refused, whichever system the
    // program runs on.
    for (const char *bad : {"..", ".", "../a.jpg", "..\\a.jpg", "C:a.jpg", "/etc/passwd", "a/b.pdf"})
        EXPECT_FALSE(isBareFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(isBareFileName(QStringLiteral("0001.jpg")));
    // The part behind the last separator of either kind is taken, so a Windows path is shortened
    // correctly on other systems too. If that part is a dot name, the result is blank.
    EXPECT_EQ(bareFileName(QStringLiteral("C:\\Fotos\\Muster.vrx\\Protokoll.pdf")), "Protokoll.pdf");
    EXPECT_EQ(bareFileName(QStringLiteral("/home/x/..")), "");
}

TEST(ProjectFile, SplitsValueLinesFromTheSectionBlock)
{
    // A client named like a section and a remark like a key stay values.
    auto lines = plainLines();
    lines[0] = QStringLiteral("[Fotos]");
    lines[1] = QStringLiteral("Item0=x");
    lines[16] = QStringLiteral("erste\r\nzweite\nZeile");
    const Checked c = check(compose(lines, Sections{}), QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_EQ(*c.file.lines[0], "[Fotos]");
    EXPECT_EQ(*c.file.lines[1], "Item0=x");
    EXPECT_EQ(*c.file.lines[16], "erste  zweite Zeile");
    EXPECT_EQ(*c.file.lines[17], "");
    EXPECT_EQ(*c.file.lines[694], "0");
    EXPECT_TRUE(c.file.hasSections);
    EXPECT_FALSE(c.sections.photos->names[0].contains('['));
}

TEST(ProjectFile, ShortFileWithSectionsMissesItsLastLines)
{
    auto lines = plainLines();
    QByteArray full = compose(lines, Sections{});
    // An older file: 600 value lines, then the sections.
    qsizetype cut = 0;
    for (int n = 0; n < 600; ++n)
        cut = full.indexOf("\r\n", cut) + 2;
    const QByteArray older = full.left(cut) + full.mid(full.indexOf("[ZustSonstSFIn2]"));
    const Checked c = check(older, QStringLiteral("alt.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_TRUE(c.file.lines[599].has_value());
    // The absent line has neither raw text nor a decoded value, so no blank is made up for it. The
    // sections are still found, because their header ends the value lines and not a fixed count.
    EXPECT_FALSE(c.file.lines[600].has_value());
    EXPECT_FALSE(c.values[600].has_value());
    EXPECT_TRUE(c.sections.lists[0].has_value());
}

TEST(ProjectFile, LineBreaksOfEveryKindAndNoSections)
{
    QByteArray bytes = compose(plainLines(), Sections{});
    bytes.truncate(bytes.indexOf("[ZustSonstSFIn2]"));
    // A failed save leaves the value lines only: they open, the sections' targets stay.
    Checked c = check(bytes, QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_FALSE(c.file.hasSections);
    EXPECT_FALSE(c.sections.lists[0].has_value());
    // Each round starts again from the CR LF bytes, so LF alone and CR alone are tried separately.
    for (const char *end : {"\n", "\r"}) {
        QByteArray other = bytes;
        other.replace("\r\n", end);
        c = check(other, QStringLiteral("a.vrx"));
        ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
        // Two lines far apart are compared because a break that was missed or counted twice would
        // shift them.
        EXPECT_EQ(*c.file.lines[367], "Platzhalter");
        EXPECT_EQ(*c.file.lines[694], "0");
    }
}

// A [Fotos] header without a single key counts as no photo section, whereas a list section without
// its Items key is still an empty list.
TEST(ProjectFile, SectionCases)
{
    struct Case {
        const char *block;
        std::function<void(const Sections &)> expect;
    };
    // lists[0] is an optional, so comparing it with an empty QStringList fails when the section
    // was taken as absent. In the fourth case keys match in any letter case, the entries are
    // ordered by their number and not by their place in the file, and the first of two Item0 keys
    // wins, which gives "a", "b".
    const Case cases[] = {
        {"[ZustSonstSFIn2]\r\nItems=0\r\n", [](const Sections &s) { EXPECT_EQ(s.lists[0], QStringList()); }},
        {"[ZustSonstSFIn2]\r\nItem0=a\r\n", [](const Sections &s) { EXPECT_EQ(s.lists[0], QStringList()); }},
        {"[ZustSonstSFIn2]\r\nItems=-3\r\n", [](const Sections &s) { EXPECT_EQ(s.lists[0], QStringList()); }},
        {"[ZustSonstSFIn2]\r\nItems=2\r\nitem1=b\r\nITEM0=a\r\nItem0=nicht\r\n",
         [](const Sections &s) { EXPECT_EQ(s.lists[0], QStringList({QStringLiteral("a"), QStringLiteral("b")})); }},
        {"[Wartung]\r\nx=1\r\n", [](const Sections &s) { EXPECT_EQ(s.monthlyEmptying, 0); }},
        {"[LFA_Andere_Konfig]\r\nSF=1\r\n",
         [](const Sections &s) {
             // No arrangement is given, so it takes the default 3; of the parts, only the one
             // named by SF is set.
             EXPECT_EQ(s.otherConfiguration->arrangement, 3);
             EXPECT_TRUE(s.otherConfiguration->parts[0]);
             EXPECT_FALSE(s.otherConfiguration->parts[1]);
         }},
        {"[Eigendichte]\r\nKombiundLFAI=0,93\r\n",
         [](const Sections &s) {
             EXPECT_DOUBLE_EQ(s.ownDensity->classIAndCompact, 0.93);
             EXPECT_EQ(s.ownDensity->classII, 0);
         }},
        {"[PDFKompakt]\r\nKombi1=Protokoll.pdf\r\n",
         [](const Sections &s) {
             EXPECT_EQ(s.attachments[0]->at(0), "Protokoll.pdf");
             EXPECT_EQ(s.attachments[0]->at(1), "");
             // The second attachment group has a section of its own. It isn't in the block, so its
             // optional stays empty and an open would leave that group alone.
             EXPECT_FALSE(s.attachments[1].has_value());
         }},
        {"[Fotos]\r\n", [](const Sections &s) { EXPECT_FALSE(s.photos.has_value()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.block);
        const Checked checked = check(withSections(QString::fromUtf8(c.block)), QStringLiteral("a.vrx"));
        ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        c.expect(checked.sections);
    }
}

// Also behind a UTF-8 byte-order mark that an editor put before the Windows text.
TEST(ProjectFile, WindowsFileWithUmlautsReadsBackExactly)
{
    // The text behind the mark is still Windows-1252. The mark must therefore be dropped without
    // settling the encoding, or the umlauts would be misread.
    for (const QByteArray &mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(mark.isEmpty() ? "no mark" : "byte-order mark");
        const Checked c = check(mark + fixture(QStringLiteral("umlaute.vrx")), QStringLiteral("umlaute.vrx"));
        ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
        // A mark that wasn't removed would show up here, at the front of the first value line.
        EXPECT_EQ(*c.file.lines[0], QString::fromUtf8("Müller & Söhne GmbH"));
        EXPECT_EQ(*c.file.lines[2], QString::fromUtf8("Große Straße 5"));
        EXPECT_EQ(c.sections.lists[7],
                  QStringList({QString::fromUtf8("Rißbildung"), QString::fromUtf8("Ölfilm an der Wand"), "Freier Text"}));
        ASSERT_TRUE(c.sections.obliqueRain.has_value());
        EXPECT_DOUBLE_EQ((*c.sections.obliqueRain)[0], 2.5);
        // Index 14 is the position of LängeTasächlichA01 among the section's keys.
        EXPECT_DOUBLE_EQ((*c.sections.obliqueRain)[14], 12.75);
        EXPECT_EQ(c.sections.photos->captions[0], QString::fromUtf8("Zulauf außen"));
    }
}

TEST(ProjectFile, WriteAndCheckAgainIsTheSameFile)
{
    auto lines = plainLines();
    lines[0] = QString::fromUtf8("Müller");
    lines[17] = encodeIndexPlus1(2);
    lines[180] = QStringLiteral("0001.jpg");
    lines[381] = encodeNumber(2.5);
    Sections s;
    // Entries that look like a header and like a key with a value must come back as plain list
    // texts.
    s.lists[3] = QStringList{QStringLiteral("[a]"), QStringLiteral("b=c")};
    // Only the last part of the path is stored, so the Sections read back differ from s here,
    // although both compose to the same bytes.
    s.attachments[5] = QStringList{QStringLiteral("C:\\Daten\\Bauwerk.pdf")};
    s.drainagePlan = QStringLiteral("plan.jpg");
    s.monthlyEmptying = 1;
    s.photos = Photos{};
    s.photos->names[10] = QStringLiteral("0020.jpg");
    s.photos->captions[10] = QString::fromUtf8("Schacht\r\nöl");
    std::array<double, ObliqueRainInputs> rain{};
    rain[34] = 2.5;
    s.obliqueRain = rain;
    s.otherConfiguration = OtherConfiguration{1, {true, false, true, false, true}};
    s.ownDensity = OwnDensity{0.93, 0.85};

    const QByteArray first = compose(lines, s);
    EXPECT_FALSE(first.startsWith("\xEF\xBB\xBF"));
    const Checked c = check(first, QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    std::array<QString, ValueLineCount> again;
    // A file from compose has all value lines, so each optional can be read without asking first.
    for (int n = 0; n < ValueLineCount; ++n)
        again[static_cast<size_t>(n)] = *c.file.lines[static_cast<size_t>(n)];
    // Bytes are compared with bytes, not Sections with Sections. Shortening paths and flattening
    // breaks happen in the first writing, and the second must find nothing left to change.
    EXPECT_EQ(compose(again, c.sections), first);
    EXPECT_EQ(c.sections.attachments[5]->at(0), "Bauwerk.pdf");
    EXPECT_EQ(c.sections.photos->captions[10], QString::fromUtf8("Schacht  öl"));
    // Index 2 stood in the file as "3", so the decoded value shows that the one was taken off
    // again.
    EXPECT_EQ(c.values[17], Value(2));
    EXPECT_EQ(c.values[381], Value(2.5));
    // A list that was never set is still written with Items=0, and its header follows directly on
    // the last value line.
    EXPECT_TRUE(first.contains("\r\n[ZustSonstSFIn2]\r\nItems=0\r\n"));
    EXPECT_TRUE(first.contains("[Eigendichte]\r\nKombiundLFAI=0,93\r\nLFAII=0,85\r\n"));
}

// A saved file, damaged as files are damaged: each is read whole or refused
// with the message that names file and place, never read in part.
TEST(ProjectFile, DamagedSavedFileIsReadWholeOrRefused)
{
    auto lines = plainLines();
    lines[0] = QString::fromUtf8("Müller & Söhne");
    Sections saved;
    // Five entries make the file say Items=5, so a cut after the third leaves a count that the
    // entries no longer meet.
    saved.lists[0] = QStringList{QStringLiteral("Riss"), QString::fromUtf8("Ölfilm"), QStringLiteral("Abplatzung"),
                                 QStringLiteral("Korrosion"), QStringLiteral("Freier Text")};
    saved.monthlyEmptying = 1;
    saved.ownDensity = OwnDensity{0.93, 0.85};
    const QByteArray file = compose(lines, saved);
    const qsizetype listStart = file.indexOf("[ZustSonstSFIn2]");
    // The search starts at the first list because later lists can use the same key. Adding 2 keeps
    // the line break of Item2, so the cut falls between two lines and Item3 is the first entry
    // lacking.
    const qsizetype afterItem2 = file.indexOf("\r\n", file.indexOf("Item2=", listStart)) + 2;
    // The line numbers (1-based) of two headers.
    const int wartungLine = int(file.left(file.indexOf("[Wartung]")).count('\n')) + 1;
    const int densityLine = int(file.left(file.indexOf("[Eigendichte]")).count('\n')) + 1;
    // Cut between the CR and the LF of a line inside the sections.
    const QByteArray cutAtCr = file.left(file.indexOf("\r\n", file.indexOf("monatlEntleerung=")) + 1);

    const QByteArray utf8Text = cp1252::decode(file).toUtf8();
    struct Case {
        const char *name;
        QByteArray bytes;
        QString refusal;  // empty: read, every section with it
    };
    // A line with neither "=" nor a bracket is passed over, wherever it stands among the sections.
    // A header with only one bracket is refused: passing over it would leave its keys to the
    // section before. The other refusals are a last line without its full break, a list shorter
    // than its Items, and a file without value lines.
    const Case cases[] = {
        {"junk line after the sections", file + "das ist kein Schlüssel\r\n", {}},
        {"junk line between two sections",
         QByteArray(file).replace("[Wartung]", "Notiz ohne Gleichheitszeichen\r\n[Wartung]"), {}},
        {"header without its bracket", QByteArray(file).replace("[Wartung]", "[Wartung"),
         QString::fromUtf8("Zeile %1: Der Abschnittskopf „[Wartung“ hat kein „]“.").arg(wartungLine)},
        {"header without its opening bracket", QByteArray(file).replace("[Eigendichte]", "Eigendichte]"),
         QString::fromUtf8("Zeile %1: Der Abschnittskopf „Eigendichte]“ hat kein „[“.").arg(densityLine)},
        {"last line ending in CR without LF", cutAtCr, QStringLiteral("Die Datei endet mitten in einer Zeile.")},
        {"list cut after three of its entries", file.left(afterItem2),
         QString::fromUtf8("Abschnitt [ZustSonstSFIn2], Schlüssel Item3: Der Eintrag fehlt; die Liste hat 5 Einträge.")},
        {"sections only", file.mid(listStart), QString::fromUtf8("Die Datei hat keine Wertzeilen, nur Abschnitte.")},
        {"UTF-8 without byte-order mark", utf8Text, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Checked checked = check(c.bytes, QStringLiteral("/daten/Anlage.vrx"));
        if (!c.refusal.isEmpty()) {
            // The whole message is compared, so the path must appear in it as it was passed to
            // check(), followed by the place of the damage.
            EXPECT_EQ(checked.error, QString::fromUtf8("Die Projektdatei /daten/Anlage.vrx ist beschädigt und wurde "
                                                       "nicht geöffnet.\n%1\nEs wurde nichts geändert.")
                                         .arg(c.refusal));
            continue;
        }
        ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        EXPECT_EQ(*checked.file.lines[0], QString::fromUtf8("Müller & Söhne"));
        EXPECT_EQ(checked.sections.lists[0], saved.lists[0]);
        EXPECT_EQ(checked.sections.monthlyEmptying, 1);
        ASSERT_TRUE(checked.sections.ownDensity.has_value());
        EXPECT_DOUBLE_EQ(checked.sections.ownDensity->classII, 0.85);
        // List 0 was filled, so the loop begins at 1. The other lists must be empty but present,
        // which shows that their sections were read and took in no foreign entries.
        for (size_t n = 1; n < checked.sections.lists.size(); ++n)
            EXPECT_EQ(checked.sections.lists[n], QStringList()) << n;
    }
}

// UTF-8 is read as UTF-8; what Windows-1252 cannot hold reads as "?", as a save
// writes it. Bytes that are no UTF-8 are Windows-1252, whatever they look like.
TEST(ProjectFile, Utf8FileReadsAsAWindowsFileWould)
{
    auto lines = plainLines();
    // Written whole in UTF-8, the section names with their umlauts too.
    QString text = cp1252::decode(compose(lines, Sections{}));
    text.replace(0, 2, QString::fromUtf8("Łódź Straße\r\n"));
    Checked c = check(text.toUtf8(), QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    // "Ł" and "ź" are outside Windows-1252 and become "?", while "ó" and "ß" exist there and stay.
    EXPECT_EQ(*c.file.lines[0], QString::fromUtf8("?ód? Straße"));
    // The name of this section holds an umlaut, so it is found only if names are matched after
    // decoding.
    EXPECT_TRUE(c.sections.obliqueRain.has_value());

    // "Ã¼" written in Windows-1252 stays "Ã¼" only where it is no valid UTF-8 as a whole.
    QByteArray mixed = compose(lines, Sections{});
    // C3 BC alone would be a valid UTF-8 "ü", but the single FC behind it is not valid. One such
    // byte makes the whole file Windows-1252, and the pair then reads as two characters.
    mixed.replace(0, 2, QByteArray("\xC3\xBC \xFC\r\n"));
    c = check(mixed, QStringLiteral("a.vrx"));
    ASSERT_TRUE(c.error.isEmpty()) << c.error.toStdString();
    EXPECT_EQ(*c.file.lines[0], QString::fromUtf8("Ã¼ ü"));
}

// The damaged corpus is read through the windows in ProjectFixturesTest.

TEST(ProjectFile, OversizedFileIsRefused)
{
    // The size is one byte above MaxFileSize. The break at the end rules out a cut-off last line
    // as the reason for the refusal.
    QByteArray big(MaxFileSize + 1, 'a');
    big.back() = '\n';
    EXPECT_TRUE(check(big, QStringLiteral("a.vrx")).error.contains(QStringLiteral("größer als 16 MB")));
}

// The typed texts of lists whose value line holds only an index: written
// after the known sections and only where a list holds one, each on one line
// in Windows-1252, and read back as the list showed it.
TEST(ProjectFile, TypedListTextsReadBackAsTyped)
{
    // Blanks at the ends would be lost in a plain key line, so such a text is put in quotes.
    // Reading takes one pair off, which is why a text that has quotes itself gets a second pair
    // around it: "abc" is stored as ""abc"". A blank text still writes its key, since a list with
    // blank typed text differs from one without any.
    const struct {
        const char *typed;
        const char *line;  // as it stands in the file
        const char *read;
    } cases[] = {
        {"75°C", "Celsius1Combo=75\xB0""C", "75°C"},
        {"heiß", "Celsius1Combo=hei\xDF", "heiß"},
        {"", "Celsius1Combo=", ""},
        {" 80 bar ", "Celsius1Combo=\" 80 bar \"", " 80 bar "},
        {"\"abc\"", "Celsius1Combo=\"\"abc\"\"", "\"abc\""},
        {"'a'", "Celsius1Combo=\"'a'\"", "'a'"},
        {"75 ℃", "Celsius1Combo=75 ?", "75 ?"},
        {"70\r\n°C", "Celsius1Combo=70  \xB0""C", "70  °C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Sections s;
        // Setting the densities gives the section in front a known text, so the end of the file
        // can be compared in one piece.
        s.ownDensity = OwnDensity{0.95, 0};
        s.listTexts[0] = QString::fromUtf8(c.typed);
        const QByteArray file = compose(plainLines(), s);
        EXPECT_TRUE(file.endsWith("[Eigendichte]\r\nKombiundLFAI=0,95\r\nLFAII=0\r\n[Listentexte]\r\n" +
                                  QByteArray(c.line) + "\r\n"));
        const Checked checked = check(file, QStringLiteral("a.vrx"));
        ASSERT_TRUE(checked.error.isEmpty()) << checked.error.toStdString();
        EXPECT_EQ(checked.sections.listTexts[0], QString::fromUtf8(c.read));
        // Only entry 0 was in the file; the others must stay without a value and not turn into
        // blank texts.
        for (size_t i = 1; i < checked.sections.listTexts.size(); ++i)
            EXPECT_FALSE(checked.sections.listTexts[i]) << i;
    }
    // Lists that show their item put nothing into the file.
    EXPECT_FALSE(compose(plainLines(), Sections{}).contains("Listentexte"));
}

// The section of the typed texts has a name no known section has: the
// section reader, which looks up the known sections by name, reads a file
// with it exactly as the same file without it, and the file passes the check.
TEST(ProjectFile, SectionReaderSkipsTheTypedTexts)
{
    // Letter case is ignored, so a name that differs from a known one only in case is refused as
    // well.
    for (const SectionSpec &known : sectionTable())
        EXPECT_NE(known.name.compare(ListTextSection, Qt::CaseInsensitive), 0) << known.name.toStdString();
    Sections s;
    s.lists[27] = QStringList{QStringLiteral("Riss")};
    s.photos = Photos{};
    s.photos->captions[0] = QStringLiteral("Zulauf");
    s.ownDensity = OwnDensity{0.95, 0.9};
    // This file is composed before the texts are filled in, so the two files differ in nothing
    // else.
    const QByteArray without = compose(plainLines(), s);
    for (size_t i = 0; i < s.listTexts.size(); ++i)
        s.listTexts[i] = QStringLiteral("Eintrag %1").arg(i);
    const QByteArray with = compose(plainLines(), s);
    // The typed texts come last, so all bytes before them must stay exactly as they were.
    ASSERT_TRUE(with.startsWith(without));

    const Checked a = check(without, QStringLiteral("a.vrx"));
    const Checked b = check(with, QStringLiteral("a.vrx"));
    ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_EQ(a.file.lines, b.file.lines);
    // readSection gives the keys of a section in the file without texts, and each key is then
    // looked up in both files.
    for (const SectionSpec &known : sectionTable())
        for (const QString &key : a.file.sections.readSection(known.name))
            EXPECT_EQ(b.file.sections.readString(known.name, key), a.file.sections.readString(known.name, key))
                << known.name.toStdString() << " " << key.toStdString();
    // Read back as values, the file with the texts differs in them alone.
    Sections read = b.sections;
    EXPECT_EQ(read.listTexts[5], "Eintrag 5");
    // Once the texts are taken out, composing must give the shorter file byte for byte, so they
    // left no trace in other sections.
    read.listTexts = {};
    std::array<QString, ValueLineCount> lines;
    for (int n = 0; n < ValueLineCount; ++n)
        lines[static_cast<size_t>(n)] = *a.file.lines[static_cast<size_t>(n)];
    EXPECT_EQ(compose(lines, read), without);
}
