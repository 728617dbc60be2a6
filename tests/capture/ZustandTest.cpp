/*
 * Checks how findings chosen in the condition dialogs reach the shared ratings and the overview
 * lines of Form1. The four tank dialogs run through the same checks by way of the Tanks table and
 * their common form type, while the hub dialog, which gives the sampling verdict, has its own
 * tests. A test picks list entries, clicks the dialog's buttons and then reads back label text,
 * label colour and the flag and step arrays. The fixture builds a new context for each test, so
 * flags and ticks never carry over from one test to the next.
 */
#include "capture/Zustand.h"
#include "CaptureTestSupport.h"

#include "app/Settings.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "capture/Abscheideranlage.h"
#include "capture/Schlammfang.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"

#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rendal;
using test::hasDoneTick;
using test::textColour;
using test::userChooses;

namespace {

struct TankCase {
    const char *name;
    // A function rather than a pointer, because the forms belong to a fixture's context and do not
    // exist yet when the table is built.
    TankConditionForm *(*dialog)(Forms &);
    int line;
    // Serves as the index into both tankConditionFlags and tankConditionSteps.
    ConditionTank tank;
    const char *sound, *defect;
};

// The lambdas need their written return type: without it each would return its own dialog class
// and no longer convert to the function pointer in TankCase.
const TankCase Tanks[] = {
    {"class I", [](Forms &f) -> TankConditionForm * { return f.BaulicherZustandLFAI; }, 18, TankClassI,
     "LFA Klasse I Mängelfrei", "LFA Klasse I hat Mängel"},
    {"class II", [](Forms &f) -> TankConditionForm * { return f.BaulicherZustandLFAII; }, 19, TankClassII,
     "LFA Klasse II Mängelfrei", "LFA Klasse II hat Mängel"},
    {"sludge trap", [](Forms &f) -> TankConditionForm * { return f.BaulicherZustandSF; }, 20, TankSludgeTrap,
     "Schlammfang Mängelfrei", "Schlammfang hat Mängel"},
    {"other system", [](Forms &f) -> TankConditionForm * { return f.ZustandSonstigeAnlagen; }, 17, TankOther,
     "Sonst. Behandlungsanlage Mängelfrei", "Sonst. Behandlungsanlage hat Mängel"},
};

class Zustand : public ::testing::Test {
protected:
    test::ChecklistContext t;
    QLabel *line(int n) { return t.forms().Form1->overviewLabel(n); }
    // Compares the four places that must agree on a verdict: text, colour, flag and step. Colours
    // are numbers with red in the lowest byte, so 255 is red and 32768 (128 * 256) is a mid green.
    // A defect gives flag 1 and step 2, a sound tank 0 in both.
    void expectVerdict(const TankCase &c, bool defect)
    {
        EXPECT_EQ(line(c.line)->text(), defect ? c.defect : c.sound) << c.name;
        EXPECT_EQ(textColour(line(c.line)), defect ? 255 : 32768) << c.name;
        EXPECT_EQ(t.shared().ratings.tankConditionFlags[c.tank], defect ? 1 : 0) << c.name;
        EXPECT_EQ(t.shared().ratings.tankConditionSteps[c.tank], defect ? 2 : 0) << c.name;
    }
};

} // namespace

TEST_F(Zustand, EachDecidingFirstListAloneMakesTheTankDefectiveExtraListsNever)
{
    for (const TankCase &c : Tanks) {
        TankConditionForm *d = c.dialog(t.forms());
        // The two class tanks have a fourth deciding list. The comparison relies on TankClassI and
        // TankClassII coming before the other two values of the enumeration.
        EXPECT_EQ(d->decidingLists().size(), c.tank <= TankClassII ? 4u : 3u) << c.name;
        for (QComboBox *first : d->decidingLists()) {
            // Only entry 0 means sound. Entry 1 is a real finding and -1 an empty list, and both
            // must count as a defect.
            for (int entry : {1, -1}) {
                first->setCurrentIndex(entry);
                d->OKButton->click();
                expectVerdict(c, true);
                // Going back to entry 0 also keeps the next round honest: the next list has to
                // cause the defect by itself.
                first->setCurrentIndex(0);
                // The flag and the line follow the list at once, without "OK".
                expectVerdict(c, false);
            }
        }
        // In these extra lists entry 0 is already a finding, since they lack the leading
        // "Mängelfrei" of the first lists. The verdict must stay sound all the same.
        for (QComboBox *extra : {d->sfinnenedit2, d->sfinnenedit5, d->sfeinbauedit2, d->sfeinbauedit3, d->sfabdeckedit2})
            extra->setCurrentIndex(0);
        d->OKButton->click();
        expectVerdict(c, false);
    }
    // The tank dialogs set no done tick: that belongs to the hub.
    EXPECT_FALSE(hasDoneTick(t, 5));
}

TEST_F(Zustand, ClassIDialogNamesTheCompactSystemWhileThePlantIsOne)
{
    TBaulicherZustandLFAI *d = t.forms().BaulicherZustandLFAI;
    t.forms().AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(1);
    d->ComboBox1->setCurrentIndex(1);
    d->OKButton->click();
    EXPECT_EQ(line(18)->text(), "Kompaktanlage hat Mängel");
    EXPECT_EQ(t.shared().ratings.tankConditionFlags[TankClassI], 1);
    d->ComboBox1->setCurrentIndex(0);
    d->OKButton->click();
    EXPECT_EQ(line(18)->text(), "Kompaktanlage Mängelfrei");
    EXPECT_EQ(textColour(line(18)), 32768);
}

TEST_F(Zustand, FlagsFollowWhatOtherDialogsAndAnOpenedProjectWrite)
{
    // A nameplate "Nein" in the sludge-trap part dialog is a fittings finding.
    userChooses(t.forms().SFForm->TypenschildRadioGroup, 1);
    // The answer at position 1 selects entry 6, "Typenschild fehlt/nicht lesbar", in the deciding
    // fittings list. Flag, step and line follow although "OK" is not clicked in the condition
    // dialog.
    EXPECT_EQ(t.forms().BaulicherZustandSF->sfeinbauedit1->currentIndex(), 6);
    EXPECT_EQ(t.shared().ratings.tankConditionFlags[TankSludgeTrap], 1);
    EXPECT_EQ(t.shared().ratings.tankConditionSteps[TankSludgeTrap], 2);
    EXPECT_EQ(line(20)->text(), "Schlammfang hat Mängel");

    // A project whose tanks are sound clears a flag confirmed before.
    TBaulicherZustandLFAII *d = t.forms().BaulicherZustandLFAII;
    d->ComboBox1->setCurrentIndex(1);
    d->OKButton->click();
    EXPECT_EQ(t.shared().ratings.tankConditionFlags[TankClassII], 1);
    // Both defects are taken back by setting the lists from code, without "OK", the way values
    // arrive from outside the dialog.
    d->ComboBox1->setCurrentIndex(0);
    t.forms().BaulicherZustandSF->sfeinbauedit1->setCurrentIndex(0);
    // Comparing the whole array with zeros also shows that no other tank was marked along the way.
    EXPECT_EQ(t.shared().ratings.tankConditionFlags, (std::array<int, 4>{}));
    EXPECT_EQ(t.shared().ratings.tankConditionSteps, (std::array<int, 4>{}));
}

TEST_F(Zustand, HubWritesTheSamplingVerdictAndTheDoneTick)
{
    struct Case {
        int entry;
        const char *text;
        int colour;
    };
    // A missing shaft has its own wording, while entry 2 and an empty list share "hat Mängel".
    // Only entry 0 is green.
    const Case cases[] = {{0, "Probenahmeschacht Mängelfrei", 32768},
                          {1, "Probenahmeschacht fehlt", 255},
                          {2, "Probenahmeschacht hat Mängel", 255},
                          {-1, "Probenahmeschacht hat Mängel", 255}};
    TZustandForm *hub = t.forms().ZustandForm;
    hub->sfeinbauedit2->setCurrentIndex(1);  // extra findings never decide
    for (const Case &c : cases) {
        hub->sfeinbauedit1->setCurrentIndex(c.entry);
        hub->OKButton->click();
        EXPECT_EQ(line(22)->text(), c.text);
        EXPECT_EQ(textColour(line(22)), c.colour);
    }
    // The last case was a defect, so a bad verdict does not take the tick back.
    EXPECT_TRUE(hasDoneTick(t, 5));
}

TEST_F(Zustand, HubButtonsAndCalibrationButtonsShowTheirDialogs)
{
    TZustandForm *hub = t.forms().ZustandForm;
    for (QPushButton *b : {hub->JvNavPanelButton1, hub->JvNavPanelButton2, hub->JvNavPanelButton3, hub->JvNavPanelButton4})
        b->click();
    t.forms().BaulicherZustandLFAI->Button1->click();
    t.forms().BaulicherZustandLFAII->Button1->click();
    EXPECT_EQ(t.prompt.modalShown,
              (std::vector<QString>{"BaulicherZustandSF", "BaulicherZustandLFAII", "BaulicherZustandLFAI",
                                    "ZustandSonstigeAnlagen", "Tarierung1Form", "Tarierung2Form"}));
    // The common form type leaves a control null where a dialog does not have it. Code that runs
    // over all four tanks must check such pointers before using them.
    EXPECT_EQ(t.forms().BaulicherZustandSF->ComboBox1, nullptr);
    EXPECT_EQ(t.forms().ZustandSonstigeAnlagen->Button1, nullptr);
}

TEST_F(Zustand, ClearButtonsEmptyTheirListAndNothingElse)
{
    for (const TankCase &c : Tanks) {
        TankConditionForm *d = c.dialog(t.forms());
        // The button numbers do not follow the order of the areas: the cover list belongs to
        // button 5, ahead of the two fittings lists.
        const std::pair<QToolButton *, QComboBox *> pairs[] = {
            {d->JvXPToolButton1, d->sfinnenedit2}, {d->JvXPToolButton2, d->sfinnenedit3},
            {d->JvXPToolButton3, d->sfinnenedit4}, {d->JvXPToolButton4, d->sfinnenedit5},
            {d->JvXPToolButton5, d->sfabdeckedit2}, {d->JvXPToolButton6, d->sfeinbauedit2},
            {d->JvXPToolButton7, d->sfeinbauedit3}};
        for (auto [button, list] : pairs) {
            list->setCurrentIndex(list->count() - 1);  // even "Freier Text": no dialog
            button->click();
            EXPECT_EQ(list->currentIndex(), -1) << c.name << list->objectName().toStdString();
        }
    }
    TZustandForm *hub = t.forms().ZustandForm;
    hub->sfeinbauedit3->setCurrentIndex(1);
    hub->JvXPToolButton7->click();
    EXPECT_EQ(hub->sfeinbauedit3->currentIndex(), -1);
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_TRUE(t.prompt.messages.empty());
    // Neither filling nor emptying these lists touches a flag, since none of them decides.
    EXPECT_EQ(t.shared().ratings.tankConditionFlags, (std::array<int, 4>{}));
}

// The report reads the findings by position: every list holds its entries
// exactly where the report expects them.
TEST_F(Zustand, ListsHoldTheirEntriesAtTheirPositions)
{
    // Ties a deciding list to the extra lists that offer the same findings again.
    struct Area {
        const char *first;
        std::vector<const char *> extras;
    };
    const Area areas[] = {{"sfinnenedit1", {"sfinnenedit2", "sfinnenedit3", "sfinnenedit4", "sfinnenedit5"}},
                          {"sfeinbauedit1", {"sfeinbauedit2", "sfeinbauedit3"}},
                          {"sfabdeckedit1", {"sfabdeckedit2"}}};
    for (const FreeTextList &l : freeTextLists()) {
        auto *list = t.forms().Form1->formNamed(l.form)->findChild<QComboBox *>(l.list);
        ASSERT_TRUE(list) << l.form << l.list;
        // The list's length equals firstKey, so the last entry, "Freier Text", sits at firstKey -
        // 1.
        EXPECT_EQ(list->count(), l.firstKey) << l.form << l.list;
        EXPECT_EQ(list->itemText(l.firstKey - 1), "Freier Text") << l.form << l.list;
        EXPECT_EQ(list->currentIndex(), -1) << l.form << l.list;
        for (const Area &a : areas) {
            // Passes over the areas this list does not belong to.
            if (std::none_of(a.extras.begin(), a.extras.end(), [&](const char *e) { return qstrcmp(e, l.list) == 0; }))
                continue;
            auto *first = list->window()->findChild<QComboBox *>(a.first);
            EXPECT_EQ(first->currentIndex(), 0);
            EXPECT_EQ(first->itemText(0), "Mängelfrei");
            // The class II fittings lists are the exception: their extras hold one finding that
            // the first list lacks. The first list has 16 entries and the extras 17, with
            // "Trennwand undicht" at 15 and "Freier Text" at 16.
            const bool partition = QLatin1String(l.form) == "BaulicherZustandLFAII" && qstrcmp(a.first, "sfeinbauedit1") == 0;
            // Normally both lengths match: an extra list drops "Mängelfrei" at the front and gains
            // "Freier Text" at the end.
            EXPECT_EQ(first->count() + (partition ? 1 : 0), l.firstKey) << l.form << l.list;
            // Because "Mängelfrei" is dropped, position i in the extra list matches position i + 1
            // in the first one.
            for (int i = 0; i + 1 < first->count(); ++i)
                EXPECT_EQ(list->itemText(i), first->itemText(i + 1)) << l.form << l.list << i;
            if (partition) {
                EXPECT_EQ(list->itemText(15), "Trennwand undicht");
            }
        }
    }
    TZustandForm *hub = t.forms().ZustandForm;
    EXPECT_EQ(hub->sfeinbauedit1->currentIndex(), 0);
    EXPECT_EQ(hub->sfeinbauedit1->itemText(2), "Probenahmemöglichkeit defekt");
    // The same shift by one holds in the hub: entry 2 of the first list is entry 1 here.
    EXPECT_EQ(hub->sfeinbauedit2->itemText(1), "Probenahmemöglichkeit defekt");
    EXPECT_EQ(t.forms().BaulicherZustandLFAI->sfeinbauedit1->itemText(18), "Koaleszenzmaterial verschmutzt");
    EXPECT_EQ(t.forms().BaulicherZustandLFAII->sfeinbauedit1->count(), 16);
    EXPECT_EQ(t.forms().BaulicherZustandSF->sfeinbauedit1->itemText(6), "Typenschild fehlt/nicht lesbar");
}
