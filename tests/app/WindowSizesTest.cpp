#include "app/Hauptfenster.h"
#include "support/TestContext.h"
#include "widgets/Controls.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The widget's rectangle in its window's inside.
QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Whether a control lies inside a scrolling page, where the user scrolls to it.
bool onScrollingPage(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

} // namespace

// A laptop with a task bar offers 1280 x 720 to a window: every window's
// preferred size fits there, so OK and Abbrechen are never off screen.
TEST(WindowSizes, EveryWindowFitsALaptopWorkArea)
{
    test::TestContext t;
    ASSERT_EQ(t.forms().all().size(), 74);
    for (QWidget *w : t.forms().all()) {
        const QSize hint = w->sizeHint();
        EXPECT_LE(hint.width(), 1280) << qPrintable(w->objectName()) << " wants " << hint.width();
        EXPECT_LE(hint.height(), 720) << qPrintable(w->objectName()) << " wants " << hint.height();
    }
}

// On a 1024 x 700 work area, with a window manager's title bar and borders
// around each window, every dialog is placed inside the area, its buttons lie
// inside its window, and no dialog's page scrolls sideways.
TEST(WindowSizes, EveryDialogAndItsButtonsLieInsideASmallScreen)
{
    test::TestContext t;
    const QRect area(QPoint(0, 0), SmallWorkArea);
    for (QWidget *w : t.forms().all()) {
        if (w == t.forms().Form1)
            continue;
        const QString name = w->objectName();
        const QRect inside = placeWindow(preferredSize(w), leastSize(w), area, WindowFrameMargins, area.center());
        const QRect framed = inside.marginsAdded(WindowFrameMargins);
        EXPECT_TRUE(area.contains(framed)) << qPrintable(name) << " framed at " << qPrintable(text(framed));

        w->show();
        w->setGeometry(inside);
        QApplication::processEvents();
        if (QLayout *l = w->layout())
            l->activate();
        EXPECT_EQ(w->size(), inside.size()) << qPrintable(name) << " cannot shrink to " << qPrintable(text(inside));
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || onScrollingPage(b))
                continue;
            EXPECT_TRUE(w->rect().contains(inWindow(b)))
                << qPrintable(name) << ": " << qPrintable(b->objectName()) << " \"" << qPrintable(b->text())
                << "\" at " << qPrintable(text(inWindow(b))) << " in " << qPrintable(text(w->rect()));
        }
        for (QScrollArea *page : w->findChildren<QScrollArea *>()) {
            if (!page->isVisible() || !dynamic_cast<ScrollBody *>(page))
                continue;
            EXPECT_TRUE(w->rect().contains(inWindow(page))) << qPrintable(name);
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0)
                << qPrintable(name) << " scrolls sideways by " << page->horizontalScrollBar()->maximum();
            // A page as wide as the screen allows keeps room for its vertical scroll
            // bar, for when its content grows taller (the plant picture).
            if (inside.width() == area.width() - WindowFrameAllowance.width()) {
                const int needed =
                    page->widget()->minimumSizeHint().width() + page->verticalScrollBar()->sizeHint().width();
                EXPECT_LE(needed, page->width()) << qPrintable(name) << " with a vertical scroll bar";
            }
        }
        w->hide();
    }
}

// The main window fills the small work area; its page scrolls sideways below
// the width its columns need, and the project overview stays within reach.
TEST(WindowSizes, TheProjectOverviewStaysReachableOnASmallScreen)
{
    test::TestContext t;
    TForm1 *main = t.forms().Form1;
    main->show();
    main->setGeometry(QRect(QPoint(0, 0), SmallWorkArea).marginsRemoved(WindowFrameMargins));
    QApplication::processEvents();
    auto *scroll = static_cast<QScrollArea *>(main->centralWidget());
    const QRect overview(main->UebersichtPanel->mapTo(scroll->widget(), QPoint(0, 0)), main->UebersichtPanel->size());
    const int reach = scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width();
    EXPECT_LE(overview.right(), reach) << qPrintable(text(overview));
    EXPECT_GE(overview.left(), main->AuftraggeberFirmaEdit->mapTo(scroll->widget(), QPoint(0, 0)).x());
    main->hide();
}

// The drawing editor's text popup opens beside the text button, where the
// editor puts it, not centred like the dialogs.
TEST(WindowSizes, AWindowItsOpenerPlacedStaysThere)
{
    test::TestContext t;
    TForm1 *main = t.forms().Form1;
    main->show();
    main->setGeometry(QRect(QPoint(0, 0), SmallWorkArea).marginsRemoved(WindowFrameMargins));
    QWidget *popup = nullptr;
    for (QWidget *w : t.forms().all())
        if (w->objectName() == QLatin1String("ZeichnenUserTextForm"))
            popup = w;
    ASSERT_TRUE(popup);
    popup->move(120, 90);
    popup->show();
    QApplication::processEvents();
    EXPECT_EQ(popup->pos(), QPoint(120, 90));
    popup->hide();
    main->hide();
}
