#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "CaptureTestSupport.h"

#include "calc/Dichtefaktor.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "platform/ui/Events.h"
#include "records/AbscheiderDatenbank.h"
#include "state/SizingValues.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

class Abscheiderteile : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TKlasseIForm *classI = t.forms().KlasseIForm;
    TFAForm *classII = t.forms().FAForm;
    TKombianlageForm *compact = t.forms().KombianlageForm;

    static void answerAll(TAbscheiderTeilForm *f)
    {
        for (QComboBox *list : {f->TypenschildRadioGroup, f->ElektrischRadioGroup, f->SchichtdickenRadioGroup,
                                f->WarnanlageRadiogroup, f->ÜberhöhungZulaufRadiGroup, f->ÜberhöhungAblaufRadioGroup,
                                f->VerschlusseinrichtungRadioGroup})
            list->setCurrentIndex(0);
    }
    // Leaving the own-density field with a typed text.
    static void leaveDensity(TAbscheiderTeilForm *f, const char *text)
    {
        // Calls the exit handler directly. It compares with the text it handled last, so a second
        // call with the same text has no effect.
        f->sEdit1->setText(QString::fromUtf8(text));
        f->sEdit1Exit();
    }
};

} // namespace

TEST_F(Abscheiderteile, StartWithTheirDefaults)
{
    // The casts give the list one element type, as the three pointers have different classes and
    // only share the base.
    for (TAbscheiderTeilForm *f : {static_cast<TAbscheiderTeilForm *>(classI), static_cast<TAbscheiderTeilForm *>(classII),
                                   static_cast<TAbscheiderTeilForm *>(compact)}) {
        SCOPED_TRACE(f->objectName().toStdString());
        EXPECT_EQ(f->HerstellerComboBox->currentText(), "Bitte wählen...");
        EXPECT_EQ(f->NenngroesseComboBox->currentText(), "2");
        EXPECT_EQ(f->NenngroesseComboBox->count(), 16);
        EXPECT_EQ(f->MaterialCombo->count(), 31);
        EXPECT_EQ(f->MaterialCombo->currentText(), "Stahlbeton (SB)");
        EXPECT_EQ(f->EinbauortRadioGroup->currentText(), "unterirdisch");
        // Unanswered on purpose, which lets OK tell a question that was passed over from one that
        // was answered.
        EXPECT_EQ(f->TypenschildRadioGroup->currentIndex(), -1);
        EXPECT_EQ(f->sEdit1->text(), "0,000");
        EXPECT_EQ(f->LabeledEdit2->text(), "0");
        EXPECT_FALSE(f->MaterialInnebeschichtungEdit->isEnabled());
    }
    EXPECT_EQ(classI->windowTitle(), "Leichtflüssigkeitsabscheider Klasse I Daten");
    EXPECT_EQ(classI->KoalisenzRadioGroup->currentText(), "Koaleszenzmatten");
    EXPECT_EQ(compact->LiterEdit->currentText(), "650");
    EXPECT_EQ(compact->LiterEdit->count(), 17);
}

// Round i answers the lists before i and empties the rest, so list i is the first gap and has to
// be the one reported. The order of both arrays is therefore the order in which OK checks.
TEST_F(Abscheiderteile, SeparatorOkReportsTheFirstMissingAnswer)
{
    const char *messages[] = {"Typenschild...!", "Niveausensor ...!", "Schichtdickensensor ...!", "Warnanlage ...!",
                              "Überhöhung ...!", "Verschlusseinrichtung ...!"};
    // Both arrays are matched by index. For class II the overall elevation is asked in
    // RadioGroup1.
    std::vector<QComboBox *> lists = {classII->TypenschildRadioGroup, classII->ElektrischRadioGroup,
                                      classII->SchichtdickenRadioGroup, classII->WarnanlageRadiogroup,
                                      classII->RadioGroup1, classII->VerschlusseinrichtungRadioGroup};
    for (size_t i = 0; i < lists.size(); ++i) {
        for (size_t j = 0; j < lists.size(); ++j)
            lists[j]->setCurrentIndex(j < i ? 0 : -1);
        classII->OKButtonClick();
        EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Sie haben einen Punkt übersehen: ") + QString::fromUtf8(messages[i]));
        EXPECT_EQ(lists[i]->palette().color(QPalette::Base), vclColor(vcl::clRed)) << messages[i];
    }
    // This list was refused in the first round and answered from the second one on, so its red has
    // to be gone.
    EXPECT_NE(classII->TypenschildRadioGroup->palette().color(QPalette::Base), vclColor(vcl::clRed))
        << "an answered list keeps the red of its refusal";

    // The closing device is still unanswered from the last round, and yet the installation place
    // is reported, so it is checked before that.
    classII->EinbauortRadioGroup->setCurrentIndex(-1);
    classII->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Sie haben einen Punkt übersehen: Einbauort...!");
}

TEST_F(Abscheiderteile, SeparatorOkStoresTheNominalSize)
{
    answerAll(classI);
    classI->UberhöhungRadioGroup->setCurrentIndex(1);
    classI->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(t.shared().sizing.installedNominalSize, 2);
    // The size can be typed and is read with a decimal comma. A second OK replaces the stored
    // value.
    classI->NenngroesseComboBox->setEditText(QStringLiteral("6,5"));
    classI->OKButtonClick();
    EXPECT_EQ(t.shared().sizing.installedNominalSize, 6.5);
}

TEST_F(Abscheiderteile, CompactOkChecksTheVolumeFirstAndStoresNothingOnAWrongNumber)
{
    // Nothing else is answered yet either, so the message shows that the sludge trap volume comes
    // first.
    compact->LiterEdit->setEditText(QString());
    compact->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Bitte ergänzen Sie das Schlammfangvolumen der Anlage");

    compact->LiterEdit->setEditText(QStringLiteral("2500"));
    answerAll(compact);
    // The compact plant is checked for the outlet side on its own, unlike the single elevation
    // answer of class II.
    compact->ÜberhöhungAblaufRadioGroup->setCurrentIndex(-1);
    compact->OKButtonClick();
    EXPECT_EQ(t.prompt.lastText(), "Sie haben einen Punkt übersehen: Überhöhung Ablauf...!");

    compact->ÜberhöhungAblaufRadioGroup->setCurrentIndex(0);
    compact->NenngroesseComboBox->setEditText(QStringLiteral("zehn"));
    // The handler breaks off at a text that is no number. The volume of 2500 is valid, but both
    // figures have to be read before either is stored, or the sizing would mix a new volume with
    // an old size.
    EXPECT_FALSE(runHandler(t.prompt, [&] { compact->OKButtonClick(); }));
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 0) << "a wrong nominal size stores no volume either";
    EXPECT_EQ(t.shared().sizing.installedNominalSize, 0);

    compact->NenngroesseComboBox->setEditText(QStringLiteral("10"));
    t.prompt.messages.clear();
    compact->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 2500);
    EXPECT_EQ(t.shared().sizing.installedNominalSize, 10);
}

TEST_F(Abscheiderteile, OverallElevationYesFillsBothSides)
{
    classI->ÜberhöhungZulaufRadiGroup->setCurrentIndex(1);
    // A no overall does not say which side is at fault, so both sides stay as they are. A yes
    // covers both and overwrites even the no already given for the inlet.
    userChooses(classI->UberhöhungRadioGroup, 1);
    EXPECT_EQ(classI->ÜberhöhungZulaufRadiGroup->currentIndex(), 1);
    EXPECT_EQ(classI->ÜberhöhungAblaufRadioGroup->currentIndex(), -1);
    userChooses(classI->UberhöhungRadioGroup, 0);
    EXPECT_EQ(classI->ÜberhöhungZulaufRadiGroup->currentIndex(), 0);
    EXPECT_EQ(classI->ÜberhöhungAblaufRadioGroup->currentIndex(), 0);
}

TEST_F(Abscheiderteile, TypePlateSetsTheFittingsFinding)
{
    userChooses(classII->TypenschildRadioGroup, 1);
    EXPECT_EQ(t.forms().BaulicherZustandLFAII->sfeinbauedit1->currentIndex(), 6);
    userChooses(compact->TypenschildRadioGroup, 1);
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->sfeinbauedit1->currentIndex(), 6);
    userChooses(classI->TypenschildRadioGroup, 0);
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->sfeinbauedit1->currentIndex(), 0);
}

TEST_F(Abscheiderteile, FloatDensityVerdict)
{
    t.shared().sizing.liquidDensity = 0.85;
    QComboBox *calibration = t.forms().BaulicherZustandLFAI->ComboBox1;
    // Equal densities fail: the float must be heavier than the liquid to sink in it.
    leaveDensity(classI, "0,85");
    EXPECT_EQ(t.prompt.lastText(), "Die Eigendichte des Schwimmers ist zu Gering") << "equal is too low";
    EXPECT_EQ(calibration->currentIndex(), 1);

    // The entry is rounded to two decimals and shown with three, so 0,856 becomes 0.86 in the
    // store and "0,860" in the field. That is above 0.85.
    leaveDensity(classI, "0,856");
    EXPECT_EQ(classI->sEdit1->text(), "0,860");
    EXPECT_EQ(t.shared().sizing.floatDensityClassI, 0.86);
    EXPECT_EQ(t.prompt.lastText(), "Die Eigendichte des Schwimmers ist ausreichend");
    EXPECT_EQ(calibration->currentIndex(), 0);

    const size_t shown = t.prompt.messages.size();
    // Without a new text the handler gives no second message, so moving through the field does not
    // repeat the verdict.
    classI->sEdit1Exit();  // left again without a change
    EXPECT_EQ(t.prompt.messages.size(), shown);

    // The class II float has its own density and condition dialog.
    leaveDensity(classII, "0,9");
    EXPECT_EQ(classII->sEdit1->text(), "0,900");
    EXPECT_EQ(t.shared().sizing.floatDensityClassII, 0.9);
    EXPECT_EQ(t.forms().BaulicherZustandLFAII->ComboBox1->currentIndex(), 0);
}

// A Tab through "Eigendichte:" as it starts, before a liquid is chosen and
// after, in each dialog with a float: 0 is no measurement, nothing is asked,
// no verdict changes. A typed density is checked as always.
TEST_F(Abscheiderteile, TabbingThroughAnOwnDensityOfZeroRecordsNothing)
{
    struct Case {
        TAbscheiderTeilForm *dialog;
        QComboBox *calibration;  // "Tarierung der selbsttätigen Verschlusseinrichtung"
        // A pointer to the member, so that one loop can read the density each dialog writes to.
        // The first and third case name the same one, which has to be 0 again when the third
        // begins.
        double SizingValues::*own;
    };
    const Case cases[] = {
        {classI, t.forms().BaulicherZustandLFAI->ComboBox1, &SizingValues::floatDensityClassI},
        {classII, t.forms().BaulicherZustandLFAII->ComboBox1, &SizingValues::floatDensityClassII},
        {compact, t.forms().BaulicherZustandLFAI->ComboBox1, &SizingValues::floatDensityClassI},
    };
    // Types `text` over the field's text (none: leaves it as it is) and tabs on.
    const auto tabThrough = [](TAbscheiderTeilForm *f, const char *text) {
        f->sEdit1->setFocus();
        // Selects the old text so that the typed keys replace it and are not added to it.
        f->sEdit1->selectAll();
        // Keys only reach the field if it has the focus. A failure here leaves just this lambda,
        // and the test goes on with the next check.
        ASSERT_EQ(QApplication::focusWidget(), f->sEdit1);
        if (text)
            QTest::keyClicks(f->sEdit1, QString::fromUtf8(text));
        QTest::keyClick(f->sEdit1, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), f->sEdit1) << "the Tab left the field";
    };
    SizingValues &sizing = t.shared().sizing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        c.dialog->show();
        c.dialog->activateWindow();
        // Focus is only given in an active window, so the test waits for it and stops if the
        // window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.dialog));
        // Each liquid is tried with both verdicts already set. A single starting verdict could
        // hide that the handler writes that same value.
        for (double liquid : {0.0, 0.85}) {
            for (int verdict : {0, 1}) {
                sizing.liquidDensity = liquid;
                c.calibration->setCurrentIndex(verdict);
                t.prompt.messages.clear();
                t.prompt.modalShown.clear();
                tabThrough(c.dialog, nullptr);
                EXPECT_EQ(c.dialog->sEdit1->text(), "0,000");
                EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
                EXPECT_TRUE(t.prompt.modalShown.empty()) << "no density dialog";
                EXPECT_EQ(c.calibration->currentIndex(), verdict) << "liquid " << liquid;
                EXPECT_EQ(sizing.*c.own, 0);
            }
        }
        // Typed, equal to the liquid's density: too low, as the comparison has it.
        sizing.liquidDensity = 0.85;
        c.calibration->setCurrentIndex(0);
        t.prompt.messages.clear();
        tabThrough(c.dialog, "0,85");
        EXPECT_EQ(c.dialog->sEdit1->text(), "0,850");
        EXPECT_EQ(sizing.*c.own, 0.85);
        EXPECT_EQ(t.prompt.lastText(), "Die Eigendichte des Schwimmers ist zu Gering");
        EXPECT_EQ(c.calibration->currentIndex(), 1);

        // Typed back to 0: the density is 0 again, the verdict stays.
        t.prompt.messages.clear();
        // The text has changed, so the handler does run and stores the 0. It only skips the
        // comparison, and the finding from 0,85 stays at 1.
        tabThrough(c.dialog, "0");
        EXPECT_EQ(c.dialog->sEdit1->text(), "0,000");
        EXPECT_EQ(sizing.*c.own, 0);
        EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
        EXPECT_EQ(c.calibration->currentIndex(), 1);
        // Makes way for the next dialog, which has to become the active window.
        c.dialog->hide();
    }
}

TEST_F(Abscheiderteile, FloatDensityWithoutLiquidStoresWithoutVerdict)
{
    // A real density is stored even when there is no liquid to compare it with. The density dialog
    // opens after one message, and as no liquid is chosen there, no verdict follows.
    leaveDensity(compact, "0,95");
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
    EXPECT_EQ(t.prompt.lastText(), "Bitte machen Sie NUN Angaben über die maßgebende Leichtflüssigkeit!");
    EXPECT_EQ(t.shared().sizing.floatDensityClassI, 0.95);
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(t.prompt.messages.size(), 1u);

    // A point passes the key filter but is no number.
    EXPECT_FALSE(runHandler(t.prompt, [&] { leaveDensity(compact, "0.9"); }));
    // The rejected text stays in the field, so that it can be corrected.
    EXPECT_EQ(compact->sEdit1->text(), "0.9");
}

TEST_F(Abscheiderteile, ElevationCheckAsksForTheLiquidFirst)
{
    // Only the density dialog is listed afterwards: as it brings no liquid, the elevation dialog
    // does not open. Once a density is set, the button leads straight to it.
    classI->Button1Click();
    EXPECT_EQ(t.prompt.lastText(), "Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!");
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
    t.shared().sizing.liquidDensity = 0.9;
    classII->Button1Click();
    EXPECT_EQ(t.prompt.modalShown.back(), "UeberhoehungLFAKlasseIIForm");
}

TEST_F(Abscheiderteile, OilVolumeIsMirroredAndRewritten)
{
    // The text is passed on as it is typed. Only leaving the field rounds it to whole litres, and
    // the half goes up to 1235 where rounding to even would give 1234.
    classII->LabeledEdit2->setText(QStringLiteral("1234,5"));
    EXPECT_EQ(t.forms().UeberhoehungLFAKlasseIIForm->LabeledEdit2->text(), "1234,5");
    classII->LabeledEdit2Exit();
    EXPECT_EQ(classII->LabeledEdit2->text(), "1235");
}

TEST_F(Abscheiderteile, CatalogueAndCalibrationButtons)
{
    // The catalogue serves several dialogs and has to know who called it, hence the two flags.
    // Calibration opens the second dialog for class II and the first one for the compact plant,
    // which shares it with class I.
    compact->Button3Click();
    EXPECT_TRUE(t.forms().AbscheiderDatenbankForm->compactCaller);
    EXPECT_FALSE(t.forms().AbscheiderDatenbankForm->classICaller);
    classII->Button2Click();
    compact->Button2Click();
    EXPECT_EQ(t.prompt.modalShown,
              (std::vector<QString>{"AbscheiderDatenbankForm", "Tarierung2Form", "Tarierung1Form"}));
}

TEST_F(Abscheiderteile, CoatingEnablesItsMaterial)
{
    classI->MaterialInnebeschichtungEdit->setText(QStringLiteral("Epoxid"));
    classI->BeschichtungCheckBox->setChecked(true);
    EXPECT_TRUE(classI->MaterialInnebeschichtungEdit->isEnabled());
    // Removing the tick locks the material but does not delete it, so ticking the box again brings
    // the entry back.
    classI->BeschichtungCheckBox->setChecked(false);
    EXPECT_FALSE(classI->MaterialInnebeschichtungEdit->isEnabled());
    EXPECT_EQ(classI->MaterialInnebeschichtungEdit->text(), "Epoxid");
}
