#include "SizingTestSupport.h"

#include "calc/SchmutzwasserQs.h"
#include "state/SizingValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace rendal;

namespace {

class Schmutzwasser : public ::testing::Test {
protected:
    test::SizingContext t;
    TSchmutzwasserForm *f = t.forms().SchmutzwasserForm;
    SizingValues &v = t.shared().sizing;

    void taps(const char *dn15, const char *dn20, const char *dn25, const char *bar)
    {
        f->Edit1->setText(dn15);
        f->Edit2->setText(dn20);
        f->Edit3->setText(dn25);
        f->Edit7->setText(bar);
    }
};

} // namespace

TEST_F(Schmutzwasser, TapsWorkedCases)
{
    const struct {
        const char *dn15, *dn20, *dn25, *bar, *qs1, *sum;
    } cases[] = {
        {"1", "0", "2", "4", "3,75 l/s", "3,75 l/s"},
        {"1", "1", "0", "2", "1,06 l/s", "1,5 l/s"},
        {"11", "0", "0", "4", "2,30 l/s", "2,3 l/s"},
    };
    for (const auto &c : cases) {
        taps("0", "0", "0", "4");
        taps(c.dn15, c.dn20, c.dn25, c.bar);
        EXPECT_EQ(f->Label21->text(), c.qs1) << c.dn15 << c.dn20 << c.dn25;
        EXPECT_EQ(f->Label7->text(), c.sum) << c.dn15 << c.dn20 << c.dn25;
    }
    taps("1", "0", "2", "4");
    EXPECT_EQ(f->Label6->text(), "3,4 l/s");
    EXPECT_EQ(f->Label4->text(), "0,35 l/s");
}

// Typing "18" over 9 passes 1 on the way: no message while typing, and no
// flow of the first digit either, while the count is beyond the table.
// Leaving the field names the limit and takes the count back to the 9 the
// table took, so that going back to the field asks nothing until the user
// types; "OK" does the same and writes nothing.
TEST_F(Schmutzwasser, MoreTapsThanTheTableAreNamedAndTakenBack)
{
    taps("9", "0", "0", "4");
    f->OKButtonClick();
    const QString hubLine = t.hub->JvgLabel5->text();
    EXPECT_EQ(hubLine, "Insgesamt 9 Auslaufventile: 2,10 l/s");
    f->show();
    f->Edit1->setFocus();
    f->Edit1->selectAll();
    QTest::keyClicks(f->Edit1, "18");
    EXPECT_EQ(f->Edit1->text(), "18");
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    for (QLabel *line : {f->Label4, f->Label5, f->Label6, f->Label7, f->Label21})
        EXPECT_EQ(line->text(), "mehr als 11 Auslaufventile") << line->objectName().toStdString();

    const auto leaveField = [](QLineEdit *edit) {
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &leave);
    };
    leaveField(f->Edit1);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("höchstens 11 Auslaufventile")) << t.prompt.lastText().toStdString();
    EXPECT_EQ(f->Edit1->text(), "9");
    EXPECT_EQ(f->Label4->text(), "2,1 l/s");
    EXPECT_EQ(f->Label21->text(), "2,10 l/s");
    EXPECT_DOUBLE_EQ(v.Qs1, 2.1);

    // Shift+Tab back into the field and out again without typing: nothing to name.
    QFocusEvent enter(QEvent::FocusIn, Qt::BacktabFocusReason);
    QCoreApplication::sendEvent(f->Edit1, &enter);
    leaveField(f->Edit1);
    leaveField(f->Edit2);
    EXPECT_EQ(t.prompt.messages.size(), 1u);

    // A count the table took is confirmed by leaving its field; Return right after a count beyond it goes back there.
    f->Edit2->setText("1");
    leaveField(f->Edit2);
    f->Edit3->setText("5");
    f->OKButton->click();
    EXPECT_EQ(t.prompt.messages.size(), 2u);
    EXPECT_TRUE(f->isVisible()) << "OK stops";
    EXPECT_EQ(f->Edit3->text(), "0");
    EXPECT_EQ(f->Edit2->text(), "1");
    EXPECT_EQ(t.hub->JvgLabel5->text(), hubLine);

    f->Edit2->setText("0");
    f->Edit1->setText("8");
    f->OKButton->click();
    EXPECT_EQ(t.hub->JvgLabel5->text(), "Insgesamt 8 Auslaufventile: 2,00 l/s");
    EXPECT_DOUBLE_EQ(v.Qs1, 2.0);
    EXPECT_DOUBLE_EQ(v.Qs, 2.0);
    EXPECT_FALSE(f->isVisible());

    // A pressure of 0 on the way to "0,5" is no error either.
    f->Edit7->setText("0");
    EXPECT_EQ(t.prompt.messages.size(), 2u);
    f->Edit7->setText("0,5");
    EXPECT_NEAR(v.Qs1, 2.0 * std::sqrt(0.5 / 4), 1e-9);
}

// After the limit message the focus is back in the field the message set
// back, its count selected: the next count typed replaces it there, whether
// the field was left by Tab or the count was refused by "OK". A pressure the
// formula cannot take keeps the focus in the pressure field the same way.
TEST(SchmutzwasserFocus, TheMessageLeavesTheFocusOnTheFieldItIsAbout)
{
    struct Case {
        const char *field;
        const char *typed;
        bool byOk;
    };
    const Case cases[] = {{"Edit1", "10", false}, {"Edit2", "10", false}, {"Edit3", "10", true},
                          {"Edit7", "0", false}};  // a pressure the formula cannot take
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        test::SizingContext t;
        TSchmutzwasserForm *f = t.forms().SchmutzwasserForm;
        QLineEdit *field = f->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        f->Edit1->setText("5");
        f->Edit2->setText("2");
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        if (c.byOk)
            f->OKButton->click();
        else
            QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        ASSERT_TRUE(f->focusWidget());
        EXPECT_EQ(f->focusWidget(), field) << "not on " << qPrintable(f->focusWidget()->objectName());
        EXPECT_FALSE(field->text().isEmpty());
        EXPECT_EQ(field->selectedText(), field->text());
        QTest::keyClicks(f->focusWidget(), "1");
        EXPECT_EQ(field->text(), "1");
        f->hide();
    }
}

TEST_F(Schmutzwasser, EmptiedPressureMeansOneBar)
{
    taps("0", "0", "1", "4");
    f->Edit7->clear();
    EXPECT_EQ(f->Edit7->text(), "1");
    EXPECT_NEAR(v.Qs1, 1.7 * 0.5, 1e-9);
}

TEST_F(Schmutzwasser, WashingPlantsAndCleaners)
{
    f->Edit4->setText("3");
    f->Edit5->setText("4");
    EXPECT_DOUBLE_EQ(v.Qs2, 10);
    EXPECT_EQ(f->Label13->text(), "10 l/s");
    EXPECT_EQ(f->Label11->text(), "6 l/s");
    f->Edit6->setText("1");
    f->CheckBox1->setChecked(true);
    EXPECT_DOUBLE_EQ(v.Qs3, 1);
    EXPECT_EQ(f->Label15->text(), "-1 l/s");
    f->Edit6->setText("0");
    EXPECT_DOUBLE_EQ(v.Qs3, 0);
    EXPECT_EQ(f->Label15->text(), "-1 l/s");
    f->CheckBox1->setChecked(false);
    EXPECT_EQ(f->Label15->text(), "-0 l/s");
}

TEST_F(Schmutzwasser, OkWritesTheHubLines)
{
    taps("1", "0", "2", "4");
    f->Edit4->setText("1");
    f->Edit6->setText("2");
    f->OKButtonClick();
    EXPECT_NEAR(v.Qs, 3.75 + 2 + 3, 1e-9);
    EXPECT_EQ(t.hub->JvgLabel5->text(), "Insgesamt 3 Auslaufventile: 3,75 l/s");
    EXPECT_EQ(t.hub->JvgLabel6->text(), "Insgesamt 1 Fahrzeugwaschanlage(n): 2 l/s");
    EXPECT_EQ(t.hub->JvgLabel7->text(), "gemessener tatsächlicher Schmutzwasserabfluss: 0 l/s");
    EXPECT_EQ(t.hub->JvgLabel8->text(), "Insgesamt 2 Hochdruckreinigungsgeräte: 3 l/s");
}

TEST_F(Schmutzwasser, ShowingTakesTheCleanerCountOfThePlantData)
{
    t.forms().AbscheideranlageForm->ReinigunganzahlCombo->setCurrentIndex(2);
    f->FormShow();
    EXPECT_EQ(f->Edit6->text(), "2");
    EXPECT_DOUBLE_EQ(v.Qs3, 3);
}

TEST_F(Schmutzwasser, AnUnfinishedNumberIsNamedWhenTheFieldIsLeft)
{
    taps("0", "0", "1", "4");
    f->Edit7->setText("2.");  // a point typed as decimal separator
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_NEAR(v.Qs1, 1.7, 1e-9) << "the last Qs1 stays";
    f->Edit7->setFocus();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->Edit7, &leave);
    EXPECT_EQ(t.prompt.lastText(), "'2.' ist kein gültiger Gleitkommawert");
}

// The measured flow counts as typed, decimal comma included, whether typed
// key by key or set whole as the open sets it.
TEST_F(Schmutzwasser, AMeasuredFlowWithADecimalCommaCountsWhole)
{
    struct Case {
        std::vector<const char *> steps;
        double Qs2;
        const char *label;
    } cases[] = {
        {{"1", "12", "12,", "12,5"}, 2 * 125 + 12.5, "262,5 l/s"},
        {{"12,5"}, 2 * 125 + 12.5, "262,5 l/s"},
        {{"1", "12"}, 2 * 125 + 12, "262 l/s"},
    };
    for (const Case &c : cases) {
        f->Edit5->setText("0");
        f->Edit4->setText("125");
        for (const char *step : c.steps)
            f->Edit5->setText(step);
        EXPECT_DOUBLE_EQ(v.Qs2, c.Qs2) << c.steps.back();
        EXPECT_EQ(f->Label13->text(), c.label) << c.steps.back();
        f->OKButtonClick();
        EXPECT_DOUBLE_EQ(v.Qs, v.Qs1 + c.Qs2 + v.Qs3) << c.steps.back();
    }
}
