/*
 * Drives the rain-flow dialog and its oblique-rain subdialog through their widgets and checks both
 * the texts shown and the shared sizing values. A row's length and width feed its area, the total
 * and v.A, while the hub labels change on OK. Button2 opens the oblique dialog for row two;
 * t.prompt.onModal plays the user there, and accepting it locks the row to the calculated area.
 * Errors are read from the recorded prompt messages.
 */
#include "SizingTestSupport.h"

#include "calc/RegenabflussQr.h"
#include "calc/Schraegregenbemessung.h"
#include "platform/ui/Events.h"
#include "state/SizingValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class Regenabfluss : public ::testing::Test {
protected:
    // Declared first because the members below are initialised from it in declaration order;
    // googletest builds a new fixture for each test, so no typed value carries over.
    test::SizingContext t;
    TRegenabflussForm *f = t.forms().RegenabflussForm;
    TSchraegregenForm *oblique = t.forms().SchraegregenForm;
    SizingValues &v = t.shared().sizing;
};

} // namespace

TEST_F(Regenabfluss, RowAreasAndTheTotal)
{
    f->LabeledEdit1->setText("10");
    f->LabeledEdit2->setText("5,5");
    EXPECT_EQ(f->LabeledEdit3->text(), "55,00");
    EXPECT_EQ(f->LabeledEdit25->text(), "55");
    EXPECT_DOUBLE_EQ(v.A, 55);
    EXPECT_EQ(f->RadioGroup2->currentIndex(), 0) << "areas: rain and wastewater together";
    EXPECT_TRUE(f->RadioGroup1->isEnabled());
    f->LabeledEdit2->clear();
    EXPECT_EQ(f->LabeledEdit2->text(), "0") << "an emptied field counts as 0";
    EXPECT_EQ(f->LabeledEdit25->text(), "0");
    EXPECT_EQ(f->RadioGroup2->currentIndex(), 1);
}

TEST_F(Regenabfluss, RoofingAloneGivesANegativeTotal)
{
    // This pair is subtracted: 4 × 5 gives -20. That still counts as an area for RadioGroup2, yet
    // disables the intensity choice.
    f->LabeledEdit22->setText("4");
    f->LabeledEdit23->setText("5");
    EXPECT_DOUBLE_EQ(v.A, -20);
    EXPECT_EQ(f->LabeledEdit25->text(), "-20");
    EXPECT_EQ(f->RadioGroup2->currentIndex(), 0);
    EXPECT_FALSE(f->RadioGroup1->isEnabled());
    EXPECT_FALSE(f->Label36->isEnabled());
}

TEST_F(Regenabfluss, AuthorityIntensity)
{
    f->RadioGroup1->setCurrentIndex(3);
    f->Edit1->setText("250");
    // Entered in l/s per hectare, stored per square metre: 250 / 10000 = 0.025. Item 1 is a fixed
    // 200, so the 250 left in Edit1 no longer counts.
    EXPECT_DOUBLE_EQ(v.r, 0.025);
    EXPECT_TRUE(f->Edit1->isVisibleTo(f));
    f->RadioGroup1->setCurrentIndex(1);
    f->RadioGroup1Click();
    EXPECT_DOUBLE_EQ(v.r, 0.02);
    EXPECT_FALSE(f->Edit1->isVisibleTo(f));
}

TEST_F(Regenabfluss, OkWithAreasNeedsTheIntensity)
{
    f->LabeledEdit4->setText("10");
    f->LabeledEdit5->setText("30");
    // Index -1 is no choice. With 300 m² entered, OK must refuse and leave the hub unchanged,
    // since the flow depends on the intensity.
    f->RadioGroup1->setCurrentIndex(-1);
    f->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Bitte geben Sie die örtliche Regenspende an...");
    EXPECT_EQ(t.hub->JvgLabel1->text(), "Gesamte Niederschlagsfläche: 0 m") << "nothing written";
    f->RadioGroup1->setCurrentIndex(2);
    f->OKButtonClick();
    EXPECT_EQ(t.hub->JvgLabel1->text(), "Gesamte Niederschlagsfläche: 300 m");
    EXPECT_EQ(t.hub->JvgLabel3->text(), "örtliche Regenspende: 300 l/s*ha");
    EXPECT_EQ(t.hub->JvgLabel4->text(), "gleichzeitiger Anfall von Regen- und Schmutzwasser");
    EXPECT_NEAR(v.Qr, 9, 1e-9);
}

TEST_F(Regenabfluss, LeavingAFieldRewritesIt)
{
    f->LabeledEdit1->setText("12,5");
    f->LabeledEdit1Exit(f->LabeledEdit1);
    EXPECT_EQ(f->LabeledEdit1->text(), "12,50");
}

TEST_F(Regenabfluss, ObliqueRainWorkedCaseIntoRowTwo)
{
    f->LabeledEdit4->setText("7");
    f->LabeledEdit5->setText("3");
    // Runs while the modal dialog is open. The OK handler is called below, after the modal call
    // has ended, so the dialog must still know which row opened it.
    t.prompt.onModal = [this](QDialog *) {
        oblique->sEdit6->setText("5");
        oblique->LabeledEdit1->setText("10");
        oblique->sEdit1->setText("1");
        oblique->sEdit2->setText("4");
        oblique->sEdit3->setText("3");
        return QDialog::Rejected;
    };
    f->Button2->click();
    EXPECT_EQ(oblique->Panel2->text(), "Schrägregenbemessung - Hoffläche");
    // Height 5 needs an overhang of 3. Side A lacks 3 - 1 = 2 over a length of 10, giving 20; side
    // B has its 3 already and adds nothing. 20 exceeds the corner area 9,79 and is decisive.
    EXPECT_EQ(oblique->Label6->text(), "3,00");
    EXPECT_EQ(oblique->Label9->text(), "20,00");
    EXPECT_EQ(oblique->Label37->text(), "9,79");
    EXPECT_EQ(oblique->Label31->text(), "9,79");
    EXPECT_EQ(oblique->Label46->text(), "20,00");
    EXPECT_TRUE(oblique->Image3->isVisibleTo(oblique));
    oblique->OKButtonClick();
    EXPECT_EQ(f->LabeledEdit6->text(), "20,00");
    // The dialog's length 10 replaces the 7 typed, and both inputs are locked because the area no
    // longer follows from them.
    EXPECT_EQ(f->LabeledEdit4->text(), "10");
    EXPECT_FALSE(f->LabeledEdit4->isEnabled());
    EXPECT_FALSE(f->LabeledEdit5->isEnabled());
    EXPECT_EQ(f->Button2->property("imageIndex").toInt(), 55);
    EXPECT_DOUBLE_EQ(v.A, 20);
    EXPECT_TRUE(v.obliqueRainRows[1]);
    // Five inputs are kept per row, so row two starts at index (2 - 1) × 5 = 5, while its flag has
    // index 1.
    const std::array<double, 5> stored = {5, 10, 1, 4, 3};
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), t.shared().sizing.obliqueRain.begin() + 5));

    // the row keeps its oblique area when its width changes
    f->LabeledEdit5->setText("8");
    EXPECT_EQ(f->LabeledEdit6->text(), "20,00");

    // opening again shows the stored inputs, not the row's length and width
    t.prompt.onModal = nullptr;
    f->LabeledEdit5->setText("6");
    f->Button2->click();
    EXPECT_EQ(oblique->sEdit6->text(), "5,00");
    EXPECT_EQ(oblique->sEdit2->text(), "4,00");
}

TEST_F(Regenabfluss, AProjectOpenedLaterSetsTheRowsFromItsInputs)
{
    // Row two is marked oblique, then its stored inputs are cleared; restoring must derive the
    // flags from the inputs and drop the earlier mark.
    f->setObliqueRainRow(2, true);
    t.shared().sizing.obliqueRain.fill(0);
    t.shared().sizing.obliqueRain[4 * 5] = 3.5;  // row 5 has a roof height
    f->restoreObliqueRainRows();
    EXPECT_FALSE(v.obliqueRainRows[1]);
    EXPECT_TRUE(f->LabeledEdit4->isEnabled());
    EXPECT_EQ(f->Button2->property("imageIndex").toInt(), 54);
    EXPECT_TRUE(v.obliqueRainRows[4]);
    EXPECT_FALSE(f->LabeledEdit13->isEnabled());
    EXPECT_EQ(f->Button5->property("imageIndex").toInt(), 55);
    f->LabeledEdit4->setText("2");
    f->LabeledEdit5->setText("2");
    EXPECT_EQ(f->LabeledEdit6->text(), "4,00") << "row 2 computes its own area again";
}

TEST_F(Regenabfluss, ANumberNotYetCompleteKeepsTheAreaUntilTheFieldIsLeft)
{
    f->LabeledEdit1->setText("4");
    f->LabeledEdit2->setText("4");
    f->LabeledEdit2->setText("4,00,");  // "4,5" typed behind the shown "4,00"
    EXPECT_EQ(f->LabeledEdit3->text(), "16,00");
    EXPECT_TRUE(t.prompt.messages.empty());
    f->LabeledEdit2->setText("4,5");
    EXPECT_EQ(f->LabeledEdit3->text(), "18,00");
    f->LabeledEdit2->setText("4.");
    EXPECT_TRUE(t.prompt.messages.empty());
    // The exit handler fails on an unfinished number; runHandler reports that through the prompt
    // and returns false. The area stays at 4 × 4,5 = 18.
    EXPECT_FALSE(runHandler(t.prompt, [this] { f->LabeledEdit1Exit(f->LabeledEdit2); }));
    EXPECT_EQ(t.prompt.lastText(), "'4.' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(f->LabeledEdit3->text(), "18,00");
}

// An oblique-rain area taken over and then the rain dialog left without
// "OK": the row computes its own area again, editable, with its first
// picture, and nothing of the oblique inputs is stored. Leaving the
// oblique dialog itself without "Übernehmen" keeps nothing typed there.
TEST_F(Regenabfluss, LeavingWithoutOkTakesBackAnObliqueRainRow)
{
    f->LabeledEdit4->setText("7");
    f->LabeledEdit5->setText("3");
    f->show();
    t.prompt.onModal = [this](QDialog *) {
        oblique->sEdit6->setText("5");
        oblique->sEdit1->setText("1");
        oblique->OKButtonClick();
        return QDialog::Accepted;
    };
    f->Button2->click();
    t.prompt.onModal = nullptr;
    ASSERT_TRUE(v.obliqueRainRows[1]);
    ASSERT_FALSE(f->LabeledEdit4->isEnabled());
    f->AbbrechenButton->click();
    EXPECT_FALSE(v.obliqueRainRows[1]);
    EXPECT_TRUE(f->LabeledEdit4->isEnabled());
    EXPECT_TRUE(f->LabeledEdit5->isEnabled());
    EXPECT_EQ(f->Button2->property("imageIndex").toInt(), 54);
    EXPECT_EQ(f->LabeledEdit6->text(), "21,00");
    EXPECT_DOUBLE_EQ(v.A, 21);
    EXPECT_DOUBLE_EQ(v.obliqueRain[5], 0);
    f->LabeledEdit5->setText("2");
    EXPECT_EQ(f->LabeledEdit6->text(), "14,00");

    oblique->show();
    const QString overhangB = oblique->sEdit3->text(), areaB = oblique->Label20->text();
    oblique->sEdit3->setText("2,5");
    // Shows that the typed overhang took effect, so the equal texts after Escape prove a restore
    // and not an ignored input.
    EXPECT_NE(oblique->Label20->text(), areaB);
    QTest::keyClick(oblique, Qt::Key_Escape);
    EXPECT_FALSE(oblique->isVisible());
    EXPECT_EQ(oblique->sEdit3->text(), overhangB);
    EXPECT_EQ(oblique->Label20->text(), areaB);
}
