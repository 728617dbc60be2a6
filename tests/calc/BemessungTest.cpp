/*
 * Tests the sizing hub from the entries to the verdict: flow and factors give a calculated nominal
 * size, this is raised to a standard size, the sludge volume follows from it, and "OK" compares
 * both with the installed sizes. SharedValues holds the entries, the factors and the ratings,
 * while the hub's labels and the main window's overview lines show them. A test has to set the
 * arrangement, the liquid, the flow and both questions before it expects a verdict from "OK", as a
 * gap ends in a prompt instead. The prompt object of the context records messages and modal
 * dialogs, so their absence can be checked too.
 */
#include "SizingTestSupport.h"

#include "app/Hauptfenster.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/BaulicheMassnahmen.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/Schraegregenbemessung.h"
#include "calc/SchmutzwasserQs.h"
#include "capture/Ordnungspruefung.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

using namespace rendal;
using test::textColour;

namespace {

// Gives each test a new context with short names for the hub and the shared values. s is a
// reference into t, so what a test writes there is what the forms read.
class Bemessung : public ::testing::Test {
protected:
    test::SizingContext t;
    TBemessungLFAForm *hub = t.hub;
    SharedValues &s = t.shared();
    QLabel *label(int n) { return t.forms().Form1->overviewLabel(n); }

    // Wastewater Qs as "OK" takes it, then the required sizes.
    void wastewater(double Qs)
    {
        s.sizing.Qs = Qs;
        hub->NenngroesseBerechnen();
    }
};

} // namespace

TEST_F(Bemessung, HubStartsWithItsLinesAndSludgeFactor)
{
    EXPECT_DOUBLE_EQ(s.sizing.Fs, 100);
    // -1 means that no button is chosen. The hub must tell this from an answer, since "OK" asks
    // for the missing one.
    EXPECT_EQ(hub->RadioGroup1->currentIndex(), -1);
    EXPECT_EQ(hub->JvgLabel5->text(), "Insgesamt 0 Auslauventile: 0 l/s");
    EXPECT_EQ(hub->JvgLabel9->text(), "Einstufung des Schlammanfalls: gering");
    EXPECT_EQ(hub->JvNavPanelButton2->text(), "Maximaler     Schmutzwasserabfluss");
}

TEST_F(Bemessung, RequiredSizesAndTheirLines)
{
    t.plantWithPetrol();
    wastewater(2);  // fx 1, fd 1: NS 2 -> 3; sludge 100 × 3 / 1 = 300 -> 650
    EXPECT_EQ(hub->JvgLabel13->text(), "Geforderte Nenngröße: NS 3");
    EXPECT_EQ(hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: 650 Liter");
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 3);
    EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 650);
}

TEST_F(Bemessung, BeyondTheStandardSizesTheValueItselfInRed)
{
    t.plantWithPetrol();
    wastewater(1200);
    // Past the largest standard size the calculated value itself is required. The sludge volume
    // follows the same way: 100 × 1200 / 1 = 120000.
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 1200);
    EXPECT_EQ(hub->JvgLabel13->text(), "Geforderte Nenngröße: NS 1200 (größer als die Standardgrößen)");
    EXPECT_EQ(textColour(hub->JvgLabel13), vcl::clRed);
    EXPECT_EQ(hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: 120000 Liter (größer als die Standardgrößen)");
    // Back to a listed size on the same labels, so that the red and the suffix are known to be
    // reset and not just set.
    wastewater(2);
    EXPECT_EQ(hub->JvgLabel13->text(), "Geforderte Nenngröße: NS 3");
    EXPECT_NE(textColour(hub->JvgLabel13), vcl::clRed);
}

// "keiner / nicht erforderlich" requires no sludge trap: no volume is left
// from the sludge load chosen before, which an open would not know.
TEST_F(Bemessung, SludgeClassNoneRequiresNoVolume)
{
    t.plantWithPetrol();
    wastewater(2);
    // Makes sure there is an earlier volume that could be left over, or the 0 below would be
    // reached without any reset.
    ASSERT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 650);
    TSchlammVolumenForm *sludge = t.forms().SchlammVolumenForm;
    sludge->ComboBox1->setCurrentIndex(3);
    sludge->CheckBox1Click();
    // Raises the nominal size after the class was chosen: 20 goes to NS 30, while Fs 0 keeps the
    // volume at 0 and not at the smallest trap of 650 l.
    wastewater(20);
    sludge->OKButtonClick();
    EXPECT_DOUBLE_EQ(s.sizing.Fs, 0);
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 30);
    EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 0);
    EXPECT_EQ(hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: keiner");
    EXPECT_EQ(hub->JvgLabel9->text(), "Einstufung des Schlammanfalls: keiner");
    // isVisibleTo asks whether the label would show if the dialog did. The dialog is not open
    // here, so isVisible would be false for both labels.
    EXPECT_TRUE(sludge->Label4->isVisibleTo(sludge));
    EXPECT_FALSE(sludge->Label1->isVisibleTo(sludge));
}

// Without a density factor (no arrangement rule, or no liquid ticked) every
// flow would give the smallest nominal size: none is required until there is one.
TEST_F(Bemessung, NoSizeWithoutADensityFactor)
{
    t.density->CheckBox1->setChecked(true);  // petrol, but no arrangement yet
    wastewater(40);
    // An fd of 0 stands for "no factor". It must be caught before the sizing, as the sludge volume
    // divides by fd and a nominal size of 0 would be raised to the smallest one.
    EXPECT_DOUBLE_EQ(s.sizing.fd, 0);
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 0);
    EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 0);
    EXPECT_EQ(hub->JvgLabel13->text(), "Geforderte Nenngröße: ");
    EXPECT_EQ(hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: ");
}

// The arrangement chosen after the sizing's entries sizes the plant at once,
// as it does when chosen first, and a change of it sizes it anew.
TEST_F(Bemessung, TheArrangementChosenLaterSizesAtOnce)
{
    // The flow is entered first on purpose: the handler of the arrangement has to recalculate, as
    // the test does not call the hub again after this.
    TAbscheideranlageForm *plant = t.forms().AbscheideranlageForm;
    t.density->CheckBox4->setChecked(true);  // hydraulic oil: medium
    wastewater(2);
    ASSERT_DOUBLE_EQ(s.sizing.requiredNominalSize, 0);
    // 2 × 1.5 = 3 is itself a standard size and still goes up to 6: a calculated value equal to a
    // size takes the next one. The same holds further down in this file, where 6 gives 8.
    test::userChooses(plant->AnordnungCombo, 0);  // S-I-P: fd 1,5, NS 3 -> 6
    EXPECT_DOUBLE_EQ(s.sizing.fd, 1.5);
    EXPECT_EQ(hub->JvgLabel11->text(), "Dichtefaktor: 1,5");
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 6);
    EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 650);  // 100 × 6 / 1,5 = 400
    test::userChooses(plant->AnordnungCombo, 1);  // S-II-P: fd 2, NS 4 -> 6, 100 × 6 / 2
    EXPECT_DOUBLE_EQ(s.sizing.fd, 2);
    // Checks the calculated volume because the required one cannot show the change: both 400 and
    // 300 are raised to 650.
    EXPECT_DOUBLE_EQ(s.sizing.calculatedSludgeVolume, 300);
    test::userChooses(plant->AnordnungCombo, 5);  // "Bitte wählen ...": no rule, no size
    EXPECT_DOUBLE_EQ(s.sizing.fd, 0);
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 0);
    EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 0);
}

// Slot 2 rates the nominal size and slot 3 the sludge trap. Each row fails just one of them, so a
// verdict written to the wrong slot or line shows up.
TEST_F(Bemessung, EachSlotKeepsItsOwnReportFlag)
{
    struct Case {
        const char *name;
        double installedNS, installedVolume;
        const char *label12, *label11;
        Rating slot2, slot3;
        bool measuresShown;
    };
    // Qs 2 with petrol requires NS 3 and 650 l. The first row has 6 and 500, so the trap fails;
    // the second has 1.5 and 1000, so the nominal size fails. The dialog of structural measures
    // belongs to the second case alone.
    const Case cases[] = {
        {"sludge trap too small", 6, 500, "Vorhandene Nenngröße ausreichend",
         "Vorhandene Schlammfanggröße nicht ausreichend", {0, 0, 0}, {2, 3, 1}, false},
        {"nominal size too small", 1.5, 1000, "Vorhandene NS zu klein - Erforderlich: NS 3",
         "Vorhandene Schlammfanggröße ausreichend", {2, 3, 1}, {0, 0, 0}, true},
    };
    for (const Case &c : cases) {
        test::SizingContext fresh;
        fresh.plantWithPetrol();
        // Answers both hub questions without a defect, so the total verdict and the report flag
        // below come from the sizes.
        fresh.answerQuestions(0, 1);
        fresh.shared().sizing.installedNominalSize = c.installedNS;
        fresh.shared().sizing.installedSludgeVolume = c.installedVolume;
        fresh.shared().sizing.Qs = 2;
        fresh.hub->NenngroesseBerechnen();
        fresh.hub->OKButtonClick();
        TForm1 *main = fresh.forms().Form1;
        EXPECT_EQ(main->overviewLabel(12)->text(), c.label12) << c.name;
        EXPECT_EQ(main->overviewLabel(11)->text(), c.label11) << c.name;
        EXPECT_EQ(textColour(main->overviewLabel(12)), c.slot2.cls ? vcl::clRed : vcl::clGreen) << c.name;
        EXPECT_EQ(textColour(main->overviewLabel(11)), c.slot3.cls ? vcl::clRed : vcl::clGreen) << c.name;
        EXPECT_EQ(main->overviewLabel(14)->text(), "erhebliche Mängel") << c.name;
        EXPECT_EQ(textColour(main->overviewLabel(14)), vcl::clRed) << c.name;
        EXPECT_EQ(fresh.shared().ratings.sizing[2], c.slot2) << c.name;
        EXPECT_EQ(fresh.shared().ratings.sizing[3], c.slot3) << c.name;
        // The last number of a Rating adds to this total. One failing slot gives 1; a flag carried
        // over to the passing slot would give 2.
        EXPECT_EQ(reportFlagTotal(fresh.shared()), 1) << c.name;
        EXPECT_EQ(test::hasDoneTick(fresh, 4), true) << c.name;
        // Counts the dialog instead of looking for it, so being shown twice fails as well.
        const bool shown = std::count(fresh.prompt.modalShown.begin(), fresh.prompt.modalShown.end(),
                                      QStringLiteral("BaulicheMaßnahmenForm")) == 1;
        EXPECT_EQ(shown, c.measuresShown) << c.name;
    }
}

// Before the sizing is rated a changed entry rates nothing; once rated, its
// verdict follows the required sizes quietly, as an open rates them from the
// entries saved, and leaving the hub does not take it back.
TEST_F(Bemessung, ARatedSizingFollowsLaterEntries)
{
    t.plantWithPetrol();
    s.sizing.installedNominalSize = 6;
    s.sizing.installedSludgeVolume = 1000;
    wastewater(20);
    // The installed NS 6 is already too small for this flow, yet no rating appears, because
    // entries are rated from the first "OK" on.
    ASSERT_EQ(s.ratings.sizing[2], Rating{}) << "not rated before its \"OK\"";
    // Sets the sound state before "OK", so that the defects found later can come from the second
    // change of the flow alone.
    wastewater(2);  // NS 3, 650 l: both sufficient
    t.answerQuestions(0, 1);
    hub->OKButtonClick();
    ASSERT_EQ(s.ratings.sizing[2], Rating{});
    ASSERT_EQ(label(14)->text(), "Mängelfrei");

    hub->show();
    wastewater(20);  // NS 30, 100 × 30 = 3000 l -> 5000 l
    // The hub's own "Abbrechen" restores its answers, but the flow was changed outside them and
    // the verdict has to stay in step with it.
    hub->AbbrechenButton->click();
    EXPECT_EQ(s.ratings.sizing[2], (Rating{2, 3, 1}));
    EXPECT_EQ(s.ratings.sizing[3], (Rating{2, 3, 1}));
    EXPECT_EQ(label(12)->text(), "Vorhandene NS zu klein - Erforderlich: NS 30");
    EXPECT_EQ(label(11)->text(), "Vorhandene Schlammfanggröße nicht ausreichend");
    EXPECT_EQ(label(14)->text(), "erhebliche Mängel");
    // This is the calculated 20, not the standard size 30 it is raised to. Without a FAME share
    // both calculations start from the same value.
    EXPECT_DOUBLE_EQ(s.sizing.nominalSizeWithoutFame, 20);
    // The quiet rating goes through the same comparison as "OK" but must not open a dialog while
    // the user is working in another one.
    EXPECT_TRUE(t.prompt.modalShown.empty()) << "no structural-measures dialog";

    TSchlammVolumenForm *sludge = t.forms().SchlammVolumenForm;
    // With class "keiner" the required volume is 0, so 1000 l suffice and slot 3 is cleared while
    // the nominal size stays too small.
    test::userChooses(sludge->ComboBox1, 3);  // "keiner / nicht erforderlich"
    sludge->OKButtonClick();
    EXPECT_EQ(s.ratings.sizing[3], Rating{});
    EXPECT_EQ(label(11)->text(), "Vorhandene Schlammfanggröße ausreichend");
}

TEST_F(Bemessung, SoundPlantIsFreeOfDefects)
{
    t.plantWithPetrol();
    t.answerQuestions(0, 1);
    // Both installed sizes equal the required ones exactly: the limit itself counts as sufficient.
    s.sizing.installedNominalSize = 3;
    s.sizing.installedSludgeVolume = 650;
    wastewater(2);
    hub->OKButtonClick();
    EXPECT_EQ(label(14)->text(), "Mängelfrei");
    EXPECT_EQ(textColour(label(14)), vcl::clGreen);
    EXPECT_EQ(hub->Label1->text(), "Keine Mängel");
    EXPECT_TRUE(t.prompt.messages.empty());
}

// One handler serves both questions. It rates each group that has an answer and skips the other,
// whose slot, label and colour stay as they were.
TEST_F(Bemessung, QuestionsRateSlotsZeroAndOne)
{
    hub->RadioGroup1->setCurrentIndex(1);
    // setCurrentIndex stands for the choice alone; the rating comes with this call.
    hub->RadioGroup1Click();
    EXPECT_EQ(s.ratings.sizing[0], (Rating{3, 2, 1}));
    EXPECT_EQ(hub->Label1->text(), "gefährlicher Mangel, 3 Monate Frist");
    EXPECT_EQ(textColour(hub->Label1), vcl::clRed);
    EXPECT_EQ(hub->Label2->text(), "Klassifizierung und Frist zur Mängelbehebung") << "unanswered: slot unchanged";
    EXPECT_EQ(hub->RadioGroup1->palette().color(QPalette::Button), vclColor(vcl::clLightGreen));
    EXPECT_NE(hub->RadioGroup2->palette().color(QPalette::Button), vclColor(vcl::clLightGreen));
    // The second answer rates slot 1 and leaves the dangerous defect in slot 0 alone. In these two
    // questions the defect lies at opposite ends: index 1 in the first, index 0 in the second.
    hub->RadioGroup2->setCurrentIndex(0);
    hub->RadioGroup1Click();
    EXPECT_EQ(s.ratings.sizing[1], (Rating{2, 2, 1}));
    EXPECT_EQ(hub->Label2->text(), "erheblicher Mangel, 3 Monate Frist");
}

TEST_F(Bemessung, MissingAnswersStopAlsoWhileLoading)
{
    t.plantWithPetrol();
    // Loading silences other prompts of the hub, but not the two missing answers: without them
    // nothing can be rated, not even in a replay.
    s.project.loading = true;
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte ergänzen Sie die Einagbe: ... behandelnde Abwasser..!"});
    // Answers just the first question, which shows that they are asked one at a time and in order.
    hub->RadioGroup1->setCurrentIndex(0);
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Bitte ergänzen Sie die Einagbe: Fehleinleitung vorhanden?");
    EXPECT_EQ(label(14)->text(), "Sie haben noch keine Daten eingegeben") << "nothing rated";
}

TEST_F(Bemessung, MissingDensityAsksAndRatesNothing)
{
    // The arrangement has a rule, so the missing fd can be cured by ticking a liquid. That is why
    // the density dialog opens here, whereas S-ESP gets a message and no dialog.
    t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);  // S-I-P, no liquid ticked
    t.answerQuestions(0, 1);
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte geben Sie den Dichtefaktor an"});
    // The recorded dialog returns without any liquid ticked, so "OK" must give up: no rating and
    // no tick for a finished step.
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
    EXPECT_EQ(s.ratings.sizing[2], Rating{});
    EXPECT_FALSE(test::hasDoneTick(t, 4));

    // While loading: no message, the density dialog still
    test::SizingContext loading;
    loading.shared().project.loading = true;
    loading.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);
    loading.answerQuestions(0, 1);
    loading.hub->OKButtonClick();
    EXPECT_TRUE(loading.prompt.messages.empty());
    EXPECT_EQ(loading.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
}

// Compared as a whole by the tests for S-ESP. The German quotation marks are written as escapes,
// so the text does not depend on the encoding of the source file.
const QString NoRuleMessage = QStringLiteral(
    "Für die Anordnung \u201ESchlammfang - Emulsionsspaltanlage (S-ESP)\u201C gibt es keine Bemessungsregel. "
    "Nenngröße und Schlammfangvolumen werden nicht bewertet.");

// Every arrangement item gets through "OK": the standard ones (and
// "andere Konfiguration ..." with its chosen arrangement) to their verdict,
// S-ESP to the one message that names it, without the density dialog.
TEST(BemessungArrangements, EachReachesItsVerdictThroughOk)
{
    const struct {
        // "other" is the choice in the LFAKonfig dialog. It counts for item 4, where 1 means
        // S-II-P; the remaining rows carry it without effect.
        int arrangement, other;
        bool sized;
    } cases[] = {{0, 3, true}, {1, 3, true}, {2, 3, true}, {3, 3, false}, {4, 1, true}};
    for (const auto &c : cases) {
        test::SizingContext t;
        SharedValues &s = t.shared();
        // Comes before the arrangement and the liquid, so that item 4 already has its chosen
        // arrangement when the factors are worked out.
        t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(c.other);
        t.plantWithPetrol(c.arrangement);
        t.answerQuestions(0, 1);
        // Generous sizes: with petrol, S-I-P needs just NS 3 and 650 l. A defect in this loop
        // would thus come from the handling of the arrangement, not from the numbers.
        s.sizing.installedNominalSize = 10;
        s.sizing.installedSludgeVolume = 5000;
        s.sizing.Qs = 2;
        t.hub->NenngroesseBerechnen();
        // The hub has to be visible first, or the later check that "OK" closed it would pass
        // without "OK" doing anything.
        t.hub->show();
        t.hub->OKButtonClick();
        QLabel *nominal = t.forms().Form1->overviewLabel(12), *sludge = t.forms().Form1->overviewLabel(11);
        EXPECT_TRUE(t.prompt.modalShown.empty()) << c.arrangement;
        // S-ESP gets the tick as well: having no rule is a finished result, unlike a missing
        // arrangement or density.
        EXPECT_TRUE(test::hasDoneTick(t, 4)) << c.arrangement;
        EXPECT_FALSE(t.hub->isVisible()) << c.arrangement;
        EXPECT_EQ(t.forms().Form1->overviewLabel(14)->text(), "Mängelfrei") << c.arrangement;
        if (c.sized) {
            EXPECT_TRUE(t.prompt.messages.empty()) << c.arrangement;
            EXPECT_EQ(nominal->text(), "Vorhandene Nenngröße ausreichend") << c.arrangement;
            EXPECT_EQ(sludge->text(), "Vorhandene Schlammfanggröße ausreichend") << c.arrangement;
        } else {
            EXPECT_EQ(t.prompt.texts(), QStringList{NoRuleMessage});
            EXPECT_EQ(nominal->text(), "Nenngröße: keine Bemessungsregel für S-ESP");
            EXPECT_EQ(sludge->text(), "Schlammfang: keine Bemessungsregel für S-ESP");
            EXPECT_EQ(t.hub->JvgLabel13->text(), "Geforderte Nenngröße: keine Bemessungsregel für S-ESP");
        }
    }
}

// The factors and sizes of S-II-P do not follow the plant into S-ESP: the
// size that was too small there is judged no more.
TEST_F(Bemessung, EmulsionSplittingAfterGravitySeparatorUsesNoEarlierFactor)
{
    t.plantWithPetrol(1);  // S-II-P
    // Petrol stays ticked beside it. The denser liquid sets the factor: 3 for gear oil, where
    // petrol alone would give 1 in this arrangement.
    t.density->CheckBox6->setChecked(true);  // gear oil: fd 3
    t.answerQuestions(0, 1);
    s.sizing.installedNominalSize = 3;
    wastewater(2);  // NS 6 -> 8 > 3
    hub->OKButtonClick();
    EXPECT_EQ(s.ratings.sizing[2], (Rating{2, 3, 1}));
    EXPECT_EQ(label(14)->text(), "erhebliche Mängel");
    // The first verdict has opened the dialog of structural measures. Clearing the record lets the
    // checks below speak for S-ESP alone.
    t.prompt.messages.clear();
    t.prompt.modalShown.clear();

    t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(3);
    // Runs the handler explicitly, so that the factors of S-II-P are dropped before the density
    // dialog's "OK" and the hub's "OK" use them.
    t.forms().AbscheideranlageForm->AnordnungComboChange();
    EXPECT_DOUBLE_EQ(s.sizing.fd, 0);
    t.density->OKButtonClick();
    EXPECT_EQ(hub->JvgLabel11->text(), "Dichtefaktor: keine Bemessungsregel für S-ESP");
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{NoRuleMessage});
    EXPECT_TRUE(t.prompt.modalShown.empty()) << "neither the density dialog nor the structural measures";
    // The installed NS 3 is unchanged. The old {2, 3, 1} has to be cleared by "OK", since it would
    // otherwise still count in the total verdict.
    EXPECT_EQ(s.ratings.sizing[2], Rating{});
    EXPECT_EQ(s.ratings.sizing[3], Rating{});
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 0);
    EXPECT_EQ(label(14)->text(), "Mängelfrei");
    EXPECT_EQ(label(12)->text(), "Nenngröße: keine Bemessungsregel für S-ESP");

    // A project opened with S-ESP rates the same without the message.
    t.prompt.messages.clear();
    // The message is for the user's own "OK". In a replay the rating and the tick are made without
    // it.
    s.project.loading = true;
    hub->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_TRUE(test::hasDoneTick(t, 4));
}

TEST_F(Bemessung, WithoutArrangementNothingIsSized)
{
    t.plantWithPetrol(5);  // "Bitte wählen ..."
    t.answerQuestions(0, 1);
    // Shown so that the check after "OK" means something: a refused "OK" must leave the hub open
    // for the user to go on.
    hub->show();
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte geben Sie die Anordnung der Abscheideranlage an!"});
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_FALSE(test::hasDoneTick(t, 4));
    EXPECT_TRUE(hub->isVisible());
    hub->hide();

    // An unfinished project opens without the question; only the user's "OK" asks it.
    t.prompt.messages.clear();
    // Loading drops the question but does not turn the gap into a result, so the step stays
    // without its tick.
    s.project.loading = true;
    hub->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_FALSE(test::hasDoneTick(t, 4));
}

// The sizing dialogs take their entries with "OK" only, and their
// "Abbrechen" says so; every other checklist dialog keeps what was entered.
TEST_F(Bemessung, OnlyTheSizingDialogsSayAbbrechenDiscardsTheEntries)
{
    Forms &f = t.forms();
    const QString discards = "Klicken Sie zum Abbrechen. Die getätigten Eingaben werden verworfen.";
    const QString keeps = "Klicken Sie zum Abbrechen. Die bereits getätigten Eingaben bleiben erhalten.";
    // The hint has to match what "Abbrechen" really does in each dialog. A dialog that changes
    // from taking entries at once to taking them with "OK" must change groups here too.
    const std::pair<ChecklistForm *, QString> dialogs[] = {
        {f.BemessungLFAForm, discards},    {f.RegenabflussForm, discards},   {f.SchraegregenForm, discards},
        {f.SchmutzwasserForm, discards},   {f.DichtefaktorForm, discards},   {f.LFAKonfigForm, discards},
        {f.SchlammVolumenForm, discards},  {f.AbwasseranfallstellenForm, keeps}, {f.OrdnungspruefungForm, keeps},
    };
    for (const auto &[dialog, hint] : dialogs)
        EXPECT_EQ(dialog->AbbrechenButton->toolTip(), hint) << dialog->objectName().toStdString();

    // The wastewater sources' "Abbrechen" is their "OK": what was chosen stays.
    TAbwasseranfallstellenForm *sources = f.AbwasseranfallstellenForm;
    sources->show();
    // Uses the plain box change, then the button, and expects the answer to survive: this dialog
    // has nothing to restore.
    sources->sources()[5]->setCurrentIndex(0);
    sources->AbbrechenButton->click();
    EXPECT_EQ(sources->sources()[5]->currentIndex(), 0);
}

// Leaving the hub without "OK" takes back its own answers and their ratings,
// not what a sub-dialog's "OK" took meanwhile.
TEST_F(Bemessung, LeavingTheHubTakesBackOnlyItsOwnAnswers)
{
    t.plantWithPetrol();
    // These are the answers the hub is opened with, 0 and 1, and so the ones that leaving it has
    // to bring back, together with their ratings and label texts.
    t.answerQuestions(0, 1);
    const QString suitable = hub->Label1->text();
    hub->show();
    hub->RadioGroup1->setCurrentIndex(1);
    hub->RadioGroup2->setCurrentIndex(0);
    // Rates the new answers while the hub is open. Leaving must therefore undo the ratings too,
    // not just move the buttons back.
    hub->RadioGroup1Click();
    EXPECT_EQ(s.ratings.sizing[0], (Rating{3, 2, 1}));
    hub->BemerkungenEdit1->setText("Fehleinleitung Dachrinne");
    t.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(2);
    t.forms().SchlammVolumenForm->CheckBox1Click();
    // The sludge dialog's own "OK" settles Fs 300. Restoring a full copy of the state from the
    // time the hub opened would lose this entry.
    t.forms().SchlammVolumenForm->OKButtonClick();
    // Closes the window as its frame would, which has to take the same way back as "Abbrechen".
    hub->close();
    EXPECT_EQ(hub->RadioGroup1->currentIndex(), 0);
    EXPECT_EQ(hub->RadioGroup2->currentIndex(), 1);
    EXPECT_EQ(hub->BemerkungenEdit1->text(), "");
    EXPECT_EQ(hub->Label1->text(), suitable);
    EXPECT_EQ(s.ratings.sizing[0], Rating{});
    EXPECT_EQ(s.ratings.sizing[1], Rating{});
    EXPECT_EQ(hub->JvgLabel9->text(), "Einstufung des Schlammanfalls: groß");
    EXPECT_EQ(s.sizing.Fs, 300);
}

// No installed size is set, so the required NS 3 is not met. The defect is rated as usual and just
// the dialog is held back.
TEST_F(Bemessung, NoMeasuresDialogWhileLoading)
{
    t.plantWithPetrol();
    t.answerQuestions(0, 1);
    s.project.loading = true;
    wastewater(2);
    hub->OKButtonClick();
    EXPECT_EQ(s.ratings.sizing[2], (Rating{2, 3, 1}));
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(Bemessung, FameShareFillsTheMeasuresDialog)
{
    t.plantWithPetrol();
    t.density->RadioGroup1->setCurrentIndex(3);  // "10 - 40%": ff 1.5 for S-I-P
    // The FAME factor follows the share at this "OK", so it must run before the flow is sized;
    // otherwise ff would still be the one for no share.
    t.density->OKButtonClick();
    t.answerQuestions(0, 1);
    s.sizing.installedNominalSize = 3;
    // With FAME 2.5 × 1 × 1.5 = 3.75 requires NS 6 and the installed 3 fails; without it 2.5 stays
    // below 3. This gap is what the dialog reports.
    wastewater(2.5);  // NS 3.75 -> 6; without FAME 2.5 < 3
    hub->OKButtonClick();
    TBaulicheMaßnahmenForm *m = t.forms().BaulicheMaßnahmenForm;
    EXPECT_DOUBLE_EQ(s.sizing.nominalSizeWithoutFame, 2.5);
    EXPECT_TRUE(m->sPanel2->isVisibleTo(m));
    EXPECT_EQ(m->Label1->text(), "Die Nenngröße OHNE Berücksichtigung des FAMEfaktors ist AUSREICHEND");
    // As the plant would suffice without the FAME factor, the master box of the structural
    // measures cannot be ticked.
    EXPECT_FALSE(m->CheckBox1->isEnabled());
    EXPECT_TRUE(t.forms().Form1->Vorschrift101->isChecked());
}

TEST_F(Bemessung, OtherArrangementWithoutChoiceAsksAndRatesNothing)
{
    t.plantWithPetrol(4);  // "andere Konfiguration ..."
    t.answerQuestions(0, 1);
    hub->OKButtonClick();
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"LFAKonfigForm"});
    EXPECT_FALSE(test::hasDoneTick(t, 4));

    t.prompt.modalShown.clear();
    // Plays the user while the recorded dialog is up. The choice has to be made inside the
    // callback, since "OK" goes on with it as soon as the dialog returns.
    t.prompt.onModal = [this](QDialog *d) {
        if (d->objectName() == "LFAKonfigForm")
            t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(1);  // S-II-P
        return QDialog::Accepted;
    };
    s.sizing.installedNominalSize = 100;
    s.sizing.installedSludgeVolume = 100000;
    hub->OKButtonClick();
    // "OK" must fetch the factors again after the dialog. When it was pressed, no arrangement was
    // known to take them from.
    EXPECT_DOUBLE_EQ(s.sizing.fd, 1.0) << "S-II-P factors for a light liquid";
    EXPECT_EQ(hub->JvgLabel11->text(), "Dichtefaktor: 1") << "the hub shows the factors it sized with";
    EXPECT_TRUE(test::hasDoneTick(t, 4));
    EXPECT_EQ(label(14)->text(), "Mängelfrei");
}

// The modal dialogs are recorded and return at once, so the four clicks can follow one another;
// the order of the record ties each button to its dialog.
TEST_F(Bemessung, NavigationButtonsOpenTheSubDialogs)
{
    hub->JvNavPanelButton1->click();
    hub->JvNavPanelButton2->click();
    hub->JvNavPanelButton3->click();
    hub->sButton1->click();
    EXPECT_EQ(t.prompt.modalShown, (std::vector<QString>{"RegenabflussForm", "SchmutzwasserForm", "SchlammVolumenForm",
                                                         "DichtefaktorForm"}));
}

TEST_F(Bemessung, WorkedNominalSizeThroughTheDialogs)
{
    t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);
    t.density->CheckBox4->setChecked(true);  // medium, S-I-P: fd 1.5
    t.forms().AbwasseranfallstellenForm->ComboBox6->setCurrentIndex(0);  // "Waschhalle": fx 2
    // Area times rain gives 300 × 0.01 = 3 l/s. Wastewater counts with fx: 2 × 2 = 4. Together (4
    // + 3) × 1.5 = 10.5, raised to 15.
    s.sizing.A = 300;
    s.sizing.r = 0.01;
    t.forms().RegenabflussForm->RadioGroup2->setCurrentIndex(0);
    wastewater(2);
    // Compared with a tolerance, as 0.01 has no exact binary form.
    EXPECT_NEAR(s.sizing.calculatedNominalSize, 10.5, 1e-9);
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 15);
    // The other answer leaves the rain out: 4 × 1.5 = 6, which as a standard size itself moves on
    // to 8.
    t.forms().RegenabflussForm->RadioGroup2->setCurrentIndex(1);
    wastewater(2);
    EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 8);
}

TEST_F(Bemessung, OtherArrangementChosenLaterSetsTheFactorsBeforeRating)
{
    t.plantWithPetrol(0);
    t.density->CheckBox6->setChecked(true);  // gear oil: S-I-P fd 2
    EXPECT_DOUBLE_EQ(s.sizing.fd, 2.0);
    t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(4);
    // Just the box is changed; neither the LFAKonfig dialog's "OK" nor the density dialog's is
    // run. The hub's "OK" has to replace the fd 2 of S-I-P with 3 before it rates.
    t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(1);  // S-II-P, chosen in its own dialog
    t.answerQuestions(0, 1);
    s.sizing.installedNominalSize = 100;
    hub->OKButtonClick();
    EXPECT_DOUBLE_EQ(s.sizing.fd, 3.0);
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_TRUE(test::hasDoneTick(t, 4));
}

// Counts a project file holds beyond the tap table give no flow of the taps:
// the hub requires no size from a Qs without them and judges neither size,
// whether that Qs would make the plant look sufficient or too small; the
// main window says why in place of a verdict. Counts lowered into the table
// size and rate the plant again.
TEST(BemessungTaps, TapsBeyondTheTableLeaveBothSizesUnrated)
{
    // The counts 9 + 6 + 3 make 18 taps, beyond the 11 the labels name. The rows differ in what is
    // left without the taps: nothing, or 5 × 2 = 10 l/s, which alone would need more than the
    // installed NS 3.
    const struct {
        const char *what;
        double installedNS, installedVolume;
        const char *washingPlants;  // Qs2 = 2 l/s each
        const char *ratedLine12;    // after the counts are lowered to 1 DN 15
    } cases[] = {
        {"sufficient without the taps", 3, 650, "0", "Vorhandene Nenngröße ausreichend"},
        {"too small even without them", 3, 650, "5", "Vorhandene NS zu klein - Erforderlich: NS 15"},
    };
    for (const auto &c : cases) {
        test::SizingContext t;
        SharedValues &s = t.shared();
        TSchmutzwasserForm *w = t.forms().SchmutzwasserForm;
        TForm1 *main = t.forms().Form1;
        t.plantWithPetrol();
        t.answerQuestions(0, 1);
        s.sizing.installedNominalSize = c.installedNS;
        s.sizing.installedSludgeVolume = c.installedVolume;
        // Planted so that the empty ratings below show a reset. Skipping the rating would leave
        // these two in place.
        s.ratings.sizing[2] = Rating{2, 3, 1};  // a verdict of the plant judged before
        s.ratings.sizing[3] = Rating{2, 3, 1};

        s.project.loading = true;  // as the open replays the dialog
        w->Edit1->setText("9");
        w->Edit2->setText("6");
        w->Edit3->setText("3");
        w->Edit4->setText(c.washingPlants);
        w->OKButtonClick();
        // Follows the wastewater dialog's "OK", which sets tapsBeyondTable; the hub reads the flag
        // when it decides whether there is anything to rate.
        t.hub->OKButtonClick();
        s.project.loading = false;

        EXPECT_TRUE(s.sizing.tapsBeyondTable) << c.what;
        EXPECT_EQ(t.hub->JvgLabel13->text(), "Geforderte Nenngröße: mehr als 11 Auslaufventile") << c.what;
        EXPECT_EQ(t.hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: mehr als 11 Auslaufventile") << c.what;
        EXPECT_EQ(textColour(t.hub->JvgLabel13), vcl::clRed) << c.what;
        EXPECT_DOUBLE_EQ(s.sizing.requiredNominalSize, 0) << c.what;
        EXPECT_DOUBLE_EQ(s.sizing.requiredSludgeVolume, 0) << c.what;
        EXPECT_EQ(main->overviewLabel(12)->text(), "Nenngröße: mehr als 11 Auslaufventile") << c.what;
        EXPECT_EQ(main->overviewLabel(11)->text(), "Schlammfang: mehr als 11 Auslaufventile") << c.what;
        // Green is the colour of a sufficient size, so it must not appear on a line that judges
        // nothing.
        for (int line : {11, 12})
            EXPECT_NE(textColour(main->overviewLabel(line)), vcl::clGreen) << c.what << line;
        EXPECT_EQ(s.ratings.sizing[2], Rating{}) << c.what;
        EXPECT_EQ(s.ratings.sizing[3], Rating{}) << c.what;
        EXPECT_EQ(main->overviewLabel(14)->text(), "Mängelfrei") << c.what;
        EXPECT_TRUE(test::hasDoneTick(t, 4)) << c.what;
        EXPECT_TRUE(t.prompt.modalShown.empty()) << c.what << ": no structural measures for a size not judged";

        // The user lowers the counts into the table: the sizes are required and judged again.
        w->show();
        w->Edit1->setText("1");
        w->Edit2->setText("0");
        w->Edit3->setText("0");
        w->OKButton->click();
        // A dialog still open would mean that the counts were refused, and the checks below would
        // look at the old state.
        ASSERT_FALSE(w->isVisible()) << c.what;
        EXPECT_FALSE(s.sizing.tapsBeyondTable) << c.what;
        // Compares just the beginning, as the size differs between the rows. With 5 washing plants
        // the flow is a little over 10 l/s, which leads to the NS 15 in the table.
        EXPECT_TRUE(t.hub->JvgLabel13->text().startsWith("Geforderte Nenngröße: NS ")) << c.what;
        t.hub->show();
        t.hub->OKButtonClick();
        EXPECT_EQ(main->overviewLabel(12)->text(), c.ratedLine12) << c.what;
    }
}

// "OK" is the only way out of "Nenngröße nicht ausreichend": Escape takes it
// too, with the boxes as they are, and no key goes to the check list after it.
TEST_F(Bemessung, EscapeClosesTheMeasuresDialogAsItsOkDoes)
{
    TBaulicheMaßnahmenForm *m = t.forms().BaulicheMaßnahmenForm;
    m->show();
    // CheckBox1 goes first because CheckBox3 is disabled until it is ticked. Real key presses are
    // used, so focus and key handling take part in the test.
    m->CheckBox1->setFocus();
    QTest::keyClick(m->CheckBox1, Qt::Key_Space);
    m->CheckBox3->setFocus();
    QTest::keyClick(m->CheckBox3, Qt::Key_Space);
    ASSERT_TRUE(m->CheckBox1->isChecked() && m->CheckBox3->isChecked());
    QTest::keyClick(m->CheckBox3, Qt::Key_Escape);
    EXPECT_FALSE(m->isVisible());
    // A QDialog rejects on Escape by default. Accepted shows that this dialog sends the key
    // through its "OK".
    EXPECT_EQ(m->result(), QDialog::Accepted);
    const std::array<bool, 4> ticked = {m->CheckBox1->isChecked(), m->CheckBox2->isChecked(),
                                        m->CheckBox3->isChecked(), m->CheckBox4->isChecked()};
    // Box 1 and box 3 keep the ticks set above, and Escape adds none to the others.
    EXPECT_EQ(ticked, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_TRUE(m->CheckBox3->isEnabled());
}
