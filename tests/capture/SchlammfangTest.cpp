/*
 * Tests the four sludge-trap dialogs together with the form that says how many traps are in use.
 * That count ties everything together: it enables names and selection buttons, decides whose
 * volumes go into the installed total, and decides whose type plates affect the shared finding.
 * The total is written by a trap's OK, by a change of the count and by "Fertig", and a volume in
 * use that cannot be read as a number must leave it unchanged. Data of traps beyond the count is
 * kept but not used. Most tests set lists silently or as a user choice, depending on whether the
 * handlers are meant to run.
 */
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/Schlammfang3.h"
#include "capture/Schlammfang4.h"
#include "capture/SchlammfangMenge.h"
#include "CaptureTestSupport.h"

#include "calc/Dichtefaktor.h"
#include "capture/ZustandSF.h"
#include "platform/ui/Events.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "structure/BautechnSFAuswahl.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

// The helpers number the traps from 1 to 4, as the forms do, and convert to array positions
// themselves.
class Schlammfaenge : public ::testing::Test {
protected:
    // Declared before the form pointers because they are initialised from it.
    test::ChecklistContext t;
    TWievielSFForm *count = t.forms().WievielSFForm;
    TBautechnikSFAuswahl *selection = t.forms().BautechnikSFAuswahl;

    TSchlammfangTeilForm *trap(int k) { return sludgeTrap(*t.ctx, k); }
    TBautechnikForm *structural(int k)
    {
        // The array is built on each call from the context's forms. k must be between 1 and 4, as
        // k - 1 is used as the index without a check.
        TBautechnikForm *forms[] = {t.forms().BautechnikSF, t.forms().BautechnikSF2, t.forms().BautechnikSF3,
                                    t.forms().BautechnikSF4};
        return forms[k - 1];
    }
    QPushButton *selectionButton(int k)
    {
        QPushButton *buttons[] = {selection->Button1, selection->Button2, selection->Button3, selection->Button4};
        return buttons[k - 1];
    }
    // Answers what OK would otherwise still ask for. The volume and the place are left out because
    // they start filled in with "650" and "unterirdisch".
    static void answerAll(TSchlammfangTeilForm *f)
    {
        for (QComboBox *list : {f->TypenschildRadioGroup, f->ÜberhöhungZulaufRadiGroup, f->ÜberhöhungAblaufRadioGroup})
            list->setCurrentIndex(0);
    }
    // Fills the volumes from the first trap on. Traps past the end of the list keep theirs, so two
    // values leave traps 3 and 4 at their default.
    void setVolumes(std::initializer_list<const char *> volumes)
    {
        int k = 1;
        for (const char *v : volumes)
            trap(k++)->LiterEdit->setEditText(QString::fromUtf8(v));
    }
    // One finding shared by all traps, which is why the tests look at how several answers combine.
    QComboBox *typePlateFinding() { return t.forms().BaulicherZustandSF->sfeinbauedit1; }
};

} // namespace

TEST_F(Schlammfaenge, StartWithTheirDefaults)
{
    // The captions and headers are compared exactly as they stand, with "2" beside "III" and
    // uneven spaces before the dashes, so they cannot be built from the number.
    const char *captions[] = {"Schlammfang Daten", "Schlammfang 2 Daten", "Schlammfang III Daten",
                              "Schlammfang IV Daten"};
    const char *headers[] = {"Schlammfang - Daten erfassen", "Schlammfang II - Daten erfassen",
                             "Schlammfang III- Daten erfassen", "Schlammfang IV- Daten erfassen"};
    const char *forms[] = {"SFForm", "SF2Form", "SF3Form", "SF4Form"};
    for (int k = 1; k <= 4; ++k) {
        TSchlammfangTeilForm *f = trap(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(f->objectName(), forms[k - 1]);
        EXPECT_EQ(f->windowTitle(), captions[k - 1]);
        EXPECT_EQ(f->Panel2->text(), headers[k - 1]);
        EXPECT_EQ(f->HerstellerComboBox->currentText(), "Bitte wählen...");
        EXPECT_EQ(f->LiterEdit->currentText(), "650");
        EXPECT_EQ(f->LiterEdit->count(), 17);
        EXPECT_TRUE(f->LiterEdit->isEditable());
        EXPECT_EQ(f->MaterialCombo->currentText(), "Stahlbeton (SB)");
        // The place starts answered while the three lists below start at -1, so on an untouched
        // form the type plate is the first thing OK asks for.
        EXPECT_EQ(f->EinbauortRadioGroup->currentText(), "unterirdisch");
        EXPECT_EQ(f->TypenschildRadioGroup->currentIndex(), -1);
        EXPECT_EQ(f->ÜberhöhungZulaufRadiGroup->currentIndex(), -1);
        EXPECT_EQ(f->ÜberhöhungAblaufRadioGroup->currentIndex(), -1);
        EXPECT_TRUE(f->BaujahrEdit->text().isEmpty());
        EXPECT_FALSE(f->MaterialInnebeschichtungEdit->isEnabled());
    }
    // The first trap can be reached by its own form pointer and by its number; both must lead to
    // the same control.
    EXPECT_EQ(t.forms().SFForm->HerstellerComboBox, trap(1)->HerstellerComboBox);

    EXPECT_EQ(count->windowTitle(), "Anzahl Schlammfänge");
    EXPECT_EQ(count->ComboBox1->currentText(), "1");
    EXPECT_EQ(count->AbbrechenButton->text(), "Fertig");
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(count->nameEdit(k)->text(), QStringLiteral("Schlammfang %1").arg(k));
        // With a count of 1 only the first name is enabled, whereas the selection buttons do not
        // follow the count yet.
        EXPECT_EQ(count->nameEdit(k)->isEnabled(), k == 1);
        // The arrow stands for a trap whose data has not been confirmed; a successful OK replaces
        // it with DoneImage.
        EXPECT_EQ(count->nameEdit(k)->rightImage(), TWievielSFForm::ArrowImage);
        EXPECT_TRUE(selectionButton(k)->isEnabled()) << "all selection buttons until the count first changes";
    }
}

TEST_F(Schlammfaenge, CoatingCheckBoxEnablesItsMaterialAndKeepsTheText)
{
    TSchlammfangTeilForm *f = trap(3);
    f->BeschichtungCheckBox->setChecked(true);
    EXPECT_TRUE(f->MaterialInnebeschichtungEdit->isEnabled());
    f->MaterialInnebeschichtungEdit->setText(QStringLiteral("Epoxid"));
    f->BeschichtungCheckBox->setChecked(false);
    EXPECT_FALSE(f->MaterialInnebeschichtungEdit->isEnabled());
    EXPECT_EQ(f->MaterialInnebeschichtungEdit->text(), "Epoxid");
}

TEST_F(Schlammfaenge, EveryKeystrokeOfANameReachesAllFourPlaces)
{
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        ButtonedEdit *name = count->nameEdit(k);
        // Starts from an empty name so that the text after each inserted letter is exactly what
        // has been typed: "S", "Sü", "Süd".
        name->clear();
        QString typed;
        for (QChar c : QStringLiteral("Süd")) {
            // Inserting one character at a time shows that the name is passed on with each change
            // and not only when the field is left.
            name->insert(QString(c));
            typed += c;
            EXPECT_EQ(selectionButton(k)->text(), typed);
            EXPECT_EQ(structural(k)->SchlammfangName, typed);
            EXPECT_EQ(trap(k)->Panel2->text(), typed + " - Daten erfassen");
            // The structural form shows the name in its heading in addition to storing it, so both
            // are checked for every keystroke.
            EXPECT_EQ(structural(k)->Panel2->text(), typed + " - Maße und Aufbau zur Skizzenerstellung - Daten erfassen");
        }
    }
    EXPECT_EQ(structural(1)->SchlammfangName, "Süd") << "a later trap's name leaves the others alone";
}

TEST_F(Schlammfaenge, CountEnablesNamesAndSelectionButtonsAndKeepsData)
{
    // The fourth trap gets its name and volume while the count is still 1, to see whether they
    // survive both the raising and the lowering of the count.
    count->ButtonedEdit4->setText(QStringLiteral("Ost"));
    trap(4)->LiterEdit->setEditText(QStringLiteral("8000"));
    // First up to four traps, then down to two, so both enabling and disabling are seen. The list
    // counts from 0, hence entry n - 1.
    for (int n : {4, 2}) {
        userChooses(count->ComboBox1, n - 1);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(testing::Message() << "count " << n << ", trap " << k);
            EXPECT_EQ(count->nameEdit(k)->isEnabled(), k <= n);
            EXPECT_EQ(selectionButton(k)->isEnabled(), k <= n);
        }
    }
    EXPECT_EQ(count->ButtonedEdit4->text(), "Ost");
    EXPECT_EQ(selectionButton(4)->text(), "Ost");
    EXPECT_EQ(trap(4)->LiterEdit->currentText(), "8000");
}

TEST_F(Schlammfaenge, FertigSumsTheTrapsInUseOnly)
{
    // Entry 2 means three traps: 650 + 2500 + 3000 = 6150. The fourth volume is large so that
    // including it by mistake would be obvious.
    setVolumes({"650", "2500", "3000", "50000"});
    // Set without the choice's handler, so it is "Fertig" itself that has to bring the selection
    // buttons and the total up to date.
    count->ComboBox1->setCurrentIndex(2);
    count->show();
    count->AbbrechenButton->click();
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 6150);
    EXPECT_FALSE(count->isVisible());
    EXPECT_FALSE(selectionButton(4)->isEnabled()) << "Fertig also sets the selection to the count";
    EXPECT_TRUE(selectionButton(3)->isEnabled());

    // The comma is read as the decimal sign: 650 + 2500.5 + 3000 = 6150.5.
    trap(2)->LiterEdit->setEditText(QStringLiteral("2500,5"));
    count->AbbrechenButtonClick();
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 6150.5) << "decimal comma";
}

TEST_F(Schlammfaenge, FertigWithAVolumeThatIsNoNumberStoresNothingAndStaysOpen)
{
    // A value that no sum here could give, so an unchanged total can be told from one that was
    // calculated again.
    t.shared().sizing.installedSludgeVolume = 1234;
    setVolumes({"650", "viel"});
    count->ComboBox1->setCurrentIndex(1);
    count->show();
    count->AbbrechenButton->click();
    EXPECT_EQ(t.prompt.lastText(), "'viel' ist kein gültiger Gleitkommawert");
    // The second volume cannot be read, so not even the first trap's 650 is stored; the total is
    // written as a whole or not at all.
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 1234);
    EXPECT_TRUE(count->isVisible());
    count->hide();
}

TEST_F(Schlammfaenge, ATrapsOkStoresTheSumOverTheTrapsInUse)
{
    setVolumes({"650", "2500", "3000"});
    // Two traps in use, so the third volume must not count: 650 + 2500 = 3150.
    userChooses(count->ComboBox1, 1);
    answerAll(trap(2));
    trap(2)->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 3150) << "not the second trap's volume alone";
    // Only the trap whose OK was accepted gets the done mark. The first is still open although its
    // volume is in the sum.
    EXPECT_EQ(count->nameEdit(2)->rightImage(), TWievielSFForm::DoneImage);
    EXPECT_EQ(count->nameEdit(1)->rightImage(), TWievielSFForm::ArrowImage);

    // Raising the count to three adds the third volume, 3150 + 3000 = 6150, and this needs no
    // further OK in any trap.
    userChooses(count->ComboBox1, 2);
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 6150) << "a new count sums the traps now in use";
    userChooses(count->ComboBox1, 0);
    EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 650);
}

TEST_F(Schlammfaenge, ATrapsOkWithAVolumeThatIsNoNumberStoresNothing)
{
    // Typed text in the own field, or in another trap in use that was left with "Abbrechen".
    const struct {
        int wrongTrap;
        // "2.500" is refused although it looks like a number: the dot is not accepted as a
        // thousands separator and is not taken for a decimal point either.
        const char *text;
    } cases[] = {{2, "2.500"}, {2, "zweitausend"}, {1, "x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        t.prompt.messages.clear();
        t.shared().sizing.installedSludgeVolume = 99;
        // Restores both volumes on every pass, since the previous case left its wrong text in one
        // of them.
        setVolumes({"650", "2500"});
        count->ComboBox1->setCurrentIndex(1);
        trap(c.wrongTrap)->LiterEdit->setEditText(QString::fromUtf8(c.text));
        // The name is needed for the case where the first trap's volume is wrong, as the message
        // must tell the user which trap to open.
        count->nameEdit(1)->setText(QStringLiteral("SF Waschhalle"));
        TSchlammfangTeilForm *f = trap(2);
        answerAll(f);
        f->show();
        f->OKButton->click();
        // Holds for every case: the conversion message comes last, after the one that names
        // another trap.
        EXPECT_EQ(t.prompt.lastText(), QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(c.text));
        if (c.wrongTrap != 2) {  // another trap's volume: named by its name first
            ASSERT_EQ(t.prompt.messages.size(), 2u);
            EXPECT_EQ(t.prompt.messages[0].text, "Das Schlammfangvolumen von „SF Waschhalle“ ist keine gültige Zahl.");
        } else {
            EXPECT_EQ(t.prompt.messages.size(), 1u);
        }
        EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 99);
        // A refused OK must not mark the trap as done, and the dialog stays open for the
        // correction.
        EXPECT_EQ(count->nameEdit(2)->rightImage(), TWievielSFForm::ArrowImage);
        EXPECT_TRUE(f->isVisible());
        f->hide();
    }
}

TEST_F(Schlammfaenge, OkReportsTheFirstMissingAnswerInOrder)
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    // The first and the last trap stand for all four.
    for (int k : {1, 4}) {
        TSchlammfangTeilForm *f = trap(k);
        SCOPED_TRACE(k);
        // The volume is asked for before anything else, so with every answer missing its message
        // has to be the one shown.
        f->LiterEdit->setEditText(QString());
        f->EinbauortRadioGroup->setCurrentIndex(-1);
        f->OKButtonClick();
        EXPECT_EQ(t.prompt.lastText(), "Bitte ergänzen Sie das Schlammfangvolumen der Anlage");

        f->LiterEdit->setEditText(QStringLiteral("650"));
        std::vector<std::pair<QComboBox *, const char *>> steps = {
            {f->EinbauortRadioGroup, "Einbauort...!"},
            {f->TypenschildRadioGroup, "Typenschild...!"},
            {f->ÜberhöhungZulaufRadiGroup, "Überhöhung Zulauf...!"},
            {f->ÜberhöhungAblaufRadioGroup, "Überhöhung Ablauf...!"}};
        for (size_t i = 0; i < steps.size(); ++i) {
            // Answers the lists before position i and empties the rest. At i = 2 the place and the
            // type plate are answered, so OK must name "Überhöhung Zulauf" and not the outlet,
            // which is also open.
            for (size_t j = 0; j < steps.size(); ++j)
                steps[j].first->setCurrentIndex(j < i ? 0 : -1);
            // A marker value: the refused OK must return before it calculates the total.
            t.shared().sizing.installedSludgeVolume = 7;
            f->OKButtonClick();
            EXPECT_EQ(t.prompt.lastText(), missed + QString::fromUtf8(steps[i].second));
            EXPECT_EQ(steps[i].first->palette().color(QPalette::Base), vclColor(vcl::clRed));
            EXPECT_EQ(t.shared().sizing.installedSludgeVolume, 7);
        }
        EXPECT_EQ(count->nameEdit(k)->rightImage(), TWievielSFForm::ArrowImage);
    }
}

TEST_F(Schlammfaenge, TheElevationChecksThirdAnswerCountsButCannotBeChosen)
{
    TSchlammfangTeilForm *f = trap(1);
    auto *model = qobject_cast<QStandardItemModel *>(f->ÜberhöhungZulaufRadiGroup->model());
    ASSERT_TRUE(model);
    // Being disabled in the list's model keeps the user from picking this entry, but
    // setCurrentIndex can still select it.
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_TRUE(model->item(1)->isEnabled());
    answerAll(f);
    f->ÜberhöhungZulaufRadiGroup->setCurrentIndex(2);  // as the elevation check sets it
    // The third entry has an index above -1 and therefore counts as an answer; OK must neither ask
    // again nor reset it.
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(f->ÜberhöhungZulaufRadiGroup->currentIndex(), 2);
}

TEST_F(Schlammfaenge, TypePlateFindingIsADefectWhileAnyTrapInUseHasNone)
{
    userChooses(count->ComboBox1, 1);
    // Entry 0 is "Ja", the plate is there, and entry 1 is "Nein".
    userChooses(trap(1)->TypenschildRadioGroup, 0);
    EXPECT_EQ(typePlateFinding()->currentIndex(), 0);
    userChooses(trap(2)->TypenschildRadioGroup, 1);
    EXPECT_EQ(typePlateFinding()->currentText(), "Typenschild fehlt/nicht lesbar");
    // The second trap still says "Nein". The handler has to look at all traps in use and not only
    // at the one just answered.
    userChooses(trap(1)->TypenschildRadioGroup, 0);
    EXPECT_EQ(typePlateFinding()->currentIndex(), 6) << "a later Ja does not hide the second trap's Nein";

    // Changing the count works the finding out again from the traps still in use, without any new
    // answer about the plates.
    userChooses(count->ComboBox1, 0);
    EXPECT_EQ(typePlateFinding()->currentText(), "Mängelfrei") << "trap 2 is no longer in use";
    // The second trap's "Nein" was kept while it was out of use and counts again as soon as the
    // trap does.
    userChooses(count->ComboBox1, 1);
    EXPECT_EQ(typePlateFinding()->currentIndex(), 6);

    // Entry 2 is neither of the two findings that the type plates produce. A change of the count
    // must leave it alone, while a fresh answer below does replace it.
    typePlateFinding()->setCurrentIndex(2);  // the inspector's own finding
    userChooses(count->ComboBox1, 0);
    EXPECT_EQ(typePlateFinding()->currentIndex(), 2);
    userChooses(trap(1)->TypenschildRadioGroup, 0);
    EXPECT_EQ(typePlateFinding()->currentIndex(), 0) << "answering the type plate sets the finding, as for the separators";
}

TEST_F(Schlammfaenge, ElevationCheckAsksForTheLiquidFirst)
{
    TSchlammfangTeilForm *f = trap(3);
    // There is no density yet, so the trap opens the density form. That form closes here without a
    // value, and the handler must stop instead of going on to the elevation form.
    f->Button1Click();
    EXPECT_EQ(t.prompt.lastText(), "Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!");
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"DichtefaktorForm"}) << "no density: no elevation check";

    t.prompt.modalShown.clear();
    t.prompt.messages.clear();
    t.shared().project.loading = true;
    // Plays the user's part while the density form is open: the density is there when the form
    // returns, so the same click can go on to the elevation form.
    t.prompt.onModal = [&](QDialog *d) {
        if (d->objectName() == "DichtefaktorForm")
            t.shared().sizing.liquidDensity = 0.85;
        return 0;
    };
    f->Button1Click();
    EXPECT_TRUE(t.prompt.messages.empty()) << "silent while a project is opened";
    // The order matters as well: the density first, then the elevation form belonging to the third
    // trap.
    EXPECT_EQ(t.prompt.modalShown, (std::vector<QString>{"DichtefaktorForm", "UeberhoehungSF3Form"}));
}

TEST_F(Schlammfaenge, RightButtonOpensTheTrapsDialog)
{
    // Two traps must be in use first, otherwise the second name field and the button inside it are
    // disabled.
    userChooses(count->ComboBox1, 1);
    count->ButtonedEdit2->RightButton->click();
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"SF2Form"});
}

// The keyboard alone: the count chosen with the arrow keys, Tab from name to
// button to name, Space on the third trap's button opens its data.
TEST_F(Schlammfaenge, ThirdTrapsDataOpensWithTheKeyboardAlone)
{
    count->show();
    count->ComboBox1->setFocus();
    // The count starts at entry 0, so two steps down reach entry 2, which is three traps.
    QTest::keyClick(count->ComboBox1, Qt::Key_Down);
    QTest::keyClick(count->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(count->ComboBox1->currentIndex(), 2);
    EXPECT_TRUE(count->ButtonedEdit3->isEnabled());
    std::vector<QWidget *> visited;
    // Six steps cover the name and the button of three traps. Each key goes to whichever widget
    // has the focus at that moment, so a break in the tab order shows up at its position.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(count->focusWidget(), Qt::Key_Tab);
        visited.push_back(count->focusWidget());
    }
    const std::vector<QWidget *> expected = {count->ButtonedEdit1, count->ButtonedEdit1->RightButton,
                                             count->ButtonedEdit2, count->ButtonedEdit2->RightButton,
                                             count->ButtonedEdit3, count->ButtonedEdit3->RightButton};
    EXPECT_EQ(visited, expected);
    // The focus has stopped on the third trap's button, so Space has to open that trap's form.
    QTest::keyClick(count->focusWidget(), Qt::Key_Space);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"SF3Form"});
    // the fourth trap is not counted: Tab passes its name and button by
    QTest::keyClick(count->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(count->focusWidget(), count->AbbrechenButton);
    count->hide();
}
