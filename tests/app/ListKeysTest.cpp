#include "capture/Dichtheit.h"
#include "support/TestContext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// The control the keys go to while a list is open: its list, where the
// platform gave the open list the focus.
QWidget *keyTarget(QComboBox *box)
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *focus = popup ? popup->focusWidget() : nullptr;
    return focus ? focus : box->view();
}

// Down and Return in the open list of `box`: the entry then chosen
// (-2: the list did not open).
int downReturnInOpenList(QComboBox *box)
{
    if (!box->view()->isVisible())
        return -2;
    QTest::keyClick(keyTarget(box), Qt::Key_Down);
    QTest::keyClick(keyTarget(box), Qt::Key_Return);
    return box->currentIndex();
}

int altDownDownReturn(QComboBox *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    const int chosen = downReturnInOpenList(box);
    box->hidePopup();
    return chosen;
}

// Nothing chosen: no entry, nor a typed text that names one (a list that
// takes typing and shows "2" has "2" chosen).
bool showsNoEntry(const QComboBox *box)
{
    return box->currentIndex() < 0 && box->findText(box->currentText()) < 0;
}

QString nameOf(const QWidget *window, const QComboBox *box)
{
    return window->objectName() + QLatin1Char('.') + box->objectName();
}

} // namespace

// Every list that starts unanswered, in every window: the keys a user
// presses first choose the first entry, whether the list is open or closed;
// in a list with a choice Down goes on to the next entry as before.
TEST(ListKeys, DownInAnUnansweredListChoosesTheFirstEntry)
{
    test::TestContext t;
    int driven = 0;
    for (QWidget *window : t.forms().all()) {
        QList<QPointer<QComboBox>> unanswered;
        for (QComboBox *box : window->findChildren<QComboBox *>())
            if (showsNoEntry(box) && box->count() > 1)
                unanswered.append(box);
        if (unanswered.isEmpty())
            continue;
        window->show();
        QApplication::processEvents();
        for (const QPointer<QComboBox> &box : unanswered) {
            // An earlier choice may have answered, hidden or locked this one.
            if (!box || !box->isEnabled() || !showsNoEntry(box))
                continue;
            const QString name = nameOf(window, box);
            ++driven;
            EXPECT_EQ(altDownDownReturn(box), 0) << qPrintable(name) << ": open list";

            const QSignalBlocker quiet(box.data());
            box->setCurrentIndex(-1);
            QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentIndex(), 0) << qPrintable(name) << ": closed list";

            box->setCurrentIndex(0);
            EXPECT_EQ(altDownDownReturn(box), 1) << qPrintable(name) << ": list with a choice";
        }
        window->hide();
    }
    // The lists of the checklists, the tightness test and the part dialogs at least.
    EXPECT_GT(driven, 60);
}

// The list the program drops after a required-answer message: the first
// Down highlights its first entry too.
TEST(ListKeys, DownInAListDroppedByTheProgramChoosesTheFirstEntry)
{
    test::TestContext t;
    TDichtheitForm *tightness = t.forms().DichtheitForm;
    tightness->show();
    QApplication::processEvents();
    tightness->AdvOfficeRadioGroup1->setCurrentIndex(1);  // "getrennt"
    tightness->OKButton->click();
    EXPECT_EQ(t.prompt.lastText(),
              QStringLiteral("Eingabe übersehen: Liegen Dichtheitsprotokolle der Zu- und Ablaufleitungen vor?"));
    EXPECT_EQ(downReturnInOpenList(tightness->AdvOfficeRadioGroup7), 0);
    EXPECT_EQ(tightness->AdvOfficeRadioGroup7->currentText(), QStringLiteral("liegen vor"));
    tightness->hide();
}
