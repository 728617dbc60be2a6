/*
 * Checks how the answers on TWartungform turn into ratings, label texts, follow-up questions and
 * report boxes. The handlers write into shared().ratings.maintenance, which the fixture reads
 * through slot, and the matching label shows the class and deadline as text. Answers arrive in
 * three ways that must be kept apart: userChooses acts as the user and runs the coupling between
 * questions, setCurrentIndex alone leaves these ratings untouched, and replay() runs the handlers
 * under the loading flag. A separate test carries an unanswered form through saving, opening and
 * reporting.
 */
#include "capture/Wartung.h"
#include "CaptureTestSupport.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"
#include "state/ProjectState.h"
#include "support/TestFiles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace rendal;
using test::userChooses;

namespace {

class Wartung : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TWartungform *f = t.forms().Wartungform;
    std::array<Rating, 7> &slot = t.shared().ratings.maintenance;

    // Every required answer given, self-monitoring and maintenance done.
    void answerAll()
    {
        // The quantity list is left out: index 0 of EntsorgungRadioGroup means single disposal,
        // under which OK does not ask for it. The indices are set without running the handlers, so
        // nothing is rated here.
        for (QComboBox *list : {f->WartungRadioGroup, f->RadioGroup1, f->RadioGroup2, f->RadioGroup3,
                                f->EntsorgungRadioGroup, f->EntsorgungsnachweisRadioGroup})
            list->setCurrentIndex(0);
    }
    // The replays of an opened project, in the reader's order.
    void replay()
    {
        // While the flag is set, a handler may fill an empty documentation answer but must not
        // overwrite a stored one; a user's choice does overwrite it. The flag is cleared at the
        // end so that later choices couple again.
        t.shared().project.loading = true;
        f->RadioGroup1Click();
        f->CheckBox1Click();
        f->RadioGroup2Click();
        f->RadioGroup3Click();
        f->WartungRadioGroupClick();
        f->EntsorgungRadioGroupClick();
        f->EntsorgungsTurnusRadioGroupClick();
        f->EntsorgungsnachweisRadioGroupClick();
        t.shared().project.loading = false;
    }
};

} // namespace

TEST_F(Wartung, StartState)
{
    EXPECT_EQ(f->windowTitle(), "Wartung & Entsorgung");
    EXPECT_EQ(f->WartungRadioGroup->currentIndex(), -1);
    // The form has not been shown yet, so isVisible() would be false for every child; isHidden()
    // tells whether this list itself is hidden.
    EXPECT_TRUE(f->sComboBox1->isHidden());
    EXPECT_EQ(f->sComboBox1->currentText(), "Nein");
    EXPECT_TRUE(f->CheckBox1->isChecked() && f->CheckBox2->isChecked());
    EXPECT_EQ(f->ComboBox1->currentText(), "6 Monate");
    EXPECT_TRUE(f->ComboBox1->isEditable());
    EXPECT_EQ(f->EntsorgungRadioGroup->currentText(), "Einzelentsorgungsnachweis");
    EXPECT_FALSE(f->EntsorgungsTurnusRadioGroup->isEnabled());
    EXPECT_EQ(f->EntsorgungsTurnusRadioGroup->itemText(2), "nicht prüfbar");
    EXPECT_EQ(f->Label4->text(), "Keine Mängel");
    EXPECT_EQ(f->Label1->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Wartung, FirstShowingLeavesTheDocumentationOfUnansweredQuestionsOpen)
{
    f->show();
    EXPECT_EQ(f->RadioGroup1->currentIndex(), -1);
    EXPECT_EQ(f->RadioGroup3->currentIndex(), -1);
    // After showing, the labels of these slots read "Keine Mängel" although nothing is answered.
    // Slot 2 belongs to the two proof boxes and slot 5 to the consignment notes, whose Label1
    // keeps its caption.
    for (int s : {0, 1, 3, 4, 6})
        EXPECT_EQ(slot[s], Rating{}) << s;
    for (QLabel *label : {f->Label2, f->Label3, f->Label7, f->Label6, f->Label8})
        EXPECT_EQ(label->text(), "Keine Mängel") << label->objectName().toStdString();
    EXPECT_EQ(f->Label1->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Wartung, EachAnswerRatesItsSlotAndLabel)
{
    // The first number of a rating gives the wording, 1 for "geringfügiger" and 2 for "erheblicher
    // Mangel", and the second the deadline, 1 for one month and 2 for three. So {2, 1, 1} reads
    // "erheblicher Mangel, 1 Monat Frist".
    struct Step {
        const char *list;
        int index;
        int slot;
        Rating rating;
        const char *label;
        const char *text;
    };
    // A user's choices in this order; cascades included.
    const Step steps[] = {
        {"WartungRadioGroup", 1, 0, {1, 2, 0}, "Label2", "geringfügiger Mangel, 3 Monate Frist"},
        {"sComboBox1", 0, 0, {0, 0, 0}, "Label2", "Keine Mängel"},
        {"RadioGroup1", 2, 1, {0, 0, 0}, "Label3", "Keine Mängel"},  // exempt by the monthly emptying
        {"sComboBox1", 1, 1, {1, 2, 0}, "Label3", "geringfügiger Mangel, 3 Monate Frist"},
        {"WartungRadioGroup", 0, 0, {0, 0, 0}, "Label2", "Keine Mängel"},
        {"RadioGroup1", 2, 1, {1, 2, 0}, "Label3", "geringfügiger Mangel, 3 Monate Frist"},
        {"RadioGroup1", 0, 1, {0, 0, 0}, "Label3", "Keine Mängel"},
        {"RadioGroup2", 1, 3, {1, 2, 0}, "Label7", "geringfügiger Mangel, 3 Monate Frist"},
        {"RadioGroup2", 0, 3, {0, 0, 0}, "Label7", "Keine Mängel"},
        {"RadioGroup3", 2, 4, {1, 2, 0}, "Label6", "geringfügiger Mangel, 3 Monate Frist"},
        {"RadioGroup3", 0, 4, {0, 0, 0}, "Label6", "Keine Mängel"},
        {"EntsorgungsnachweisRadioGroup", 1, 5, {2, 1, 1}, "Label1", "erheblicher Mangel, 1 Monat Frist"},
        {"EntsorgungsnachweisRadioGroup", 2, 5, {1, 1, 0}, "Label1", "geringfügiger Mangel, 1 Monat Frist"},
        {"EntsorgungsnachweisRadioGroup", 0, 5, {0, 0, 0}, "Label1", "Keine Mängel"},
        {"EntsorgungsTurnusRadioGroup", 1, 6, {1, 1, 0}, "Label8", "geringfügiger Mangel, 1 Monat Frist"},
        {"EntsorgungsTurnusRadioGroup", 2, 6, {1, 1, 0}, "Label8", "geringfügiger Mangel, 1 Monat Frist"},
        {"EntsorgungsTurnusRadioGroup", 0, 6, {0, 0, 0}, "Label8", "Keine Mängel"},
    };
    userChooses(f->EntsorgungRadioGroup, 1);  // collective disposal: the quantity question counts
    // The steps build on one another, so their order matters. Answering self-monitoring with index
    // 1 rates slot 0 {1, 2, 0}; index 0 in sComboBox1 clears it and also keeps a faulty log,
    // RadioGroup1 at 2, from being rated. Setting sComboBox1 back to 1 rates slot 1 at once,
    // without RadioGroup1 being touched again.
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.list) + " " + std::to_string(s.index));
        userChooses(f->findChild<QComboBox *>(s.list), s.index);
        auto *label = f->findChild<QLabel *>(s.label);
        EXPECT_EQ(slot[s.slot], s.rating);
        EXPECT_EQ(label->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(test::textColour(label), s.rating.cls ? 255 : 0);
    }
}

// Losing the answer is not a new answer: the handler, called by hand with index -1, leaves slot 5
// and Label1 at the earlier {2, 1, 1}.
TEST_F(Wartung, ConsignmentNotesUnansweredKeepTheirRating)
{
    userChooses(f->EntsorgungsnachweisRadioGroup, 1);
    f->EntsorgungsnachweisRadioGroup->setCurrentIndex(-1);
    f->EntsorgungsnachweisRadioGroupClick();
    EXPECT_EQ(slot[5], (Rating{2, 1, 1}));
    EXPECT_EQ(f->Label1->text(), "erheblicher Mangel, 1 Monat Frist");
}

// One missing tick is enough for the defect. After the first three clicks CheckBox1 is off and
// CheckBox2 on, and slot 2 still holds {1, 2, 0}; only the fourth click, which leaves both ticked,
// clears it.
TEST_F(Wartung, ProofsOfCompetenceRateFromBothBoxes)
{
    f->CheckBox2->click();
    EXPECT_EQ(slot[2], (Rating{1, 2, 0}));
    EXPECT_EQ(f->Label4->text(), "geringfügiger Mangel, 3 Monate Frist");
    f->CheckBox1->click();
    f->CheckBox2->click();
    EXPECT_EQ(slot[2], (Rating{1, 2, 0}));
    f->CheckBox1->click();
    EXPECT_EQ(slot[2], Rating{});
    EXPECT_EQ(f->Label4->text(), "Keine Mängel");
}

TEST_F(Wartung, SelfMonitoringNotDoneShowsTheMonthlyEmptyingAndCouplesItsDocumentation)
{
    f->show();
    userChooses(f->WartungRadioGroup, 1);
    EXPECT_TRUE(f->sComboBox1->isVisible());
    EXPECT_EQ(f->RadioGroup1->currentText(), "Nein");
    EXPECT_EQ(slot[0], (Rating{1, 2, 0}));
    EXPECT_EQ(slot[1], (Rating{1, 2, 0}));

    userChooses(f->WartungRadioGroup, 0);
    EXPECT_FALSE(f->sComboBox1->isVisible());
    EXPECT_EQ(f->RadioGroup1->currentText(), "Ja");
    EXPECT_EQ(slot[1], Rating{});
}

// The documentation answer already stands at 2 when the user denies maintenance, so this shows
// that a choice replaces an existing answer with "Nein" rather than only filling an empty one.
TEST_F(Wartung, MaintenanceNotDoneCouplesItsDocumentation)
{
    userChooses(f->RadioGroup3, 2);
    userChooses(f->RadioGroup2, 1);
    EXPECT_EQ(f->RadioGroup3->currentText(), "Nein");
    EXPECT_EQ(slot[4], (Rating{1, 2, 0}));
    userChooses(f->RadioGroup2, 0);
    EXPECT_EQ(f->RadioGroup3->currentText(), "Ja");
    EXPECT_EQ(slot[4], Rating{});
}

TEST_F(Wartung, ShowingAndReplayKeepStoredDocumentationAnswers)
{
    // Stored: a faulty self-monitoring log, and a "Nein" set by hand under a "Ja".
    f->WartungRadioGroup->setCurrentIndex(0);
    f->RadioGroup1->setCurrentIndex(2);
    f->RadioGroup2->setCurrentIndex(0);
    f->RadioGroup3->setCurrentIndex(1);
    replay();
    EXPECT_EQ(f->RadioGroup1->currentIndex(), 2);
    EXPECT_EQ(f->RadioGroup3->currentIndex(), 1);
    EXPECT_EQ(slot[1], (Rating{1, 2, 0}));
    EXPECT_EQ(slot[4], (Rating{1, 2, 0}));

    f->show();
    f->hide();
    f->show();
    EXPECT_EQ(f->RadioGroup1->currentIndex(), 2);
    EXPECT_EQ(f->RadioGroup3->currentIndex(), 1);
    EXPECT_EQ(f->Label3->text(), "geringfügiger Mangel, 3 Monate Frist");
    EXPECT_EQ(f->Label6->text(), "geringfügiger Mangel, 3 Monate Frist");
}

// On an open and on showing, a documentation answer is filled from its
// question only where the question is answered and the documentation is not.
TEST_F(Wartung, ReplayAndShowingFillTheDocumentationOnlyFromAnAnsweredQuestion)
{
    // The last number is the documentation index expected afterwards. Only {0, -1, 0} and {1, -1,
    // 1} change something; in {1, 0, 0} the stored "Ja" stays even though the question says
    // "Nein".
    const struct {
        int question, documentation, then;
    } cases[] = {{-1, -1, -1}, {-1, 2, 2}, {-1, 0, 0}, {0, -1, 0}, {1, -1, 1}, {0, 2, 2}, {1, 0, 0}};
    // The form is hidden again after each showing, because show() on a window that is already
    // visible would bring no new showing for the next case.
    const struct {
        const char *what;
        std::function<void()> run;
    } ways[] = {{"replay", [this] { replay(); }}, {"showing", [this] { f->show(); f->hide(); }}};
    for (const auto &way : ways)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.what) + " " + std::to_string(c.question) + " " + std::to_string(c.documentation));
            f->WartungRadioGroup->setCurrentIndex(c.question);
            f->RadioGroup1->setCurrentIndex(c.documentation);
            f->RadioGroup2->setCurrentIndex(c.question);
            f->RadioGroup3->setCurrentIndex(c.documentation);
            way.run();
            EXPECT_EQ(f->RadioGroup1->currentIndex(), c.then);
            EXPECT_EQ(f->RadioGroup3->currentIndex(), c.then);
        }
}

TEST_F(Wartung, ReplayStillShowsTheMonthlyEmptyingAndEnablesCollectiveDisposal)
{
    f->show();
    f->WartungRadioGroup->setCurrentIndex(1);
    f->sComboBox1->setCurrentIndex(0);
    f->RadioGroup1->setCurrentIndex(2);
    f->EntsorgungRadioGroup->setCurrentIndex(1);
    f->EntsorgungsTurnusRadioGroup->setCurrentIndex(2);
    // With sComboBox1 at 0 both defects are lifted: slot 0 stays clear despite the denied
    // self-monitoring, and slot 1 despite the faulty log at index 2, which is itself kept.
    replay();
    EXPECT_TRUE(f->sComboBox1->isVisible());
    EXPECT_EQ(f->RadioGroup1->currentIndex(), 2);
    EXPECT_EQ(slot[0], Rating{});
    EXPECT_EQ(slot[1], Rating{});  // exempt by the monthly emptying
    EXPECT_TRUE(f->EntsorgungsTurnusRadioGroup->isEnabled());
    EXPECT_EQ(f->EntsorgungsTurnusRadioGroup->currentIndex(), 2);
    EXPECT_EQ(slot[6], (Rating{1, 1, 0}));

    // Back at single disposal, a replay does discard a stored answer: the quantity list goes from
    // 2 to -1 and its rating is dropped, as the question no longer applies.
    f->EntsorgungRadioGroup->setCurrentIndex(0);
    replay();
    EXPECT_FALSE(f->EntsorgungsTurnusRadioGroup->isEnabled());
    EXPECT_EQ(f->EntsorgungsTurnusRadioGroup->currentIndex(), -1);
    EXPECT_EQ(slot[6], Rating{});
}

TEST_F(Wartung, SingleDisposalClearsAndDisablesTheQuantityQuestion)
{
    userChooses(f->EntsorgungRadioGroup, 1);
    EXPECT_TRUE(f->EntsorgungsTurnusRadioGroup->isEnabled());
    userChooses(f->EntsorgungsTurnusRadioGroup, 1);
    userChooses(f->EntsorgungRadioGroup, 0);
    EXPECT_FALSE(f->EntsorgungsTurnusRadioGroup->isEnabled());
    EXPECT_EQ(f->EntsorgungsTurnusRadioGroup->currentIndex(), -1);
    EXPECT_EQ(slot[6], Rating{});
    EXPECT_EQ(f->Label8->text(), "Keine Mängel");
}

TEST_F(Wartung, ChangingTheIntervalRatesTheSelfMonitoringDocumentationOnly)
{
    // Both logs are faulty but not yet rated. Choosing an interval rates slot 1 alone; Label6
    // still holding its caption shows that the maintenance documentation was not rated at all.
    // Showing the form first would spoil this, since that changes the text of Label6.
    f->RadioGroup1->setCurrentIndex(2);
    f->RadioGroup3->setCurrentIndex(2);
    userChooses(f->ComboBox1, 2);
    EXPECT_EQ(slot[1], (Rating{1, 2, 0}));
    EXPECT_EQ(slot[4], Rating{});
    EXPECT_EQ(f->Label6->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Wartung, OkReportsTheFirstMissingAnswerAndStaysOpen)
{
    struct Case {
        QComboBox *list;
        const char *name;
    };
    const Case cases[] = {
        {f->WartungRadioGroup, "Eigenkontrolle durchgeführt...!"},
        {f->RadioGroup1, "Eigenkontrolle im BTB...!"},
        {f->RadioGroup2, "Fachgerechte Wartung...!"},
        {f->RadioGroup3, "Wartung im BTB...!"},
        {f->EntsorgungRadioGroup, "Sammel- oder Einzelentsorgung...!"},
        {f->EntsorgungsnachweisRadioGroup, "Begleit- und Übernahmescheine...!"},
    };
    f->show();
    // answerAll() runs before each case so that exactly one answer is missing, and the cleared
    // messages make the count of 1 prove that OK stops after a single prompt.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t.prompt.messages.clear();
        answerAll();
        c.list->setCurrentIndex(-1);
        f->OKButtonClick();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_EQ(t.prompt.lastText(), "Sie haben einen Punkt übersehen: " + QString::fromUtf8(c.name));
        EXPECT_TRUE(c.list->view()->isVisible());
        c.list->hidePopup();
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_FALSE(test::hasDoneTick(t, 2));
}

TEST_F(Wartung, OkAsksForTheQuantityOnlyUnderCollectiveDisposal)
{
    f->show();
    answerAll();
    userChooses(f->EntsorgungRadioGroup, 1);
    f->OKButtonClick();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Sie haben einen Punkt übersehen: Sammelentsorgung...!"});
    EXPECT_TRUE(f->isVisible());
    f->EntsorgungsTurnusRadioGroup->hidePopup();

    userChooses(f->EntsorgungRadioGroup, 0);
    f->OKButtonClick();
    // The messages are not cleared after the first OK, so a count of still 1 means the second one
    // raised no prompt.
    EXPECT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(test::hasDoneTick(t, 2));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Wartung, TabOrderRunsTopToBottom)
{
    // sComboBox1 starts hidden and the quantity list disabled, yet both hold their place in the
    // chain, so they are reached in order once they come into use.
    const QStringList order = {"WartungRadioGroup", "sComboBox1", "RadioGroup1", "CheckBox1", "CheckBox2",
                               "RadioGroup2", "ComboBox1", "RadioGroup3", "BemerkungLabel", "EntsorgungRadioGroup",
                               "EntsorgungsnachweisRadioGroup", "EntsorgungsTurnusRadioGroup", "LabeledEdit1",
                               "OKButton", "AbbrechenButton"};
    EXPECT_EQ(test::tabOrder(f->WartungRadioGroup, order), order);
}

// The boxes of the report's maintenance and disposal section a run ticked.
QStringList tickedIn(const test::Report &r)
{
    QStringList out;
    for (const ReportField &f : reportFields())
        if (f.section == ReportSection::WartungEntsorgung && r.word->checks.value(f.qname()))
            out << f.qname();
    return out;
}

// A project whose maintenance window nobody answered reads the same after a
// save and an open: its file and the boxes of the report's maintenance
// section, also once the window has been shown after the open.
TEST(WartungProject, AWindowNobodyAnsweredStaysUnansweredThroughASaveAndAnOpen)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("Anlage.vrx");
    const QString photoRoot = folder.filePath("Fotos/");
    const auto save = [](test::Report &r, const QString &as) {
        r.t.prompt.fileAnswers.push_back(as);
        r.t.forms().Form1->menuItem("Speichern1")->trigger();
    };

    test::Report before;
    before.t.shared().paths.photoRoot = photoRoot;
    before.run();
    const QStringList ticked = tickedIn(before);
    // Without a ticked box the later comparisons would hold for two empty lists and prove nothing.
    ASSERT_FALSE(ticked.isEmpty());
    save(before, file);
    const QByteArray saved = test::content(file);
    ASSERT_FALSE(saved.isEmpty());

    // A second context stands for a new program start: what it knows of the project's answers can
    // come only from the file.
    test::Report after;
    after.t.shared().paths.photoRoot = photoRoot;
    after.t.prompt.fileAnswers.push_back(file);
    after.t.forms().Form1->menuItem("Laden1")->trigger();
    TWartungform *w = after.t.forms().Wartungform;
    EXPECT_EQ(w->RadioGroup1->currentIndex(), -1);
    EXPECT_EQ(w->RadioGroup3->currentIndex(), -1);
    after.run();
    EXPECT_EQ(tickedIn(after), ticked);
    w->show();
    w->hide();
    after.run();
    EXPECT_EQ(tickedIn(after), ticked);
    // The file is read again only after Neu1, so anything written to it on leaving the opened
    // project is compared too.
    after.t.forms().Form1->Neu1->trigger();
    const QList<QByteArray> was = saved.split('\n'), now = test::content(file).split('\n');
    ASSERT_EQ(now.size(), was.size());
    for (qsizetype i = 0; i < was.size(); ++i)
        EXPECT_EQ(now[i], was[i]) << "line " << i;
}
