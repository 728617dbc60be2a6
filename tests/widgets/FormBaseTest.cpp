// The dialog base: a dialog's own show work runs at each showing by the
// program and never when the window system shows the window again.
#include "support/TestContext.h"
#include "widgets/FormBase.h"

#include <QApplication>
#include <QShowEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class CountingForm : public FormBase {
public:
    using FormBase::FormBase;
    int openings = 0;

protected:
    void opening() override { ++openings; }
};

void showAgainAsTheWindowSystem(QWidget *window)
{
    QShowEvent again;
    QSpontaneKeyEvent::setSpontaneous(&again);
    qApp->notify(window, &again);
}

} // namespace

TEST(FormBase, OnlyTheProgramsShowingsRunTheShowWork)
{
    test::TestContext t;
    CountingForm form(*t.ctx, "CountingForm", QStringLiteral("Zählen"));
    form.show();
    EXPECT_EQ(form.openings, 1);
    // Restored from the task bar, or shown again while a message of it is up.
    showAgainAsTheWindowSystem(&form);
    showAgainAsTheWindowSystem(&form);
    EXPECT_EQ(form.openings, 1);
    form.hide();
    form.show();
    EXPECT_EQ(form.openings, 2);
    form.hide();
}
