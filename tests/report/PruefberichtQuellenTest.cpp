// Sections 3.3 to 3.6 of the report: the sewer's class, the wastewater
// sources, the water recirculation and the high-pressure cleaners.
#include "calc/Abwasseranfallstellen.h"
#include "capture/Abscheideranlage.h"
#include "capture/Wasserkreislauf.h"
#include "report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace rendal;

namespace {

using test::Report;

// Goes through the given names in their own order, so an expected list has to name its boxes in
// that same order. A box the report never wrote reads as false here, which means cleared and
// untouched boxes are both left out.
QStringList tickedOf(const Report &r, const QStringList &boxes)
{
    QStringList ticked;
    for (const QString &box : boxes)
        if (r.word->checks.value(box))
            ticked << box;
    return ticked;
}

TEST(PruefberichtQuellen, SewerClassWhenUndeterminedOrDischargeRefused)
{
    // The sewer and discharge columns are list indexes. Index 9 appears with discharge 1 and with
    // discharge 0, and only the first is a defect, so there the class comes from the discharge;
    // index 0 is a defect even at discharge 0.
    const struct {
        int sewer;
        const char *typed;
        int discharge;
        const char *box;
        bool defect;
    } cases[] = {
        {0, nullptr, 0, "nichtfeststellbar3_3", true},
        {9, nullptr, 1, "DR3_3", true},
        {9, nullptr, 0, "DR3_3", false},
        {1, nullptr, -1, "KM3_3", false},
        // A typed sewer kind ticks no box and counts as determined.
        {0, "Sickerschacht", 0, nullptr, false},
    };
    for (const auto &c : cases) {
        Report r;
        TAbscheideranlageForm &plant = *r.t.forms().AbscheideranlageForm;
        plant.EntwässerungssystemCombo->setCurrentIndex(c.sewer);
        // The text goes in after the index because choosing an item replaces what stands in an
        // editable list. The typed row keeps index 0, like the first row, yet expects neither box
        // nor defect, so the text must outweigh the index.
        if (c.typed)
            plant.EntwässerungssystemCombo->setEditText(QString::fromUtf8(c.typed));
        plant.EntwässerungsystemRadio->setCurrentIndex(c.discharge);
        r.run();
        const std::string what = std::to_string(c.sewer) + " " + std::to_string(c.discharge);
        const QStringList sewerBoxes = {"nichtfeststellbar3_3", "KM3_3", "GM3_3", "DM3_3", "KS3_3", "GS3_3",
                                        "DS3_3", "KR3_3", "GR3_3", "DR3_3", "KW3_3", "GW3_3"};
        EXPECT_EQ(tickedOf(r, sewerBoxes), c.box ? QStringList{c.box} : QStringList{}) << what;
        EXPECT_EQ(r.word->texts.value("Klasse3_3"), c.defect ? "erheblicher Mangel" : "") << what;
        EXPECT_EQ(r.word->texts.value("Frist3_3"), c.defect ? "3 Monate" : "") << what;
        // The two checks above read an absent field as empty text, so they can't tell unwritten
        // from written empty. This one demands that a sewer without defect leaves the class field
        // alone.
        EXPECT_EQ(r.word->texts.contains("Klasse3_3"), c.defect) << what;
    }
}

TEST(PruefberichtQuellen, SourcesTickByAnswerAndRateTheUndetermined)
{
    // Box names are built from answer, source number and section: source 16 with answer 2 gives
    // "np" + "16" + "3_4", source 10 with answer 1 gives "nein" + "10" + "3_4". A null box stands
    // for no tick at all.
    const struct {
        int source; // 1 to 16
        int answer;
        const char *box;
        bool defect;
    } cases[] = {
        {16, 2, "np163_4", true},
        {1, 0, "ja13_4", false},
        {10, 1, "nein103_4", false},
        {7, -1, nullptr, false},
    };
    for (const auto &c : cases) {
        Report r;
        TAbwasseranfallstellenForm &sources = *r.t.forms().AbwasseranfallstellenForm;
        // Takes back whatever the lists hold in a new form, so the one source answered below is
        // the only one that can tick a box.
        for (QComboBox *combo : sources.sources())
            combo->setCurrentIndex(-1);
        // The table counts sources from 1 and the container from 0: source 16 is element 15.
        sources.sources()[size_t(c.source - 1)]->setCurrentIndex(c.answer);
        sources.Edit1->setText(QStringLiteral("Tankwagenplatz"));
        // Left empty on purpose: the check on "Sonstiges23_4" below wants the field written even
        // when there is nothing to put in it.
        sources.Edit2->setText(QString());
        sources.LabeledEdit1->setText(QStringLiteral("laut Betreiber"));
        r.run();
        QStringList ticked;
        // Searches whatever the report recorded for the section instead of a fixed list of names,
        // so a tick for a wrong source or under an unexpected name shows up as well.
        for (auto it = r.word->checks.cbegin(); it != r.word->checks.cend(); ++it)
            if (it.key().endsWith("3_4") && it.value())
                ticked << it.key();
        EXPECT_EQ(ticked, c.box ? QStringList{c.box} : QStringList{}) << c.source << " " << c.answer;
        EXPECT_EQ(r.word->texts.value("Klasse3_4"), c.defect ? "erheblicher Mangel" : "") << c.source;
        EXPECT_EQ(r.word->texts.value("Frist3_4"), c.defect ? "3 Monate" : "") << c.source;
        EXPECT_EQ(r.word->texts.value("Sonstiges13_4"), "Tankwagenplatz");
        EXPECT_TRUE(r.word->texts.contains("Sonstiges23_4"));
        EXPECT_EQ(r.word->texts.value("Bemerkung3_4"), "laut Betreiber");
    }
}

TEST(PruefberichtQuellen, RecirculationTicksAnswersAndCopiesTheDialogsClassification)
{
    {
        // Never answered: no verdict, neither the label's caption nor
        // "Keine Mängel" once an open has rated the dialog again.
        Report r;
        r.run();
        EXPECT_FALSE(r.word->texts.contains("Klasse3_5"));
        r.t.forms().WasserkreislaufForm->Klassifizierung();
        r.run();
        EXPECT_FALSE(r.word->texts.contains("Klasse3_5"));
    }
    Report r;
    TWasserkreislaufForm &w = *r.t.forms().WasserkreislaufForm;
    // Each index picks a box within its own group. Index 3 of the fourth group gives the fourth
    // treatment box, "Wasserstoffperox3_5", and the sixth group at -1 has to leave its three boxes
    // unticked.
    w.RadioGroup1->setCurrentIndex(2);
    w.RadioGroup2->setCurrentIndex(1);
    w.RadioGroup3->setCurrentIndex(0);
    w.RadioGroup4->setCurrentIndex(3);
    w.RadioGroup5->setCurrentIndex(2);
    w.RadioGroup6->setCurrentIndex(-1);
    // Set after the answers, so it replaces anything their handlers may have put in the label. The
    // report has to carry this text over whole, with the deadline still in it.
    w.Label1->setText(QStringLiteral("erheblicher Mangel, 3 Monate Frist"));
    w.LabeledEdit1->setText(QStringLiteral("Pumpe ausgebaut"));
    r.run();
    const QStringList boxes = {"vorhanden3_5", "fehlt3_5", "nichinbetrieb3_5", "ja13_5", "nein13_5", "ja23_5",
                               "nein23_5", "nicherfor3_5", "Membranfiltration3_5", "Ozon3_5", "Wasserstoffperox3_5",
                               "UV3_5", "sonstiges3_5", "ja33_5", "nein33_5", "problematisch33_5", "ja43_5",
                               "nein43_5", "problematisch43_5"};
    EXPECT_EQ(tickedOf(r, boxes),
              QStringList({"nichinbetrieb3_5", "nein13_5", "ja23_5", "Wasserstoffperox3_5", "problematisch33_5"}));
    EXPECT_EQ(r.word->texts.value("Klasse3_5"), "erheblicher Mangel, 3 Monate Frist");
    EXPECT_EQ(r.word->texts.value("Bemerkung3_5"), "Pumpe ausgebaut");
}

// The cleaners' texts follow the count; the verdict rates only the cleaners
// in use, by the same rule as the plant-data dialog: a typed value by the
// number it states, a typed text that states none as within the limit.
TEST(PruefberichtQuellen, CleanersRatedOnlyWhileInUse)
{
    // These values index the lists array below, and plus one they index cleanerFields, which
    // starts with the count: B2 is 3, so its field is cleanerFields[4], "bar23_6". The three
    // orders have to change together.
    enum { T1, B1, T2, B2, T3, B3 };
    const struct {
        const char *what;
        int count;
        std::vector<std::pair<int, int>> chosen; // list, item
        std::vector<std::pair<int, const char *>> typed;
        QStringList written;
        bool over;
    } cases[] = {
        {"count 0, first at 70 °C from before", 0, {{T1, 3}}, {}, {"Anzahl3_6"}, false},
        {"count 1, third at 80 °C", 1, {{T3, 4}}, {}, {"Anzahl3_6", "Celsius13_6", "bar13_6"}, false},
        {"count 1, first at 70 bar", 1, {{B1, 3}}, {}, {"Anzahl3_6", "Celsius13_6", "bar13_6"}, true},
        {"count 2, second typed 65 °C", 2, {}, {{T2, "65°C"}},
         {"Anzahl3_6", "Celsius13_6", "bar13_6", "Celsius23_6", "bar23_6"}, true},
        {"count 2, second typed 55 bar and a text", 2, {}, {{B2, "55 bar"}, {T1, "heiß"}},
         {"Anzahl3_6", "Celsius13_6", "bar13_6", "Celsius23_6", "bar23_6"}, false},
        {"count 5, further at 90 °C", 5, {{T3, 5}}, {},
         {"Anzahl3_6", "Celsius13_6", "bar13_6", "Celsius23_6", "bar23_6", "Celsius33_6", "bar33_6"}, true},
        {"no count, every list above", -1, {{T1, 8}, {B1, 9}, {T2, 8}, {B2, 9}, {T3, 8}, {B3, 9}}, {}, {}, false},
    };
    const QStringList cleanerFields = {"Anzahl3_6", "Celsius13_6", "bar13_6", "Celsius23_6",
                                       "bar23_6", "Celsius33_6", "bar33_6"};
    for (const auto &c : cases) {
        Report r;
        TAbscheideranlageForm &plant = *r.t.forms().AbscheideranlageForm;
        QComboBox *lists[] = {plant.Celsius1Combo, plant.Bar1Combo, plant.Celsius2Combo,
                              plant.Bar2Combo, plant.Celsius3Combo, plant.Bar3Combo};
        // The item index equals the number of cleaners, and -1 leaves the count unanswered. Counts
        // above three still fill just three pairs of fields, as the row with count 5 shows.
        plant.ReinigunganzahlCombo->setCurrentIndex(c.count);
        for (const auto &[list, item] : c.chosen)
            lists[list]->setCurrentIndex(item);
        for (const auto &[list, text] : c.typed)
            lists[list]->setEditText(QString::fromUtf8(text));
        plant.ReinigungsgeräteBemerkungEdit->setText(QStringLiteral("Kärcher"));
        // The report only reads: a slot it would rewrite shows it.
        const Rating before{3, 4, 1};
        // Placed after the lists and the count are set, since a handler reacting to those could
        // rate the slot itself and spoil the comparison.
        plant.ratings()[4] = before;
        r.run();
        EXPECT_TRUE(plant.ratings()[4] == before) << c.what;
        QStringList written;
        for (const QString &f : cleanerFields)
            if (r.word->texts.contains(f))
                written << f;
        EXPECT_EQ(written, c.written) << c.what;
        // Without a count the field isn't written and reads as empty, while the number would come
        // out as "-1", so that row skips the check.
        if (!c.written.isEmpty()) {
            EXPECT_EQ(r.word->texts.value("Anzahl3_6"), QString::number(c.count)) << c.what;
        }
        // Typed text must arrive unchanged, unit included: "65°C" stays "65°C" although the
        // verdict works with the number in it.
        for (const auto &[list, text] : c.typed)
            EXPECT_EQ(r.word->texts.value(cleanerFields[list + 1]), QString::fromUtf8(text)) << c.what;
        // Asks for the presence of the entry, not its value, so the box that doesn't apply may not
        // even be cleared. The row without a count still expects the "nein" box.
        EXPECT_EQ(r.word->checks.contains("ja3_6"), c.over) << c.what;
        EXPECT_EQ(r.word->checks.contains("nein3_6"), !c.over) << c.what;
        EXPECT_EQ(r.word->texts.value("Klasse3_6"), c.over ? "erheblicher Mangel" : "") << c.what;
        EXPECT_EQ(r.word->texts.value("Frist3_6"), c.over ? "1 Monat" : "") << c.what;
        EXPECT_EQ(r.word->texts.value("Bemerkung3_6"), "Kärcher");
        // The dialog's own rating agrees with the report.
        plant.ReinigungsgeräteKlassifizierung();
        // Read after the dialog has rated, which replaces the marker put into the slot above; this
        // is why the check for an unchanged slot has to come first. A class above 0 counts as a
        // defect.
        EXPECT_EQ(plant.ratings()[4].cls > 0, c.over) << c.what;
    }
}

} // namespace
