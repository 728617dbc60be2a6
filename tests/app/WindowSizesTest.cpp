#include "support/TestContext.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace rendal;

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
