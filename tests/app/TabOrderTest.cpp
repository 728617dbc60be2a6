#include "support/TestContext.h"
#include "widgets/FormBase.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace rendal;

namespace {

// The control a focus stop belongs to: the combo box or spin box whose
// text field holds the focus.
QWidget *control(QWidget *w)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            return p;
    return w;
}

// The innermost panel or group box a control lies in (its parent, past the
// inner parts of scroll areas), or its window: the group whose reading order
// Tab follows.
QWidget *groupOf(const QWidget *w)
{
    QWidget *p = w->parentWidget();
    while (p && !p->isWindow() && (qobject_cast<QAbstractScrollArea *>(p->parentWidget()) || qobject_cast<QAbstractScrollArea *>(p)))
        p = p->parentWidget();
    return p;
}

QString describe(const QWidget *w, const QRect &at)
{
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
}

// The Tab stops of a window from its focus on, once round (a date field's
// sections are one stop).
std::vector<QWidget *> tabWalk(QWidget *window)
{
    std::vector<QWidget *> stops;
    QWidget *first = window->focusWidget();
    if (!first)
        return stops;
    stops.push_back(control(first));
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget *now = window->focusWidget();
        if (!now || now == first)
            break;
        if (control(now) != stops.back())
            stops.push_back(control(now));
    }
    return stops;
}

// Where a control stands in its window's focus chain, counted from the window.
int chainIndex(QWidget *window, QWidget *w)
{
    int i = 0;
    for (QWidget *c = window->nextInFocusChain(); c != window; c = c->nextInFocusChain(), ++i)
        if (c == w)
            return i;
    return -1;
}

// Within a group no Tab step goes back up, and a step to the left lands on
// the same row or lower: the next stop never lies on a row above.
QStringList readingOrderFaults(QWidget *window, size_t &stopCount)
{
    QStringList faults;
    const std::vector<QWidget *> stops = tabWalk(window);
    stopCount = stops.size();
    for (size_t i = 1; i < stops.size(); ++i) {
        QWidget *from = stops[i - 1], *to = stops[i];
        if (chainIndex(window, to) < chainIndex(window, from))
            continue;  // round from the last stop to the first
        QWidget *group = groupOf(from);
        if (!group || group != groupOf(to))
            continue;
        const QRect a(from->mapTo(group, QPoint(0, 0)), from->size());
        const QRect b(to->mapTo(group, QPoint(0, 0)), to->size());
        if (b.center().y() < a.top())
            faults << QStringLiteral("%1 -> %2 in %3")
                          .arg(describe(from, a), describe(to, b), group->objectName());
    }
    return faults;
}

void openOnSmallScreen(FormBase *dialog)
{
    const QRect area(QPoint(0, 0), SmallWorkArea);
    dialog->show();
    QApplication::processEvents();
    dialog->setGeometry(placeWindow(preferredSize(dialog), leastSize(dialog), area, WindowFrameMargins, area.center()));
    QApplication::processEvents();
}

} // namespace

TEST(TabOrder, EveryDialogIsWalkedInReadingOrder)
{
    test::TestContext t;
    std::map<QString, size_t> walked;
    for (QWidget *w : t.forms().all()) {
        auto *dialog = dynamic_cast<FormBase *>(w);
        if (!dialog)
            continue;
        const QString name = dialog->objectName();
        openOnSmallScreen(dialog);
        size_t stops = 0;
        for (const QString &fault : readingOrderFaults(dialog, stops))
            ADD_FAILURE() << qPrintable(name) << ": " << qPrintable(fault);
        // Again with every control usable, as answers and choices make them.
        for (QWidget *c : dialog->findChildren<QWidget *>())
            c->setEnabled(true);
        QApplication::processEvents();
        for (const QString &fault : readingOrderFaults(dialog, walked[name]))
            ADD_FAILURE() << qPrintable(name) << " (all usable): " << qPrintable(fault);
        dialog->hide();
    }
    // The walks went round whole dialogs: the plant data's page, the photos' twenty slots.
    EXPECT_GT(walked[QStringLiteral("AbscheideranlageForm")], 20u);
    EXPECT_GT(walked[QStringLiteral("BilderForm")], 80u);
}
