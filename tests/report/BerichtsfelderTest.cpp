// The report's field catalogue: the counts the report relies on, the names
// exactly as spelt, and the trap rows that follow the trap number.
#include "report/Berichtsfelder.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace rendal;

namespace {

// Checks the report's field catalogue against fixed expectations, so a field added, dropped,
// renamed or moved to another section shows up as a failed count or lookup. The tests read the
// catalogue through reportFields() and look names up with findReportField(). They share no state
// and can run in any order. The template name lists are checked against the same totals.
struct SectionCount {
    ReportSection section;
    int trap;
    int checks, texts;
};

// Each comparison yields a bool that adds 0 or 1 to the sum. Trap is part of the match, so
// Schlammfang has to be asked for once per trap, 1 to 4, and the other sections with 0.
int countOf(ReportSection section, int trap, ReportFieldKind kind)
{
    int n = 0;
    for (const ReportField &f : reportFields())
        n += f.section == section && f.trap == trap && f.kind == kind;
    return n;
}

} // namespace

TEST(Berichtsfelder, SectionsHoldTheirFieldsOfEachKind)
{
    using enum ReportSection;
    const SectionCount table[] = {
        {Deckblatt, 0, 32, 26},          // 58
        {Ordnungspruefung, 0, 27, 23},   // 50
        {Anlagendaten, 0, 93, 24},       // 117, pipe routing and arrangement boxes included
        {Kompaktanlage, 0, 24, 11},      // 35
        {Schlammfang, 1, 16, 10},        // 26 a trap
        {Schlammfang, 2, 16, 10},
        {Schlammfang, 3, 16, 10},
        {Schlammfang, 4, 16, 10},
        {AbscheiderKlasseII, 0, 24, 10}, // 34
        {AbscheiderKlasseI, 0, 26, 10},  // 36
        {Behandlungsanlage, 0, 7, 8},    // 15
        {Probenahme, 0, 5, 5},           // 10
        {Bemessung, 0, 19, 9},           // 28
        {WartungEntsorgung, 0, 20, 15},  // 35
        {Zustand, 0, 30, 96},            // 126
        {Dichtheit, 0, 51, 14},          // 65
        {Messanhang, 0, 28, 27},         // 55
        {Fotodokumentation, 0, 0, 40},   // Text1..Text20, FotoNr1..FotoNr20
    };
    int checks = 0, texts = 0;
    for (const SectionCount &row : table) {
        EXPECT_EQ(countOf(row.section, row.trap, ReportFieldKind::Check), row.checks) << sectionTitle(row.section) << " " << row.trap;
        EXPECT_EQ(countOf(row.section, row.trap, ReportFieldKind::Text), row.texts) << sectionTitle(row.section) << " " << row.trap;
        checks += row.checks;
        texts += row.texts;
    }
    EXPECT_EQ(checks, 450);
    EXPECT_EQ(texts, 358);
    // 450 + 358 = 808. As the table rows are distinct and add up to the whole catalogue, no field
    // can sit in a section and trap that the table leaves out.
    EXPECT_EQ(int(reportFields().size()), 808);
    // The half after the pipe routing: 388 boxes and 306 text fields (the photo pages' 40 among them).
    int laterChecks = 0, laterTexts = 0;
    for (const ReportField &f : reportFields()) {
        if (f.section == ReportSection::Deckblatt || f.section == ReportSection::Ordnungspruefung)
            continue;
        const QString n = f.qname();
        // Leaving out the first two sections gives 391 boxes and 309 texts; names ending in 3_1
        // take three more from each, hence 388 and 306.
        if (n.endsWith("3_1"))
            continue;
        (f.kind == ReportFieldKind::Check ? laterChecks : laterTexts)++;
    }
    EXPECT_EQ(laterChecks, 388);
    EXPECT_EQ(laterTexts, 306);
}

TEST(Berichtsfelder, NamesAreUniqueShortLabelledAndSpeltAsTheReportWritesThem)
{
    QSet<QString> seen;
    for (const ReportField &f : reportFields()) {
        const QString name = f.qname();
        EXPECT_FALSE(seen.contains(name)) << f.name;
        seen.insert(name);
        EXPECT_LE(name.size(), 20) << f.name;
        EXPECT_FALSE(f.qlabel().isEmpty()) << f.name;
        // Compares addresses, not contents: the lookup must return the very element that
        // reportFields() holds, which a second field of the same name would also break.
        EXPECT_EQ(findReportField(name), &f);
    }
    // The odd spellings are the expected ones; correcting one in the catalogue makes its lookup
    // return null.
    for (const char *name : {"Kallibrierung", "nichinbetrieb3_5", "Koalisenzmatten374", "Sachverständiger", "BaulichMaßnahmeFame4",
                             "Überdachung4", "Grösse375", "Prüfer250", "Zulauf372nerf", "Ablauf3723nerf", "SIP", "SESP"})
        EXPECT_NE(findReportField(QString::fromUtf8(name)), nullptr) << name;
    EXPECT_EQ(findReportField("Bild1"), nullptr);
    EXPECT_EQ(findReportField("NeueSeite"), nullptr);
}

TEST(Berichtsfelder, TrapRowsFollowTheTrapNumber)
{
    // The number enters a name in different ways: Schlamm1Ja swaps its digit for 4,
    // SchlammHersteller gains a 2, while Prufzeichen372 for trap 3 appends 2, one less than the
    // trap. KombiTyp stays the same for trap 3.
    const struct {
        const char *trap1;
        int trap;
        const char *name;
    } table[] = {
        {"Schlamm1Ja", 4, "Schlamm4Ja"},       {"SchlammHersteller", 2, "Schlamm2Hersteller"},
        {"Prufzeichen372", 3, "Prufzeichen3722"}, {"sfSchildJa", 4, "sf4SchildJa"},
        {"Zulauf372nerf", 2, "Zulauf3721nerf"}, {"SchlammAufsatz", 4, "Schlamm4Aufsatz"},
        {"SchlammTyp", 1, "SchlammTyp"},        {"KombiTyp", 3, "KombiTyp"},
    };
    for (const auto &row : table) {
        EXPECT_EQ(trapFieldName(row.trap1, row.trap), QString::fromUtf8(row.name)) << row.trap1;
        const ReportField *f = findReportField(QString::fromUtf8(row.name));
        // Ends the test at a missing field, because the lines below dereference f.
        ASSERT_NE(f, nullptr) << row.name;
        if (f->section == ReportSection::Schlammfang) {
            EXPECT_EQ(f->trap, row.trap) << row.name;
            EXPECT_TRUE(f->qlabel().contains(QStringLiteral("Schlammfang %1").arg(row.trap))) << row.name;
        }
    }
}

TEST(Berichtsfelder, TemplateNamesGrowByTwentySixATrap)
{
    // Each trap adds its 16 boxes and 10 texts. Four traps give 768, the 808 catalogue names less
    // the 40 photo page fields.
    const int expected[] = {690, 716, 742, 768};
    for (int traps = 1; traps <= 4; ++traps) {
        const QStringList names = reportTemplateFieldNames(traps);
        EXPECT_EQ(names.size(), expected[traps - 1]);
        EXPECT_EQ(names.contains("Schlamm4Ja"), traps == 4);
        EXPECT_FALSE(names.contains("Text1"));
    }
    EXPECT_EQ(allReportFieldNames().size(), 808);
}
