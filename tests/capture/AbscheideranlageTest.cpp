/*
 * Drives the plant data dialog, TAbscheideranlageForm, through its lists and buttons and checks
 * what it leaves in the shared state and in other forms. A choice of arrangement and tank
 * construction sets pictures, part buttons and labels; the answers on routing, discharge and
 * cleaners become ratings; the OK click checks the answers in a fixed order and, if none is
 * missing, fills overview labels of the main window. Tests work on a ChecklistContext, whose
 * prompt records messages and dialogs. Where a list is set in code, the test runs the change
 * handler itself or goes through userChooses, so the order of those steps matters.
 */
#include "capture/Abscheideranlage.h"
#include "CaptureTestSupport.h"

#include "calc/Abwasseranfallstellen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/LFAKonfig.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/SonstigeAnlage.h"
#include "capture/Wasserkreislauf.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"

#include "platform/ui/Events.h"
#include "state/ProjectState.h"
#include "state/SizingValues.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;
using test::textColour;
using test::userChooses;

namespace {

// Every answer that "OK" asks for, for arrangement S-I-P with named parts.
void answerAllIn(test::TestContext &t)
{
    TAbscheideranlageForm *f = t.forms().AbscheideranlageForm;
    // Index 0 is the answer without a finding both here and for the discharge two lines below, so
    // a filled form also starts free of defects in these two points.
    f->LeitungsverlaufRadioGroup->setCurrentIndex(0);
    f->AnordnungCombo->setCurrentIndex(0);
    f->EntwässerungsystemRadio->setCurrentIndex(0);
    // Index 1 of this list means "Nein". One source answered otherwise satisfies the check, and
    // the case "sources all Nein" undoes exactly this line.
    t.forms().AbwasseranfallstellenForm->ComboBox1->setCurrentIndex(0);
    t.forms().SFForm->HerstellerComboBox->setEditText(QStringLiteral("BENE"));
    // No more manufacturers are needed, since S-I-P has neither a class II separator nor a
    // treatment stage. The sampling form is left alone because its start value passes; the
    // sampling cases break it by choosing index 0.
    t.forms().KlasseIForm->HerstellerComboBox->setEditText(QStringLiteral("BENE"));
}

// Gives each test its own context with the dialog in its start state. The member order is fixed: f
// and slot are initialised from t, so t has to be declared before them.
class Anlagendaten : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TAbscheideranlageForm *f = t.forms().AbscheideranlageForm;
    // A reference to the live ratings, not a copy, so a test sees each new rating at once. The
    // tests read slot 0 for the pipe routing, slot 1 for the discharge and slot 4 for the
    // cleaners.
    std::array<Rating, 11> &slot = t.shared().ratings.plantData;

    QStringList visiblePictures() const
    {
        QStringList names;
        // Asks isHidden instead of isVisible because most tests never show the window, and a child
        // of a window that isn't shown is never visible. The names come in the order of
        // pictures(), which expected lists have to follow.
        for (QLabel *p : f->pictures())
            if (!p->isHidden())
                names << p->objectName();
        return names;
    }
    QStringList enabledParts() const
    {
        QStringList names;
        for (QPushButton *b : f->partButtons())
            if (b->isEnabled())
                names << b->objectName();
        return names;
    }
    // Sets both lists first and then runs the handler once, so it sees the new pair and not a mix
    // of old and new. The test that counts the configuration dialogs relies on one handler run per
    // call.
    void choose(int arrangement, int construction)
    {
        f->AnordnungCombo->setCurrentIndex(arrangement);
        f->AnordnungBehälter->setCurrentIndex(construction);
        f->AnordnungComboChange();
    }
    void answerAll() { answerAllIn(t); }
};

// One row of the arrangement matrix. Both numbers are list indices; for the construction, 0 stands
// for single tanks, 1 for the compact plant and 2 for stacked tanks.
struct MatrixCase {
    int arrangement, construction;
    QStringList pictures;  // visible after the choice
    const char *label;
    QStringList parts;     // enabled part buttons
};

} // namespace

TEST_F(Anlagendaten, StartsAsDescribed)
{
    EXPECT_EQ(f->windowTitle(), "Anschluss-, Bestands- und Betriebsdaten");
    EXPECT_EQ(f->AnordnungCombo->currentText(), "Bitte wählen ...");
    EXPECT_EQ(f->AnordnungBehälter->currentText(), "Einzelbehälteranlage");
    EXPECT_EQ(f->EntwässerungssystemCombo->currentIndex(), 1);
    // An index of -1 means nothing is chosen. Routing and discharge have no preset answer, so OK
    // can tell an untouched question from an answered one.
    EXPECT_EQ(f->LeitungsverlaufRadioGroup->currentIndex(), -1);
    EXPECT_EQ(f->EntwässerungsystemRadio->currentIndex(), -1);
    EXPECT_EQ(f->Celsius1Combo->currentText(), "60°C");
    EXPECT_EQ(f->Bar3Combo->currentText(), "60 bar");
    EXPECT_EQ(f->Bar1Combo->count(), 10);
    EXPECT_EQ(f->Celsius1Combo->count(), 9);
    // The cleaner lists stay disabled until a number of cleaners is chosen, although they already
    // hold a start value.
    EXPECT_FALSE(f->Celsius1Combo->isEnabled());
    EXPECT_TRUE(visiblePictures().isEmpty());
    EXPECT_TRUE(enabledParts().isEmpty());
    EXPECT_FALSE(f->JvNavPanelButton2->isEnabled());
    EXPECT_TRUE(f->JvNavPanelButton1->isEnabled());
    EXPECT_EQ(f->Label1->text(), UnratedText);
}

TEST_F(Anlagendaten, ArrangementMatrix)
{
    // The lists are compared element by element, so the names have to stand in the order in which
    // partButtons() returns the buttons.
    const QStringList all = {"KompaktanlageButton", "SchlammfangButton", "KlasseIIButton",
                             "KlasseIButton",       "BehandlungButton",  "ProbenahmenButton"};
    const QStringList sip = {"SchlammfangButton", "KlasseIButton", "ProbenahmenButton"};
    const QStringList compact = {"KompaktanlageButton", "ProbenahmenButton"};
    const char *sipLabel = "Abscheiderkombination: S-I-P";
    // Before each case: S-I-P in single tanks (picture ImageEinzel_I, label S-I-P).
    const MatrixCase cases[] = {
        {0, 0, {"ImageEinzel_I"}, sipLabel, sip},
        {0, 1, {"ImageKombi__I"}, sipLabel, compact},
        {0, 2, {"ImageEinzel_I"}, sipLabel, all},
        {1, 0, {"ImageEinzel_II"}, "Abscheiderkombination: S-II-P",
         {"SchlammfangButton", "KlasseIIButton", "ProbenahmenButton"}},
        {1, 1, {"ImageKombi__II"}, "Abscheiderkombination: S-II-P", compact},
        {1, 2, {"ImageEinzel_I"}, "Abscheiderkombination: S-II-P", all},
        {2, 0, {"ImageEinzel_I_II"}, "Abscheiderkombination: S-II-I-P",
         {"SchlammfangButton", "KlasseIIButton", "KlasseIButton", "ProbenahmenButton"}},
        {2, 1, {"ImageEinzel_I"}, "Abscheiderkombination: S-II-I-P", compact},
        {2, 2, {"ImageEinzel_I"}, "Abscheiderkombination: S-II-I-P", all},
        {3, 0, {"ImageEinzel_I"}, sipLabel, {"SchlammfangButton", "BehandlungButton", "ProbenahmenButton"}},
        {3, 1, {"ImageEinzel_I"}, sipLabel, {"KompaktanlageButton", "BehandlungButton", "ProbenahmenButton"}},
        {3, 2, {"ImageEinzel_I"}, sipLabel, all},
        {5, 1, {"ImageEinzel_I"}, sipLabel, sip},
    };
    for (const MatrixCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrangement << "/" << c.construction);
        // The reset gives each row the same starting point, whatever the row before left behind.
        // Row 1/2 shows why that matters: the label changes to S-II-P while the picture is still
        // the one of 0/0. Row 5/1 ends with picture, label and buttons of the reset, although
        // construction 1 brings up the compact button for arrangements 0 to 3.
        choose(0, 0);
        choose(c.arrangement, c.construction);
        EXPECT_EQ(visiblePictures(), c.pictures);
        EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel10->text(), c.label);
        EXPECT_EQ(enabledParts(), c.parts);
    }
}

TEST_F(Anlagendaten, OtherConfigurationAsksUnlessLoadingAndTakesItsCombination)
{
    // The prompt records the dialog instead of letting anyone answer it, so the combination has to
    // be chosen in advance. Index 1 leads to S-II-P.
    t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(1);
    choose(4, 0);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"LFAKonfigForm"});
    EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel10->text(), "Abscheiderkombination: S-II-P");
    // Only the construction changes: asked again.
    choose(4, 2);
    EXPECT_EQ(t.prompt.modalShown.size(), 2u);

    // The count carries over from the two calls above: staying at 2 means that no third dialog
    // came up during loading.
    t.shared().project.loading = true;
    t.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(3);  // "Bitte wählen ...": label stays
    choose(4, 0);
    EXPECT_EQ(t.prompt.modalShown.size(), 2u);
    EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel10->text(), "Abscheiderkombination: S-II-P");
}

TEST_F(Anlagendaten, CompactConstructionRelabelsTheConditionDialogs)
{
    TZustandForm *hub = t.forms().ZustandForm;
    choose(0, 1);
    EXPECT_EQ(hub->JvNavPanelButton3->text(), "Zustand Kombianlage");
    EXPECT_EQ(hub->JvNavPanelButton3->property("imageIndex").toInt(), 32);
    EXPECT_FALSE(hub->JvNavPanelButton1->isEnabled());
    EXPECT_FALSE(hub->JvNavPanelButton4->isEnabled());
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->windowTitle(), "Baulicher Zustand Kompaktanlage");
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->Panel7->text(), "Baulichen Zustand der Kompaktanlage erfassen");
    choose(5, 2);
    EXPECT_EQ(hub->JvNavPanelButton3->text(), "Zustand LFA Klasse I");
    EXPECT_EQ(hub->JvNavPanelButton3->property("imageIndex").toInt(), 29);
    EXPECT_TRUE(hub->JvNavPanelButton2->isEnabled());
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->Panel7->text(), "Baulichen Zustand des LFA Klasse I erfassen");
}

TEST_F(Anlagendaten, RatesPipeRoutingAndDischarge)
{
    // The cleaner finding further down is {2, 1, 1} and reads "1 Monat Frist"; this one differs in
    // the second number and reads "3 Monate Frist".
    const Rating considerable{2, 2, 1};
    const char *defect = "erheblicher Mangel, 3 Monate Frist";
    struct Case {
        QComboBox *list;
        int index;
        int slotIndex;
        Rating expected;
        QLabel *label;
        const char *text;
    } cases[] = {
        {f->LeitungsverlaufRadioGroup, 1, 0, considerable, f->Label1, defect},
        {f->LeitungsverlaufRadioGroup, 2, 0, considerable, f->Label1, defect},
        {f->LeitungsverlaufRadioGroup, 0, 0, {}, f->Label1, "Keine Mängel"},
        {f->EntwässerungsystemRadio, 1, 1, considerable, f->EntwässerungsystemKlasseLabel, defect},
        {f->EntwässerungsystemRadio, 0, 1, {}, f->EntwässerungsystemKlasseLabel, "Keine Mängel"},
        {f->EntwässerungssystemCombo, 0, 1, considerable, f->EntwässerungsystemKlasseLabel, defect},
        {f->EntwässerungssystemCombo, 11, 1, {}, f->EntwässerungsystemKlasseLabel, "Keine Mängel"},
    };
    // The rows run on one form without a reset, so their order counts. Two lists feed slot 1, and
    // either can raise the defect: index 1 of the discharge list does so first, index 0 clears it,
    // and then the sewer kind at index 0 raises it again by itself until index 11 ends it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString() + " " + std::to_string(c.index));
        userChooses(c.list, c.index);
        EXPECT_EQ(slot[c.slotIndex], c.expected);
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(textColour(c.label), c.expected.cls ? vcl::clRed : vcl::clGreen);
    }
    // A typed sewer kind counts as determined.
    f->EntwässerungssystemCombo->setEditText(QStringLiteral("Versickerung"));
    // Runs after the text is in place, so the rating is worked out from the typed words and not
    // from a list entry.
    f->EntwässerungssystemComboChange();
    EXPECT_EQ(slot[1], Rating{});
}

TEST_F(Anlagendaten, RatesOnlyTheCleanersInUse)
{
    // An earlier entry of the second cleaner above the limit.
    f->Celsius2Combo->setCurrentIndex(3);  // 70°C
    // With one cleaner in use the second one's 70°C is left out and the slot stays empty. The same
    // untouched value gives {2, 1, 1} as soon as the count rises to 2.
    userChooses(f->ReinigunganzahlCombo, 1);
    EXPECT_TRUE(f->Celsius1Combo->isEnabled());
    EXPECT_FALSE(f->Celsius2Combo->isEnabled());
    EXPECT_EQ(slot[4], Rating{}) << "a cleaner not in use is no finding";
    EXPECT_EQ(f->ReinigungsgeräteKlasseLabel->text(), "Keine Mängel");

    userChooses(f->ReinigunganzahlCombo, 2);  // the count change re-rates
    EXPECT_EQ(slot[4], (Rating{2, 1, 1}));
    EXPECT_EQ(f->ReinigungsgeräteKlasseLabel->text(), "erheblicher Mangel, 1 Monat Frist");

    // Going back to no cleaner clears the finding and disables the lists but wipes no entry, so a
    // count raised again finds the old values.
    userChooses(f->ReinigunganzahlCombo, 0);
    EXPECT_EQ(slot[4], Rating{});
    EXPECT_FALSE(f->Bar1Combo->isEnabled());
    EXPECT_EQ(f->Celsius2Combo->currentIndex(), 3) << "disabling keeps the value";
}

TEST_F(Anlagendaten, CleanerLimitsAreSixtyDegreesAndSixtyBar)
{
    // Any count of three or more brings all three pairs of lists into the rating; the cases below
    // need the third pair too.
    userChooses(f->ReinigunganzahlCombo, 10);
    // Index 2 is the limit itself and still passes, while index 3, 70°C, is the first step above
    // it. Indices 9 and 8 are the far ends of lists with 10 and 9 entries.
    const struct {
        QComboBox *combo;
        int index;
        bool defect;
    } cases[] = {{f->Celsius1Combo, 2, false}, {f->Celsius1Combo, 3, true}, {f->Bar3Combo, 2, false},
                 {f->Bar3Combo, 9, true},      {f->Celsius3Combo, 8, true}};
    for (const auto &c : cases) {
        // Puts all six lists back on the limit, so a defect can come from the case's own list
        // alone. Nothing is rated until userChooses runs.
        for (QComboBox *combo : {f->Celsius1Combo, f->Celsius2Combo, f->Celsius3Combo, f->Bar1Combo, f->Bar2Combo,
                                 f->Bar3Combo})
            combo->setCurrentIndex(2);
        userChooses(c.combo, c.index);
        EXPECT_EQ(slot[4].cls, c.defect ? 2 : 0) << c.combo->currentText().toStdString();
    }
}

// A typed temperature or pressure is rated by what it says, as the items are
// (the texts themselves: CleanerLimitTest); a text that states no number in
// the list's unit counts as within the limit.
TEST_F(Anlagendaten, TypedCleanerValuesAreRatedByTheirNumber)
{
    // All three pairs have to be enabled, since a disabled line edit takes no keys.
    userChooses(f->ReinigunganzahlCombo, 3);
    f->show();
    // "60,5 °C" is read with a decimal comma, and 60.5 is above 60. "ca. 90°C" is found behind a
    // word, "200 BAR" in capitals, and "65C°" with the unit's signs swapped. "75 bar" in a
    // temperature list and "75°C" in a pressure list carry the wrong unit and pass.
    const struct {
        QComboBox *combo;
        const char *typed;
        bool defect;
    } cases[] = {
        {f->Celsius1Combo, "75°C", true},  {f->Celsius2Combo, "61 °C", true},  {f->Celsius3Combo, "65C°", true},
        {f->Celsius1Combo, "60°C", false}, {f->Celsius1Combo, "55", false},    {f->Celsius1Combo, "60,5 °C", true},
        {f->Bar1Combo, "80 bar", true},    {f->Bar3Combo, "200 BAR", true},    {f->Bar2Combo, "45 bar", false},
        {f->Celsius1Combo, "abc", false},  {f->Celsius1Combo, "ca. 90°C", true}, {f->Bar1Combo, "75°C", false},
        {f->Celsius1Combo, "75 bar", false}, {f->Bar1Combo, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        for (QComboBox *combo : {f->Celsius1Combo, f->Celsius2Combo, f->Celsius3Combo, f->Bar1Combo, f->Bar2Combo,
                                 f->Bar3Combo})
            combo->setCurrentIndex(2);
        // Clears the finding of the previous row; the assertion after it makes sure that a defect
        // seen later stems from the typed text.
        f->ReinigungsgeräteKlassifizierung();
        ASSERT_EQ(slot[4].cls, 0);
        c.combo->lineEdit()->setFocus();
        // Selecting everything and deleting it empties the field, so the keys replace the old
        // entry instead of adding to it. For the row with an empty text this step is the whole
        // input.
        c.combo->lineEdit()->selectAll();
        QTest::keyClick(c.combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c.combo->lineEdit(), QString::fromUtf8(c.typed));
        // An editable combo box may complete what is typed from its entries, and then the rating
        // would be checked against another text than the one in the row.
        ASSERT_EQ(c.combo->currentText(), QString::fromUtf8(c.typed));
        // No handler is called after the keys, so the rating has to follow the typing by itself.
        EXPECT_EQ(slot[4].cls, c.defect ? 2 : 0);
        EXPECT_EQ(f->ReinigungsgeräteKlasseLabel->text(),
                  c.defect ? "erheblicher Mangel, 1 Monat Frist" : "Keine Mängel");
    }
}

TEST_F(Anlagendaten, ShowingRatesTheThreePoints)
{
    // The routing is still at -1 here, yet showing the form turns Label1 from unrated to "Keine
    // Mängel". A missing answer is no finding; it is OK that asks for it.
    f->FormShow();
    for (QLabel *label : {f->Label1, f->EntwässerungsystemKlasseLabel, f->ReinigungsgeräteKlasseLabel})
        EXPECT_EQ(label->text(), "Keine Mängel");
}

TEST(AnlagendatenOk, ReportsTheFirstMissingAnswer)
{
    using Forms = rendal::Forms;
    // Each case starts from a complete set of answers and makes one change after which OK has to
    // refuse. A null modal means that the message opens no dialog.
    struct Case {
        const char *name;
        std::function<void(Forms &)> spoil;
        const char *message;
        const char *modal;
    };
    const Case cases[] = {
        {"car wash without recirculation", [](Forms &f) { f.AbwasseranfallstellenForm->ComboBox5->setCurrentIndex(0); },
         "Sie haben angegeben, dass eine Waschstraße/Portalwaschanlage angeschlossen ist.\n\r"
         "Bitte machen Sie ergänzende Angaben zur Wasserkreislaufführung!",
         "WasserkreislaufForm"},
        {"pipe routing", [](Forms &f) { f.AbscheideranlageForm->LeitungsverlaufRadioGroup->setCurrentIndex(-1); },
         "Bitte ergänzen Sie die Angaben unter Leitungsverlauf!", nullptr},
        {"arrangement", [](Forms &f) { f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(5); },
         "Bitte geben Sie die Anordnung der Abscheideranlage an!", nullptr},
        // a damaged project file can leave the list without any entry chosen
        {"arrangement unset", [](Forms &f) { f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(-1); },
         "Bitte geben Sie die Anordnung der Abscheideranlage an!", nullptr},
        {"discharge", [](Forms &f) { f.AbscheideranlageForm->EntwässerungsystemRadio->setCurrentIndex(-1); },
         "Bitte geben Sie an ob die Einleitung der Wasserrechtl. Genehmigung entspricht", nullptr},
        {"sources all Nein", [](Forms &f) { f.AbwasseranfallstellenForm->ComboBox1->setCurrentIndex(1); },
         "Bitte machen Sie Angaben über die Abwasseranfallstellen!", "AbwasseranfallstellenForm"},
        {"sludge trap placeholder",
         [](Forms &f) { f.SFForm->HerstellerComboBox->setEditText(QStringLiteral("Bitte wählen...")); },
         "Bitte ergänzen Sie noch Daten zum Schlammfang oder Kompaktanlage", nullptr},
        {"class I blank", [](Forms &f) { f.KlasseIForm->HerstellerComboBox->setEditText(QStringLiteral("  ")); },
         "Bitte ergänzen Sie noch Daten zum Abscheider", nullptr},
        {"sampling kind", [](Forms &f) { f.PForm->RadioGroup1->setCurrentIndex(0); },
         "Bitte ergänzen Sie Daten zum Probenahmeschacht", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new context per case keeps one spoiled answer from reaching the next.
        test::ChecklistContext t;
        answerAllIn(t);
        c.spoil(t.forms());
        t.forms().AbscheideranlageForm->OKButtonClick();
        EXPECT_EQ(t.prompt.lastText(), c.message);
        // Exactly one message: the check stops at the first gap instead of listing them all.
        EXPECT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_EQ(t.prompt.modalShown, c.modal ? std::vector<QString>{c.modal} : std::vector<QString>{});
        // A refused OK must not mark point 3 of the checklist as done.
        EXPECT_FALSE(test::hasDoneTick(t, 3));
    }
}

// After a part message the focus waits on the part button that opens the
// missing data, not on the arrangement list, where a Down would change the
// arrangement.
TEST(AnlagendatenOk, APartMessageLeavesTheFocusOnItsPartButton)
{
    using Forms = rendal::Forms;
    // The same message can belong to different buttons: a missing sludge trap leads to
    // SchlammfangButton with single tanks, but to KompaktanlageButton with construction 1.
    struct Case {
        const char *name;
        int arrangement, construction;
        std::function<void(Forms &)> spoil;
        const char *message;
        const char *button;
    };
    const Case cases[] = {
        {"sludge trap", 0, 0, [](Forms &f) { f.SFForm->HerstellerComboBox->setEditText(QString()); },
         "Bitte ergänzen Sie noch Daten zum Schlammfang oder Kompaktanlage", "SchlammfangButton"},
        {"compact plant", 0, 1, [](Forms &f) { f.SFForm->HerstellerComboBox->setEditText(QString()); },
         "Bitte ergänzen Sie noch Daten zum Schlammfang oder Kompaktanlage", "KompaktanlageButton"},
        {"class I", 0, 0, [](Forms &f) { f.KlasseIForm->HerstellerComboBox->setEditText(QString()); },
         "Bitte ergänzen Sie noch Daten zum Abscheider", "KlasseIButton"},
        {"class II", 2, 0, [](Forms &f) { f.FAForm->HerstellerComboBox->setEditText(QString()); },
         "Bitte ergänzen Sie noch Daten zum Abscheider Klasse II", "KlasseIIButton"},
        {"sampling", 1, 0,
         [](Forms &f) {
             // Arrangement 1 also needs a class II manufacturer, which answerAllIn doesn't enter.
             // Without this line the class II message would come first and hide the sampling one.
             f.FAForm->HerstellerComboBox->setEditText(QStringLiteral("BENE"));
             f.PForm->RadioGroup1->setCurrentIndex(0);
         },
         "Bitte ergänzen Sie Daten zum Probenahmeschacht", "ProbenahmenButton"},
        {"treatment", 3, 0, [](Forms &f) { f.SonstigeAnlageForm->HerstellerComboBox->setEditText(QString()); },
         "Bitte ergänzen Sie noch Daten zur Behandlungsanlage", "BehandlungButton"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ChecklistContext t;
        TAbscheideranlageForm *f = t.forms().AbscheideranlageForm;
        answerAllIn(t);
        // Comes after answerAllIn, which sets the arrangement to 0 itself. The handler then has to
        // run so that the part buttons of this arrangement are enabled, because a disabled button
        // can't take the focus.
        f->AnordnungCombo->setCurrentIndex(c.arrangement);
        f->AnordnungBehälter->setCurrentIndex(c.construction);
        f->AnordnungComboChange();
        c.spoil(t.forms());
        f->show();
        QApplication::processEvents();
        // Starts on the very list where the focus must not remain, so the check can't pass by
        // chance.
        f->AnordnungCombo->setFocus();
        f->OKButton->click();
        // Lets queued events run before the focus is read.
        QApplication::processEvents();
        EXPECT_EQ(t.prompt.lastText(), c.message);
        // The window's own focusWidget() is used because it names the child holding the focus even
        // while the window isn't the active one.
        ASSERT_TRUE(f->focusWidget());
        EXPECT_EQ(f->focusWidget()->objectName(), c.button);
        EXPECT_TRUE(f->isVisible());
        f->hide();
    }
}

TEST_F(Anlagendaten, PartChecksFollowTheArrangement)
{
    answerAll();
    t.forms().KlasseIForm->HerstellerComboBox->setEditText(QString());
    // OK reads the list index directly, so the change handler isn't needed here. Arrangement 2 has
    // two separators, and the message therefore says "Klasse I" where S-I-P says just
    // "Abscheider".
    f->AnordnungCombo->setCurrentIndex(2);
    t.forms().FAForm->HerstellerComboBox->setEditText(QStringLiteral("MALL"));
    f->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Bitte ergänzen Sie noch Daten zum Abscheider Klasse I");

    f->AnordnungCombo->setCurrentIndex(3);
    f->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Bitte ergänzen Sie noch Daten zur Behandlungsanlage");

    // The compact system's manufacturer stands for every part.
    t.forms().KombianlageForm->HerstellerComboBox->setEditText(QStringLiteral("ACO PASSVANT"));
    t.forms().SFForm->HerstellerComboBox->setEditText(QString());
    for (int arrangement : {0, 1, 2, 3}) {
        f->AnordnungCombo->setCurrentIndex(arrangement);
        t.prompt.messages.clear();
        f->OKButtonClick();
        EXPECT_TRUE(t.prompt.messages.empty()) << arrangement;
    }
    // "andere Konfiguration ..." checks no part.
    t.forms().KombianlageForm->HerstellerComboBox->setEditText(QString());
    f->AnordnungCombo->setCurrentIndex(4);
    t.prompt.messages.clear();
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(Anlagendaten, OpenedProjectsKeepTheirOldPartCheck)
{
    answerAll();
    t.forms().KlasseIForm->HerstellerComboBox->setEditText(QStringLiteral("Bitte wählen..."));
    // For a user, placeholder text in a manufacturer box stops OK, as the sludge trap case above
    // shows. With loading set it passes, and the point still gets its tick.
    t.shared().project.loading = true;
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_TRUE(test::hasDoneTick(t, 3));
}

TEST_F(Anlagendaten, OkWritesTheOverview)
{
    answerAll();
    userChooses(f->LeitungsverlaufRadioGroup, 1);
    f->OKButtonClick();
    // Stops here if OK refused, since the labels below would then still show their earlier texts;
    // the output names the missing answer.
    ASSERT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    TForm1 *main = t.forms().Form1;
    EXPECT_EQ(main->overviewLabel(6)->text(), "erhebliche Mängel");
    EXPECT_EQ(textColour(main->overviewLabel(6)), vcl::clRed);
    EXPECT_EQ(main->overviewLabel(8)->text(), "Anordnung: S - I - P");
    EXPECT_EQ(main->overviewLabel(9)->text(), "Einzelbehälteranlage");
    EXPECT_EQ(main->overviewLabel(10)->text(), "Nenngröße: NS 0  |  SF-Inhalt: 0 Liter");
    EXPECT_TRUE(test::hasDoneTick(t, 3));

    // Shows the number format: 2.5 appears with a decimal comma as "2,5", and 10000 without a
    // thousands separator.
    t.shared().sizing.installedNominalSize = 2.5;
    t.shared().sizing.installedSludgeVolume = 10000;
    userChooses(f->LeitungsverlaufRadioGroup, 0);
    f->AnordnungBehälter->setCurrentIndex(2);
    // A second OK has to replace the first result, turning the red routing defect into
    // "Mängelfrei".
    f->OKButtonClick();
    EXPECT_EQ(main->overviewLabel(6)->text(), "Mängelfrei");
    EXPECT_EQ(main->overviewLabel(9)->text(), "Stapelbehälter");
    EXPECT_EQ(main->overviewLabel(10)->text(), "Nenngröße: NS 2,5  |  SF-Inhalt: 10000 Liter");
}

TEST_F(Anlagendaten, PartButtonsOpenTheirDialogs)
{
    const std::pair<QPushButton *, const char *> buttons[] = {
        {f->JvNavPanelButton1, "AbwasseranfallstellenForm"}, {f->KompaktanlageButton, "KombianlageForm"},
        {f->SchlammfangButton, "WievielSFForm"},             {f->KlasseIIButton, "FAForm"},
        {f->KlasseIButton, "KlasseIForm"},                   {f->BehandlungButton, "SonstigeAnlageForm"},
        {f->ProbenahmenButton, "PForm"}};
    // Construction 2 enables all six part buttons, as the matrix shows. That is needed because
    // click() on a disabled button does nothing.
    choose(0, 2);
    for (const auto &[button, form] : buttons) {
        button->click();
        EXPECT_EQ(t.prompt.modalShown.back(), form);
    }
}

TEST(TableByListIndex, AnIndexOutsideTheTableReadsAsNoAnswer)
{
    // With two entries, 0 and 1 are valid and 2 is the first index past the end. The -1 is what a
    // list without a choice reports, so it has to give an empty text instead of reading before the
    // table.
    const QString table[] = {QStringLiteral("S - I - P"), QStringLiteral("S - II - P")};
    const struct {
        int index;
        const char *expected;
    } cases[] = {{0, "S - I - P"}, {1, "S - II - P"}, {-1, ""}, {2, ""}, {5, ""}, {1000, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(entryAt(table, c.index), QString::fromUtf8(c.expected)) << c.index;
}
