/*
 * Checks the elevation dialogs of separators and sludge traps, the question about a warning device
 * and the data sheet printed from a check. A check turns elevation and liquid density into an oil
 * layer, sums the tank volumes that layer fills and compares the sum with the oil volume entered.
 * Only taking over writes the result to the part and condition dialogs, and a shortfall first asks
 * for the warning device. The liquid density and the structural data must be present before a
 * check can give a verdict. The data sheet tests build on the same tank and read the written
 * document back.
 */
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "calc/UeberhoehungSF.h"
#include "calc/UeberhoehungSF2.h"
#include "calc/Warnanlagevorhanden.h"
#include "capture/CaptureTestSupport.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/SchlammfangMenge.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "structure/BautechnikForm.h"
#include "word/DocxContents.h"
#include "word/DocxWord.h"
#include "state/SizingValues.h"
#include "state/Paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

const QString Ausreichend = "Vorhandene Überhöhung ist ausreichend";
const QString NichtAusreichend = "Vorhandene Überhöhung ist nicht ausreichend";

// The class II tank of the worked example: neck, cone and slab of 0,5, 0,4
// and 0,2 m holding 200, 300 and 50 l above a round body of 2 m diameter.
BautechnikWerte worked()
{
    // Lengths are in metres and volumes in litres. The body's volume uses 3.14 for pi: 3.14 x 1 x
    // 1 x 3 m is 9420 l. The expected volumes below rest on the same value.
    BautechnikWerte w;
    w.HalsH = 0.5, w.KonusH = 0.4, w.PlatteH = 0.2;
    w.HalsD = 0.625, w.KonusD1 = 0.625, w.KonusD2 = 1.0, w.PlatteD1 = 0.625;
    w.HalsV = 200, w.KonusV = 300, w.PlatteV = 50;
    w.MonolithD = 2, w.MonolithH = 3, w.MonolithV = 9420;
    return w;
}

class Ueberhoehung : public ::testing::Test {
protected:
    test::ChecklistContext t;
    Forms &f = t.forms();

    // Without a liquid density no check gives a verdict, so each test starts with one. Tests about
    // a missing liquid set it back to 0.
    void SetUp() override { t.shared().sizing.liquidDensity = 0.85; }

    // The tank of the dialog gets the worked geometry; elevation 300 mm.
    void prepare(UeberhoehungForm *d, const char *oil, const QString &kombination = "11100000010")
    {
        // Writes the tank straight into the structural form behind the dialog, without going
        // through its input fields. The oil volume is the figure that the tests vary to make the
        // same tank sufficient or short.
        d->structure()->Werte = worked();
        d->structure()->Kombination = kombination;
        d->LabeledEdit1->setText("300");
        d->LabeledEdit2->setText(oil);
    }
    // The warning-device question answered with one of its buttons.
    void answerWarningDevice(bool present)
    {
        // The hook stands in for the user while a modal dialog is open. It clicks a real button,
        // so the question's own handler stores the answer, and other dialogs are closed with 0.
        // The answer is captured by value because the hook runs after this method has returned.
        t.prompt.onModal = [this, present](QDialog *dialog) {
            auto *question = dynamic_cast<TWarnanlageVorhandenForm *>(dialog);
            if (!question)
                return 0;
            (present ? question->OKButton : question->AbbrechenButton)->click();
            return question->result();
        };
    }
    // Shows the dialog first, so that its visibility afterwards tells whether the take-over was
    // accepted and closed it.
    void takeOver(UeberhoehungForm *d)
    {
        d->show();
        d->OKButton->click();
    }
    static void leave(QLineEdit *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
};

// An elevation of 300 mm at density 0.85 means a layer of 0.3 / (1 - 0.85) = 2.0 m. Neck, cone and
// slab take 1.1 m of it, which leaves 0.9 m in the body: 3.14 x 1 x 1 x 0.9 m = 2826 l. With 200,
// 300 and 50 l the sum is 3376 l, more than the 3000 l of oil.
TEST_F(Ueberhoehung, DataTakeOverShowsTheSummedVolumesAndTheVerdict)
{
    TUeberhoehungLFAKlasseIIForm *d = f.UeberhoehungLFAKlasseIIForm;
    prepare(d, "3000");
    // A click on a disabled button does nothing, so the results below also show that the button is
    // usable once the tank and the entries are set.
    d->Button2->click();
    EXPECT_EQ(d->LabeledEdit3->text(), "200");
    EXPECT_EQ(d->LabeledEdit4->text(), "300");
    EXPECT_EQ(d->LabeledEdit5->text(), "50");
    EXPECT_EQ(d->LabeledEdit6->text(), "2826");
    EXPECT_DOUBLE_EQ(d->elevationTotal, 3376);
    EXPECT_EQ(d->Panel3->text(), Ausreichend);
    EXPECT_TRUE(d->Button3->isEnabled());
    // A finished check releases the data sheet of its own dialog in the main menu and leaves that
    // of the other class locked.
    EXPECT_TRUE(f.Form1->DatenblattLFAKlII1->isEnabled());
    EXPECT_FALSE(f.Form1->DatenblattLFAKlI1->isEnabled());
    EXPECT_EQ(f.FAForm->ÜberhöhungZulaufRadiGroup->currentIndex(), -1) << "only Übernehmen transfers";

    d->LabeledEdit2->setText("3376");
    d->Button2->click();
    EXPECT_EQ(d->Panel3->text(), NichtAusreichend) << "equal is not enough";

    // A layer that ends above the body: its negative share shows and counts.
    d->LabeledEdit1->setText("100");
    // 0.1 / 0.15 = 0.667 m ends 0.433 m above the body, so its share is 3140 x -0.433 = -1361 l
    // and the sum 550 - 1360.667 = -810.667 l. The share is not cut off at 0.
    leave(d->LabeledEdit1);
    EXPECT_EQ(d->LabeledEdit6->text(), "-1361");
    EXPECT_NEAR(d->elevationTotal, -810.667, 1e-3);
}

// The same layer leaves 0.9 m in a body of 2 x 1.5 m, which holds 2700 l, and with the 550 l above
// it the sum is 3250 l. The diameter is 0 here, so the volume can only come from length and width.
TEST_F(Ueberhoehung, RectangularBodyUsesLengthTimesWidth)
{
    TUeberhoehungSFForm *d = f.UeberhoehungSFForm;
    prepare(d, "3000", "11100000110");
    d->structure()->Werte.MonolithL = 2, d->structure()->Werte.MonolithB = 1.5;
    d->structure()->Werte.MonolithD = 0;
    d->Button2Click();
    EXPECT_EQ(d->LabeledEdit6->text(), "2700");
    EXPECT_DOUBLE_EQ(d->elevationTotal, 3250);
}

// The tank holds 3376 l above the outlet level, so 3000 l of oil is sufficient and 4000 l is
// short. Short without a warning device is a defect for a separator: it sets the sensor answers
// and the fittings finding and gives a message. A sludge trap has no such fields and only gets its
// inlet answer.
TEST_F(Ueberhoehung, TakeOverWritesPartAndConditionDialogs)
{
    struct Case {
        const char *name;
        UeberhoehungForm *dialog;
        TAbscheiderTeilForm *part;  // null for a sludge trap
        QComboBox *inlet;
        QComboBox *fittings;
        const char *oil;
        bool warningDevice;
        int inletIndex;
        bool defect;  // the warning sensors and the fittings finding
        QString message;
    };
    const Case cases[] = {
        {"class II sufficient", f.UeberhoehungLFAKlasseIIForm, f.FAForm, f.FAForm->ÜberhöhungZulaufRadiGroup,
         f.BaulicherZustandLFAII->sfeinbauedit1, "3000", false, 0, false, {}},
        {"class II short, device", f.UeberhoehungLFAKlasseIIForm, f.FAForm, f.FAForm->ÜberhöhungZulaufRadiGroup,
         f.BaulicherZustandLFAII->sfeinbauedit1, "4000", true, 1, false, {}},
        {"class II short, no device", f.UeberhoehungLFAKlasseIIForm, f.FAForm, f.FAForm->ÜberhöhungZulaufRadiGroup,
         f.BaulicherZustandLFAII->sfeinbauedit1, "4000", false, 1, true,
         "Der Mangel wird an die Zustandbeschreibung LFA Klassee II übergeben!"},
        {"class I short, no device", f.UeberhoehungLFAKlasseIForm, f.KlasseIForm,
         f.KlasseIForm->ÜberhöhungZulaufRadiGroup, f.BaulicherZustandLFAI->sfeinbauedit1, "4000", false, 1, true,
         "Der Mangel wird an die Zustandbeschreibung LFA Klassee I übergeben!"},
        {"compact short, no device", f.UeberhoehungKompaktanlageForm, f.KombianlageForm,
         f.KombianlageForm->ÜberhöhungZulaufRadiGroup, f.BaulicherZustandLFAI->sfeinbauedit1, "4000", false, 1, true,
         "Der Mangel wird an die Zustandbeschreibung Kompaktanlage übergeben!"},
        {"trap sufficient", f.UeberhoehungSFForm, nullptr, f.SFForm->ÜberhöhungZulaufRadiGroup, nullptr, "3000",
         false, 0, false, {}},
        {"trap short, device", f.UeberhoehungSF2Form, nullptr, f.SF2Form->ÜberhöhungZulaufRadiGroup, nullptr, "4000",
         true, 1, false, {}},
        {"trap short, no device", f.UeberhoehungSF2Form, nullptr, f.SF2Form->ÜberhöhungZulaufRadiGroup, nullptr,
         "4000", false, 1, false, {}},
    };
    // The cases share one program and some share their dialogs, so records and target lists are
    // reset before each. The start values differ from what a case should write, which makes a
    // missing transfer visible.
    for (const Case &c : cases) {
        t.prompt.messages.clear();
        t.prompt.modalShown.clear();
        c.inlet->setCurrentIndex(-1);
        if (c.fittings)
            c.fittings->setCurrentIndex(0);
        if (c.part)
            for (QComboBox *l : {c.part->WarnanlageRadiogroup, c.part->ElektrischRadioGroup, c.part->SchichtdickenRadioGroup})
                l->setCurrentIndex(-1);
        prepare(c.dialog, c.oil);
        // Has to be in place before the take-over, because the question opens during the click on
        // OK.
        answerWarningDevice(c.warningDevice);
        takeOver(c.dialog);

        const bool sufficient = c.inletIndex == 0;
        // The question is asked only when the volume is short; a sufficient one needs no warning
        // device.
        EXPECT_EQ(t.prompt.modalShown.size(), sufficient ? 0u : 1u) << c.name;
        EXPECT_EQ(c.inlet->currentIndex(), c.inletIndex) << c.name;
        // Each case with a part dialog also names a fittings list, which the checks below rely on.
        // With a device present the sensor answers stay at -1, since nothing is written then.
        if (c.part) {
            const int sensors = c.defect ? 1 : -1;
            EXPECT_EQ(c.part->WarnanlageRadiogroup->currentIndex(), sensors) << c.name;
            EXPECT_EQ(c.part->ElektrischRadioGroup->currentIndex(), sensors) << c.name;
            EXPECT_EQ(c.part->SchichtdickenRadioGroup->currentIndex(), sensors) << c.name;
            EXPECT_EQ(c.fittings->currentIndex(), c.defect ? 11 : 0) << c.name;
            // The tank condition flag follows the fittings list at once.
            const int tankFlag = c.fittings == f.BaulicherZustandLFAII->sfeinbauedit1 ? 1 : 0;
            EXPECT_EQ(t.shared().ratings.tankConditionFlags[tankFlag], c.defect ? 1 : 0) << c.name;
            EXPECT_EQ(t.shared().sizing.warningDevice, c.warningDevice ? 1 : 0) << c.name;
        }
        EXPECT_EQ(t.prompt.lastText(), c.message) << c.name;
        EXPECT_FALSE(c.dialog->isVisible()) << c.name;
    }
}

// The entry 45,6 is rounded to whole millimetres. A layer of about 0.3 m does not even reach the
// body, the sum is negative and 100 l of oil is already too much. Leaving the field neither asks
// for a device nor touches the part dialog.
TEST_F(Ueberhoehung, LeavingTheElevationRewritesAndChecksWithoutTransfer)
{
    TUeberhoehungLFAKlasseIForm *d = f.UeberhoehungLFAKlasseIForm;
    prepare(d, "100");
    d->LabeledEdit1->setText("45,6");
    leave(d->LabeledEdit1);
    EXPECT_EQ(d->LabeledEdit1->text(), "46");
    EXPECT_EQ(d->Panel3->text(), NichtAusreichend);
    EXPECT_EQ(f.KlasseIForm->ÜberhöhungZulaufRadiGroup->currentIndex(), -1);
    EXPECT_TRUE(t.prompt.modalShown.empty());
}

TEST_F(Ueberhoehung, TheReadersCheckShowsTheVerdictOnly)
{
    TUeberhoehungKompaktanlageForm *d = f.UeberhoehungKompaktanlageForm;
    prepare(d, "4000");
    // Marked as coming from the project reader, the check updates the banner but opens no question
    // and writes nothing, although 4000 l is short.
    d->Button2Click(Originator::Reader);
    EXPECT_EQ(d->Panel3->text(), NichtAusreichend);
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(f.KombianlageForm->ÜberhöhungZulaufRadiGroup->currentIndex(), -1);

    // Without a liquid the reader asks nothing and there is no verdict.
    t.shared().sizing.liquidDensity = 0;
    TUeberhoehungSFForm *trap = f.UeberhoehungSFForm;
    prepare(trap, "10");
    trap->Button2Click(Originator::Reader);
    // The banner still has its starting text, so the check ended before any comparison.
    EXPECT_EQ(trap->Panel3->text(), "Bitte übernehmen Sie die Daten der Baulichen Ausführung");
    EXPECT_TRUE(t.prompt.modalShown.empty());
}

// The user's take-over differs from the reader's check here: it gives a message and opens the
// density dialog. No liquid is chosen there, so nothing is written and the dialog stays open.
TEST_F(Ueberhoehung, WithoutLiquidTheInspectorIsAskedAndNothingIsTransferred)
{
    t.shared().sizing.liquidDensity = 0;
    TUeberhoehungLFAKlasseIIForm *d = f.UeberhoehungLFAKlasseIIForm;
    prepare(d, "4000");
    takeOver(d);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"});
    EXPECT_EQ(t.prompt.lastText(), "Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!");
    EXPECT_EQ(d->Panel3->text(), "Bitte übernehmen Sie die Daten der Baulichen Ausführung");
    EXPECT_EQ(f.FAForm->ÜberhöhungZulaufRadiGroup->currentIndex(), -1);
    EXPECT_TRUE(d->isVisible());
    d->hide();
}

TEST_F(Ueberhoehung, WithoutStructuralDataNothingIsChecked)
{
    // Deliberately without prepare(), so the tank has no dimensions. OK then only gives a message,
    // and part, finding and dialog stay as they were.
    TUeberhoehungLFAKlasseIForm *d = f.UeberhoehungLFAKlasseIForm;
    d->LabeledEdit2->setText("0");
    d->show();
    EXPECT_FALSE(d->Button2->isEnabled());
    d->OKButton->click();
    EXPECT_TRUE(t.prompt.lastText().contains("bauliche") || t.prompt.lastText().contains("baulichen"));
    EXPECT_EQ(f.KlasseIForm->ÜberhöhungZulaufRadiGroup->currentIndex(), -1);
    EXPECT_EQ(f.BaulicherZustandLFAI->sfeinbauedit1->currentIndex(), 0);
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_TRUE(d->isVisible());
    d->hide();

    // The dialog is not told of this change. It looks at the structural data again when it is
    // shown, which is why it was hidden first.
    d->structure()->Werte = worked();
    d->show();
    EXPECT_TRUE(d->Button2->isEnabled()) << "structural data entered elsewhere count on showing";
    d->hide();
}

// The oil volume is one figure shown in two dialogs. Typing in the elevation dialog reaches the
// part dialog, and for the compact plant the other direction is checked. An emptied field arrives
// as "0".
TEST_F(Ueberhoehung, OilVolumeMirrorsIntoTheSeparatorPartDialog)
{
    f.UeberhoehungLFAKlasseIIForm->LabeledEdit2->setText("1234");
    EXPECT_EQ(f.FAForm->LabeledEdit2->text(), "1234");
    f.KombianlageForm->LabeledEdit2->setText("800");
    EXPECT_EQ(f.UeberhoehungKompaktanlageForm->LabeledEdit2->text(), "800");
    f.UeberhoehungLFAKlasseIIForm->LabeledEdit2->clear();
    EXPECT_EQ(f.FAForm->LabeledEdit2->text(), "0");
}

// The answer decides about a defect, so Escape and the window's close button must not pass for
// one. The starting value of 1 shows that the second button really stores 0.
TEST_F(Ueberhoehung, TheWarningQuestionIsLeftOnlyByItsButtons)
{
    TWarnanlageVorhandenForm *q = f.WarnanlageVorhandenForm;
    t.shared().sizing.warningDevice = 1;
    q->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(q, &escape);
    EXPECT_TRUE(q->isVisible());
    q->AbbrechenButton->click();
    EXPECT_FALSE(q->isVisible());
    EXPECT_EQ(t.shared().sizing.warningDevice, 0);

    // While it asks, closing the window is refused.
    t.prompt.onModal = [q](QDialog *) {
        QCloseEvent close;
        QCoreApplication::sendEvent(q, &close);
        // A new close event counts as accepted until a handler refuses it, so this can only hold
        // if the dialog ignored the event.
        EXPECT_FALSE(close.isAccepted());
        return 0;
    };
    // An earlier "vorhanden" never answers a later question.
    t.shared().sizing.warningDevice = 1;
    // The hook ends the dialog without pressing a button, and the result is no although the stored
    // value was 1.
    EXPECT_FALSE(q->ask());
}

// The data sheet written through the real Word layer and read back.
class Datenblatt : public Ueberhoehung {
protected:
    void SetUp() override
    {
        // The base sets the liquid density, without which there would be no check to print.
        Ueberhoehung::SetUp();
        t.system.programs[".docx"] = "LibreOffice";
        // The template is looked up from here, so the path needs its closing slash.
        t.shared().paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
        t.shared().paths.templateFolder = t.tmp.filePath("Vorlagen");  // an older folder without the sheet
        t.useDocxWord();
        f.Form1->Standortedit->setText("Waschplatz Nord");
    }
    word::DocxContents sheet()
    {
        EXPECT_EQ(t.system.opened.size(), 1u);
        // The count above does not stop the test. value(0) gives an empty path when nothing was
        // opened, where an index would run past the end.
        return word::readDocxContents(t.system.opened.value(0));
    }
};

TEST_F(Datenblatt, WorkedClassIICheck)
{
    TUeberhoehungLFAKlasseIIForm *d = f.UeberhoehungLFAKlasseIIForm;
    // The sheet shows lengths in millimetres: 2000 is the layer of 300 / 0.15, 900 the part of it
    // inside the body after 500, 400 and 200 for neck, cone and slab. The volumes are those of the
    // dialog, up to the sum of 3376 l.
    prepare(d, "3000");
    // The check has to run first, since it releases the menu entry that writes the sheet.
    d->Button2Click();
    f.Form1->DatenblattLFAKlII1->trigger();
    const auto texts = sheet().texts;
    const std::pair<const char *, QString> expected[] = {
        {"Text22", "Waschplatz Nord"}, {"Text23", "LFA Klasse II"}, {"Text1", "3000"}, {"Text2", "300"},
        {"Text3", "0,85"}, {"Text4", "2000"}, {"Text5", "500"}, {"Text6", "400"}, {"Text7", "200"},
        {"Text9", "900"}, {"Text10", "625"}, {"Text14", "2000"}, {"Text15", "200"}, {"Text17", "300"},
        {"Text18", "50"}, {"Text19", "2826"}, {"Text20", "3376"}, {"Text21", Ausreichend},
    };
    for (const auto &[field, text] : expected)
        EXPECT_EQ(texts.value(field), text) << field;
    // The wait cursor must have been taken back as often as it was set, or it would stay over the
    // whole program.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.Drucken2->JvProgressDialog1->isVisible());
}

TEST_F(Datenblatt, DensityRectangularBodyAndTheTrapsDefaultName)
{
    // A liquid of 0.9 makes the layer thicker: 300 / (1 - 0.9) = 3000 mm. A rectangular body is
    // printed as length x width instead of a diameter.
    t.shared().sizing.liquidDensity = 0.9;
    TUeberhoehungSF2Form *d = f.UeberhoehungSF2Form;
    prepare(d, "3000", "11100000110");
    d->structure()->Werte.MonolithL = 2, d->structure()->Werte.MonolithB = 1.5;
    d->Button2Click();
    d->Button3->click();
    const auto texts = sheet().texts;
    EXPECT_EQ(texts.value("Text3"), "0,9");
    EXPECT_EQ(texts.value("Text4"), "3000");
    EXPECT_EQ(texts.value("Text14"), "2000 x 1500");
    EXPECT_EQ(texts.value("Text23"), f.WievielSFForm->ButtonedEdit2->text());
    // Keeps the comparison above from passing with two empty names.
    EXPECT_FALSE(texts.value("Text23").isEmpty());
}

TEST_F(Datenblatt, AMissingTemplateIsNamedAndLeavesNothingBehind)
{
    // Points the program folder at a place without templates; the template folder set up before
    // has no sheet either. The failure must still restore the cursor and put the progress dialog
    // back to hidden and 0.
    t.shared().paths.programFolder = t.tmp.filePath("leer") + '/';
    TUeberhoehungLFAKlasseIForm *d = f.UeberhoehungLFAKlasseIForm;
    prepare(d, "3000");
    d->Button2Click();
    d->Button3->click();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("Überhöhungsberechnung")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(t.system.opened.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.Drucken2->JvProgressDialog1->isVisible());
    EXPECT_EQ(f.Drucken2->JvProgressDialog1->position(), 0);
}

// Writing the sheet needs no word processor: on a machine without a program
// for ".docx" and without an opener it is written all the same, and the one
// message names it and its folder.
TEST_F(Datenblatt, WithoutAProgramForDocxTheSheetIsWrittenAndNamed)
{
    t.system.programs.clear();
    t.system.opensFail = true;
    TUeberhoehungLFAKlasseIIForm *d = f.UeberhoehungLFAKlasseIIForm;
    prepare(d, "3000");
    d->Button2Click();
    // Drops whatever the check may have said, so that the list compared below holds the messages
    // of the printing alone.
    t.prompt.messages.clear();
    d->Button3->click();
    const QString folder = t.tmp.filePath("documents/Kalvorn/Ausgabe");
    const QStringList made = QDir(folder).entryList(QDir::Files);
    // Stops here unless there is exactly one file, because the name is then read from the list by
    // index.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(word::readDocxContents(folder + '/' + made[0]).texts.value("Text1"), "3000");
    EXPECT_EQ(t.prompt.texts(), QStringList{"Das Dokument \"" + made[0] +
                                            "\" wurde gespeichert, kann aber nicht geöffnet werden.\nEs liegt im Ordner \"" +
                                            QDir::toNativeSeparators(folder) + "\"."});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Replaces the real Word layer by one that records the field names, and compares these with the
// fields of the template that is delivered. A field renamed on one side only would show up here.
TEST_F(Datenblatt, EveryFieldTheSheetWritesExistsInTheTemplate)
{
    auto recording = std::make_unique<word::RecordingWord>();
    // Taken before the move, after which the context owns the recorder. The pointer stays good as
    // long as the context keeps this Word layer.
    word::RecordingWord *rec = recording.get();
    t.ctx->word = std::move(recording);
    prepare(f.UeberhoehungLFAKlasseIIForm, "3000");
    f.UeberhoehungLFAKlasseIIForm->Button2Click();
    f.UeberhoehungLFAKlasseIIForm->Button3Click();
    const auto contents = word::readDocxContents(RENDAL_PROGRAM_DIR "/Skizzen/Überhöhungsberechnung.docx");
    EXPECT_EQ(rec->missingFrom(contents), QStringList{});
    EXPECT_EQ(rec->texts.size(), 21);  // every field but Text8 and Text16
}

} // namespace
