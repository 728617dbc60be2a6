/*
 * Drives the window from which the inspection report is started, and the progress windows that
 * belong to it. Opening it through the main window proposes a deadline from the highest defect
 * step in the shared ratings. Its start button takes the trap count and the variant, derives the
 * template file and the photo appendix's start page from them, and holds the report back or asks
 * first where something would be missing from it. Each test builds its own context, sets ratings
 * or controls before the click, and then reads the shared paths, the recorded prompts and, where
 * makeReport is replaced, how often a report was made.
 */
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/Dichtheit.h"
#include "capture/SchlammfangMenge.h"
#include "capture/TankCondition.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/Ratings.h"
#include "state/ProjectState.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace rendal;

namespace {

// One row of the deadline table: `set` changes the ratings of a fresh context before the window
// opens, and `proposed` is the text the deadline box must then show.
struct ProposalCase {
    const char *what;
    std::function<void(SharedValues &)> set;
    const char *proposed;
};

class DeadlineProposal : public ::testing::TestWithParam<ProposalCase> {};

// The ratings have to be in place before Drucken1Click, because the proposal is worked out when
// the window is opened and not when a rating changes.
TEST_P(DeadlineProposal, FollowsTheHighestStepOfTheWholeInspection)
{
    test::TestContext t;
    GetParam().set(t.shared());
    t.forms().Form1->Drucken1Click();
    EXPECT_EQ(t.forms().Drucken2->BefristungComboBox->currentText(), GetParam().proposed);
    // Opening must show exactly one modal window, so a second window or a repeated opening fails
    // here even where the proposed text is right.
    ASSERT_EQ(t.prompt.modalShown.size(), 1u);
    EXPECT_EQ(t.prompt.modalShown[0], "Drucken2");
}

// The steps map to deadlines as 1 to "1 Monat", 2 to "3 Monate", 3 to "6 Monate" and 4 to "max. 5
// Jahre"; with no step at all the text is "keine Mängel". The rows spread the steps over different
// rating groups and indexes, so a group left out of the search for the highest step shows up as a
// wrong deadline.
INSTANTIATE_TEST_SUITE_P(
    Steps, DeadlineProposal,
    ::testing::Values(
        ProposalCase{"nothing", [](SharedValues &) {}, "keine Mängel"},
        ProposalCase{"tank step 2", [](SharedValues &s) { s.ratings.tankConditionSteps[2] = 2; }, "3 Monate"},
        ProposalCase{"steps 1 and 3",
                     [](SharedValues &s) {
                         // The middle number is the step. Steps 1 and 3 give a highest step of 3
                         // and so "6 Monate"; taking the first or the lowest step found would give
                         // "1 Monat".
                         s.ratings.orderCheck[0] = {1, 1, 0};
                         s.ratings.maintenance[6] = {2, 3, 0};
                     },
                     "6 Monate"},
        ProposalCase{"step 1 and tightness step 4",
                     [](SharedValues &s) {
                         // The highest step is looked for across groups: 1 from the order check
                         // and 4 from the tightness test give 4, hence "max. 5 Jahre".
                         s.ratings.orderCheck[3] = {1, 1, 0};
                         s.ratings.tightness[7] = {1, 4, 1};
                     },
                     "max. 5 Jahre"},
        ProposalCase{"sizing step 1", [](SharedValues &s) { s.ratings.sizing[3] = {1, 1, 1}; }, "1 Monat"},
        ProposalCase{"plant data step 2", [](SharedValues &s) { s.ratings.plantData[10] = {2, 2, 0}; }, "3 Monate"}));

TEST(Drucken2, ReopeningReplacesATypedProposal)
{
    // The proposal is written anew at each opening. Step 1 gives "1 Monat" the first time, and
    // since the rating stays the same, the second opening must bring that text back over the typed
    // one.
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    t.shared().ratings.tankConditionSteps[0] = 1;
    t.forms().Form1->Drucken1Click();
    // Free text instead of a list entry, so the test also covers a box whose text matches no
    // proposal.
    d->BefristungComboBox->setEditText(QStringLiteral("bis Ende März"));
    t.forms().Form1->Drucken1Click();
    EXPECT_EQ(d->BefristungComboBox->currentText(), "1 Monat");
}

TEST(Drucken2, ControlsStartAsTheReportExpects)
{
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    EXPECT_EQ(d->BefristungComboBox->count(), 7);
    // The list is filled from the start but nothing is selected, because the proposal only arrives
    // when the main window opens this one.
    EXPECT_EQ(d->BefristungComboBox->currentIndex(), -1);
    EXPECT_TRUE(d->BedenkenCheckBox->isChecked());
    EXPECT_FALSE(d->StillegenCheckBox->isChecked());
    for (QCheckBox *b : {d->PlanCheckBox, d->FotoCheckBox, d->BemessungCheckBox, d->FotoAnlageCheckBox,
                         d->ProtokolleCheckbox, d->FachkundeCheckBox, d->KalibrierCheckBox})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
}

TEST(Drucken2, TemplateAndStartPageByTrapCountAndVariant)
{
    // Rows are the trap counts 1 to 4, columns the three variants. The names for one trap follow a
    // pattern of their own: no count, and no number for the first variant, where the other rows
    // carry both, as in "-3SF-2".
    const char *expected[4][3] = {
        {"/BerichtSoloHV.docx", "/BerichtSoloHV2.docx", "/BerichtSoloHV3.docx"},
        {"/BerichtSoloHV-2SF-1.docx", "/BerichtSoloHV-2SF-2.docx", "/BerichtSoloHV-2SF-3.docx"},
        {"/BerichtSoloHV-3SF-1.docx", "/BerichtSoloHV-3SF-2.docx", "/BerichtSoloHV-3SF-3.docx"},
        {"/BerichtSoloHV-4SF-1.docx", "/BerichtSoloHV-4SF-2.docx", "/BerichtSoloHV-4SF-3.docx"},
    };
    // All twelve combinations run in one context, so each click must replace the template left by
    // the click before it.
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    for (int n = 1; n <= 4; ++n)
        for (int v = 0; v < 3; ++v) {
            // The list counts from zero, so n traps are entry n - 1: three traps are entry 2.
            t.forms().WievielSFForm->ComboBox1->setCurrentIndex(n - 1);
            d->ComboBox1->setCurrentIndex(v);
            d->Button1->click();
            EXPECT_EQ(t.shared().paths.reportTemplateFile, expected[n - 1][v]) << n << " " << v;
            // The start page depends on the trap count alone: 16 for one trap, 17 for two to four,
            // whatever the variant.
            EXPECT_EQ(t.shared().paths.photoAppendixStartPage, n == 1 ? "16" : "17");
        }
}

// A project whose file holds no count: the report names the count and where
// it is answered, and is not made, neither without a template nor with the
// one of a report made before for another count.
TEST(Drucken2, WithoutATrapCountTheReportNamesItAndIsNotMade)
{
    test::TestContext t;
    int reports = 0;
    // A counter takes the place of the report itself, so a start that was held back can be told
    // from one that went through.
    t.forms().makeReport = [&reports] { ++reports; };
    for (const QString &before : {QString(), QStringLiteral("/BerichtSoloHV-2SF-1.docx")}) {
        t.prompt.messages.clear();
        t.shared().paths.reportTemplateFile = before;
        t.forms().WievielSFForm->ComboBox1->setCurrentIndex(-1);
        // Shown before the click so that the visibility check below means something: a window that
        // was never open could not show that the refusal leaves it open.
        t.forms().Drucken2->show();
        t.forms().Drucken2->Button1->click();
        // This has to stop the test on failure, because first() on an empty list is not allowed.
        ASSERT_EQ(t.prompt.texts().size(), 1) << before.toStdString();
        const QString text = t.prompt.texts().first();
        EXPECT_TRUE(text.contains("Anzahl der Schlammfänge") && text.contains("Fenster \"Anzahl Schlammfänge\""))
            << text.toStdString();
        EXPECT_EQ(reports, 0);
        // The template must be exactly what it was, empty or left over, so the refusal has to come
        // before any template is stored.
        EXPECT_EQ(t.shared().paths.reportTemplateFile, before);
        EXPECT_TRUE(t.forms().Drucken2->isVisible());  // the other entries stay at hand
        t.forms().Drucken2->hide();
    }
    // A variant outside the list keeps the template but sets the start page.
    t.shared().paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV2.docx");
    // Preset to the value for one trap, so that the expected "17" for three traps can only come
    // from this click.
    t.shared().paths.photoAppendixStartPage = QStringLiteral("16");
    t.forms().WievielSFForm->ComboBox1->setCurrentIndex(2);
    t.forms().Drucken2->ComboBox1->setCurrentIndex(-1);
    t.forms().Drucken2->Button1Click();
    EXPECT_EQ(t.shared().paths.reportTemplateFile, "/BerichtSoloHV2.docx");
    EXPECT_EQ(t.shared().paths.photoAppendixStartPage, "17");
}

// Section 7 shows a tank's condition only where the plant opens its block.
// With no arrangement chosen, a tank defect no block shows refuses the
// report: the message names each such tank and the window of its condition
// and the arrangement as the remedy, and the dialog stays open. With an
// arrangement chosen, the message names each condition left out, why, and
// how its window is reached where the condition hub does not offer it; by
// default the report is then written without it, "Nein" goes back. A defect
// of a tank whose block is printed is reported without a message.
TEST(Drucken2, ATankDefectNoPageWouldShowIsNamedAndLeftOutOrRefusedWithoutArrangement)
{
    // The order matters: these values index both `named` and `windows` below, and the check of the
    // message walks from SludgeTrap to Other. A new part needs its place in all three.
    enum Part { SludgeTrap, ClassII, ClassI, Other };
    const char *named[] = {"- Schlammfang (Fenster \"Baulicher Zustand Schlammfang\")",
                           "- LFA Klasse II (Fenster \"Baulicher Zustand LFA Klasse II\")",
                           "- LFA Klasse I (Fenster \"Baulicher Zustand LFA Klasse I\")",
                           "- Sonstige Behandlungsanlage (Fenster \"Zustand Sonstige Behandlungsanlagen\")"};
    const struct {
        const char *what;
        // Indexes into the two lists of the plant window. As the rows use them, arrangement 0 is
        // S-I-P, 1 S-II-P, 2 S-II-I-P, 3 S-ESP, 4 "andere Konfiguration ..." and 5 none chosen;
        // construction 0 is single tanks, 1 "Kompaktanlage" and 2 stacked tanks.
        int arrangement, construction;
        // Pointers to members, because the table is built before any form exists; they are applied
        // to the form of each run's own context.
        std::vector<QCheckBox *TLFAKonfigForm::*> parts;  // ticked for "andere Konfiguration ..."
        std::vector<Part> defects;
        std::vector<Part> unshown;  // named in the message; none: the report is made at once
        const char *why;            // a sentence the message holds
    } cases[] = {
        {"keine Anordnung, Klasse I", 5, 0, {}, {ClassI}, {ClassI}, "Die Anordnung der Anlage ist aber noch nicht gewählt"},
        {"keine Anordnung, alle Teile", 5, 0, {}, {SludgeTrap, ClassII, ClassI, Other}, {ClassII, ClassI, Other},
         "Die Anordnung der Anlage ist aber noch nicht gewählt"},
        {"keine Anordnung, Kompaktanlage, Behandlungsanlage", 5, 1, {}, {Other}, {Other},
         "eine andere Bauart als \"Kompaktanlage\" gewählt ist"},
        {"S-I-P, Klasse II", 0, 0, {}, {ClassII}, {ClassII},
         "Die Anlage hat nach ihrer Anordnung (\"Schlammfang - Koaleszenzabscheider - Probenahme (S-I-P)\", "
         "\"Einzelbehälteranlage\") kein solches Teil."},
        {"S-I-P, Schlammfang und Klasse I", 0, 0, {}, {SludgeTrap, ClassI}, {}, nullptr},
        {"S-II-P Kompaktanlage, Schlammfang", 1, 1, {}, {SludgeTrap, ClassI}, {SludgeTrap},
         "Das Fenster öffnen Sie über das Menü \"Baulicher Zustand der Anlage\" > \"Schlammfang\"."},
        {"S-ESP Kompaktanlage, Schlammfang", 3, 1, {}, {SludgeTrap}, {SludgeTrap},
         "Bei der Bauart \"Kompaktanlage\" hat der Prüfbericht für dieses Teil keinen eigenen Abschnitt."},
        {"S-I-P Kompaktanlage, Klasse II", 0, 1, {}, {ClassII}, {ClassII},
         "Menü \"Baulicher Zustand der Anlage\" > \"LFA Klasse II\" > \"Hauptfenster\""},
        {"S-ESP Kompaktanlage, Behandlungsanlage", 3, 1, {}, {Other}, {Other},
         "Das Fenster öffnet sich erst, wenn im Fenster \"Anschluss-, Bestands- und Betriebsdaten\" eine andere "
         "Bauart als \"Kompaktanlage\" gewählt ist (dann im Fenster \"Baulich- und technischer Zustand der "
         "Abscheideranlage\" mit \"Zustand Sonstige Behandlungsanlagen\")."},
        {"S-ESP, Behandlungsanlage und Klasse II", 3, 0, {}, {Other, ClassII}, {ClassII}, nullptr},
        {"S-II-I-P Stapelbehälter, alle drei", 2, 2, {}, {SludgeTrap, ClassI, ClassII}, {}, nullptr},
        {"S-I-P Stapelbehälter, Klasse I und Schlammfang", 0, 2, {}, {SludgeTrap, ClassI}, {}, nullptr},
        {"S-II-P Stapelbehälter, Klasse I", 1, 2, {}, {ClassI, ClassII}, {ClassI}, nullptr},
        {"S-ESP Stapelbehälter, Behandlungsanlage", 3, 2, {}, {Other, SludgeTrap}, {}, nullptr},
        {"andere Konfiguration ohne Behandlungsanlage", 4, 0, {&TLFAKonfigForm::sCheckBox3}, {ClassII, Other}, {Other},
         "Im Fenster \"Konfiguration LFA\" ist \"Behandlungsanlage\" nicht angekreuzt."},
        {"andere Konfiguration mit Behandlungsanlage", 4, 0, {&TLFAKonfigForm::sCheckBox5}, {Other}, {}, nullptr},
    };
    for (const auto &c : cases) {
        // The first pass takes the default answer, the second answers "Nein". Rows that bring no
        // message or a refusal ask nothing, so they leave this loop after the first pass.
        for (const bool goBack : {false, true}) {
            test::TestContext t;
            Forms &f = t.forms();
            int reports = 0;
            f.makeReport = [&reports] { ++reports; };
            f.WievielSFForm->ComboBox1->setCurrentIndex(0);
            f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
            f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(c.construction);
            for (QCheckBox *TLFAKonfigForm::*part : c.parts)
                (f.LFAKonfigForm->*part)->setChecked(true);
            TankConditionForm *windows[] = {f.BaulicherZustandSF, f.BaulicherZustandLFAII, f.BaulicherZustandLFAI,
                                            f.ZustandSonstigeAnlagen};
            for (Part p : c.defects)
                windows[p]->sfinnenedit1->setCurrentIndex(5);  // "Rissbildungen an den Innenwandflächen"
            // Queued before the click, since the question is asked during it. With no answer
            // queued the default button counts, which here is "Ja".
            if (goBack)
                t.prompt.answers = {MsgButton::No};
            f.Drucken2->show();
            f.Drucken2->Button1->click();
            if (c.unshown.empty()) {
                EXPECT_TRUE(t.prompt.texts().isEmpty()) << c.what << ": " << t.prompt.texts().join('\n').toStdString();
                EXPECT_EQ(reports, 1) << c.what;
                break;
            }
            ASSERT_EQ(t.prompt.messages.size(), 1u) << c.what;
            const auto &m = t.prompt.messages.front();
            const QString &text = m.text;
            // Runs over all four parts and not just the expected ones, so a tank without a defect,
            // or one whose block is printed, fails the test if the message names it.
            for (int p = SludgeTrap; p <= Other; ++p) {
                const bool listed = std::find(c.unshown.begin(), c.unshown.end(), Part(p)) != c.unshown.end();
                EXPECT_EQ(text.contains(QString::fromUtf8(named[p])), listed) << c.what << ": " << named[p];
            }
            // For a row without a sentence this holds by itself: fromUtf8 turns nullptr into an
            // empty string, and every string contains that.
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << c.what << ": " << text.toStdString();
            const bool refused = c.arrangement == 5;
            if (refused) {
                EXPECT_TRUE(text.contains("Bitte wählen Sie die Anordnung im Fenster \"Anschluss-, Bestands- und "
                                          "Betriebsdaten\""))
                    << text.toStdString();
                EXPECT_TRUE(text.endsWith("Der Prüfbericht wurde nicht erstellt.")) << text.toStdString();
                EXPECT_EQ(reports, 0) << c.what;
                EXPECT_TRUE(f.Drucken2->isVisible()) << c.what;
                // The user clears the condition: the report is made.
                t.prompt.messages.clear();
                // Entry 0 takes the defects away while the arrangement stays unchosen. The report
                // that follows shows that a missing arrangement alone does not hold it back, only
                // together with a defect no page would show.
                for (TankConditionForm *w : windows)
                    w->sfinnenedit1->setCurrentIndex(0);
                f.Drucken2->Button1->click();
                EXPECT_TRUE(t.prompt.texts().isEmpty()) << c.what << ": " << t.prompt.texts().join('\n').toStdString();
                // The refused click left the counter at 0, so 1 is this second click alone.
                EXPECT_EQ(reports, 1) << c.what;
                break;
            }
            EXPECT_TRUE(text.contains("Der Prüfbericht zeigt sie auf keiner Seite und zählt sie auf dem Deckblatt "
                                      "nicht."))
                << text.toStdString();
            EXPECT_EQ(m.buttons, MsgButtons(MsgButton::Yes | MsgButton::No)) << c.what;
            EXPECT_EQ(m.defaultButton, MsgButton::Yes) << c.what;
            // "Ja" makes the report once and closes the window; "Nein" makes none and leaves the
            // window open for another try.
            EXPECT_EQ(reports, goBack ? 0 : 1) << c.what << goBack;
            EXPECT_EQ(f.Drucken2->isVisible(), goBack) << c.what << goBack;
            // Nothing of the project changes.
            for (Part p : c.defects)
                EXPECT_EQ(windows[p]->sfinnenedit1->currentIndex(), 5) << c.what;
        }
    }
}

// A failed tightness test of a mode that is not chosen (kept after an open)
// is not printed: the report start names it and its window and leaves it out.
TEST(Drucken2, AFailedTightnessTestOfNoChosenModeIsNamedAndLeftOut)
{
    test::TestContext t;
    Forms &f = t.forms();
    int reports = 0;
    f.makeReport = [&reports] { ++reports; };
    f.WievielSFForm->ComboBox1->setCurrentIndex(0);
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);
    // The precondition of the case: neither "gemeinsam" nor "getrennt" is chosen, so the failed
    // test set next belongs to no chosen mode.
    ASSERT_EQ(f.DichtheitForm->AdvOfficeRadioGroup1->currentIndex(), -1);
    f.DichtheitForm->AdvOfficeRadioButton4->setChecked(true);  // Schlammfang "nicht bestanden"
    f.DichtheitForm->AdvOfficeRadioButton3Click();
    // Makes sure the failure has reached the ratings. Without it there would be nothing to leave
    // out, and the checks below would be about another case.
    ASSERT_GT(t.shared().ratings.tightness[1].cls, 0);
    f.Drucken2->Button1->click();
    ASSERT_EQ(t.prompt.texts().size(), 1);
    const QString text = t.prompt.texts().first();
    EXPECT_TRUE(text.contains("- Dichtheitsprüfung Schlammfang \"nicht bestanden\" (Fenster \"Dichtheit der Anlage\"). "
                              "Dort ist weder \"gemeinsam\" noch \"getrennt\" gewählt."))
        << text.toStdString();
    // Leaving the test out does not stop the report: no answer is queued, and it is still made
    // once.
    EXPECT_EQ(reports, 1);
}

TEST(Drucken2, TheReportRunLeavesTheWordProgressAtZero)
{
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    t.forms().WievielSFForm->ComboBox1->setCurrentIndex(0);
    // makeReport is not replaced here, unlike in the tests that count reports. Afterwards the
    // progress window must be hidden and back at 0, or the next run would start with a partly
    // filled bar.
    d->Button1Click();
    EXPECT_FALSE(d->JvProgressDialog1->isVisible());
    EXPECT_EQ(d->JvProgressDialog1->position(), 0);
}

TEST(ProgressDialog, HidingPutsTheBarBackAndAFullBarStaysFull)
{
    test::TestContext t;
    ProgressDialog *p = t.forms().Drucken2->JvProgressDialog3;
    EXPECT_EQ(p->windowTitle(), "Projekt speichern");
    EXPECT_EQ(p->text(), "Daten werden gespeichert");
    p->showProgress();
    EXPECT_TRUE(p->isVisible());
    // Goes past the end on purpose: 14 steps of 10 make 140. The position keeps that full sum
    // while the bar stops at Maximum, so the two have to be checked separately.
    for (int i = 0; i < 14; ++i)
        p->advance(10);
    EXPECT_EQ(p->position(), 140);
    EXPECT_EQ(p->barValue(), ProgressDialog::Maximum);
    p->setText(QStringLiteral("Fotos werden gespeichert"));
    EXPECT_EQ(p->text(), "Fotos werden gespeichert");
    // Hiding also resets: the position falls from 140 to 0 and the bar with it, so callers need no
    // reset of their own before the next showProgress.
    p->hideProgress();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->position(), 0);
    EXPECT_EQ(p->barValue(), 0);
    // The sibling windows keep their own title and text, untouched by the setText on the third
    // one.
    EXPECT_EQ(t.forms().Drucken2->JvProgressDialog1->windowTitle(), "MS Word Dokument vorbereiten");
    EXPECT_EQ(t.forms().Drucken2->JvProgressDialog2->text(), "Daten werden geladen");
}

} // namespace
