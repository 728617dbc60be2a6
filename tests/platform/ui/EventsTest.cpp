/*
 * Checks the event, numeric-input, message-owner and colour helpers against real Qt widgets.
 * Handlers are bound together with a ScriptedPrompt, whose recorded messages show what the user
 * would have been told. Input arrives in three ways: by changing a widget's value, by sending it a
 * bare event, or by simulated keys. The tests that move focus use NumericDialog, because Qt gives
 * keyboard focus only within an active window.
 */
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace rendal;

TEST(Events, UncaughtErrorEndsHandlerAndShowsDefaultBox)
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    int after = 0;
    onChange(&edit, prompt, [&] {
        // The point in "1.5" makes this throw, so the handler ends before the increment and after
        // stays 0. With "1,5" it returns and after becomes 1.
        fmt::toFloat(edit.text());
        ++after;
    });
    edit.setText("1.5");  // the program's own write runs the handler too
    // Must stop the test on failure, since the next lines index messages[0].
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "'1.5' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(prompt.messages[0].caption, QString::fromUtf8(ApplicationTitle));
    EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(after, 0);
    edit.setText("1,5");
    EXPECT_EQ(after, 1);
}

TEST(Events, ComboChangeOnlyOnUserChoiceCheckBoxAlways)
{
    ScriptedPrompt prompt;
    QComboBox combo;
    combo.addItems({"a", "b"});
    int comboRuns = 0;
    onSelect(&combo, prompt, [&] { ++comboRuns; });
    // Qt emits currentIndexChanged for this call but not activated, which it keeps for a choice by
    // the user.
    combo.setCurrentIndex(1);
    EXPECT_EQ(comboRuns, 0);
    emit combo.activated(1);
    EXPECT_EQ(comboRuns, 1);

    QCheckBox box;
    int boxRuns = 0;
    onClick(&box, prompt, [&] { ++boxRuns; });
    // Emits toggled but not clicked, so the handler has to follow the state and not the mouse.
    box.setChecked(true);
    EXPECT_EQ(boxRuns, 1);
    // The box is checked at this point, so this is a real change of state that must still leave
    // the count at 1.
    setCheckedSilently(&box, false);
    EXPECT_EQ(boxRuns, 1);
}

TEST(Events, NumericEditTakesDigitsCommaPointOnly)
{
    QLineEdit edit;
    makeNumeric(&edit);
    for (const char *k : {"1", "a", ",", "-", ".", "5", " "}) {
        // Key code 0 leaves only the text to decide whether the key is accepted.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QApplication::sendEvent(&edit, &press);
    }
    // Each character is judged alone, not the number as a whole: "a", "-" and the space are
    // dropped, while a comma followed by a point stays.
    EXPECT_EQ(edit.text(), "1,.5");
}

namespace {

// A key as a real keyboard sends it: key code and key text together.
void press(QWidget *w, Qt::Key key, const char *text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, w, key, QString::fromLatin1(text), modifiers);
}

// Two numeric fields in a shown, active dialog.
struct NumericDialog {
    QDialog dialog;
    // The dialog owns its child widgets, so the raw pointers need no delete. It is declared first
    // because these initialisers use it.
    QLineEdit *first = new QLineEdit(&dialog);
    QLineEdit *second = new QLineEdit(&dialog);
    QPushButton *ok = new QPushButton("OK", &dialog);
    NumericDialog()
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        makeNumeric(first);
        makeNumeric(second);
        dialog.show();
        dialog.activateWindow();
        // An ASSERT macro cannot be used in a constructor, so a failure is recorded and the test
        // goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        first->setFocus();
    }
};

} // namespace

TEST(Events, NumericEditKeepsEditingKeys)
{
    NumericDialog d;
    QLineEdit *e = d.first;
    QTest::keyClicks(e, "12,5");
    press(e, Qt::Key_Home, "");
    // Delete carries a control character as its text, so a check for digits alone would swallow
    // it. From the start of "12,5" it removes the 1.
    press(e, Qt::Key_Delete, "\x7f");
    EXPECT_EQ(e->text(), "2,5");
    press(e, Qt::Key_End, "");
    press(e, Qt::Key_Left, "");
    // End and Left put the cursor before the 5, so Backspace removes the comma and "2,5" becomes
    // "25".
    press(e, Qt::Key_Backspace, "\b");
    EXPECT_EQ(e->text(), "25");
    press(e, Qt::Key_A, "\x01", Qt::ControlModifier);  // select all
    EXPECT_EQ(e->selectedText(), "25");
    press(e, Qt::Key_C, "\x03", Qt::ControlModifier);  // copy
    press(e, Qt::Key_Delete, "\x7f");
    EXPECT_EQ(e->text(), "");
    press(e, Qt::Key_Z, "\x1a", Qt::ControlModifier);  // undo
    EXPECT_EQ(e->text(), "25");
}

TEST(Events, NumericEditLetsTabReturnAndEscapeThrough)
{
    NumericDialog d;
    press(d.first, Qt::Key_Tab, "\t");
    EXPECT_TRUE(d.second->hasFocus());
    press(d.second, Qt::Key_Backtab, "\t", Qt::ShiftModifier);
    EXPECT_TRUE(d.first->hasFocus());
    EXPECT_EQ(d.first->text(), "");  // no key text became input

    int accepted = 0;
    QObject::connect(&d.dialog, &QDialog::accepted, [&] { ++accepted; });
    press(d.first, Qt::Key_Return, "\r");
    EXPECT_EQ(accepted, 1);

    // Accepting hid the dialog, so it must be visible again for Escape to have something to close.
    d.dialog.show();
    d.first->setFocus();
    press(d.first, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(d.dialog.isVisible());
}

TEST(Events, ExitHandlerRunsOnlyWhenTheFieldIsReallyLeft)
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    int exits = 0;
    onExit(&edit, prompt, [&] { ++exits; });
    for (Qt::FocusReason passing : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // Sent directly, so the edit needs neither a window nor real focus, and only the reason
        // differs between the events.
        QFocusEvent out(QEvent::FocusOut, passing);
        QApplication::sendEvent(&edit, &out);
    }
    EXPECT_EQ(exits, 0);
    for (Qt::FocusReason leaving : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, leaving);
        QApplication::sendEvent(&edit, &out);
    }
    EXPECT_EQ(exits, 3);
}

TEST(Events, MessagesBelongToTheWindowTheUserWorksIn)
{
    QWidget main;
    EXPECT_EQ(messageOwner(&main), &main);  // nothing active yet: start-up messages go to the main window
    QDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(messageOwner(&main), &dialog);
}

TEST(Events, SetBackgroundKeepsTextReadableAndASetTextColour)
{
    QLabel plain, red;
    // Set before the background, to show that the later call keeps an explicit text colour.
    setTextColor(&red, vcl::clRed);
    for (QLabel *l : {&plain, &red})
        setBackground(l, vcl::clLightGreen);
    EXPECT_EQ(plain.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(red.palette().color(QPalette::WindowText), vclColor(vcl::clRed));
}

TEST(Events, VclColoursAreBgr)
{
    EXPECT_EQ(vclColor(255), QColor(255, 0, 0));
    EXPECT_EQ(vclColor(32768), QColor(0, 128, 0));
    // 12639424 is 0xC0DCC0: blue 192, green 220, red 192, with red in the lowest byte.
    EXPECT_EQ(vclColor(12639424), QColor(192, 220, 192));
    EXPECT_EQ(vclColor(128), QColor(128, 0, 0));
}
