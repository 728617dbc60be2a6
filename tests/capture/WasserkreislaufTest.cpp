/*
 * Tests how TWasserkreislaufForm rates its answers into one slot of shared().ratings.plantData and
 * what else those answers steer. The helper answer() sets the first three lists and runs
 * Klassifizierung(), after which the rating, its label, the follow-up questions and a button on
 * AbscheideranlageForm must agree with them. OKButtonClick() insists on the answers that the
 * chosen recirculation makes necessary, and closes the form once none is missing.
 */
#include "capture/Wasserkreislauf.h"
#include "CaptureTestSupport.h"

#include "capture/Abscheideranlage.h"
#include "platform/ui/Events.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;
using test::textColour;
using test::userChooses;

namespace {

class Wasserkreislauf : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TWasserkreislaufForm *f = t.forms().WasserkreislaufForm;
    // Bound as a const reference, so the tests see every new rating but cannot set one themselves.
    const Rating &slot = t.shared().ratings.plantData[3];

    void answer(int recirculation, int connected, int additionalLoad)
    {
        f->RadioGroup1->setCurrentIndex(recirculation);
        f->RadioGroup2->setCurrentIndex(connected);
        f->RadioGroup3->setCurrentIndex(additionalLoad);
        f->Klassifizierung();
    }
};

} // namespace

TEST_F(Wasserkreislauf, StartsUnanswered)
{
    for (QComboBox *list : {f->RadioGroup1, f->RadioGroup2, f->RadioGroup3, f->RadioGroup4, f->RadioGroup5,
                            f->RadioGroup6})
        EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(f->RadioGroup4->count(), 6);
    EXPECT_EQ(f->Label1->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Wasserkreislauf, RatesSlotThreeTheLastMatchingRuleWinning)
{
    struct Case {
        int recirculation, connected, additionalLoad;
        Rating rating;
        const char *label;
    };
    // The rows are judged as if rules ran in turn and later ones overwrote earlier ones. In {1, 0,
    // 0} the recirculation answer alone would give {1, 4, 1}, up to 5 years, but the additional
    // load replaces it with {1, 2, 1}, 3 months. Index 1 in connected wins over both: {1, 1, 1}
    // and {0, 1, 0} end at class 2.
    const Case cases[] = {
        {0, 0, 1, {0, 0, 0}, "Keine Mängel"},
        {0, 0, -1, {0, 0, 0}, "Keine Mängel"},
        {-1, -1, 0, {1, 2, 1}, "geringfügiger Mangel, 3 Monate Frist"},
        {1, 0, 1, {1, 4, 1}, "geringfügiger Mangel, max. 5 Jahre Frist"},
        {2, 0, 1, {1, 2, 1}, "geringfügiger Mangel, 3 Monate Frist"},
        {1, 0, 0, {1, 2, 1}, "geringfügiger Mangel, 3 Monate Frist"},
        {0, -1, 0, {1, 2, 1}, "geringfügiger Mangel, 3 Monate Frist"},
        {1, 1, 1, {2, 2, 1}, "erheblicher Mangel, 3 Monate Frist"},
        {0, 1, 0, {2, 2, 1}, "erheblicher Mangel, 3 Monate Frist"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.recirculation << "/" << c.connected << "/" << c.additionalLoad);
        answer(c.recirculation, c.connected, c.additionalLoad);
        EXPECT_EQ(slot, c.rating);
        EXPECT_EQ(f->Label1->text(), c.label);
        EXPECT_EQ(textColour(f->Label1), c.rating.cls ? vcl::clRed : vcl::clGreen);
    }
}

// Nothing answered is nothing rated: the label keeps its caption, whatever a
// project opened before in this program had rated.
TEST_F(Wasserkreislauf, NothingAnsweredRatesNothing)
{
    // A class 2 rating is put in place first, so the empty slot afterwards shows that an old
    // rating is cleared and was not merely never set.
    answer(1, 1, 0);
    ASSERT_EQ(slot.cls, 2);
    answer(-1, -1, -1);
    EXPECT_EQ(slot, Rating{});
    EXPECT_FALSE(f->rated());
    EXPECT_EQ(f->Label1->text(), "Klassifizierung und Frist zur Mängelbehebung");
    EXPECT_FALSE(f->Label1->property(TextColourProperty).isValid());
    // Answers in the last three lists do not count as something rated, so the label must still
    // hold its caption.
    for (QComboBox *list : {f->RadioGroup4, f->RadioGroup5, f->RadioGroup6})
        list->setCurrentIndex(0);
    f->Klassifizierung();
    EXPECT_FALSE(f->rated());
    EXPECT_EQ(f->Label1->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Wasserkreislauf, DecidesTheTreatmentSystemButtonAndTheFollowUpQuestions)
{
    QPushButton *treatment = t.forms().AbscheideranlageForm->BehandlungButton;
    struct Case {
        int recirculation;
        bool treatmentEnabled, restartEnabled, retrofitEnabled;
    };
    // Index 1 comes again at the end, so the button goes from enabled back to disabled; the later
    // call with -1 must then leave it that way.
    for (const Case c : {Case{1, false, false, true}, Case{0, true, false, false}, Case{2, true, true, false},
                         Case{1, false, false, true}}) {
        SCOPED_TRACE(c.recirculation);
        answer(c.recirculation, 0, 1);
        EXPECT_EQ(treatment->isEnabled(), c.treatmentEnabled);
        EXPECT_EQ(f->RadioGroup5->isEnabled(), c.restartEnabled);
        EXPECT_EQ(f->RadioGroup6->isEnabled(), c.retrofitEnabled);
    }
    answer(-1, 0, 1);
    EXPECT_FALSE(treatment->isEnabled()) << "no answer changes nothing";
}

TEST_F(Wasserkreislauf, OkNamesTheFirstMissingAnswer)
{
    f->show();
    struct Case {
        int recirculation, connected, additionalLoad, method, restart, retrofit;
        QComboBox *TWasserkreislaufForm::*missing;
    };
    // In the third row RadioGroup3 and RadioGroup4 are both unanswered, and only the former may be
    // reported. The last two rows differ by recirculation: 2 requires the restart answer, 1 the
    // retrofit answer.
    const Case cases[] = {
        {-1, 0, 0, 0, -1, -1, &TWasserkreislaufForm::RadioGroup1},
        {0, -1, 0, 0, -1, -1, &TWasserkreislaufForm::RadioGroup2},
        {0, 0, -1, -1, -1, -1, &TWasserkreislaufForm::RadioGroup3},
        {0, 0, 0, -1, -1, -1, &TWasserkreislaufForm::RadioGroup4},
        {2, 0, 0, 0, -1, 0, &TWasserkreislaufForm::RadioGroup5},
        {1, 0, 0, 0, 0, -1, &TWasserkreislaufForm::RadioGroup6},
    };
    for (const Case &c : cases) {
        QComboBox *missing = f->*c.missing;
        SCOPED_TRACE(missing->objectName().toStdString());
        t.prompt.messages.clear();
        f->RadioGroup1->setCurrentIndex(c.recirculation);
        f->RadioGroup2->setCurrentIndex(c.connected);
        f->RadioGroup3->setCurrentIndex(c.additionalLoad);
        f->RadioGroup4->setCurrentIndex(c.method);
        f->RadioGroup5->setCurrentIndex(c.restart);
        f->RadioGroup6->setCurrentIndex(c.retrofit);
        f->OKButtonClick();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_EQ(t.prompt.lastText(), "Sie haben eine Eingabe übersehen!");
        EXPECT_TRUE(missing->view()->isVisible());
        missing->hidePopup();
        EXPECT_TRUE(f->isVisible());
        // Only the additional-load question turns red, until it is answered.
        EXPECT_EQ(missing->palette().color(QPalette::Base) == vclColor(vcl::clRed), missing == f->RadioGroup3);
    }
    // The loop compares only the colour of the list at fault, so RadioGroup3, red since the third
    // case and answered afterwards, needs its own check.
    EXPECT_NE(f->RadioGroup3->palette().color(QPalette::Base), vclColor(vcl::clRed));

    t.prompt.messages.clear();
    f->RadioGroup1->setCurrentIndex(0);  // present: neither follow-up question is required
    f->RadioGroup6->setCurrentIndex(-1);
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_FALSE(f->isVisible());
}
