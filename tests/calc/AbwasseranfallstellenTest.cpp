/*
 * Drives the wastewater-source questions and checks what an answer sets off in the rest of the
 * sizing: the rating in plantData[2], the sludge class, the recirculation button and the impact
 * factor fx. The forms exchange their results through the SharedValues of one SizingContext, so an
 * answer given in one dialog is checked in the hub, the sludge dialog or the ratings. Where a test
 * changes a box with setCurrentIndex instead of userChooses, it calls the handler or the
 * calculation itself before it checks a result.
 */
#include "SizingTestSupport.h"

#include "calc/Abwasseranfallstellen.h"
#include "calc/BaulicheMassnahmen.h"
#include "calc/SchmutzwasserQs.h"
#include "calc/SchlammVolumen.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"
#include "state/SizingValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

class Abwasseranfallstellen : public ::testing::Test {
protected:
    // Has to stay the first member: the pointers below are initialised from it, and C++
    // initialises members in the order of their declaration.
    test::SizingContext t;
    TAbwasseranfallstellenForm *f = t.forms().AbwasseranfallstellenForm;
    TSchlammVolumenForm *sludge = t.forms().SchlammVolumenForm;
    QPushButton *recirculation = t.forms().AbscheideranlageForm->JvNavPanelButton2;
};

} // namespace

TEST_F(Abwasseranfallstellen, AllNoIsFreeOfDefects)
{
    f->Klassifizierung();
    EXPECT_EQ(t.shared().ratings.plantData[2], Rating{});
    EXPECT_EQ(f->Label15->text(), "Keine Mängel");
    EXPECT_EQ(f->Label15->palette().color(QPalette::Window), vclColor(vcl::clGreen));
    EXPECT_FALSE(recirculation->isEnabled());
}

TEST_F(Abwasseranfallstellen, UndeterminableAnywhereIsADefect)
{
    // Each index gets its own context. With a shared one, the defect left by the first source
    // would satisfy the expectations for the next.
    for (int i : {0, 9, 15}) {
        test::SizingContext fresh;
        auto *form = fresh.forms().AbwasseranfallstellenForm;
        userChooses(form->sources()[i], 2);
        EXPECT_EQ(fresh.shared().ratings.plantData[2], (Rating{2, 2, 1})) << i;
        EXPECT_EQ(form->Label15->text(), "erheblicher Mangel, 3 Monate Frist") << i;
        EXPECT_EQ(form->Label15->palette().color(QPalette::Window), vclColor(vcl::clRed)) << i;
    }
}

TEST_F(Abwasseranfallstellen, PortalCarWashSetsTheSludgeClass)
{
    // Starts from class 1 so that the last half of the test can tell "falls back to 0" from
    // "returns to what was there before the car wash".
    sludge->ComboBox1->setCurrentIndex(1);
    userChooses(f->ComboBox5, 0);
    EXPECT_EQ(sludge->ComboBox1->currentIndex(), 2);
    // Fs is the factor of the sludge volume, Fs × NS / fd, so the class change triples the volume
    // from 100 to 300 per unit.
    EXPECT_DOUBLE_EQ(t.shared().sizing.Fs, 300);
    EXPECT_EQ(t.hub->JvgLabel9->text(), "Einstufung des Schlammanfalls: groß");
    EXPECT_TRUE(recirculation->isEnabled());
    userChooses(f->ComboBox5, 1);
    EXPECT_EQ(sludge->ComboBox1->currentIndex(), 0) << "\"mittel\" is not restored";
    EXPECT_DOUBLE_EQ(t.shared().sizing.Fs, 100);
    EXPECT_EQ(t.hub->JvgLabel9->text(), "Einstufung des Schlammanfalls: gering");
    EXPECT_FALSE(recirculation->isEnabled());
}

TEST_F(Abwasseranfallstellen, WashHallRaisesTheImpactFactor)
{
    t.plantWithPetrol();
    // Set directly, past the wastewater dialog; the sizes and fx follow when the hub calculates.
    t.shared().sizing.Qs = 1;
    userChooses(f->ComboBox1, 0);
    t.hub->NenngroesseBerechnen();
    EXPECT_DOUBLE_EQ(t.shared().sizing.fx, 1);
    userChooses(f->ComboBox6, 0);
    t.hub->NenngroesseBerechnen();
    EXPECT_DOUBLE_EQ(t.shared().sizing.fx, 2);
    f->ComboBox6->setCurrentIndex(2);  // "nicht feststellbar" counts as not connected
    t.hub->NenngroesseBerechnen();
    EXPECT_DOUBLE_EQ(t.shared().sizing.fx, 1);
}

TEST_F(Abwasseranfallstellen, MeasureTicksStayWhenTheMasterBoxIsUnticked)
{
    TBaulicheMaßnahmenForm *m = t.forms().BaulicheMaßnahmenForm;
    EXPECT_FALSE(m->CheckBox2->isEnabled());
    // CheckBox1 has to be ticked first, because it enables the boxes that depend on it. Unticking
    // it disables them again but leaves their ticks, so a reader of CheckBox3 must not take its
    // tick as proof that the master is set.
    m->CheckBox1->setChecked(true);
    m->CheckBox3->setChecked(true);
    m->CheckBox1->setChecked(false);
    EXPECT_FALSE(m->CheckBox3->isEnabled());
    EXPECT_TRUE(m->CheckBox3->isChecked());
    m->CheckBox5->setChecked(true);
    EXPECT_TRUE(m->CheckBox8->isEnabled());
}

TEST_F(Abwasseranfallstellen, LargeSludgeLoadNeedsFiveThousandLitres)
{
    t.plantWithPetrol();
    sludge->ComboBox1->setCurrentIndex(2);
    sludge->CheckBox1Click();
    // Must precede the sludge dialog's "OK", which recalculates the sizes itself. Qs 2 gives NS 3,
    // and the class then lifts the 900 l to its own minimum.
    t.shared().sizing.Qs = 2;
    sludge->OKButtonClick();  // 300 × 3 / 1 = 900 l
    EXPECT_DOUBLE_EQ(t.shared().sizing.requiredSludgeVolume, 5000);
}

// A source answered after the sizing was made raises fx at once: the open's
// replay computes it from the saved answers, and the report before the open
// prints the same.
TEST_F(Abwasseranfallstellen, ASourceAnsweredAfterTheSizingRaisesItsImpactFactor)
{
    t.plantWithPetrol();
    TSchmutzwasserForm *wastewater = t.forms().SchmutzwasserForm;
    wastewater->Edit4->setText("2");
    wastewater->OKButtonClick();
    // Stops here if the start is not 1, since the rise to 2 below would then prove nothing.
    ASSERT_DOUBLE_EQ(t.shared().sizing.fx, 1);
    const double before = t.shared().sizing.calculatedNominalSize;

    userChooses(f->ComboBox6, 0);
    EXPECT_DOUBLE_EQ(t.shared().sizing.fx, 2);
    EXPECT_GT(t.shared().sizing.calculatedNominalSize, before);

    // With loading set, the answer "1" would bring fx back to 1 if the handler still calculated.
    // That fx stays 2 shows that it leaves the sizing alone.
    t.shared().project.loading = true;
    userChooses(f->ComboBox6, 1);
    t.shared().project.loading = false;
    EXPECT_DOUBLE_EQ(t.shared().sizing.fx, 2) << "the open's own replay computes the sizing";
}
