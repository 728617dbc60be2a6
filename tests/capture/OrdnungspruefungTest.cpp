/*
 * Drives the order-check dialog as a user would and checks what its handlers leave in three
 * places: the lists themselves, the shared ratings and the labels. Choosing an answer rates one of
 * eight slots at once. Some answers also change other lists: a missing document downgrades the
 * operating log, and a log that is present resets six documents. The OK handler then turns the
 * slots into the section's verdict on the main window. While a project is loading, the same
 * handlers have to rate without changing answers.
 */
#include "capture/Ordnungspruefung.h"
#include "CaptureTestSupport.h"

#include "app/Hauptfenster.h"
#include "state/ProjectState.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;
using test::userChooses;

namespace {

// GoogleTest builds a new fixture for each test, so answers, ratings and recorded messages start
// afresh and no test depends on another.
class Ordnungspruefung : public ::testing::Test {
protected:
    // Must stay the first member: the form pointer and the slot reference below are both
    // initialised from it.
    test::ChecklistContext t;
    TOrdnungspruefungForm *f = t.forms().OrdnungspruefungForm;
    // A reference into the shared state, so the tests see what the handlers write without fetching
    // it again.
    std::array<Rating, 8> &slot = t.shared().ratings.orderCheck;

    // The seven required lists in the order the OK handler checks them.
    std::vector<QComboBox *> required() const
    {
        // Positions here are not slot numbers: the cleaning agents own slot 5 but are not
        // required, so position 5 (Sachkunde) rates slot 6 and position 6 (Entwaesserungsplan)
        // slot 7. The restored answers and the expected messages further down are paired with this
        // order by index.
        return {f->BetriebstagebuchRadioGroup, f->WasserrechtlicheGenehmigungRadioGroup,
                f->ZustimmungdesBetreibersRadioGroup, f->DibtRadioGroup, f->BedienungsanleitungRadioGroup,
                f->SachkundeRadioGroup, f->EntwaesserungsplanRadioGroup};
    }
    // The replay of an opened project: answers restored, then the nine handlers.
    void replay()
    {
        // The flag has to be up before the first handler runs. Without it the log's handler,
        // finding answer 0, would reset six documents, and a missing document would downgrade the
        // log.
        t.shared().project.loading = true;
        f->BetriebstagebuchRadioGroupClick();
        f->WasserrechtlicheGenehmigungRadioGroupClick();
        f->ZustimmungdesBetreibersRadioGroupClick();
        f->EntwaesserungsplanRadioGroupClick();
        f->DibtRadioGroupClick();
        f->WaschmittelRadioGroupClick();
        f->Waschmittel2RAdioGroupClick();
        f->BedienungsanleitungRadioGroupClick();
        f->SachkundeRadioGroupClick();
        t.shared().project.loading = false;
    }
};

// list and label are object names, looked up with findChild. slot is the index into the eight
// ratings, and several lists may share one, as the two cleaning agent lists do with slot 5.
struct RatingCase {
    const char *list;
    int index;
    int slot;
    Rating rating;
    const char *label;
    const char *text;
};

} // namespace

// Index -1 means unanswered and differs from index 0, which is a real answer; the OK handler
// relies on that difference.
TEST_F(Ordnungspruefung, StartsUnansweredWithItsItemLists)
{
    EXPECT_EQ(f->windowTitle(), "Ordnungsprüfung Dateneingabe");
    for (QComboBox *list : required())
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    EXPECT_FALSE(f->BetriebstagebuchRadioGroup->isEditable());
    EXPECT_EQ(f->DibtRadioGroup->itemText(2), "nicht vorhanden");
    EXPECT_EQ(f->Waschmittel2RAdioGroup->count(), 4);
    EXPECT_EQ(f->BedienungsanleitungRadioGroup->itemText(2), "unvollständig");
    EXPECT_EQ(f->Label8->text(), "Klassifizierung und Frist zur Mängelbehebung");
}

TEST_F(Ordnungspruefung, EachAnswerRatesItsSlotAndLabel)
{
    // The rows run in order on one form and build on each other. The last two cleaning agent rows
    // need the first list left at 3, which shows no defect: only then does slot 5 follow the
    // second list alone, a defect at 1 and none at 0. The label text does not follow from the
    // rating alone: Dibt answer 2 and Zustimmung answer 1 both rate {2, 1, 0} but read
    // differently.
    const RatingCase cases[] = {
        {"BetriebstagebuchRadioGroup", 1, 0, {1, 2, 0}, "Label1", "geringfügiger Mangel, 3 Monate Frist"},
        {"BetriebstagebuchRadioGroup", 2, 0, {1, 2, 0}, "Label1", "geringfügiger Mangel, 3 Monate Frist"},
        {"BetriebstagebuchRadioGroup", 0, 0, {0, 0, 0}, "Label1", "Keine Mängel"},
        {"WasserrechtlicheGenehmigungRadioGroup", 1, 1, {1, 2, 0}, "Label2", "geringfügiger Mangel, 3 Monate Frist"},
        {"WasserrechtlicheGenehmigungRadioGroup", 2, 1, {0, 0, 0}, "Label2", "Keine Mängel"},
        {"ZustimmungdesBetreibersRadioGroup", 1, 2, {2, 1, 0}, "Label3", "erheblicher Mangel, 1 Monat Frist"},
        {"ZustimmungdesBetreibersRadioGroup", 2, 2, {0, 0, 0}, "Label3", "Keine Mängel"},
        {"DibtRadioGroup", 1, 3, {1, 2, 0}, "Label4", "geringfügiger Mangel, 3 Monate Frist"},
        {"DibtRadioGroup", 2, 3, {2, 1, 0}, "Label4", "erheblicher Mangel, Vorgehensweise mit Behörde klären"},
        {"DibtRadioGroup", 3, 3, {0, 0, 0}, "Label4", "Keine Mängel"},
        {"BedienungsanleitungRadioGroup", 1, 4, {1, 2, 0}, "Label5", "geringfügiger Mangel, 3 Monate Frist"},
        {"BedienungsanleitungRadioGroup", 2, 4, {1, 2, 0}, "Label5", "geringfügiger Mangel, 3 Monate Frist"},
        {"BedienungsanleitungRadioGroup", 0, 4, {0, 0, 0}, "Label5", "Keine Mängel"},
        {"WaschmittelRadioGroup", 2, 5, {1, 2, 0}, "Label6", "geringfügiger Mangel, 3 Monate Frist"},
        {"WaschmittelRadioGroup", 3, 5, {0, 0, 0}, "Label6", "Keine Mängel"},
        {"Waschmittel2RAdioGroup", 1, 5, {1, 2, 0}, "Label6", "geringfügiger Mangel, 3 Monate Frist"},
        {"Waschmittel2RAdioGroup", 0, 5, {0, 0, 0}, "Label6", "Keine Mängel"},
        {"SachkundeRadioGroup", 1, 6, {1, 2, 0}, "Label7", "geringfügiger Mangel, 3 Monate Frist"},
        {"SachkundeRadioGroup", 2, 6, {0, 0, 0}, "Label7", "Keine Mängel"},
        {"EntwaesserungsplanRadioGroup", 1, 7, {2, 2, 1}, "Label8", "erheblicher Mangel, 3 Monate Frist"},
        {"EntwaesserungsplanRadioGroup", 2, 7, {2, 2, 1}, "Label8", "erheblicher Mangel, 3 Monate Frist"},
        {"EntwaesserungsplanRadioGroup", 0, 7, {0, 0, 0}, "Label8", "Keine Mängel"},
    };
    for (const RatingCase &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.index));
        auto *list = f->findChild<QComboBox *>(c.list);
        auto *label = f->findChild<QLabel *>(c.label);
        // Ends the whole test if an object name no longer matches, before a null pointer is used.
        ASSERT_TRUE(list && label);
        userChooses(list, c.index);
        EXPECT_EQ(slot[c.slot], c.rating);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(test::textColour(label), c.rating.cls ? 255 : 0);
    }
}

TEST_F(Ordnungspruefung, LabelsUseTheConfiguredDeadlineTexts)
{
    // Changed after the form was built, so the label has to be composed when the answer is chosen.
    // Zustimmung answer 1 rates {2, 1, 0}; its deadline 1 takes its text from entry 0.
    t.shared().ratings.deadlineTexts[0] = QStringLiteral("2 Wochen");
    userChooses(f->ZustimmungdesBetreibersRadioGroup, 1);
    EXPECT_EQ(f->Label3->text(), "erheblicher Mangel, 2 Wochen Frist");
}

TEST_F(Ordnungspruefung, AClearedAnswerRatesNoDefect)
{
    // Creates a defect first, so that clearing the answer has something to undo.
    userChooses(f->SachkundeRadioGroup, 1);
    f->SachkundeRadioGroup->setCurrentIndex(-1);
    // Called by hand because setCurrentIndex alone does not run the handler.
    f->SachkundeRadioGroupClick();
    EXPECT_EQ(slot[6], Rating{});
    EXPECT_EQ(f->Label7->text(), "Keine Mängel");
}

TEST_F(Ordnungspruefung, AMissingDocumentDowngradesAnOperatingLogThatIsPresent)
{
    struct Case {
        const char *list;
        int index;
        bool downgrades;
    };
    // Being rated as a defect is not what triggers the downgrade: Entwaesserungsplan answer 2
    // rates {2, 2, 1} but leaves the log alone, while Dibt downgrades it at both 1 and 2.
    const Case cases[] = {
        {"WasserrechtlicheGenehmigungRadioGroup", 1, true}, {"WasserrechtlicheGenehmigungRadioGroup", 2, false},
        {"ZustimmungdesBetreibersRadioGroup", 1, true},     {"DibtRadioGroup", 1, true},
        {"DibtRadioGroup", 2, true},                        {"DibtRadioGroup", 3, false},
        {"BedienungsanleitungRadioGroup", 2, true},         {"WaschmittelRadioGroup", 1, true},
        {"Waschmittel2RAdioGroup", 2, true},                {"SachkundeRadioGroup", 1, true},
        {"EntwaesserungsplanRadioGroup", 1, true},          {"EntwaesserungsplanRadioGroup", 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.index));
        // Puts the log back to present and, through its handler, the six other required documents
        // to 0, so each round starts alike.
        userChooses(f->BetriebstagebuchRadioGroup, 0);
        // The log's reset skips the cleaning agents, so they are cleared by hand; otherwise the
        // first list's answer 1 would still stand when the second list's case runs.
        f->WaschmittelRadioGroup->setCurrentIndex(-1);
        f->Waschmittel2RAdioGroup->setCurrentIndex(-1);
        userChooses(f->findChild<QComboBox *>(c.list), c.index);
        // The downgrade has to carry the log's rating and label along with its index, although
        // nobody chose anything in that list.
        EXPECT_EQ(f->BetriebstagebuchRadioGroup->currentIndex(), c.downgrades ? 2 : 0);
        EXPECT_EQ(slot[0], c.downgrades ? (Rating{1, 2, 0}) : Rating{});
        EXPECT_EQ(f->Label1->text(), c.downgrades ? "geringfügiger Mangel, 3 Monate Frist" : "Keine Mängel");
    }
}

// The downgrade must not overwrite a defect already recorded: a log at 1 stays at 1 and does not
// become 2.
TEST_F(Ordnungspruefung, AMissingDocumentLeavesAFaultyOperatingLogAsItIs)
{
    userChooses(f->BetriebstagebuchRadioGroup, 1);
    userChooses(f->ZustimmungdesBetreibersRadioGroup, 1);
    EXPECT_EQ(f->BetriebstagebuchRadioGroup->currentIndex(), 1);
}

TEST_F(Ordnungspruefung, OperatingLogPresentResetsSixDocumentsButNotTheCleaningAgents)
{
    // Starting with a faulty log keeps the choices below from downgrading it, and makes the later
    // choice of 0 a real change.
    userChooses(f->BetriebstagebuchRadioGroup, 1);
    userChooses(f->WasserrechtlicheGenehmigungRadioGroup, 2);
    userChooses(f->ZustimmungdesBetreibersRadioGroup, 1);
    userChooses(f->DibtRadioGroup, 2);
    userChooses(f->BedienungsanleitungRadioGroup, 1);
    userChooses(f->SachkundeRadioGroup, 1);
    userChooses(f->EntwaesserungsplanRadioGroup, 2);
    userChooses(f->WaschmittelRadioGroup, 1);
    userChooses(f->Waschmittel2RAdioGroup, 3);

    userChooses(f->BetriebstagebuchRadioGroup, 0);
    for (QComboBox *list : required())
        EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
    for (QLabel *label : {f->Label1, f->Label2, f->Label3, f->Label4, f->Label5, f->Label7, f->Label8})
        EXPECT_EQ(label->text(), "Keine Mängel") << label->objectName().toStdString();
    EXPECT_EQ(f->WaschmittelRadioGroup->currentIndex(), 1);
    EXPECT_EQ(f->Waschmittel2RAdioGroup->currentIndex(), 3);
    EXPECT_EQ(slot[5], (Rating{1, 2, 0}));
    // The seven reset slots are free of defects, so the section's class 1 comes from slot 5 alone.
    EXPECT_EQ(sectionClass(slot), 1);
}

TEST_F(Ordnungspruefung, ReplayRatesTheRestoredAnswersWithoutChangingThem)
{
    // A project saved after the cleaning agents downgraded the log and the log
    // was then set back to "liegt vor" by hand.
    const int restored[] = {0, 2, 1, 3, 0, 2, 0};  // required lists in check order
    // Sets the lists without running their handlers, as the answers must stand before the replay.
    // Log 0 together with Zustimmung 1 is the telling pair: handled as user choices, either one
    // would alter the other.
    for (size_t i = 0; i < required().size(); ++i)
        required()[i]->setCurrentIndex(restored[i]);
    f->WaschmittelRadioGroup->setCurrentIndex(1);
    f->Waschmittel2RAdioGroup->setCurrentIndex(3);

    replay();

    for (size_t i = 0; i < required().size(); ++i)
        EXPECT_EQ(required()[i]->currentIndex(), restored[i]) << required()[i]->objectName().toStdString();
    EXPECT_EQ(f->WaschmittelRadioGroup->currentIndex(), 1);
    EXPECT_EQ(slot[0], Rating{});
    EXPECT_EQ(slot[2], (Rating{2, 1, 0}));
    EXPECT_EQ(slot[5], (Rating{1, 2, 0}));
    EXPECT_EQ(slot[7], Rating{});
    EXPECT_EQ(f->Label1->text(), "Keine Mängel");
    EXPECT_EQ(f->Label2->text(), "Keine Mängel");
    EXPECT_EQ(f->Label3->text(), "erheblicher Mangel, 1 Monat Frist");
    EXPECT_EQ(f->Label6->text(), "geringfügiger Mangel, 3 Monate Frist");
}

// Both lists write slot 5, so each handler has to weigh both answers. If the last one handled
// simply won, 2 in the first list followed by 3 in the second would wrongly end without a defect.
TEST_F(Ordnungspruefung, CleaningAgentsRateFromBothLists)
{
    userChooses(f->WaschmittelRadioGroup, 0);
    userChooses(f->Waschmittel2RAdioGroup, 1);
    EXPECT_EQ(slot[5], (Rating{1, 2, 0}));
    userChooses(f->Waschmittel2RAdioGroup, 3);
    EXPECT_EQ(slot[5], Rating{});
    EXPECT_EQ(f->Label6->text(), "Keine Mängel");

    userChooses(f->WaschmittelRadioGroup, 2);
    userChooses(f->Waschmittel2RAdioGroup, 3);  // the other list still shows a defect
    EXPECT_EQ(slot[5], (Rating{1, 2, 0}));
    EXPECT_EQ(f->Label6->text(), "geringfügiger Mangel, 3 Monate Frist");
}

TEST_F(Ordnungspruefung, OkReportsTheFirstMissingAnswerAndStaysOpen)
{
    const char *names[] = {"Betriebstagebuch...!",
                           "Wasserrechtliche Genehmigung!",
                           "Zustimmung des Kanalnetzbetreibers!",
                           "DIBT Zulassung!",
                           "Wartungs- und Betriebsanleitung...!",
                           "Sachkundenachweis Eigenkontrolle und Wartung!",
                           "Aktueller Entwässerungsplan!"};
    // The form must be on screen for the popup and the staying open to be checked.
    f->show();
    const QString before = t.forms().Form1->overviewLabel(3)->text();
    for (size_t missing = 0; missing < required().size(); ++missing) {
        SCOPED_TRACE(missing);
        t.prompt.messages.clear();
        // With missing = 2, lists 0 and 1 are answered and five are not, yet only the message for
        // Zustimmung may come. The indexes are set directly because choosing 0 for the log would
        // answer the other six as well.
        for (size_t i = 0; i < required().size(); ++i)  // this and every later list unanswered
            required()[i]->setCurrentIndex(i < missing ? 0 : -1);
        f->OKButtonClick();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_EQ(t.prompt.messages[0].text, "Sie haben einen Punkt übersehen: " + QString::fromUtf8(names[missing]));
        // The handler also opens the list that was missed; the popup is closed again before the
        // next round.
        EXPECT_TRUE(required()[missing]->view()->isVisible());
        required()[missing]->hidePopup();
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(t.forms().Form1->overviewLabel(3)->text(), before);
    EXPECT_FALSE(t.forms().Form1->OrdnungspruefungCheckBox->isChecked());
}

TEST_F(Ordnungspruefung, OkWritesTheVerdictTicksTheBoxAndSetsTheDoneTick)
{
    f->show();
    for (QComboBox *list : required())
        userChooses(list, 0);  // the cleaning agents are not required
    // Rates {2, 1, 0} and also downgrades the log to {1, 2, 0}; the worse class 2 decides the
    // verdict.
    userChooses(f->ZustimmungdesBetreibersRadioGroup, 1);
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    QLabel *verdict = t.forms().Form1->overviewLabel(3);
    EXPECT_EQ(verdict->text(), "erhebliche Mängel");
    EXPECT_EQ(test::textColour(verdict), 255);
    EXPECT_TRUE(t.forms().Form1->OrdnungspruefungCheckBox->isChecked());
    EXPECT_TRUE(test::hasDoneTick(t, 1));
    EXPECT_FALSE(f->isVisible());

    f->show();
    // This one choice clears the consent's defect too, as it resets the other required documents.
    // The cleaning agents were never answered, so no defect remains and the second OK replaces the
    // earlier verdict.
    userChooses(f->BetriebstagebuchRadioGroup, 0);
    f->OKButtonClick();
    EXPECT_EQ(verdict->text(), "Mängelfrei");
    EXPECT_EQ(test::textColour(verdict), 32768);
}

TEST_F(Ordnungspruefung, AbbrechenKeepsTheAnswers)
{
    f->show();
    userChooses(f->DibtRadioGroup, 1);
    f->LabeledEdit4->setText("abgelaufen");
    f->AbbrechenButton->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->DibtRadioGroup->currentIndex(), 1);
    EXPECT_EQ(f->LabeledEdit4->text(), "abgelaufen");
    // Ratings are written when an answer is chosen, not at OK, so cancelling closes the form but
    // takes nothing back.
    EXPECT_EQ(slot[3], (Rating{1, 2, 0}));
}

TEST_F(Ordnungspruefung, TabOrderRunsTopToBottom)
{
    // Each list is followed by its text field, except that the two cleaning agent lists come
    // together before the one field they share, LabeledEdit6.
    const QStringList order = {"BetriebstagebuchRadioGroup", "LabeledEdit1", "WasserrechtlicheGenehmigungRadioGroup",
                               "LabeledEdit2", "ZustimmungdesBetreibersRadioGroup", "LabeledEdit3", "DibtRadioGroup",
                               "LabeledEdit4", "BedienungsanleitungRadioGroup", "LabeledEdit5", "WaschmittelRadioGroup",
                               "Waschmittel2RAdioGroup", "LabeledEdit6", "SachkundeRadioGroup", "LabeledEdit7",
                               "EntwaesserungsplanRadioGroup", "LabeledEdit8", "OKButton", "AbbrechenButton"};
    EXPECT_EQ(test::tabOrder(f->BetriebstagebuchRadioGroup, order), order);
}
