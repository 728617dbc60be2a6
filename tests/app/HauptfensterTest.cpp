/*
 * Tests the main window against a context with a settable clock and scripted answers to prompts.
 * The first tests cover the values set at creation, the limits on the notes and the question asked
 * on closing. The later ones measure the layout, so they size or show the window and let pending
 * events run before reading positions.
 */
#include "app/Hauptfenster.h"
#include "capture/Abscheideranlage.h"
#include "support/TestContext.h"
#include "widgets/FormBase.h"
#include "widgets/Controls.h"
#include "state/ProjectState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

using namespace rendal;

TEST(Hauptfenster, CreationSetsDatesAndDefaults)
{
    // With false the test creates the windows itself, so the clock can be set first; the dates are
    // taken from it at creation.
    test::TestContext t(false);
    t.system.clock = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    t.ctx->forms.createAll(*t.ctx);
    TForm1 *f = t.forms().Form1;
    EXPECT_EQ(f->DatumEdit->date(), QDate(2024, 2, 29));
    EXPECT_EQ(f->DatumEdit->displayFormat(), "dd.MM.yyyy");
    // Five years on from 29.02.2024 there is no 29 February, so the date falls back to 28.02.2029.
    EXPECT_EQ(t.shared().project.nextInspectionDate, QDate(2029, 2, 28));
    EXPECT_EQ(f->Label1->text(), "28.02.2029");
    // The window is not shown yet, so isVisible() would be false for any child. isVisibleTo()
    // tells whether the label would appear once the window does.
    EXPECT_FALSE(f->Label1->isVisibleTo(f));
    EXPECT_EQ(f->Berichtnummeredit->text(), "01");
    EXPECT_EQ(f->Standortedit->text(), "z.B. Tankstelle Muster - Waschplatz");
    EXPECT_TRUE(f->Vorschrift100->isChecked());
    EXPECT_FALSE(f->VorschriftSonstige->isChecked());
    EXPECT_EQ(f->VorschriftSonstige->text(), "Sonstige");
    EXPECT_EQ(f->PruefungskriterienRadioGroup->count(), 4);
    EXPECT_EQ(f->PruefungskriterienRadioGroup->currentIndex(), 0);
}

TEST(Hauptfenster, NotesTakeNoLineBreaksAndAtMost250Characters)
{
    test::TestContext t;
    MemoEdit *memo = t.forms().Form1->HinweiseMemo;
    memo->setText(QString("Zeile 1\nZeile 2"));
    // The line break becomes one space, so the words on either side stay apart.
    EXPECT_EQ(memo->text(), "Zeile 1 Zeile 2");
    memo->setText(QString(300, 'x'));
    // Text set from code is cut as well: of 300 characters the first 250 fit.
    EXPECT_EQ(memo->text().size(), 250);
}

TEST(Hauptfenster, ExitQuestionAnsweredNoKeepsEverything)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->show();
    f->AuftraggeberFirmaEdit->setText("Muster GmbH");
    t.prompt.answers = {MsgButton::No};
    // close() returns false when the window refuses the close event, which is how the answer No
    // shows up here.
    EXPECT_FALSE(f->close());
    // Exactly one question may be asked; the check also guards the reads of messages[0] below.
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.messages[0].text, "Wollen sie das Programm beenden?");
    EXPECT_EQ(t.prompt.messages[0].caption, "Haben Sie das Projekt gespeichert?");
    EXPECT_EQ(t.prompt.messages[0].buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->AuftraggeberFirmaEdit->text(), "Muster GmbH");

    // The same window is closed again with the other answer, showing that a No does not block a
    // later close.
    t.prompt.answers = {MsgButton::Yes};
    EXPECT_TRUE(f->close());
}

TEST(Hauptfenster, ClosesWithoutAskingWhenTheFlagIsSet)
{
    test::TestContext t;
    t.shared().project.closeWithoutAsking = true;
    t.forms().Form1->show();
    EXPECT_TRUE(t.forms().Form1->close());
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST(Hauptfenster, ArrangePanelsCentresTheMiddleColumn)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->resize(1283, 800);
    f->ArrangePanels();
    // The expected positions are worked out from the frame width, so the test stops if the
    // platform adds a border to the 1283 pixels.
    ASSERT_EQ(f->frameGeometry().width(), 1283);
    // Whole-number halving gives 1283 / 2 = 641, and 641 - 200 = 441 is the left edge these five
    // share. VorschriftPanel starts 158 further right, at 599.
    for (QWidget *w : {f->DatumPanel, f->PruefgrundPanel, f->PruefauftragPanel,
                       static_cast<QWidget *>(f->HinweiseLabel), static_cast<QWidget *>(f->HinweiseMemo)})
        EXPECT_EQ(w->x(), 441) << w->objectName().toStdString();
    EXPECT_EQ(f->VorschriftPanel->x(), 599);
}

// Photo 1 of the project lies whole in view on a laptop's screen, beside the
// note: a photo reaching below the view showed only a strip of its top at
// the window's edge, which looked like something the photo window had left.
TEST(Hauptfenster, ThePhotoLiesWholeInView)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->show();
    auto *area = static_cast<QScrollArea *>(f->centralWidget());
    for (const QSize screen : {SmallWorkArea, QSize(1280, 720)}) {
        SCOPED_TRACE(screen.width());
        // setGeometry() sets the area inside the window frame, so the frame's margins come off
        // first; otherwise title bar and borders would reach past the screen.
        f->setGeometry(QRect(QPoint(0, 0), screen).marginsRemoved(WindowFrameMargins));
        QApplication::processEvents();
        // Both bars go back to the start, so each screen size is measured from the top left corner
        // of the page.
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
        // Maps a widget's rectangle into viewport coordinates, so widgets with different parents
        // can be compared with each other and with the visible area.
        const auto inView = [area](const QWidget *w) { return QRect(w->mapTo(area->viewport(), QPoint()), w->size()); };
        EXPECT_TRUE(area->viewport()->rect().contains(inView(f->Image1)))
            << inView(f->Image1).y() + f->Image1->height() << " " << area->viewport()->height();
        EXPECT_FALSE(inView(f->Image1).intersects(inView(f->HinweiseMemo)));
    }
}

// At any window width the three columns stand side by side: centred where
// there is room, and below the width they need the page scrolls instead.
TEST(Hauptfenster, ColumnsNeverOverlapAtAnyWidth)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->show();
    QWidget *client = f->findChild<QWidget *>("AuftraggeberGroupBox");
    QWidget *page = f->findChild<QWidget *>("ProjektPanel");
    for (int width : {800, 1024, 1280, 1366, 1600, 1920}) {
        f->resize(width, 700);
        QApplication::processEvents();
        const int centreLeft = f->DatumPanel->x();
        // The middle column's panels differ in width and offset, so its right edge is the furthest
        // one among them.
        const int centreRight = std::max({f->DatumPanel->geometry().right(), f->PruefgrundPanel->geometry().right(),
                                          f->VorschriftPanel->geometry().right(), f->HinweiseMemo->geometry().right()});
        // right() is the last pixel inside a rectangle, so a strictly smaller value means that the
        // columns share no pixel.
        EXPECT_LT(client->geometry().right(), centreLeft) << width;
        EXPECT_LT(centreRight, f->UebersichtPanel->x()) << width;
        EXPECT_LE(f->UebersichtPanel->geometry().right(), page->width()) << width;
        if (width >= 1366) {  // room enough: centred on the window
            // At 1366 the column starts at 683 - 200 = 483, by the same rule as in ArrangePanels.
            EXPECT_EQ(centreLeft, f->frameGeometry().width() / 2 - 200) << width;
        }
    }
}

TEST(Hauptfenster, ChosenListTextsShowWhole)
{
    test::TestContext t;
    t.forms().Form1->show();
    t.forms().AbscheideranlageForm->show();
    QApplication::processEvents();
    for (QComboBox *list : {t.forms().Form1->PruefungskriterienRadioGroup, t.forms().AbscheideranlageForm->AnordnungCombo}) {
        QStyleOptionComboBox option;
        // Takes over the list's current size, font and state, so the style works out the text
        // field for the list as it is shown. This is why both windows are shown and events
        // processed first.
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                << qPrintable(list->itemText(i));
    }
}
