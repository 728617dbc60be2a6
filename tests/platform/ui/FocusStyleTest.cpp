#include "platform/ui/FileChooser.h"
#include "platform/ui/FocusStyle.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/Skins.h"
#include "support/FocusMarks.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class FocusStyleTest : public ::testing::TestWithParam<const char *> {
protected:
    SkinManager skins;
    void SetUp() override
    {
        skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins"));
        ASSERT_TRUE(skins.setSkinName(QString::fromLatin1(GetParam())));
    }
    void TearDown() override { skins.setSkinName(QStringLiteral("Standard.qss")); }
};

// Shown and active, as the user first sees it: no key pressed in it yet.
void opened(QWidget *window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_FALSE(window->testAttribute(Qt::WA_KeyboardFocusChange));
}

} // namespace

// The quit question: "Ja" takes Return as it opens, and its focus is marked
// before any key was pressed.
TEST_P(FocusStyleTest, AMessageBoxMarksItsFocusAsItOpens)
{
    QMessageBox box;
    prepareMessageBox(box, QStringLiteral("Wollen sie das Programm beenden?"),
                      QStringLiteral("Haben Sie das Projekt gespeichert?"), MsgIcon::Question,
                      MsgButton::Yes | MsgButton::No);
    opened(&box);
    auto *yes = qobject_cast<QPushButton *>(box.focusWidget());
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes, box.button(QMessageBox::Yes));
    EXPECT_TRUE(test::focusMarkedAsItStands(yes)) << GetParam();
}

// The file dialog opens with the focus in "Dateiname:".
TEST_P(FocusStyleTest, TheFileDialogMarksItsFocusAsItOpens)
{
    QTemporaryDir dir;
    ChooserPlaces places;
    places.home = places.documents = dir.path();
    FileChooser dialog(nullptr, ChooserMode::Save, QStringLiteral("Projekt speichern unter"), dir.path(),
                       QStringLiteral("Projektdateien|*.vrx"), places);
    dialog.fitInto(QRect(0, 0, 1024, 700));
    opened(&dialog);
    auto *name = qobject_cast<QLineEdit *>(dialog.focusWidget());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name, dialog.nameLine);
    EXPECT_TRUE(test::focusMarkedAsItStands(name)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EverySkin, FocusStyleTest, ::testing::Values("Standard.qss", "Hell.qss", "Dunkel.qss"));

// On a colour no single shade of the highlight stands out from together
// with the control's face (a light list on a dark window), the frame is two
// lines: the outer one stands out from what is around, the inner one from
// the face, and the two from each other.
TEST(FocusStyle, TwoLinesWhereOneColourCannotStandOutFromBoth)
{
    QPalette dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor("#2b2f33"));
    dark.setColor(QPalette::Highlight, QColor("#3d6ea8"));
    const FocusMark plain = focusMark(dark, QColor("#2b2f33"));
    EXPECT_EQ(plain.outer, plain.inner);
    EXPECT_GE(contrastRatio(plain.outer, QColor("#2b2f33")), MarkContrast);

    QPalette lightGreen = dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        lightGreen.setColor(role, QColor("#c0dcc0"));
    const FocusMark twoLines = focusMark(lightGreen, QColor("#2b2f33"));
    EXPECT_NE(twoLines.outer, twoLines.inner);
    EXPECT_GE(contrastRatio(twoLines.outer, QColor("#2b2f33")), MarkContrast);
    EXPECT_GE(contrastRatio(twoLines.inner, QColor("#c0dcc0")), MarkContrast);
    EXPECT_GE(contrastRatio(twoLines.inner, twoLines.outer), MarkContrast);
}
