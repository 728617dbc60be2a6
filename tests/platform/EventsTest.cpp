/*
 * Checks how handlers are tied to Qt widgets, which changes run them and what happens when one
 * throws, along with numeric input and the conversion of VCL colour numbers.
 */
#include "platform/Events.h"
#include "platform/Formats.h"
#include "platform/ScriptedPrompt.h"

#include <QKeyEvent>
#include <QApplication>
#include <gtest/gtest.h>

using namespace rendal;

TEST(Events, UncaughtErrorEndsHandlerAndShowsDefaultBox)
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    int after = 0;
    onChange(&edit, prompt, [&] {
        // Throws for "1.5", since the decimal sign expected here is the comma, so the counter
        // below is not reached.
        fmt::toFloat(edit.text());
        ++after;
    });
    edit.setText("1.5");  // the program's own write runs the handler too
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
    combo.setCurrentIndex(1);
    EXPECT_EQ(comboRuns, 0);
    // Qt emits activated only for a choice by the user, so the test sends it by hand to play that
    // part.
    emit combo.activated(1);
    EXPECT_EQ(comboRuns, 1);

    QCheckBox box;
    int boxRuns = 0;
    onClick(&box, prompt, [&] { ++boxRuns; });
    box.setChecked(true);
    EXPECT_EQ(boxRuns, 1);
    setCheckedSilently(&box, false);
    EXPECT_EQ(boxRuns, 1);
}

TEST(Events, NumericEditTakesDigitsCommaPointOnly)
{
    QLineEdit edit;
    makeNumeric(&edit);
    for (const char *k : {"1", "a", ",", "-", ".", "5", " "}) {
        // The key code is 0, so the filter has only the text of the event to go by.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(edit.text(), "1,.5");
}

TEST(Events, VclColoursAreBgr)
{
    EXPECT_EQ(vclColor(255), QColor(255, 0, 0));
    EXPECT_EQ(vclColor(32768), QColor(0, 128, 0));
    // 12639424 is 0xC0DCC0, giving 192, 220 and 192. Red is the lowest byte.
    EXPECT_EQ(vclColor(12639424), QColor(192, 220, 192));
    EXPECT_EQ(vclColor(128), QColor(128, 0, 0));
}
