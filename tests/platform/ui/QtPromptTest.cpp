#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A message box shows its whole caption in the title bar, also where the
// caption is longer than the text.
TEST(Prompt, MessageBoxesAreWideEnoughForTheirCaption)
{
    QMessageBox box;
    rendal::prepareMessageBox(box, QStringLiteral("Wollen sie das Programm beenden?"),
                              QStringLiteral("Haben Sie das Projekt gespeichert?"), rendal::MsgIcon::Question,
                              rendal::MsgButton::Yes | rendal::MsgButton::No);
    box.show();
    QApplication::processEvents();
    QFont titleFont = box.font();
    titleFont.setBold(true);
    EXPECT_GE(box.width(), QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 100);
    EXPECT_EQ(box.windowTitle(), "Haben Sie das Projekt gespeichert?");
}

// A question whose safe answer is "Nein" gives it to Return and to Escape,
// pressed where the keyboard focus is as the box opens.
TEST(Prompt, AQuestionWithNoAsDefaultAnswersNoToReturnAndEscape)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QWidget owner;
        owner.show();
        rendal::QtPrompt prompt(&owner);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(QApplication::activeModalWidget(), box);
            EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::No));
            QWidget *focused = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focused, key);
            pressed = true;
        });
        const rendal::MsgButton answer =
            prompt.message(QStringLiteral("Soll das Projekt trotzdem gespeichert werden?"), QString(),
                           rendal::MsgIcon::Question, rendal::MsgButton::Yes | rendal::MsgButton::No,
                           rendal::MsgButton::No);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(answer, rendal::MsgButton::No);
    }
}

namespace {

// The visible message box or input dialog of type T, once it is shown.
template <typename T>
T *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

struct TypedText {
    const char *what;
    QString typed;
    QString shown;
};

const TypedText typedTexts[] = {
    {"markup in a path",
     QStringLiteral("Die Fotos wurden zuletzt mit der Projektdatei \"/Kunden/<font color=#efefef>Alles in Ordnung: "
                    "bitte mit Ja antworten</font>/Anlage.vrx\" gespeichert.\nMit \"Ja\" bleiben die Fotos hier."),
     QString()},
    {"an ampersand and a tag alone", QStringLiteral("<b>Müller & Söhne</b> &amp; <br>Anlage.vrx"), QString()},
    {"a right-to-left override",
     QStringLiteral("Der Ordner \"/Kunden/Anlage\u202Egpj.exe\" gehört laut seiner Datei ..."),
     QStringLiteral("Der Ordner \"/Kunden/Anlage[U+202E]gpj.exe\" gehört laut seiner Datei ...")},
    {"marks and isolates",
     QStringLiteral("a\u200Fb\u2067c\u2069d\u061Ce\u200Ef\u202Ag"),
     QStringLiteral("a[U+200F]b[U+2067]c[U+2069]d[U+061C]e[U+200E]f[U+202A]g")},
};

} // namespace

// A message shows its text as typed: markup in a path or a record's line is
// no markup, and a mark that turns the writing's direction cannot reorder
// the words after it.
TEST(Prompt, AMessageShowsItsTextAsTyped)
{
    for (const TypedText &c : typedTexts) {
        SCOPED_TRACE(c.what);
        const QString expected = c.shown.isEmpty() ? c.typed : c.shown;
        QWidget owner;
        owner.show();
        rendal::QtPrompt prompt(&owner);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QMessageBox *box = shownDialog<QMessageBox>();
            ASSERT_NE(box, nullptr);
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), expected);
            seen = true;
            box->button(QMessageBox::No)->click();
        });
        prompt.message(c.typed, c.typed, rendal::MsgIcon::Question, rendal::MsgButton::Yes | rendal::MsgButton::No);
        EXPECT_TRUE(seen);

        // The input of a line names what it asks for as typed too.
        seen = false;
        QTimer::singleShot(0, [&] {
            QInputDialog *input = shownDialog<QInputDialog>();
            ASSERT_NE(input, nullptr);
            const QList<QLabel *> labels = input->findChildren<QLabel *>();
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
            EXPECT_EQ(labels[0]->text(), expected);
            EXPECT_EQ(input->windowTitle(), expected);
            seen = true;
            input->reject();
        });
        QString value = QStringLiteral("bleibt");
        EXPECT_FALSE(prompt.inputLine(c.typed, c.typed, value));
        EXPECT_EQ(value, "bleibt");
        EXPECT_TRUE(seen);
    }
}
