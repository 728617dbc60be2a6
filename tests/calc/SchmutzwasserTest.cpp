#include "SizingTestSupport.h"

#include "calc/SchmutzwasserQs.h"
#include "state/SizingValues.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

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

TEST_F(Schmutzwasser, MoreTapsThanTheTableKeepTheLastQs1)
{
    taps("5", "5", "1", "4");
    const double before = v.Qs1;
    const QString shown = f->Label21->text();
    f->Edit1->setText("6");  // 12 taps
    EXPECT_DOUBLE_EQ(v.Qs1, before);
    EXPECT_EQ(f->Label21->text(), shown);
    EXPECT_TRUE(t.prompt.lastText().contains("höchstens 11 Auslaufventile")) << t.prompt.lastText().toStdString();
    f->Edit1->setText("5");
    f->Edit7->setText("0");
    EXPECT_TRUE(t.prompt.lastText().contains("Versorgungsdruck")) << t.prompt.lastText().toStdString();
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
