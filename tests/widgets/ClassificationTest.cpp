/*
 * These tests pin down how defect ratings become what the inspector reads and what the report
 * counts. A rating's class and deadline step give its label text, while the class alone decides
 * the label's colour. The ratings of a section condense into one verdict, and those of the whole
 * project into a highest deadline step and two totals. The fixture further down covers the check
 * that stops at the first unanswered field of a dialog. Expected texts depend on the default
 * classification texts, so tests that read labels start from values that have them loaded.
 */
#include "widgets/Checklist.h"
#include "state/Classification.h"
#include "capture/CaptureTestSupport.h"

#include "app/Hauptfenster.h"
#include "platform/ui/Events.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

struct LabelCase {
    Rating rating;
    const char *text;
};

// Shared values with the classification texts a fresh settings file gives.
struct DefaultTexts : SharedValues {
    // Filled in the constructor so that a test which only reads the texts can hold the object as
    // const.
    DefaultTexts() { test::setDefaultClassificationTexts(*this); }
};

} // namespace

TEST(Klassifizierung, LabelTextFollowsClassAndDeadline)
{
    const DefaultTexts s;
    const LabelCase cases[] = {
        {{0, 0, 0}, "Keine Mängel"},
        {{1, 2, 0}, "geringfügiger Mangel, 3 Monate Frist"},
        {{2, 1, 1}, "erheblicher Mangel, 1 Monat Frist"},
        {{3, 4, 0}, "gefährlicher Mangel, max. 5 Jahre Frist"},
    };
    for (const LabelCase &c : cases) {
        EXPECT_EQ(ratingText(c.rating, s), QString::fromUtf8(c.text));
        // Any class above 0 gives 255; without a colour of its own, a rating of class 0 gives 0.
        EXPECT_EQ(ratingColour(c.rating), c.rating.cls ? 255 : 0);
    }
    // The second argument is the colour for a rating without defects.
    EXPECT_EQ(ratingColour({0, 0, 0}, 32768), 32768);
}

TEST(Klassifizierung, LabelUsesTheConfiguredDeadlineTexts)
{
    DefaultTexts s;
    // Deadline steps count from 1 and the texts from 0, so step 2 of the rating below reads entry
    // 1.
    s.ratings.deadlineTexts[1] = QStringLiteral("4 Wochen");
    EXPECT_EQ(ratingText({1, 2, 0}, s), "geringfügiger Mangel, 4 Wochen Frist");
    s.ratings.deadlineTexts[1].clear();  // key missing in the settings file
    // The text goes between the comma and "Frist" unchecked, so an empty one leaves two spaces.
    EXPECT_EQ(ratingText({1, 2, 0}, s), "geringfügiger Mangel,  Frist");
}

TEST(Klassifizierung, SectionVerdictIsTheHighestClass)
{
    const std::array<Rating, 3> none{};
    EXPECT_EQ(sectionClass(none), 0);
    EXPECT_EQ(verdictText(0), "Mängelfrei");
    EXPECT_EQ(verdictColour(0), 32768);

    // The highest class stands in the middle, so taking the first or the last rating would fail
    // here.
    const std::array<Rating, 3> mixed{Rating{1, 4, 0}, Rating{3, 1, 0}, Rating{1, 2, 0}};
    EXPECT_EQ(sectionClass(mixed), 3);
    const char *texts[] = {"Mängelfrei", "geringfügige Mängel", "erhebliche Mängel", "gefährliche Mängel"};
    for (int cls = 1; cls <= 3; ++cls) {
        EXPECT_EQ(verdictText(cls), QString::fromUtf8(texts[cls]));
        EXPECT_EQ(verdictColour(cls), 255);
    }
}

TEST(Klassifizierung, DeadlineMaximumTakesTheHighestStepOfAllDialogsAndTanks)
{
    SharedValues s;
    EXPECT_EQ(deadlineMaximum(s), 0);
    // Class 2 with step 1 loses to class 1 with step 3 below: the steps are compared, not the
    // classes.
    s.ratings.orderCheck[2] = {2, 1, 0};
    s.ratings.sizing[3] = {1, 3, 0};
    EXPECT_EQ(deadlineMaximum(s), 3);
    s.ratings.tankConditionSteps[3] = 4;
    EXPECT_EQ(deadlineMaximum(s), 4);
    // Taken back so that the 4 expected below can only come from the tightness rating.
    s.ratings.tankConditionSteps[3] = 0;
    s.ratings.tightness[7] = {3, 4, 1};
    EXPECT_EQ(deadlineMaximum(s), 4);
}

TEST(Klassifizierung, DefectTotalAddsSectionClassesAndTankFlags)
{
    SharedValues s;
    EXPECT_EQ(defectTotal(s), 0);
    s.ratings.orderCheck[0] = {1, 2, 0};
    s.ratings.orderCheck[7] = {2, 2, 1};   // section class 2, not 3
    s.ratings.maintenance[5] = {2, 1, 1};  // counts although the dialog shows no verdict
    s.ratings.plantData[10] = {1, 2, 0};
    s.ratings.tightness[0] = {3, 3, 1};
    s.ratings.sizing[1] = {1, 2, 1};
    s.ratings.tankConditionFlags = {1, 0, 1, 0};
    // In order: order check max(1, 2) = 2, maintenance 2, plant data 1, tightness 3, sizing 1, and
    // two tank flags set, 11 in all.
    EXPECT_EQ(defectTotal(s), 2 + 2 + 1 + 3 + 1 + 2);
    // Counts the ratings whose third value is 1: orderCheck[7], maintenance[5], tightness[0] and
    // sizing[1]. The tank flags stay out of it.
    EXPECT_EQ(reportFlagTotal(s), 4);
}

// A shown dialog with two lists that start unanswered and an empty text field. The layout hands
// the three widgets to the dialog, which deletes them.
class RequiredAnswers : public ::testing::Test {
protected:
    test::ChecklistContext t;
    QDialog dialog;
    QComboBox *first = answerList("First", {"Ja", "Nein"});
    QComboBox *second = answerList("Second", {"Ja", "Nein"});
    QLineEdit *edit = new QLineEdit;

    void SetUp() override
    {
        auto *l = new QVBoxLayout(&dialog);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(edit);
        dialog.show();
    }
    // The order of the entries decides which gap is reported first. The lists are judged by the
    // check itself, whereas the text field brings its own condition, read at the moment of the
    // call, so a test fills the fields before calling.
    bool check(MarkMissing mark = MarkMissing::DropDown)
    {
        return answersComplete(t.prompt,
                               {{first, "Erste fehlt"}, {second, "Zweite fehlt"},
                                {edit, edit->text().isEmpty(), "Text fehlt"}},
                               mark);
    }
};

TEST_F(RequiredAnswers, ReportsOnlyTheFirstMissingAnswerAndDropsItsListDown)
{
    second->setCurrentIndex(0);
    EXPECT_FALSE(check());
    EXPECT_EQ(t.prompt.texts(), QStringList{"Erste fehlt"});
    EXPECT_EQ(t.prompt.messages[0].buttons, MsgButton::Ok);
    EXPECT_TRUE(first->view()->isVisible());
    // Dropping the list down leaves its background as it was.
    EXPECT_NE(first->palette().color(QPalette::Base), vclColor(255));
}

TEST_F(RequiredAnswers, CanPaintTheMissingFieldRed)
{
    first->setCurrentIndex(1);
    second->setCurrentIndex(1);
    EXPECT_FALSE(check(MarkMissing::PaintRed));
    EXPECT_EQ(t.prompt.texts(), QStringList{"Text fehlt"});
    EXPECT_EQ(edit->palette().color(QPalette::Base), vclColor(255));
}

TEST_F(RequiredAnswers, AllGivenShowsNothing)
{
    first->setCurrentIndex(0);
    second->setCurrentIndex(1);
    edit->setText("x");
    EXPECT_TRUE(check());
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST(Klassifizierung, RatingStoresTheSlotAndWritesTheLabel)
{
    const DefaultTexts s;
    Rating slot;
    // The label has no parent, so the test deletes it at the end.
    QLabel *label = classificationLabel("Label1");
    EXPECT_EQ(label->text(), "Klassifizierung und Frist zur Mängelbehebung");
    rate(slot, {2, 1, 1}, label, s);
    EXPECT_EQ(slot, (Rating{2, 1, 1}));
    EXPECT_EQ(label->text(), "erheblicher Mangel, 1 Monat Frist");
    EXPECT_EQ(test::textColour(label), 255);
    // An empty rating resets the slot and the label; the colour passed along applies because the
    // class is 0.
    rate(slot, {}, label, s, 32768);
    EXPECT_EQ(label->text(), "Keine Mängel");
    EXPECT_EQ(test::textColour(label), 32768);
    delete label;
}
