// After "OK" refuses because an answer is missing, the keys go to the control
// the message names: in every dialog that gives such a message, for every
// answer it asks for, in the order it asks.
#include "CaptureTestSupport.h"

#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace rendal;

namespace {

// One question that OK may refuse over, with the reaction expected and the answer that settles it.
struct Refusal {
    const char *control;  // the control the message names
    // Stored without the common opening words where the dialog adds them, and left empty where the
    // dialog uses one text for every question. expectedText builds the full wording.
    const char *message;
    bool dropped;         // the list opens by itself
    int answer;           // then the user answers it with this entry
};

// One run through a dialog. A form may appear twice under different traces, as DichtheitForm does,
// because its first answer decides which questions follow.
struct Dialog {
    // The form's object name, by which the test finds it among all forms of the context.
    const char *name;
    const char *trace;
    // Set up as a user meets it: the answers that start filled in taken away.
    std::vector<std::pair<const char *, int>> startWith;
    // Listed in the order in which OK asks, since the test expects the first unanswered entry to
    // be the one refused.
    std::vector<Refusal> refusals;
};

const QString Missed = QStringLiteral("Sie haben einen Punkt übersehen: ");

// Both separator dialogs ask the same questions in the same order and differ only in the name of
// the control for the overall elevation, which the caller passes in.
std::vector<Refusal> separator(const char *overallElevation)
{
    return {{"EinbauortRadioGroup", "Einbauort...!", false, 1},
            {"TypenschildRadioGroup", "Typenschild...!", true, 0},
            {"ElektrischRadioGroup", "Niveausensor ...!", true, 0},
            {"SchichtdickenRadioGroup", "Schichtdickensensor ...!", true, 0},
            {"WarnanlageRadiogroup", "Warnanlage ...!", true, 0},
            {overallElevation, "Überhöhung ...!", true, 1},
            {"VerschlusseinrichtungRadioGroup", "Verschlusseinrichtung ...!", true, 0}};
}

// The sludge-trap dialogs: only the first trap's drops its lists.
std::vector<Refusal> sludgeTrap(bool drops)
{
    // The volume and the place of installation never drop their lists here; the parameter decides
    // only about the other three. Entry 0 for LiterEdit picks the first volume in its list.
    return {{"LiterEdit", "Bitte ergänzen Sie das Schlammfangvolumen der Anlage", false, 0},
            {"EinbauortRadioGroup", "Einbauort...!", false, 1},
            {"TypenschildRadioGroup", "Typenschild...!", drops, 0},
            {"ÜberhöhungZulaufRadiGroup", "Überhöhung Zulauf...!", drops, 0},
            {"ÜberhöhungAblaufRadioGroup", "Überhöhung Ablauf...!", drops, 0}};
}

// An entry of -1 means that the control is emptied. The place starts with an answer, so without
// this OK would never ask for it.
const std::vector<std::pair<const char *, int>> NoPlace = {{"EinbauortRadioGroup", -1}};
// The volume is prefilled too and has to be emptied along with the place.
const std::vector<std::pair<const char *, int>> NoVolumeNoPlace = {{"LiterEdit", -1}, {"EinbauortRadioGroup", -1}};

// The recirculation dialog uses this one text for all its questions, so there only the focus and
// the opened list show which one is meant.
const QString Recirculation = QStringLiteral("Sie haben eine Eingabe übersehen!");

std::vector<Dialog> dialogs()
{
    // The sampling dialog is the one that starts with an answer given instead of removed: entry 0
    // says a facility exists, and only then does OK ask for its kind. In the two tightness runs,
    // entry 1 of the first question leads to questions for each installation, and entry 0 leads to
    // one joint question.
    return {
        {"KlasseIForm", "class I", NoPlace, separator("UberhöhungRadioGroup")},
        {"FAForm", "class II", NoPlace, separator("RadioGroup1")},
        {"KombianlageForm", "compact", NoVolumeNoPlace,
         {{"LiterEdit", "Bitte ergänzen Sie das Schlammfangvolumen der Anlage", false, 0},
          {"EinbauortRadioGroup", "Einbauort...!", true, 1},
          {"TypenschildRadioGroup", "Typenschild...!", true, 0},
          {"ElektrischRadioGroup", "Niveausensor...!", true, 0},
          {"SchichtdickenRadioGroup", "Schichtdickensensor...!", true, 0},
          {"WarnanlageRadiogroup", "Warnanlage...!", true, 0},
          {"ÜberhöhungZulaufRadiGroup", "Überhöhung Zulauf...!", true, 0},
          {"ÜberhöhungAblaufRadioGroup", "Überhöhung Ablauf...!", true, 0},
          {"VerschlusseinrichtungRadioGroup", "Verschlusseinrichtung...!", true, 0}}},
        {"SFForm", "sludge trap 1", NoVolumeNoPlace, sludgeTrap(true)},
        {"SF2Form", "sludge trap 2", NoVolumeNoPlace, sludgeTrap(false)},
        {"SF3Form", "sludge trap 3", NoVolumeNoPlace, sludgeTrap(false)},
        {"SF4Form", "sludge trap 4", NoVolumeNoPlace, sludgeTrap(false)},
        {"SonstigeAnlageForm", "other treatment", NoPlace,
         {{"TypenschildRadioGroup", "Typenschild....!", true, 0}, {"EinbauortRadioGroup", "Einbauort....!", true, 1}}},
        {"PForm", "sampling", {{"RadioGroup1", 0}},
         {{"ProbenahmeArtRadioGroup", "Eingabe erforderlich: Art der Einrichtung...", false, 0}}},
        {"WasserkreislaufForm", "water recirculation", {},
         {{"RadioGroup1", "", true, 2},  // out of service: asks for the reason too
          {"RadioGroup2", "", true, 0},
          {"RadioGroup3", "", true, 0},
          {"RadioGroup4", "", true, 0},
          {"RadioGroup5", "", true, 0}}},
        {"Wartungform", "maintenance", {},
         {{"WartungRadioGroup", "Eigenkontrolle durchgeführt...!", true, 0},
          {"RadioGroup1", "Eigenkontrolle im BTB...!", true, 0},
          {"RadioGroup2", "Fachgerechte Wartung...!", true, 0},
          {"RadioGroup3", "Wartung im BTB...!", true, 0},
          {"EntsorgungRadioGroup", "Sammel- oder Einzelentsorgung...!", true, 0},
          {"EntsorgungsnachweisRadioGroup", "Begleit- und Übernahmescheine...!", true, 0}}},
        {"OrdnungspruefungForm", "order check", {},
         {{"BetriebstagebuchRadioGroup", "Betriebstagebuch...!", true, 0},
          {"WasserrechtlicheGenehmigungRadioGroup", "Wasserrechtliche Genehmigung!", true, 0},
          {"ZustimmungdesBetreibersRadioGroup", "Zustimmung des Kanalnetzbetreibers!", true, 0},
          {"DibtRadioGroup", "DIBT Zulassung!", true, 0},
          {"BedienungsanleitungRadioGroup", "Wartungs- und Betriebsanleitung...!", true, 0},
          {"SachkundeRadioGroup", "Sachkundenachweis Eigenkontrolle und Wartung!", true, 0},
          {"EntwaesserungsplanRadioGroup", "Aktueller Entwässerungsplan!", true, 0}}},
        {"DichtheitForm", "tightness, separate", {},
         {{"AdvOfficeRadioGroup1", "Eingabe übersehen: Gemeinsame oder getrennte Prüfung der Anlagen", true, 1},
          {"AdvOfficeRadioGroup7", "Eingabe übersehen: Liegen Dichtheitsprotokolle der Zu- und Ablaufleitungen vor?",
           true, 0},
          {"AdvOfficeRadioGroup8",
           "Eingabe übersehen: Sind die Dichtheitsprüfungen frist- und fachgerecht durchgeführt worden.", true, 0},
          {"AdvOfficeRadioGroup11", "Eingabe übersehen: Zulaufleitungen geprüft", false, 0},
          {"AdvOfficeRadioGroup9", "Eingabe übersehen: Ablaufleitungen geprüft", false, 0},
          {"AdvOfficeRadioGroup10", "Eingabe übersehen: Probenahmeschacht geprüft", false, 0}}},
        {"DichtheitForm", "tightness, joint", {},
         {{"AdvOfficeRadioGroup1", "Eingabe übersehen: Gemeinsame oder getrennte Prüfung der Anlagen", true, 0},
          {"AdvOfficeRadioButton1", "Eingabe übersehen: Geben Sie bitte Art der Prüfung und Ergebnis an.", false, 0},
          {"AdvOfficeRadioGroup7", "Eingabe übersehen: Liegen Dichtheitsprotokolle der Zu- und Ablaufleitungen vor?",
           true, 1},
          {"AdvOfficeRadioGroup8",
           "Eingabe übersehen: Sind die Dichtheitsprüfungen frist- und fachgerecht durchgeführt worden.", true, 0}}},
    };
}

// The message a refusal gives, as the dialog words it.
QString expectedText(const Dialog &d, const Refusal &r)
{
    const QString text = QString::fromUtf8(r.message);
    // Compared by form name, because the messages in this dialog's table rows are empty.
    if (QLatin1String(d.name) == QLatin1String("WasserkreislaufForm"))
        return Recirculation;
    // Texts with these beginnings are complete sentences. The others get the common prefix, so
    // "Typenschild...!" becomes "Sie haben einen Punkt übersehen: Typenschild...!".
    if (text.startsWith(QStringLiteral("Bitte")) || text.startsWith(QStringLiteral("Eingabe")))
        return text;
    return Missed + text;
}

// The user's choice: the entry, with the handlers a choice runs.
void answer(QWidget *control, int entry)
{
    // A click both checks the button and runs its handlers, so the entry number is not used for
    // buttons.
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->click();
        return;
    }
    auto *list = qobject_cast<QComboBox *>(control);
    // A fatal assertion in a helper leaves only the helper, not the test. The caller therefore
    // checks afterwards that the control really is answered.
    ASSERT_TRUE(list);
    list->setCurrentIndex(entry);
    if (list->isEditable())
        list->setEditText(list->itemText(entry));
    // Setting the index from code does not emit this signal; Qt sends it only when the user picks
    // an entry. Without it the handlers tied to a choice would not run.
    Q_EMIT list->activated(entry);
}

// Also accepts a null pointer, as both casts then give null and the result is false. A control
// missing from the form thus stays in the list and is reported by the assertion in the loop.
bool answered(const QWidget *control)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked();
    auto *list = qobject_cast<const QComboBox *>(control);
    // The text is checked as well as the index, because an editable list can have an entry
    // selected while its text field is empty.
    return list && list->currentIndex() >= 0 && !list->currentText().isEmpty();
}

// The control the keys go to while the dialog's own list is open.
QWidget *openListKeys(QComboBox *box)
{
    // Key events sent by the test must go to the widget that would get them. That is the focus
    // widget inside the popup, or the list's view if the popup has none.
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *focus = popup ? popup->focusWidget() : nullptr;
    return focus ? focus : box->view();
}

} // namespace

TEST(RefusalFocus, TheKeysGoToTheControlTheMessageNames)
{
    for (const Dialog &d : dialogs()) {
        SCOPED_TRACE(d.trace);
        // A new context for each run, so that neither answers nor messages carry over from the
        // dialog before.
        test::ChecklistContext t;
        FormBase *dialog = nullptr;
        // If no form has the name, or the match is not a FormBase, the pointer stays null and the
        // assertion below stops the test.
        for (QWidget *w : t.forms().all())
            if (w->objectName() == QLatin1String(d.name))
                dialog = dynamic_cast<FormBase *>(w);
        ASSERT_TRUE(dialog);
        for (const auto &[name, entry] : d.startWith) {
            auto *list = dialog->findChild<QComboBox *>(QString::fromUtf8(name));
            ASSERT_TRUE(list) << name;
            // Real entries go through answer, because other controls depend on the handlers having
            // run.
            if (entry >= 0) {
                answer(list, entry);
            } else {
                list->setCurrentIndex(-1);  // as a file may leave it: no handler runs
                list->setEditText(QString());
            }
        }
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus is only meaningful in the active window, so the focus checks have to wait
        // for the window system.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OKButton"));
        ASSERT_TRUE(ok);
        // Answering one question may answer others (their handlers fill
        // them in): "OK" asks for the first one still open.
        std::vector<Refusal> left = d.refusals;
        // Ends when no question is open. Each pass answers the question it was refused over and
        // asserts this at its end, so the list shrinks every time.
        for (;;) {
            std::erase_if(left, [&](const Refusal &r) {
                return answered(dialog->findChild<QWidget *>(QString::fromUtf8(r.control)));
            });
            if (left.empty())
                break;
            const Refusal r = left.front();
            SCOPED_TRACE(r.control);
            auto *named = dialog->findChild<QWidget *>(QString::fromUtf8(r.control));
            ASSERT_TRUE(named);
            // "OK" by the keyboard, as a user who missed the question.
            ok->setFocus();
            t.prompt.messages.clear();
            QTest::keyClick(ok, Qt::Key_Return);
            // Gives the opened list and the change of focus time to take effect before they are
            // checked.
            QApplication::processEvents();
            // Exactly one message: OK stops at the first open question and does not go on to the
            // others.
            ASSERT_EQ(t.prompt.messages.size(), 1u);
            EXPECT_EQ(t.prompt.lastText(), expectedText(d, r));
            ASSERT_TRUE(dialog->isVisible());
            auto *list = qobject_cast<QComboBox *>(named);
            // For a button the cast gives null and the left side is false, which fits the table:
            // the joint test's radio button is marked as not dropping a list.
            EXPECT_EQ(list && list->view()->isVisible(), r.dropped);
            if (list && list->view()->isVisible()) {
                // Closed without a choice, the keys stay on the list.
                QTest::keyClick(openListKeys(list), Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_FALSE(list->view()->isVisible());
                EXPECT_TRUE(dialog->isVisible()) << "Escape closed the list only";
            }
            // An editable list takes the keys in its text field.
            QWidget *keys = QApplication::focusWidget();
            ASSERT_TRUE(keys);
            // The focus may be on the control itself or on a child of it, such as the text field
            // inside an editable list.
            EXPECT_TRUE(keys == named || named->isAncestorOf(keys)) << "not on " << qPrintable(keys->objectName());
            // The dialog's own record of its focus widget has to agree with the application's, or
            // the keys would go elsewhere once the window is activated again.
            EXPECT_EQ(dialog->focusWidget(), keys);
            answer(named, r.answer);
            // Without this stop, an answer that did not take effect would bring the same question
            // back in an endless loop.
            ASSERT_TRUE(answered(named));
        }
        // Everything answered: "OK" takes it.
        t.prompt.messages.clear();
        // On a failure the texts collected since the clear are printed, which names the question
        // that OK still asked and the table does not list.
        ok->click();
        QApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible()) << qPrintable(t.prompt.texts().join(QStringLiteral("\n")));
        // Needed when the check above fails: the window would otherwise stay open while the next
        // dialog is tested.
        dialog->hide();
    }
}
