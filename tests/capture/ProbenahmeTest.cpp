/*
 * Exercises the dialog that records a sampling facility, together with the finding it sets in a
 * combo box of another form, the hub. The fixture builds a new ChecklistContext for each test, and
 * the dialog, the message recorder and the project state are all reached through it. Answers are
 * given as user choices, which run the dialog's handlers, or set silently when a test wants a
 * state without its side effects. The main rule under test is which entries survive: disabling a
 * field keeps its content, while certain choices clear dependent fields, unless a project is being
 * loaded.
 */
#include "capture/Probenahme.h"
#include "CaptureTestSupport.h"

#include "capture/Zustand.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"

#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

class Probenahme : public ::testing::Test {
protected:
    // Must stay the first member: the two pointers below are initialised from it, and members are
    // initialised in order of declaration.
    test::ChecklistContext t;
    TPForm *f = t.forms().PForm;
    QComboBox *hubFinding = t.forms().ZustandForm->sfeinbauedit1;

    // The fields that depend on a facility being present. BemerkungenEdit is left out on purpose,
    // since remarks stay possible without one.
    std::vector<QWidget *> facilityFields() const
    {
        return {f->ProbenahmeArtRadioGroup, f->ProbenahmeBauartRadioGroup, f->sonstigeEdit, f->HerstellerComboBox,
                f->PruefzeichenDatumEdit, f->MaterialCombo};
    }
    // The dialog marks answers through the palette's Base colour, so comparing this role tells an
    // accepted, missing or disabled answer apart.
    static QColor background(QWidget *w) { return w->palette().color(QPalette::Base); }
};

} // namespace

TEST_F(Probenahme, StartsUnansweredWithTheFacilityFieldsDisabled)
{
    EXPECT_EQ(f->RadioGroup1->currentIndex(), -1);
    EXPECT_EQ(f->ProbenahmeArtRadioGroup->currentIndex(), -1);
    EXPECT_EQ(f->ProbenahmeBauartRadioGroup->currentIndex(), -1);
    EXPECT_EQ(f->HerstellerComboBox->currentText(), "Bitte wählen...");
    EXPECT_EQ(f->MaterialCombo->currentText(), "Stahlbeton (SB)");
    for (QWidget *w : facilityFields())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->BemerkungenEdit->isEnabled());
    EXPECT_EQ(hubFinding->currentText(), "Mängelfrei");
}

TEST_F(Probenahme, NoFacilityIsTheHubsFindingAndKeepsTheEnteredData)
{
    // Entry 0 says that a facility exists and entry 1 that there is none. The fields are checked
    // as enabled first, so that the later disabling is a real change.
    userChooses(f->RadioGroup1, 0);
    for (QWidget *w : facilityFields())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    userChooses(f->ProbenahmeArtRadioGroup, 1);
    f->HerstellerComboBox->setEditText(QStringLiteral("BENE"));

    userChooses(f->RadioGroup1, 1);
    EXPECT_EQ(hubFinding->currentText(), "Probenahmemöglichkeit fehlt");
    for (QWidget *w : facilityFields())
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(background(f->ProbenahmeArtRadioGroup), vclColor(13882323));
    // The kind chosen before the "none" answer is still there. An inspector who picks the wrong
    // entry and corrects it loses nothing.
    EXPECT_EQ(f->ProbenahmeArtRadioGroup->currentIndex(), 1);
    EXPECT_EQ(f->HerstellerComboBox->currentText(), "BENE");

    // Going back to "exists" also takes back the hub's "fehlt" finding, because the two would
    // contradict each other.
    userChooses(f->RadioGroup1, 0);
    EXPECT_EQ(hubFinding->currentText(), "Mängelfrei");
    EXPECT_EQ(background(f->ProbenahmeBauartRadioGroup), vclColor(vcl::clLightGreen));
}

TEST_F(Probenahme, AvailableKeepsADefectTheInspectorChoseInTheHub)
{
    struct Case {
        int hubBefore;
        int hubAfter;
    };
    // "fehlt" contradicts an existing facility; "defekt" does not.
    for (const Case c : {Case{SamplingSound, SamplingSound}, Case{SamplingMissing, SamplingSound},
                         Case{SamplingDefective, SamplingDefective}, Case{-1, SamplingSound}}) {
        SCOPED_TRACE(c.hubBefore);
        // The hub is set before the answer is given, so each pass shows what the handler makes of
        // an existing finding. An empty finding (-1) becomes SamplingSound, just as
        // SamplingMissing does.
        hubFinding->setCurrentIndex(c.hubBefore);
        userChooses(f->RadioGroup1, 0);
        EXPECT_EQ(hubFinding->currentIndex(), c.hubAfter);
    }
    // The project reader replays the click after restoring the hub's list.
    hubFinding->setCurrentIndex(SamplingDefective);
    // With no answer selected the handler is called directly. It has to leave the finding alone,
    // or a project saved without this answer would lose the defect on opening.
    f->RadioGroup1->setCurrentIndex(-1);
    f->RadioGroup1Click();
    EXPECT_EQ(hubFinding->currentIndex(), SamplingDefective);
}

TEST_F(Probenahme, KindAndBuildEnableTheirFields)
{
    userChooses(f->RadioGroup1, 0);
    // Kind 1 opens the construction and closes the material; kind 0 further down does the reverse.
    // The free text in turn depends on construction entry 1.
    userChooses(f->ProbenahmeArtRadioGroup, 1);
    EXPECT_FALSE(f->MaterialCombo->isEnabled());
    EXPECT_TRUE(f->ProbenahmeBauartRadioGroup->isEnabled());
    userChooses(f->ProbenahmeBauartRadioGroup, 1);
    EXPECT_TRUE(f->sonstigeEdit->isEnabled());
    f->sonstigeEdit->setText(QStringLiteral("Entnahmehahn"));
    userChooses(f->ProbenahmeBauartRadioGroup, 0);
    EXPECT_FALSE(f->sonstigeEdit->isEnabled());
    EXPECT_EQ(f->sonstigeEdit->text(), "Entnahmehahn") << "disabling keeps the text";

    // Unlike the change of construction above, changing the kind resets the construction to -1 and
    // empties its text, because neither applies any longer.
    userChooses(f->ProbenahmeArtRadioGroup, 0);
    EXPECT_TRUE(f->MaterialCombo->isEnabled());
    EXPECT_FALSE(f->ProbenahmeBauartRadioGroup->isEnabled());
    EXPECT_EQ(f->ProbenahmeBauartRadioGroup->currentIndex(), -1);
    EXPECT_FALSE(f->sonstigeEdit->isEnabled());
    EXPECT_EQ(f->sonstigeEdit->text(), "");
    EXPECT_EQ(background(f->ProbenahmeArtRadioGroup), vclColor(vcl::clLightGreen));
}

TEST_F(Probenahme, OkAsksForTheKindOnlyWhenAFacilityExists)
{
    // The dialog has to be visible first, since the test tells a refused OK from an accepted one
    // by whether the dialog is still shown.
    f->show();
    userChooses(f->RadioGroup1, 0);
    f->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Eingabe erforderlich: Art der Einrichtung...");
    EXPECT_EQ(background(f->ProbenahmeArtRadioGroup), vclColor(vcl::clRed));
    EXPECT_TRUE(f->isVisible());

    userChooses(f->ProbenahmeArtRadioGroup, 0);
    f->OKButtonClick();
    EXPECT_FALSE(f->isVisible());

    // Neither an open answer (-1) nor "none" (1) requires a kind, so OK closes without a message
    // although the kind is empty.
    for (int answer : {-1, 1}) {
        t.prompt.messages.clear();
        f->show();
        f->RadioGroup1->setCurrentIndex(answer);
        f->ProbenahmeArtRadioGroup->setCurrentIndex(-1);
        f->OKButtonClick();
        EXPECT_TRUE(t.prompt.messages.empty());
        EXPECT_FALSE(f->isVisible());
    }
}

// "Ja" chosen again enables the construction beside a shaft: the open's
// replay of the kind keeps the construction and its text as saved.
TEST_F(Probenahme, TheOpenKeepsAConstructionBesideAShaft)
{
    userChooses(f->RadioGroup1, 0);
    userChooses(f->ProbenahmeArtRadioGroup, 0);
    userChooses(f->RadioGroup1, 0);
    ASSERT_TRUE(f->ProbenahmeBauartRadioGroup->isEnabled());
    userChooses(f->ProbenahmeBauartRadioGroup, 1);
    f->sonstigeEdit->setText(QStringLiteral("Entnahmehahn"));

    // The loading flag separates this replay from a user's choice. With it set, the kind's handler
    // runs for entry 0 and still leaves the construction alone.
    t.shared().project.loading = true;
    f->RadioGroup1Click();
    f->ProbenahmeArtRadioGroupClick();
    f->ProbenahmeBauartRadioGroupClick();
    t.shared().project.loading = false;
    EXPECT_EQ(f->ProbenahmeArtRadioGroup->currentIndex(), 0);
    EXPECT_EQ(f->ProbenahmeBauartRadioGroup->currentIndex(), 1);
    EXPECT_EQ(f->sonstigeEdit->text(), "Entnahmehahn");

    // Now the flag is off, so moving to kind 1 and back to 0 counts as the user's own choice and
    // clears the construction.
    userChooses(f->ProbenahmeArtRadioGroup, 1);
    userChooses(f->ProbenahmeArtRadioGroup, 0);
    EXPECT_EQ(f->ProbenahmeBauartRadioGroup->currentIndex(), -1) << "the user's own choice of a shaft clears it";
    EXPECT_EQ(f->sonstigeEdit->text(), "");
}
