/*
 * Checks the float calibration dialogs and the volume dialogs that feed them, through their
 * labels, verdict colours, messages and the values they write elsewhere. A density comes from two
 * figures of either the buoyancy or the volume method, lands in the shared sizing values and is
 * compared with the liquid density held there. Taking over writes it to the separator part dialogs
 * and sets the calibration finding in the condition dialog. A volume dialog passes its result to
 * the volume field of its own calibration dialog. The liquid density has to be set before a
 * calculation that should give a verdict.
 */
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "calc/Volumenberechnung1.h"
#include "calc/Volumenberechnung2.h"
#include "capture/CaptureTestSupport.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

const QString Ausreichend = "Die Eigendichte des Schwimmers ist ausreichend";
// The banner text ends in a small "gering", whereas the message on taking over is expected with
// "Gering", so this constant cannot stand for both.
const QString ZuGering = "Die Eigendichte des Schwimmers ist zu gering";

class Tarierung : public ::testing::Test {
protected:
    // Must stay the first member: members are initialised in order of declaration, and the form
    // pointers and the reference below are taken from this context.
    test::ChecklistContext t;
    TTarierung1Form *f1 = t.forms().Tarierung1Form;
    TTarierung2Form *f2 = t.forms().Tarierung2Form;
    // A reference into the shared state, so writing here sets the liquid for the dialogs and
    // reading gives what they stored.
    SizingValues &v = t.shared().sizing;

    // Sends the focus event straight to the field, which runs its exit handling at once without a
    // shown or active window.
    static void leave(QLineEdit *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    // Packs red into the lowest byte and blue into the third, the byte order of the vcl colour
    // constants it is compared with.
    static int background(QLabel *banner)
    {
        const QColor c = banner->palette().color(QPalette::Window);
        return c.red() | (c.green() << 8) | (c.blue() << 16);
    }
};

// The volume is the sum of both entries, 300 + 60 = 360 ml, and the density 300 / 360 = 0.8333.
// That is below the liquid's 0.85, so the verdict is negative. Leaving the second field is enough
// to calculate; it also rewrites the entry with one decimal.
TEST_F(Tarierung, BuoyancyMethod)
{
    v.liquidDensity = 0.85;
    f1->LabeledEdit1->setText("300");
    f1->LabeledEdit2->setText("60");
    leave(f1->LabeledEdit2);
    EXPECT_EQ(f1->LabeledEdit2->text(), "60,0");
    EXPECT_EQ(f1->Label3->text(), "360,0 ml");
    EXPECT_EQ(f1->Label5->text(), "0,83 g/ml");
    EXPECT_NEAR(v.floatDensityClassI, 0.8333, 1e-4);
    EXPECT_EQ(f1->Panel3->text(), ZuGering);
    EXPECT_EQ(background(f1->Panel3), vcl::clMaroon);
    EXPECT_EQ(test::textColour(f1->Panel3), vcl::clWhite);
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(Tarierung, VolumeMethodAgainstTheLiquid)
{
    struct Case {
        double liquid;
        QString verdict;
        int colour;
    };
    // Both rounds give 270 / 300 = 0.90 and only the liquid changes. Against 0.90 the float fails
    // because equal is not enough; against 0.85 it passes.
    for (const Case &c : {Case{0.90, ZuGering, vcl::clMaroon}, Case{0.85, Ausreichend, vcl::clGreen}}) {
        v.liquidDensity = c.liquid;
        f2->LabeledEdit3->setText("270");
        f2->LabeledEdit4->setText("300");
        f2->BerechnungdurchVolumen();
        EXPECT_EQ(f2->Label10->text(), "0,90 g/ml");
        EXPECT_DOUBLE_EQ(v.floatDensityClassII, 0.9);
        EXPECT_EQ(v.floatDensityClassI, 0) << "the other float keeps its density";
        EXPECT_EQ(f2->Panel3->text(), c.verdict) << c.liquid;
        EXPECT_EQ(background(f2->Panel3), c.colour) << c.liquid;
    }
}

// A value other than 0 in a field of one method locks the fields of the other, so a density never
// mixes both. Setting the field back to 0 unlocks them.
TEST_F(Tarierung, TheTwoMethodsExcludeEachOther)
{
    f1->LabeledEdit1->setText("250");
    EXPECT_FALSE(f1->LabeledEdit3->isEnabled());
    EXPECT_FALSE(f1->LabeledEdit4->isEnabled());
    EXPECT_FALSE(f1->Button1->isEnabled());
    // An emptied field turns into "0" by itself, and that 0 also counts as unused for the lock.
    f1->LabeledEdit1->clear();
    EXPECT_EQ(f1->LabeledEdit1->text(), "0");
    EXPECT_TRUE(f1->LabeledEdit3->isEnabled());
    EXPECT_TRUE(f1->Button1->isEnabled());

    f1->LabeledEdit4->setText("300");
    EXPECT_FALSE(f1->LabeledEdit1->isEnabled());
    EXPECT_FALSE(f1->LabeledEdit2->isEnabled());
    f1->LabeledEdit4->setText("0");
    EXPECT_TRUE(f1->LabeledEdit2->isEnabled());
}

// Without a liquid density the calculation opens the density dialog and gives no verdict. The
// message before it is left out while a project loads, but the dialog still opens.
TEST_F(Tarierung, WithoutLiquidTheDensityDialogOpensAlsoWhileLoading)
{
    f1->LabeledEdit1->setText("300");
    f1->LabeledEdit2->setText("60");
    f1->BerechnungdurchAuftrieb();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.lastText(), "Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit indem Sie "
                                   "zunächst die Bemessung durchführen!");
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
    EXPECT_EQ(f1->Panel3->text(), "Bitte machen Sie Angaben über den Schwimmer") << "no verdict without liquid";

    t.prompt.messages.clear();
    t.shared().project.loading = true;
    f1->BerechnungdurchAuftrieb();
    EXPECT_TRUE(t.prompt.messages.empty());
    // The list of shown dialogs was not cleared, so 2 means that the density dialog opened once
    // more.
    EXPECT_EQ(t.prompt.modalShown.size(), 2u);
}

TEST_F(Tarierung, TakeOverWritesThePartsAndTheCondition)
{
    struct Case {
        TarierungForm *form;
        double liquid;
        std::vector<QLineEdit *> parts;
        QComboBox *condition;
        QString message;
        int conditionIndex;
    };
    Forms &f = t.forms();
    const Case cases[] = {
        {f1, 0.85, {f.KombianlageForm->sEdit1, f.KlasseIForm->sEdit1}, f.BaulicherZustandLFAI->ComboBox1,
         "Die Eigendichte des Schwimmers ist zu Gering", 1},
        {f1, 0.80, {f.KombianlageForm->sEdit1, f.KlasseIForm->sEdit1}, f.BaulicherZustandLFAI->ComboBox1, Ausreichend,
         0},
        {f2, 0.85, {f.FAForm->sEdit1}, f.BaulicherZustandLFAII->ComboBox1,
         "Die Eigendichte des Schwimmers ist zu Gering", 1},
    };
    for (const Case &c : cases) {
        t.prompt.messages.clear();
        // No choice at the start, so that an index of 0 afterwards must have been written by the
        // take-over.
        c.condition->setCurrentIndex(-1);
        v.liquidDensity = c.liquid;
        c.form->LabeledEdit1->setText("300");
        c.form->LabeledEdit2->setText("60");
        c.form->BerechnungdurchAuftrieb();
        c.form->show();
        c.form->OKButton->click();
        for (QLineEdit *e : c.parts)
            EXPECT_EQ(e->text(), "0,83") << e->parent()->objectName().toStdString();
        EXPECT_EQ(c.condition->currentIndex(), c.conditionIndex) << c.liquid;
        EXPECT_EQ(t.prompt.lastText(), c.message);
        EXPECT_FALSE(c.form->isVisible());
    }
    EXPECT_EQ(f.FAForm->sEdit1->text(), "0,83");
}

// With no density calculated, OK gives one message, writes neither the part nor the finding and
// keeps the dialog open for the missing entries.
TEST_F(Tarierung, TakeOverWithoutOwnDensityChangesNothing)
{
    v.liquidDensity = 0.85;
    QComboBox *condition = t.forms().BaulicherZustandLFAI->ComboBox1;
    const int before = condition->currentIndex();
    f1->show();
    f1->OKButton->click();
    EXPECT_EQ(t.forms().KlasseIForm->sEdit1->text(), "0,000");
    EXPECT_EQ(condition->currentIndex(), before);
    EXPECT_TRUE(f1->isVisible());
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("noch nicht ermittelt"));
    f1->hide();
}

// The handlers are called directly, as in a replay during loading. The float of 0.90 passes
// against 0.85 and the finding stands at 0, but nobody is shown a message.
TEST_F(Tarierung, TakeOverWhileLoadingShowsNoVerdictMessage)
{
    v.liquidDensity = 0.85;
    t.shared().project.loading = true;
    f1->LabeledEdit3->setText("270");
    f1->LabeledEdit4->setText("300");
    f1->BerechnungdurchVolumen();
    f1->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->ComboBox1->currentIndex(), 0);
}

class Schwimmervolumen : public Tarierung {
protected:
    TVolumenberechnung1Form *d1 = t.forms().Volumenberechnung1Form;
    TVolumenberechnen2Form1 *d2 = t.forms().Volumenberechnen2Form1;

    // Chooses the vessel through its handler, 0 for the cylinder and 1 for the cuboid, and then
    // enters the dimensions and the two levels in mm. The calculation needs all of them, so only
    // the last field is left.
    void measure(VolumenberechnungForm *d, int vessel, const char *L, const char *B, const char *h0, const char *h1)
    {
        test::userChooses(d->RadioGroup1, vessel);
        d->LabeledEdit1->setText(L);
        d->LabeledEdit2->setText(B);
        d->LabeledEdit3->setText(h0);
        d->LabeledEdit4->setText(h1);
        leave(d->LabeledEdit4);
    }
};

// A diameter of 200 mm and a rise of 10 mm give 3.1416 x 10 x 10 x 1 cm = 314.2 ml. The width is
// hidden for a cylinder and its 0 does not matter. With 300 in the calibration, the density
// becomes 300 / 314.2 = 0.95.
TEST_F(Schwimmervolumen, CylinderVolumeGoesToTheVolumeMethod)
{
    v.liquidDensity = 0.85;
    measure(d1, 0, "200", "0", "100", "110");
    EXPECT_EQ(d1->LabeledEdit4->text(), "110,00");
    EXPECT_EQ(d1->Label3->text(), "314,2 ml");
    EXPECT_EQ(d1->lengthLabel->text(), "Durchmesser (mm)");
    EXPECT_TRUE(d1->LabeledEdit2->isHidden());

    f1->LabeledEdit3->setText("300");
    d1->show();
    d1->OKButton->click();
    EXPECT_FALSE(d1->isVisible());
    EXPECT_EQ(f1->LabeledEdit4->text(), "314,2");
    EXPECT_EQ(f1->Label10->text(), "0,95 g/ml");
    EXPECT_EQ(f1->Panel3->text(), Ausreichend);
    EXPECT_EQ(f2->LabeledEdit4->text(), "0,0") << "the other calibration is untouched";
}

TEST_F(Schwimmervolumen, NoVolumeAboveZeroIsNotTakenOver)
{
    struct Case {
        const char *name;
        int vessel;
        const char *B, *h0, *h1, *shown;
    };
    // The cuboid of width 0 yields 0 ml. In the second case the level falls by 15 mm, so 200 x 100
    // x -15 mm gives -300 ml, which is shown but not accepted.
    const Case cases[] = {
        {"cuboid of width 0", 1, "0", "50", "65", "0,0 ml"},
        {"float lowers the level", 1, "100", "65", "50", "-300,0 ml"},
    };
    for (const Case &c : cases) {
        t.prompt.messages.clear();
        // A value of its own in the target field shows that the refused take-over leaves it alone.
        f2->LabeledEdit4->setText("280,0");
        measure(d2, c.vessel, "200", c.B, c.h0, c.h1);
        EXPECT_EQ(d2->Label3->text(), c.shown) << c.name;
        d2->show();
        d2->OKButton->click();
        EXPECT_EQ(f2->LabeledEdit4->text(), "280,0") << c.name;
        EXPECT_TRUE(d2->isVisible()) << c.name;
        EXPECT_EQ(t.prompt.messages.size(), 1u) << c.name;
        d2->hide();
    }
}

// The panels start locked until a vessel is chosen. Setting the index alone runs no handler, so
// showing the dialog has to bring panels and captions in line with the choice.
TEST_F(Schwimmervolumen, PanelsFollowAChoiceThatAProjectSet)
{
    EXPECT_FALSE(d1->vesselPanel->isEnabled());
    EXPECT_FALSE(d1->levelPanel->isEnabled());
    d1->RadioGroup1->setCurrentIndex(1);  // as the project reader sets it: no handler
    d1->show();
    EXPECT_TRUE(d1->vesselPanel->isEnabled());
    EXPECT_TRUE(d1->levelPanel->isEnabled());
    EXPECT_EQ(d1->lengthLabel->text(), "Länge (mm)");
    EXPECT_FALSE(d1->LabeledEdit2->isHidden());
    d1->hide();
}

// One exit handler calculates from all the fields: 200 x 100 x 15 mm is 300 ml. It rewrites the
// field it belongs to and stays silent.
TEST_F(Schwimmervolumen, ReplayedExitComputesAndShowsNothing)
{
    d2->RadioGroup1->setCurrentIndex(1);
    d2->LabeledEdit1->setText("200");
    d2->LabeledEdit2->setText("100");
    d2->LabeledEdit3->setText("50");
    d2->LabeledEdit4->setText("65");
    d2->LabeledEdit1Exit();
    EXPECT_EQ(d2->LabeledEdit1->text(), "200,0");
    EXPECT_DOUBLE_EQ(d2->measuredVolume, 300);
    EXPECT_TRUE(t.prompt.messages.empty());
}

} // namespace
