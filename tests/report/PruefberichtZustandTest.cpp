// Report section 7, the condition of the plant's parts: class texts by list
// position for every block, area and first or extra list, "Freier Text" and
// free-text findings, "Trennwand undicht", changed deadline texts, the float
// densities and which blocks the plant opens.
#include "app/Hauptfenster.h"
#include "calc/LFAKonfig.h"
#include "capture/Schlammfang.h"
#include "capture/Abscheideranlage.h"
#include "capture/TankCondition.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "report/Berichtsfelder.h"
#include "report/Druck2.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"
#include "state/Classification.h"
#include "state/SizingValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

using test::Report;
using ListOf = std::function<QComboBox *(Forms &)>;

// "andere Konfiguration ..." with sludge trap, class II, class I and treatment
// plant: blocks 7.1 to 7.5 are all written.
void openEveryBlock(Report &r)
{
    // Position 4 leaves the choice of tanks to the other-configuration dialog, so the four boxes
    // open 7.1 to 7.4. Block 7.5 needs no box: the block test below finds it even with the sludge
    // trap box clear. Call this before run(), since the report reads the dialogs as they stand
    // then.
    Forms &f = r.t.forms();
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(4);
    f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(2);
    for (QCheckBox *box : {f.LFAKonfigForm->sCheckBox1, f.LFAKonfigForm->sCheckBox3, f.LFAKonfigForm->sCheckBox4,
                           f.LFAKonfigForm->sCheckBox5})
        box->setChecked(true);
}

// Gives back a function that finds the list only when it is handed a Forms object. The case tables
// are built before any Report exists and each case makes a new one, so a plain pointer to a list
// could not be stored in them. The dialog type is a template parameter because the four tank
// dialogs are members of different types that share the lists of TankConditionForm.
template <class Form>
ListOf tank(Form *Forms::*form, QComboBox *TankConditionForm::*list)
{
    return [=](Forms &f) { return (f.*form)->*list; };
}
// The counterpart of tank() for block 7.5, whose lists sit in TZustandForm itself. Both helpers
// return the same ListOf, so tank and sampling cases can stand in one table.
ListOf hub(QComboBox *TZustandForm::*list)
{
    return [=](Forms &f) { return f.ZustandForm->*list; };
}

// Short names for the dialogs behind the blocks: SF feeds 7.1, KII 7.2, KI 7.3 and Other 7.4, and
// the rows below pair them with field names ending in the same block number.
constexpr auto SF = &Forms::BaulicherZustandSF;
constexpr auto KII = &Forms::BaulicherZustandLFAII;
constexpr auto KI = &Forms::BaulicherZustandLFAI;
constexpr auto Other = &Forms::ZustandSonstigeAnlagen;
using T = TankConditionForm;

// Each case chooses one position in one list; the area's first list stands
// at a defect (or is the list itself). nullptr: the class field stays unwritten.
TEST(PruefberichtZustand, ClassTextByBlockAreaAndListPosition)
{
    // The extra lists have no "Mängelfrei" at the top, so a finding stands one position earlier
    // there than in the first list. "Bauwerksabdeckung defekt (Unfallgefahr)" is position 1 in the
    // first cover list of 7.2 and position 0 in the extra one of 7.4; "Koaleszenzmaterial fehlt"
    // is 16 in the first fittings list of 7.3 and 15 in the extra one of 7.4. Keep this shift in
    // mind when adding rows.
    const struct {
        const char *what;
        ListOf first, list;
        int position;
        const char *findingField, *finding, *classField, *cls;
    } cases[] = {
        {"7.1 inner first", tank(SF, &T::sfinnenedit1), tank(SF, &T::sfinnenedit1), 2, "SFInnen1",
         "Beschichtung fehlt, Dichtheit ist nachgewiesen", "KlasseInnen17_1", "EM, max. 5 Jahre"},
        {"7.1 inner extra 2", tank(SF, &T::sfinnenedit1), tank(SF, &T::sfinnenedit2), 5, "SFInnen2",
         "Undichte Fugenausbildungen", "KlasseInnen27_1", "EM, 6 Monate"},
        {"7.1 inner extra 5 Freier Text", tank(SF, &T::sfinnenedit1), tank(SF, &T::sfinnenedit5), 7, "SFInnen5",
         "Freier Text", "KlasseInnen57_1", nullptr},
        {"7.1 fittings first", tank(SF, &T::sfeinbauedit1), tank(SF, &T::sfeinbauedit1), 5, "SFEinbau1",
         "Zu- und/oder Ablaufeinrichtungen korrodiert", "KlasseEinbau17_1", "EM, 3 Monate"},
        {"7.1 fittings extra 3", tank(SF, &T::sfeinbauedit1), tank(SF, &T::sfeinbauedit3), 5, "SFEinbau3",
         "Typenschild fehlt/nicht lesbar", "KlasseEinbau37_1", "EM, 1 Monat"},
        {"7.1 fittings extra Freier Text", tank(SF, &T::sfeinbauedit1), tank(SF, &T::sfeinbauedit2), 6, "SFEinbau2",
         "Freier Text", "KlasseEinbau27_1", nullptr},
        {"7.1 cover extra", tank(SF, &T::sfabdeckedit1), tank(SF, &T::sfabdeckedit2), 1, "SFAbdeck2",
         "Bauwerksabdeckung weist Lüftungsöffnungen auf", "KlasseAbdeck27_1", "EM, 1 Monat"},
        {"7.2 inner extra 4", tank(KII, &T::sfinnenedit1), tank(KII, &T::sfinnenedit4), 1, "FAInnen4",
         "Beschichtung fehlt, Dichtheit ist nachgewiesen", "KlasseInnen47_2", "EM, max. 5 Jahre"},
        {"7.2 fittings first", tank(KII, &T::sfeinbauedit1), tank(KII, &T::sfeinbauedit1), 7, "FAEinbau1",
         "Selbsttätige Verschlusseinrichtung fehlt", "KlasseEinbau17_2", "EM, max. 5 Jahre"},
        {"7.2 fittings extra last finding", tank(KII, &T::sfeinbauedit1), tank(KII, &T::sfeinbauedit2), 14, "FAEinbau2",
         "Warnanlagensensor defekt oder falsch montiert", "KlasseEinbau27_2", "EM, 6 Monate"},
        {"7.2 fittings extra Trennwand undicht", tank(KII, &T::sfeinbauedit1), tank(KII, &T::sfeinbauedit3), 15,
         "FAEinbau3", "Trennwand undicht", "KlasseEinbau37_2", nullptr},
        {"7.2 fittings extra Freier Text", tank(KII, &T::sfeinbauedit1), tank(KII, &T::sfeinbauedit2), 16, "FAEinbau2",
         "Freier Text", "KlasseEinbau27_2", nullptr},
        {"7.2 cover first", tank(KII, &T::sfabdeckedit1), tank(KII, &T::sfabdeckedit1), 1, "FAAbdeck1",
         "Bauwerksabdeckung defekt (Unfallgefahr)", "KlasseAbdeck17_2", "EM, 1 Monat"},
        {"7.3 inner extra 3", tank(KI, &T::sfinnenedit1), tank(KI, &T::sfinnenedit3), 6, "LFAIInnen3",
         "Undichte Rohreinbindungen", "KlasseInnen37_3", "EM, 6 Monate"},
        {"7.3 fittings first", tank(KI, &T::sfeinbauedit1), tank(KI, &T::sfeinbauedit1), 16, "LFAIEinbau1",
         "Koaleszenzmaterial fehlt", "KlasseEinbau17_3", "EM, 1 Monat"},
        {"7.3 fittings extra", tank(KI, &T::sfeinbauedit1), tank(KI, &T::sfeinbauedit2), 17, "LFAIEinbau2",
         "Koaleszenzmaterial verschmutzt", "KlasseEinbau27_3", "EM, 3 Monate"},
        {"7.3 fittings extra Freier Text", tank(KI, &T::sfeinbauedit1), tank(KI, &T::sfeinbauedit3), 18, "LFAIEinbau3",
         "Freier Text", "KlasseEinbau37_3", nullptr},
        {"7.3 cover extra Freier Text", tank(KI, &T::sfabdeckedit1), tank(KI, &T::sfabdeckedit2), 2, "LFAIAbdeck2",
         "Freier Text", "KlasseAbdeck27_3", nullptr},
        {"7.4 inner first", tank(Other, &T::sfinnenedit1), tank(Other, &T::sfinnenedit1), 4, "SonstigeInnen1",
         "Beschichtung schadhaft, Dichtheit ist nachgewiesen", "KlasseInnen17_4", "EM, max. 5 Jahre"},
        {"7.4 fittings extra", tank(Other, &T::sfeinbauedit1), tank(Other, &T::sfeinbauedit2), 15, "SonstigeEinbau2",
         "Koaleszenzmaterial fehlt", "KlasseEinbau27_4", "EM, 1 Monat"},
        {"7.4 fittings first warning", tank(Other, &T::sfeinbauedit1), tank(Other, &T::sfeinbauedit1), 13,
         "SonstigeEinbau1", "Warnanlage fehlt, zu- und ablaufseitige Überhöhung nicht ausreichend", "KlasseEinbau17_4",
         "EM, 1 Monat"},
        {"7.4 cover extra", tank(Other, &T::sfabdeckedit1), tank(Other, &T::sfabdeckedit2), 0, "SonstigeAbdeck2",
         "Bauwerksabdeckung defekt (Unfallgefahr)", "KlasseAbdeck27_4", "EM, 1 Monat"},
        {"7.5 first", hub(&TZustandForm::sfeinbauedit1), hub(&TZustandForm::sfeinbauedit1), 2, "PEinbau1",
         "Probenahmemöglichkeit defekt", "KlasseEinbau17_5", "GFM, 1 Monat"},
        {"7.5 extra", hub(&TZustandForm::sfeinbauedit1), hub(&TZustandForm::sfeinbauedit2), 0, "PEinbau2",
         "Probenahmemöglichkeit fehlt", "KlasseEinbau27_5", "EM, 6 Monate"},
        {"7.5 extra Freier Text", hub(&TZustandForm::sfeinbauedit1), hub(&TZustandForm::sfeinbauedit3), 2, "PEinbau3",
         "Freier Text", "KlasseEinbau37_5", "EM"},
    };
    for (const auto &c : cases) {
        Report r;
        openEveryBlock(r);
        Forms &f = r.t.forms();
        // Leaving the first list unanswered counts as a defect and so opens the area for its extra
        // lists. The order of the two lines matters: where first and list are the same, the second
        // call puts the position under test in place of the -1.
        c.first(f)->setCurrentIndex(-1);
        c.list(f)->setCurrentIndex(c.position);
        r.run();
        // The finding text is checked along with the class, so a list whose entries have moved
        // shows up here and is not mistaken for a wrong class table.
        EXPECT_EQ(r.word->texts.value(c.findingField), QString::fromUtf8(c.finding)) << c.what;
        // Three outcomes are told apart: class with deadline, no class at all (nullptr), and the
        // bare "EM" that "Freier Text" gets in block 7.5, where the tank blocks leave the field
        // unwritten.
        if (c.cls)
            EXPECT_EQ(r.word->texts.value(c.classField), QString::fromUtf8(c.cls)) << c.what;
        else
            EXPECT_FALSE(r.word->texts.contains(c.classField)) << c.what;
    }
}

// A free-text finding of the inspector's own, behind "Freier Text": its text
// is written, its class field is not (the sampling facility's too).
TEST(PruefberichtZustand, FreeTextFindingsGetTheirTextWithoutClass)
{
    // Covers each block once, with inner, fittings and cover lists mixed. Block 7.5 is the telling
    // one: its fixed entry "Freier Text" gets "EM", but a finding added behind it gets no class.
    const struct {
        ListOf first, list;
        const char *findingField, *classField;
    } cases[] = {
        {tank(SF, &T::sfinnenedit1), tank(SF, &T::sfinnenedit2), "SFInnen2", "KlasseInnen27_1"},
        {tank(KII, &T::sfeinbauedit1), tank(KII, &T::sfeinbauedit2), "FAEinbau2", "KlasseEinbau27_2"},
        {tank(KI, &T::sfeinbauedit1), tank(KI, &T::sfeinbauedit3), "LFAIEinbau3", "KlasseEinbau37_3"},
        {tank(Other, &T::sfabdeckedit1), tank(Other, &T::sfabdeckedit2), "SonstigeAbdeck2", "KlasseAbdeck27_4"},
        {hub(&TZustandForm::sfeinbauedit1), hub(&TZustandForm::sfeinbauedit2), "PEinbau2", "KlasseEinbau27_5"},
    };
    for (const auto &c : cases) {
        Report r;
        openEveryBlock(r);
        Forms &f = r.t.forms();
        // Position 1 is a defect in each of these first lists. With "Mängelfrei" the extra list
        // would not be written at all and the finding could not be checked.
        c.first(f)->setCurrentIndex(1);
        // Two entries are added and the last is chosen, so the position lies more than one step
        // past the fixed findings. In the second fittings list of 7.2 "Freier Text" is 16, so the
        // chosen entry is at 18 or later, where a class looked up by position must find nothing.
        c.list(f)->addItem(QStringLiteral("Ölfilm auf der Trennwand"));
        c.list(f)->addItem(QStringLiteral("Schacht verschlammt"));
        c.list(f)->setCurrentIndex(c.list(f)->count() - 1);
        r.run();
        EXPECT_EQ(r.word->texts.value(c.findingField), "Schacht verschlammt") << c.findingField;
        EXPECT_FALSE(r.word->texts.contains(c.classField)) << c.classField;
    }
}

// The first list alone decides: at "Mängelfrei" nothing else of the area is
// written; unanswered it is a defect with an empty first finding and no class.
TEST(PruefberichtZustand, FirstListDecidesTheArea)
{
    // Both runs use the same extra findings and differ only in the first list: 0 is "Mängelfrei"
    // and -1 is unanswered.
    for (const int first : {0, -1}) {
        Report r;
        openEveryBlock(r);
        auto &d = *r.t.forms().BaulicherZustandSF;
        d.sfinnenedit1->setCurrentIndex(first);
        // These choices stay in the dialog in both runs. With the first list at 0 they must be
        // ignored in the report, though nobody has cleared them.
        d.sfinnenedit2->setCurrentIndex(0);
        d.sfinnenedit3->setCurrentIndex(3);
        r.run();
        const auto &k = r.word->checks;
        const auto &t = r.word->texts;
        // The inner area's box is spelled "Mangelfrei", those of fittings and cover "Mängelfrei".
        // The names have to match the report fields letter by letter, so the spelling must not be
        // evened out here.
        EXPECT_EQ(k.contains("InnenMangelfrei7_1"), first == 0);
        EXPECT_EQ(k.contains("InnenmitMangel7_1"), first != 0);
        // All five finding fields go together: in a defective area they are all written, the
        // unused ones as empty text, and in a sound area none is.
        for (const char *field : {"SFInnen1", "SFInnen2", "SFInnen3", "SFInnen4", "SFInnen5"})
            EXPECT_EQ(t.contains(field), first != 0) << field;
        // Unlike the finding, a class is written only where a finding was chosen. The first list
        // has none in either run, at 0 because the area is sound and at -1 because nothing is
        // selected. The fourth list is never set, so its class is missing even when its empty
        // finding is written.
        EXPECT_FALSE(t.contains("KlasseInnen17_1"));
        EXPECT_FALSE(t.contains("KlasseInnen47_1"));
        EXPECT_EQ(t.contains("KlasseInnen27_1"), first != 0);
        // The texts are compared only for the defective area. The empty ones would also match
        // fields that were never written, so they rely on the contains() loop above.
        if (first != 0) {
            EXPECT_EQ(t.value("SFInnen1"), "");
            EXPECT_EQ(t.value("SFInnen2"), "Beschichtung fehlt, Dichtheit ist nicht nachgewiesen");
            EXPECT_EQ(t.value("KlasseInnen27_1"), "EM, 6 Monate");
            EXPECT_EQ(t.value("KlasseInnen37_1"), "EM, max. 5 Jahre");
            EXPECT_EQ(t.value("SFInnen4"), "");
        }
        // The untouched areas start sound; the remark is written though empty.
        EXPECT_TRUE(k.value("EinbauMängelfrei7_1"));
        EXPECT_TRUE(k.value("AbdeckMängelfrei7_1"));
        EXPECT_FALSE(t.contains("SFEinbau1") || t.contains("SFAbdeck1"));
        ASSERT_TRUE(t.contains("Bemerkung7_1"));
        EXPECT_EQ(t.value("Bemerkung7_1"), "");
    }
}

TEST(PruefberichtZustand, ChangedDeadlineTextFollowsTheAbbreviation)
{
    Report r;
    openEveryBlock(r);
    // Entry 2 is the one that reads "6 Monate" in the other tests, for example for the calibration
    // defect. Only the part after the comma is replaced; "EM, " comes from elsewhere and must
    // stay.
    r.t.shared().ratings.deadlineTexts[2] = QStringLiteral("binnen 8 Wochen");
    // The three choices take different ways to the same deadline: a tank's fittings, the float
    // calibration and the sampling facility. A fixed "6 Monate" left in one of them would show in
    // its own line below.
    r.t.forms().BaulicherZustandLFAII->sfeinbauedit1->setCurrentIndex(1);
    r.t.forms().BaulicherZustandLFAI->ComboBox1->setCurrentIndex(1);
    r.t.forms().ZustandForm->sfeinbauedit1->setCurrentIndex(1);
    r.run();
    EXPECT_EQ(r.word->texts.value("KlasseEinbau17_2"), "EM, binnen 8 Wochen");
    EXPECT_EQ(r.word->texts.value("KlasseTarierung7_3"), "EM, binnen 8 Wochen");
    EXPECT_EQ(r.word->texts.value("KlasseEinbau17_5"), "EM, binnen 8 Wochen");
}

// The own density goes into the field of the ticked calibration box: two
// decimals for the class II float, three for the class I or compact float.
TEST(PruefberichtZustand, FloatCalibrationWithOwnDensity)
{
    const struct {
        int choice;
        double classII, classI;
        const char *box2, *field2, *text2, *box3, *field3, *text3;
        bool cls;
    } cases[] = {
        {1, 0.874, 0.87, "TariermitMangel7_2", "Eigendichte7_2", "0,87", "TariermitMangel7_3", "Eigendichte7_3", "0,870", true},
        {0, 0.953, 0.953, "TarierMängelfrei7_2", "EigendichteOK7_2", "0,95", "TarierMängelfrei7_3", "EigendichteOK7_3",
         "0,950", false},
        {-1, 0, 0, "TariermitMangel7_2", "Eigendichte7_2", "0,00", "TariermitMangel7_3", "Eigendichte7_3", "0,000", false},
    };
    for (const auto &c : cases) {
        Report r;
        openEveryBlock(r);
        // The densities are put straight into the sizing values, from where the report takes them.
        // The two floats have different fields, and the first case gives them different values.
        r.t.shared().sizing.floatDensityClassII = c.classII;
        r.t.shared().sizing.floatDensityClassI = c.classI;
        r.t.forms().BaulicherZustandLFAII->ComboBox1->setCurrentIndex(c.choice);
        r.t.forms().BaulicherZustandLFAI->ComboBox1->setCurrentIndex(c.choice);
        r.run();
        const auto &t = r.word->texts;
        EXPECT_TRUE(r.word->checks.value(c.box2)) << c.choice;
        EXPECT_TRUE(r.word->checks.value(c.box3)) << c.choice;
        EXPECT_EQ(t.value(c.field2), c.text2) << c.choice;
        EXPECT_EQ(t.value(c.field3), c.text3) << c.choice;
        // Exactly one of the two density fields of a block is written.
        EXPECT_EQ(int(t.contains("Eigendichte7_2")) + int(t.contains("EigendichteOK7_2")), 1) << c.choice;
        EXPECT_EQ(int(t.contains("Eigendichte7_3")) + int(t.contains("EigendichteOK7_3")), 1) << c.choice;
        // The "-" default marks a field that was not written. With "" as default, a class field
        // wrongly emptied by the report would look the same as one left alone.
        EXPECT_EQ(t.value("KlasseTarierung7_2", "-"), c.cls ? "EM, 6 Monate" : "-") << c.choice;
        EXPECT_EQ(t.value("KlasseTarierung7_3", "-"), c.cls ? "EM, 6 Monate" : "-") << c.choice;
    }
}

TEST(PruefberichtZustand, RemarksComeFromEachBlocksOwnDialog)
{
    Report r;
    openEveryBlock(r);
    Forms &f = r.t.forms();
    // The four dialogs name their remark edit alike, so a table row pointing at the wrong dialog
    // would compile without complaint. Different texts make such a mix-up visible.
    f.BaulicherZustandSF->sfbemerkedit->setText(QStringLiteral("Schlammfang"));
    f.BaulicherZustandLFAII->sfbemerkedit->setText(QStringLiteral("Klasse II"));
    f.BaulicherZustandLFAI->sfbemerkedit->setText(QStringLiteral("Klasse I"));
    f.ZustandSonstigeAnlagen->sfbemerkedit->setText(QString());
    r.run();
    EXPECT_EQ(r.word->texts.value("Bemerkung7_1"), "Schlammfang");
    EXPECT_EQ(r.word->texts.value("Bemerkung7_2"), "Klasse II");
    EXPECT_EQ(r.word->texts.value("Bemerkung7_3"), "Klasse I");
    // Remark 7.4 is set to empty on purpose and must still be written. Without this check the
    // comparison with "" would also pass for a missing field.
    ASSERT_TRUE(r.word->texts.contains("Bemerkung7_4"));
    EXPECT_EQ(r.word->texts.value("Bemerkung7_4"), "");
}

// Which blocks the plant opens, read from the no-defect boxes of the fittings.
TEST(PruefberichtZustand, BlocksFollowArrangementAndConstruction)
{
    // Arrangement and construction decide together. Arrangement 2 opens 7_1 when the construction
    // is 2 (stacked) but not when it is 1, and arrangement 5 opens 7_1 with construction 0 but not
    // with 2. Arrangement 4 with no box set leaves only 7_5, which is there in every row.
    const struct {
        int arrangement, construction;
        bool sludgeTrapBox;
        QStringList blocks;
    } cases[] = {
        {0, 0, false, {"7_1", "7_3", "7_5"}},
        {2, 1, false, {"7_2", "7_3", "7_5"}},
        {3, 0, false, {"7_1", "7_4", "7_5"}},
        // Stacked tanks: the block of each tank the arrangement names.
        {0, 2, false, {"7_1", "7_3", "7_5"}},
        {1, 2, false, {"7_1", "7_2", "7_5"}},
        {2, 2, false, {"7_1", "7_2", "7_3", "7_5"}},
        {3, 2, false, {"7_1", "7_4", "7_5"}},
        {5, 2, false, {"7_5"}},
        {4, 2, false, {"7_5"}},
        {0, 1, true, {"7_1", "7_3", "7_5"}},
        {5, 0, false, {"7_1", "7_5"}},
    };
    for (const auto &c : cases) {
        Report r;
        Forms &f = r.t.forms();
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
        f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(c.construction);
        f.LFAKonfigForm->sCheckBox1->setChecked(c.sludgeTrapBox);
        r.run();
        QStringList blocks;
        // The no-defect box of the fittings can serve as a marker because untouched dialogs start
        // sound, so an open block ticks it. If a dialog started with a defect, its block would
        // seem closed here. The loop also fixes the order in which the rows list their blocks.
        for (const char *block : {"7_1", "7_2", "7_3", "7_4", "7_5"})
            if (r.word->checks.contains(QStringLiteral("EinbauMängelfrei") + block))
                blocks << block;
        EXPECT_EQ(blocks, c.blocks) << c.arrangement << c.construction << c.sludgeTrapBox;
    }
}

// Whatever left the lists as they stand (a dialog's "Abbrechen" after a choice,
// a nameplate answer in a part dialog), the main window's line, the deadline
// proposal and the report's defect boxes tell the same.
TEST(PruefberichtZustand, OverviewDeadlineProposalAndReportAgreeWhateverClosedTheDialog)
{
    // Each case names what was done in the dialogs and then the three places that have to agree:
    // the overview line with its text, the verdict and the proposed deadline. The line is the
    // index of the label in the main window, one for each tank.
    const struct {
        const char *what;
        std::function<void(Forms &)> act;
        int line;
        const char *lineText;
        bool defect;
        const char *proposal;  // the deadline proposed: a printed tank defect's one step
    } cases[] = {
        {"defect chosen, Abbrechen",
         [](Forms &f) {
             // "Abbrechen" closes the dialog but does not take the choice back. Line, proposal and
             // verdict must go by the position the list now has, not by the button that was
             // pressed.
             f.BaulicherZustandLFAI->sfinnenedit1->setCurrentIndex(5);
             f.BaulicherZustandLFAI->AbbrechenButton->click();
         },
         18, "LFA Klasse I hat Mängel", true, "3 Monate"},
        {"defect confirmed, then Mängelfrei chosen and Abbrechen",
         [](Forms &f) {
             // First a confirmed defect, then a sound choice left by "Abbrechen". A result stored
             // at "OK" would still say "hat Mängel"; the line has to follow the list as it stands
             // at the end.
             f.BaulicherZustandLFAII->sfabdeckedit1->setCurrentIndex(1);
             f.BaulicherZustandLFAII->OKButton->click();
             f.BaulicherZustandLFAII->sfabdeckedit1->setCurrentIndex(0);
             f.BaulicherZustandLFAII->AbbrechenButton->click();
         },
         19, "LFA Klasse II Mängelfrei", false, "keine Mängel"},
        {"nameplate Nein in the sludge trap's part dialog",
         [](Forms &f) {
             // Here the tank's own dialog is not touched at all. The answer is set and its change
             // handler called directly, and this alone must be enough for the sludge trap to count
             // as defective.
             f.SFForm->TypenschildRadioGroup->setCurrentIndex(1);
             f.SFForm->TypenschildRadioGroupChange();
         },
         20, "Schlammfang hat Mängel", true, "3 Monate"},
        {"a sound tank nobody looked at keeps its start caption", [](Forms &) {}, 17, "Zustand Sonstige Anlagen",
         false, "keine Mängel"},
    };
    for (const auto &c : cases) {
        Report r;
        Forms &f = r.t.forms();
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);  // S-I-P: blocks 7.1 and 7.3
        // The steps have to keep this order. The action changes the lists, the label is read
        // before anything is printed, the print command then sets the proposal in Drucken2, and
        // only after that does the report run. Reading the proposal before the click would show
        // whatever the box held earlier.
        c.act(f);
        EXPECT_EQ(f.Form1->overviewLabel(c.line)->text(), c.lineText) << c.what;
        f.Form1->Drucken1Click();
        EXPECT_EQ(f.Drucken2->BefristungComboBox->currentText(), c.proposal) << c.what;
        r.run();
        // Exactly one verdict box is expected, so the cover is held to the same answer as the
        // overview line and the proposal checked before.
        EXPECT_EQ(r.word->checks.contains("MitMangel"), c.defect) << c.what;
        EXPECT_EQ(r.word->checks.contains("OhneMangel"), !c.defect) << c.what;
    }
}

} // namespace
