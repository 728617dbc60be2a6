/*
 * Clicks the hub's buttons in a fresh test context and checks what follows. One test compares the
 * recorded sequence of modal windows with a fixed list. The other enters a volume into at most one
 * dialog, closes the hub through its button and reads an image index back from the main window.
 */
#include "app/Hauptfenster.h"
#include "structure/BautechnErfass.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSFAuswahl.h"
#include "support/TestContext.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

TEST(BautechnErfassen, ButtonsOpenTheirWindows)
{
    test::TestContext t;
    TBautechnErfassen &hub = *t.forms().BautechnErfassen;
    TBautechnikSFAuswahl &auswahl = *t.forms().BautechnikSFAuswahl;
    // The click order is the order of the expected names: the hub's four buttons give the first
    // four, the selection window's four the rest. The latter are clicked directly, whichever
    // window was shown before.
    for (QPushButton *b : {hub.JvNavPanelButton1, hub.JvNavPanelButton2, hub.JvNavPanelButton3,
                           hub.JvNavPanelButton4, auswahl.Button1, auswahl.Button2, auswahl.Button3, auswahl.Button4})
        b->click();
    const std::vector<QString> erwartet = {"BautechnikSFAuswahl", "BautechnikFA", "BautechnischLFAII",
                                           "BautechnischLFAI", "BautechnikSF", "BautechnikSF2",
                                           "BautechnikSF3", "BautechnikSF4"};
    EXPECT_EQ(t.prompt.modalShown, erwartet);
    EXPECT_TRUE(t.prompt.messages.empty());
}

// Enters a body with an operating volume into one tank's dialog.
void betriebsvolumen(TBautechnikForm *form)
{
    form->Monolith->Edit1->setText("1,2");
    form->Monolith->Edit2->setText("2");
    form->AuslaufH->setText("1,5");
}

TEST(BautechnErfassen, ClosingTicksSketchOnlyForSeparatorsAndCompactSystem)
{
    const struct {
        const char *fall;
        // A null function stands for the case in which no dialog is filled in.
        TBautechnikForm *(*form)(Forms &);
        bool tick;
    } faelle[] = {{"nichts", nullptr, false},
                  {"Schlammfang", [](Forms &f) -> TBautechnikForm * { return f.BautechnikSF; }, false},
                  {"Kompaktanlage", [](Forms &f) -> TBautechnikForm * { return f.BautechnikFA; }, true},
                  {"Klasse II", [](Forms &f) -> TBautechnikForm * { return f.BautechnischLFAII; }, true},
                  {"Klasse I", [](Forms &f) -> TBautechnikForm * { return f.BautechnischLFAI; }, true}};
    for (const auto &f : faelle) {
        // A new context for each case keeps one case's volume and tick out of the next.
        test::TestContext t;
        if (f.form)
            betriebsvolumen(f.form(t.forms()));
        t.forms().BautechnErfassen->Button1->click();
        // Comparing with the expected flag also catches a tick that should not be there.
        EXPECT_EQ(t.forms().Form1->imageIndex(7) == 9, f.tick) << f.fall;
    }
}

} // namespace
