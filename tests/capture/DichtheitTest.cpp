#include "capture/Dichtheit.h"
#include "CaptureTestSupport.h"

#include "capture/Abscheideranlage.h"
#include "capture/Kombianlage.h"
#include "state/ProjectState.h"
#include "widgets/FormBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QTest>
#include <QEnterEvent>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace rendal;
using test::textColour;
using test::userChooses;

namespace {

constexpr Rating Defect{3, 3, 1};
const QString DefectText = QStringLiteral("gefährlicher Mangel, 6 Monate Frist");

class Dichtheit : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TDichtheitForm *f = t.forms().DichtheitForm;
    std::array<Rating, 8> &slot = t.shared().ratings.tightness;
    TForm1 *main = t.forms().Form1;

    void arrangement(int index) { arrangementOf(t, index); }
    static void arrangementOf(test::TestContext &c, int index)
    {
        c.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(index);
    }
    // Everything OK asks for, separate test, protocols present and in time.
    void answerAll()
    {
        userChooses(f->AdvOfficeRadioGroup1, 1);
        userChooses(f->AdvOfficeRadioGroup7, 0);
        userChooses(f->AdvOfficeRadioGroup8, 0);
        for (QComboBox *page : {f->AdvOfficeRadioGroup11, f->AdvOfficeRadioGroup9, f->AdvOfficeRadioGroup10})
            userChooses(page, 0);
    }
};

} // namespace

TEST_F(Dichtheit, StartState)
{
    EXPECT_EQ(f->windowTitle(), "Dichtheit der Anlage");
    EXPECT_EQ(f->AdvOfficeRadioGroup1->currentIndex(), -1);
    EXPECT_EQ(f->AdvOfficeRadioGroup2->currentIndex(), 1);
    EXPECT_EQ(f->AdvOfficeRadioGroup3->currentText(), "Prüfung im Regelfall");
    EXPECT_EQ(f->AdvOfficeRadioGroup4->currentText(), "Prüfung im Regelfall");
    EXPECT_EQ(f->AdvOfficeRadioGroup11->currentText(), "geprüft");
    EXPECT_EQ(f->AdvOfficeRadioGroup10->currentText(), "nicht geprüft");
    EXPECT_EQ(f->AdvOfficeRadioGroup9->currentText(), "nicht geprüft");
    EXPECT_TRUE(f->Panel2->isHidden() && f->Panel5->isHidden() && f->Panel15->isHidden());
    const QStringList tabs = {f->Panel15->tabText(0), f->Panel15->tabText(1), f->Panel15->tabText(2)};
    EXPECT_EQ(tabs, QStringList({"Zulaufleitungen", "Probenahmeschacht", "Ablaufleitung"}));
    for (QPushButton *b : {f->Button1, f->Button2, f->Button3, f->Button4, f->Button5, f->Button6, f->Button7})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->Button8->isEnabled());
    EXPECT_EQ(f->Button8->text(), "Prüfprotokolle weiterer Bauwerke");
}

// "getrennt" presets the rows by the arrangement; the two choices that name
// no arrangement leave the rows as they were.
TEST_F(Dichtheit, SeparatePresetsByArrangement)
{
    struct Case {
        int arrangement;
        int kinds[3];
        bool shown[3];
    };
    const Case cases[] = {
        {0, {0, -1, 0}, {true, false, true}},
        {1, {0, 0, -1}, {true, true, false}},
        {2, {0, 0, 0}, {true, true, true}},
        {3, {0, -1, -1}, {true, true, true}},
    };
    for (const Case &c : cases) {
        arrangement(c.arrangement);
        userChooses(f->AdvOfficeRadioGroup1, 1);
        const QComboBox *lists[] = {f->AdvOfficeRadioGroup4, f->AdvOfficeRadioGroup5, f->AdvOfficeRadioGroup6};
        const QWidget *rows[] = {f->Panel6, f->Panel8, f->Panel10};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lists[i]->currentIndex(), c.kinds[i]) << c.arrangement << " row " << i;
            EXPECT_EQ(!rows[i]->isHidden(), c.shown[i]) << c.arrangement << " row " << i;
        }
        for (int keep : {4, 5}) {
            arrangement(keep);
            f->AdvOfficeRadioGroup5->setCurrentIndex(2);
            userChooses(f->AdvOfficeRadioGroup1, 1);
            EXPECT_EQ(f->AdvOfficeRadioGroup5->currentIndex(), 2) << keep;
            EXPECT_EQ(!f->Panel8->isHidden(), c.shown[1]) << keep;
        }
    }
}

// A defect in a row that the arrangement hides would stay in the verdict and
// the report though nobody can see it: the hidden row is cleared.
TEST_F(Dichtheit, HiddenRowLosesItsAnswerAndDefect)
{
    arrangement(2);
    userChooses(f->AdvOfficeRadioGroup1, 1);
    f->AdvOfficeRadioButton6->setChecked(true);
    ASSERT_EQ(slot[2], Defect);
    arrangement(0);
    userChooses(f->AdvOfficeRadioGroup1, 1);
    EXPECT_TRUE(f->Panel8->isHidden());
    EXPECT_FALSE(f->AdvOfficeRadioButton6->isChecked());
    EXPECT_EQ(slot[2], Rating{});
    EXPECT_EQ(f->Label16->text(), "Keine Mängel");
}

TEST_F(Dichtheit, JointPresetsFromConstructionAndPlaceAndClearsTheRows)
{
    t.forms().AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(1);
    t.forms().KombianlageForm->EinbauortRadioGroup->setCurrentIndex(1);
    arrangement(2);
    userChooses(f->AdvOfficeRadioGroup1, 1);
    f->AdvOfficeRadioButton4->setChecked(true);
    ASSERT_EQ(slot[1], Defect);
    userChooses(f->AdvOfficeRadioGroup1, 0);
    EXPECT_EQ(f->AdvOfficeRadioGroup2->currentText(), "Kompaktanlage");
    EXPECT_EQ(f->AdvOfficeRadioGroup3->currentText(), "Prüfung im Regelfall");
    EXPECT_EQ(slot[1], Rating{});
    EXPECT_FALSE(f->AdvOfficeRadioButton4->isChecked());
    EXPECT_EQ(f->AdvOfficeRadioGroup4->currentIndex(), -1);
    EXPECT_TRUE(f->Button4->isEnabled());
    EXPECT_FALSE(f->Button1->isEnabled());

    f->AdvOfficeRadioButton2->setChecked(true);
    EXPECT_EQ(slot[0], Defect);
    EXPECT_EQ(f->Label14->text(), DefectText);
    EXPECT_EQ(textColour(f->Label14), 255);
    t.forms().KombianlageForm->EinbauortRadioGroup->setCurrentIndex(0);
    t.forms().AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(0);
    userChooses(f->AdvOfficeRadioGroup1, 0);  // a joint rating survives choosing the mode again
    EXPECT_EQ(slot[0], Defect);
    EXPECT_EQ(f->AdvOfficeRadioGroup2->currentIndex(), 1);
    EXPECT_EQ(f->AdvOfficeRadioGroup3->currentIndex(), 0);
    userChooses(f->AdvOfficeRadioGroup1, 1);
    EXPECT_EQ(slot[0], Rating{});
    EXPECT_FALSE(f->AdvOfficeRadioButton2->isChecked());
}

TEST_F(Dichtheit, ProtocolSlotFromBothLists)
{
    struct Case {
        int present, inTime;
        Rating rating;
    };
    const Case cases[] = {{0, 0, {}}, {0, 1, Defect}, {1, 0, Defect}, {1, 1, Defect}, {1, -1, Defect},
                          {-1, 1, {}}, {0, -1, {}}};
    for (const Case &c : cases) {
        f->AdvOfficeRadioGroup7->setCurrentIndex(c.present);
        f->AdvOfficeRadioGroup8->setCurrentIndex(c.inTime);
        f->AdvOfficeRadioGroup7Click();
        EXPECT_EQ(slot[4], c.rating) << c.present << "/" << c.inTime;
        EXPECT_EQ(f->Label18->text(), c.rating == Defect ? DefectText : "Keine Mängel");
        EXPECT_EQ(f->Panel15->isHidden(), c.present != 0);
    }
}

// "fehlen" clears the pages; the supply pipes' "nach EN1610" box follows into
// the main window's "DIN EN 1610".
TEST_F(Dichtheit, MissingProtocolsClearThePages)
{
    userChooses(f->AdvOfficeRadioGroup7, 0);
    userChooses(f->AdvOfficeRadioGroup11, 0);
    f->AdvOfficeCheckBox1->setChecked(true);
    EXPECT_TRUE(main->Vorschrift1610->isChecked());
    f->AdvOfficeCheckBox6->setChecked(true);
    userChooses(f->AdvOfficeRadioGroup7, 1);
    EXPECT_EQ(f->AdvOfficeRadioGroup11->currentIndex(), -1);
    EXPECT_FALSE(f->AdvOfficeRadioGroup11->isEnabled());
    EXPECT_FALSE(f->AdvOfficeCheckBox1->isChecked());
    EXPECT_FALSE(main->Vorschrift1610->isChecked());
    EXPECT_TRUE(f->AdvOfficeCheckBox6->isChecked());
    EXPECT_FALSE(f->DateTimePicker1->isEnabled());
    for (QLabel *l : {f->Label19, f->Label20, f->Label21})
        EXPECT_EQ(l->text(), "Keine Mängel");
}

TEST_F(Dichtheit, NotTestedPagesWarnWithTheirBlanks)
{
    userChooses(f->AdvOfficeRadioGroup7, 0);
    struct Case {
        QComboBox *list;
        QLabel *label;
        int slot;
        int blanks;
        QRadioButton *passed;
    };
    const Case cases[] = {{f->AdvOfficeRadioGroup11, f->Label19, 5, 12, f->AdvOfficeRadioButton9},
                          {f->AdvOfficeRadioGroup10, f->Label21, 7, 16, f->AdvOfficeRadioButton11},
                          {f->AdvOfficeRadioGroup9, f->Label20, 6, 16, f->AdvOfficeRadioButton13}};
    for (const Case &c : cases) {
        userChooses(c.list, 1);
        EXPECT_EQ(c.label->text(), DefectText + QString(c.blanks, ' ') + "*Mangel wird nicht in Bericht übertragen!");
        EXPECT_EQ(textColour(c.label), 255);
        EXPECT_EQ(slot[c.slot], Rating{});
        EXPECT_FALSE(c.passed->isEnabled());
        userChooses(c.list, 0);
        EXPECT_EQ(c.label->text(), "Keine Mängel");
        EXPECT_TRUE(c.passed->isEnabled());
    }
}

TEST_F(Dichtheit, OkReportsEachMissingAnswerInTurn)
{
    f->show();
    struct Step {
        std::function<void()> answer;
        QString message;
        QWidget *focus = nullptr;  // where the message leaves the focus
    };
    const Step steps[] = {
        {[&] { userChooses(f->AdvOfficeRadioGroup1, 0); }, "Eingabe übersehen: Gemeinsame oder getrennte Prüfung der Anlagen"},
        {[&] { f->AdvOfficeRadioButton1->setChecked(true); },
         "Eingabe übersehen: Geben Sie bitte Art der Prüfung und Ergebnis an.", f->AdvOfficeRadioButton1},
        {[&] { userChooses(f->AdvOfficeRadioGroup7, 0); },
         "Eingabe übersehen: Liegen Dichtheitsprotokolle der Zu- und Ablaufleitungen vor?"},
        {[&] { userChooses(f->AdvOfficeRadioGroup8, 0); },
         "Eingabe übersehen: Sind die Dichtheitsprüfungen frist- und fachgerecht durchgeführt worden."},
        {[&] { f->AdvOfficeRadioGroup11->setCurrentIndex(-1); }, QString()},
        {[&] { userChooses(f->AdvOfficeRadioGroup11, 0); f->AdvOfficeRadioGroup9->setCurrentIndex(-1); },
         "Eingabe übersehen: Zulaufleitungen geprüft", f->AdvOfficeRadioGroup11},
        {[&] { userChooses(f->AdvOfficeRadioGroup9, 0); f->AdvOfficeRadioGroup10->setCurrentIndex(-1); },
         "Eingabe übersehen: Ablaufleitungen geprüft", f->AdvOfficeRadioGroup9},
        {[&] { userChooses(f->AdvOfficeRadioGroup10, 0); }, "Eingabe übersehen: Probenahmeschacht geprüft",
         f->AdvOfficeRadioGroup10},
    };
    for (const Step &s : steps) {
        if (!s.message.isEmpty()) {
            t.prompt.messages.clear();
            f->OKButton->setFocus();
            f->OKButtonClick();
            QApplication::processEvents();
            EXPECT_EQ(t.prompt.lastText(), s.message);
            if (s.focus) {
                EXPECT_EQ(f->focusWidget(), s.focus) << qPrintable(s.message);
            }
            EXPECT_TRUE(f->isVisible());
            EXPECT_FALSE(test::hasDoneTick(t, 6));
        }
        s.answer();
    }
    EXPECT_EQ(f->Panel15->currentIndex(), 1);  // the sampling shaft's page came to front
    t.prompt.messages.clear();
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(test::hasDoneTick(t, 6));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Dichtheit, OkWritesTheOverview)
{
    arrangement(2);
    answerAll();
    f->AdvOfficeRadioButton3->setChecked(true);
    f->AdvOfficeRadioButton6->setChecked(true);
    f->AdvOfficeRadioButton10->setChecked(true);
    f->OKButtonClick();
    EXPECT_EQ(main->overviewLabel(25)->text(), "gefährliche Mängel");
    EXPECT_TRUE(main->overviewLabel(25)->font().bold());
    EXPECT_EQ(textColour(main->overviewLabel(25)), 255);
    struct Line {
        int label;
        const char *text;
        int colour;
    };
    for (const Line &l : {Line{26, "Zulaufleitungen Prüfung nicht bestanden", 255},
                          Line{27, "Schlammfang Prüfung bestanden", 32768},
                          Line{28, "LFA Klasse II Prüfung nicht bestanden", 255}}) {
        EXPECT_EQ(main->overviewLabel(l.label)->text(), l.text);
        EXPECT_EQ(textColour(main->overviewLabel(l.label)), l.colour);
        EXPECT_FALSE(main->overviewLabel(l.label)->isHidden());
    }
    EXPECT_TRUE(main->overviewLabel(29)->isHidden());  // no class I answer: the line stays as it was

    f->AdvOfficeRadioButton6->setChecked(false);
    f->AdvOfficeRadioButton5->setChecked(true);
    f->AdvOfficeRadioButton9->setChecked(true);
    f->OKButtonClick();
    EXPECT_EQ(main->overviewLabel(25)->text(), "Mängelfrei");
    EXPECT_EQ(textColour(main->overviewLabel(25)), 0);
    EXPECT_EQ(main->overviewLabel(26)->text(), "Zulaufleitungen Prüfung bestanden");
}

// A reopened project rates the pipe protocols before the "in time" answer is
// read; "liegen vor" with "Nein" must still be a defect after the replay.
TEST_F(Dichtheit, ReplayKeepsTheLateProtocolDefect)
{
    t.shared().project.loading = true;
    f->AdvOfficeRadioGroup1->setCurrentIndex(1);
    f->AdvOfficeRadioGroup1Click();
    f->AdvOfficeRadioGroup7->setCurrentIndex(0);
    f->AdvOfficeRadioGroup7Click();
    f->AdvOfficeRadioGroup8->setCurrentIndex(1);
    for (QComboBox *page : {f->AdvOfficeRadioGroup11, f->AdvOfficeRadioGroup9, f->AdvOfficeRadioGroup10})
        page->setCurrentIndex(0);
    f->OKButtonClick();
    t.shared().project.loading = false;
    EXPECT_EQ(slot[4], Defect);
    EXPECT_EQ(main->overviewLabel(25)->text(), "gefährliche Mängel");

    slot[4] = {};
    f->FormShow();
    EXPECT_EQ(slot[4], Defect);
}

TEST_F(Dichtheit, FirstShowingRatesTheUntestedPages)
{
    f->FormShow();
    EXPECT_TRUE(f->Label21->text().endsWith("*Mangel wird nicht in Bericht übertragen!"));
    EXPECT_TRUE(f->Label20->text().endsWith("*Mangel wird nicht in Bericht übertragen!"));
    EXPECT_EQ(f->Label19->text(), "Keine Mängel");
    EXPECT_EQ(f->Label18->text(), "Klassifizierung und Frist zur Mängelbehebung");
    EXPECT_EQ(sectionClass(slot), 0);
}

// While the mode is unanswered the list drops when the pointer enters the
// dialog from outside; the enter event that closing the list produces (the
// pointer back from the pop-up) is no entry, so "Abbrechen" can be reached.
TEST_F(Dichtheit, ClosingTheDroppedListIsNoEntryAndAbbrechenCloses)
{
    QAbstractItemView *list = f->AdvOfficeRadioGroup1->view();
    const QPointF at(20, 20);
    const auto enter = [this, at] {
        QEnterEvent event(at, at, f->mapToGlobal(at));
        QCoreApplication::sendEvent(f, &event);
    };
    f->show();
    enter();
    EXPECT_TRUE(list->isVisible()) << "an entry from outside drops the list";
    f->AdvOfficeRadioGroup1->hidePopup();  // the click on "Abbrechen" closes the list first
    enter();
    EXPECT_FALSE(list->isVisible());
    f->AbbrechenButton->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->AdvOfficeRadioGroup1->currentIndex(), -1);

    f->show();
    enter();
    EXPECT_TRUE(list->isVisible()) << "the next entry from outside drops it again";
    f->AdvOfficeRadioGroup1->hidePopup();
    f->hide();
}

// On the small screen and on the laptop the joint test's "Geprüft:" list shows
// each of its entries whole, on as many lines as the room beside its caption needs.
TEST_F(Dichtheit, TheTestedChoiceShowsItsWholeEntryOnEveryScreen)
{
    for (const QSize size : {SmallWorkArea, LaptopWorkArea}) {
        // A fresh dialog opened before the choice, as the user meets it: the
        // joint panel comes into a window already placed at its opening size.
        test::ChecklistContext fresh;
        TDichtheitForm *f = fresh.forms().DichtheitForm;
        QComboBox *list = f->AdvOfficeRadioGroup2;
        const QRect area(QPoint(0, 0), size);
        f->show();
        f->setGeometry(placeWindow(preferredSize(f), leastSize(f), area, WindowFrameMargins, area.center()));
        QApplication::processEvents();
        userChooses(f->AdvOfficeRadioGroup1, 0);  // "gemeinsam": the joint panel
        // The window takes the lines' height once the panel has its width: a
        // second round of the event loop.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(list->isVisible());
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.frame = list->hasFrame();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            const QRect needed = list->fontMetrics().boundingRect(field, Qt::TextWordWrap, list->itemText(i));
            EXPECT_LE(needed.width(), field.width()) << size.width() << " " << i;
            EXPECT_LE(needed.height(), field.height()) << size.width() << " " << i;
        }
        f->hide();
    }
}

// The list drops for a pointer that moves into the dialog, not for one that
// rests where the dialog appears: the user who opened it by keyboard keeps
// the keys.
TEST_F(Dichtheit, APointerRestingWhereTheDialogAppearsDropsNoList)
{
    QAbstractItemView *list = f->AdvOfficeRadioGroup1->view();
    const auto enterAt = [this](QPoint global) {
        const QPointF local = f->mapFromGlobal(QPointF(global));
        QEnterEvent event(local, local, QPointF(global));
        QCoreApplication::sendEvent(f, &event);
    };
    f->show();  // placed once; it opens there again
    const QPoint resting = f->geometry().center();
    f->hide();
    QCursor::setPos(resting);
    f->show();
    enterAt(resting);  // the window appeared under the pointer
    EXPECT_FALSE(list->isVisible());
    QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), f->AdvOfficeRadioGroup7) << "Tab moves on";

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f, &leave);
    const QPoint moved = resting + QPoint(40, 10);
    QCursor::setPos(moved);
    enterAt(moved);  // the pointer moves in
    EXPECT_TRUE(list->isVisible());
    f->AdvOfficeRadioGroup1->hidePopup();
    f->hide();
}

// Switching between the joint and the separate test keeps the window's size
// where the content fits, grows it only by what is missing, below the main
// window's tool bar, and gives it back its opening size.
TEST_F(Dichtheit, TheWindowKeepsItsSizeWhenTheModeChanges)
{
    for (int opening : {1, 0}) {
        test::ChecklistContext fresh;
        TDichtheitForm *f = fresh.forms().DichtheitForm;
        TForm1 *main = fresh.forms().Form1;
        main->show();
        main->setGeometry(QRect(QPoint(0, 0), SmallWorkArea).marginsRemoved(WindowFrameMargins));
        QApplication::processEvents();
        const int toolBarBottom = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
        userChooses(f->AdvOfficeRadioGroup7, 0);  // the pipe pages shown too
        userChooses(f->AdvOfficeRadioGroup1, opening);
        f->show();
        QApplication::processEvents();
        const QSize openingSize = f->size();
        ASSERT_GE(f->frameGeometry().top(), toolBarBottom) << opening;
        const auto settle = [] {
            QApplication::processEvents();
            QApplication::processEvents();
        };

        userChooses(f->AdvOfficeRadioGroup1, 1 - opening);
        settle();
        const int contentHeight = static_cast<QWidget *>(f)->sizeHint().height();
        EXPECT_LE(f->height(), std::max(openingSize.height(), contentHeight)) << opening;
        EXPECT_GE(f->height(), f->minimumSizeHint().height()) << opening << ": the content fits";
        EXPECT_GE(f->frameGeometry().top(), toolBarBottom) << opening;

        userChooses(f->AdvOfficeRadioGroup1, opening);
        settle();
        EXPECT_EQ(f->size(), openingSize) << opening;
        EXPECT_GE(f->frameGeometry().top(), toolBarBottom) << opening;
        f->hide();
        main->hide();
    }
}

// Tab reads the dialog area by area: the question and its panel on the left
// top to bottom, the pipe protocols on the right, their pages, the buttons.
TEST_F(Dichtheit, TabGoesAreaByAreaInBothModes)
{
    const QStringList pipesAndButtons = {"AdvOfficeRadioGroup7", "AdvOfficeRadioGroup8", "LabeledEdit3",
        "qt_tabwidget_tabbar", "AdvOfficeRadioGroup11", "AdvOfficeRadioButton9", "DateTimePicker1",
        "AdvOfficeCheckBox1", "AdvOfficeCheckBox6", "LabeledEdit4", "Button5", "Button8", "OKButton",
        "AbbrechenButton"};
    const QStringList joint = {"AdvOfficeRadioGroup1", "AdvOfficeRadioGroup2", "AdvOfficeRadioGroup3",
        "AdvOfficeRadioButton1", "LabeledEdit1", "Button4"};
    const QStringList separate = {"AdvOfficeRadioGroup1", "AdvOfficeRadioGroup4", "AdvOfficeRadioButton3",
        "Button1", "AdvOfficeRadioGroup5", "AdvOfficeRadioButton5", "Button2", "AdvOfficeRadioGroup6",
        "AdvOfficeRadioButton7", "Button3", "LabeledEdit2"};
    for (int mode : {0, 1}) {
        test::ChecklistContext fresh;
        TDichtheitForm *f = fresh.forms().DichtheitForm;
        arrangementOf(fresh, 2);  // all three rows
        userChooses(f->AdvOfficeRadioGroup1, mode);
        userChooses(f->AdvOfficeRadioGroup7, 0);
        f->show();
        QApplication::processEvents();
        ASSERT_EQ(f->focusWidget(), f->AdvOfficeRadioGroup1);
        QStringList walked;
        for (int i = 0; i < 40 && walked.size() < 40; ++i) {
            QWidget *focus = f->focusWidget();
            if (auto *date = qobject_cast<QDateEdit *>(focus->parentWidget()))
                focus = date;  // one stop, whatever section the keys are in
            if (walked.isEmpty() || walked.back() != focus->objectName())
                walked << focus->objectName();
            if (focus == f->AbbrechenButton)
                break;
            QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(walked, (mode == 0 ? joint : separate) + pipesAndButtons) << mode;
        f->hide();
    }
}
