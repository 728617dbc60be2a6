#pragma once
// A whole program for the checklist dialog tests, with the classification
// texts that start-up reads from the settings.
#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "support/TestContext.h"
#include "state/Ratings.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>

namespace rendal::test {

inline void setDefaultClassificationTexts(SharedValues &shared)
{
    shared.ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"), QStringLiteral("erheblicher Mangel"),
                               QStringLiteral("gefährlicher Mangel")};
    shared.ratings.deadlineTexts = {QStringLiteral("1 Monat"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate"),
                            QStringLiteral("max. 5 Jahre")};
}

struct ChecklistContext : TestContext {
    ChecklistContext() { setDefaultClassificationTexts(shared()); }
};

// The font colour of a label as a VCL BGR number.
inline int textColour(const QLabel *label)
{
    const QColor c = label->palette().color(QPalette::WindowText);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A user's choice in a drop-down list: the index changes and the list's
// change handler runs.
inline void userChooses(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// The named controls in the order the Tab key visits them, starting at the first.
inline QStringList tabOrder(QWidget *first, const QStringList &names)
{
    QStringList order;
    QWidget *w = first;
    do {
        if (names.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    return order;
}

// Whether the main window's tool button sButton<n> carries its done tick.
inline bool hasDoneTick(TestContext &t, int button)
{
    return t.forms().Form1->imageIndex(button) == 9;
}

} // namespace rendal::test
