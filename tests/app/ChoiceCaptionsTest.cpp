// Every file and folder choice says in its caption what is chosen: the
// inspector meets several folder choices ("Ordner wählen" alone does not say
// whether the photos or the templates move).
#include "capture/Bilder.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/PrufProtokoll1.h"
#include "capture/Zeichnen.h"
#include "project/Transfersticklesen.h"
#include "project/Transferstickerstellen.h"
#include "records/AbscheiderDatenbank.h"
#include "records/Einstellungen.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "support/TestContext.h"
#include "widgets/FileControls.h"

#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace rendal;

// Each row pairs an action that opens a choice with the caption expected from it. The actions run
// the forms' own handlers, some by clicking a browse button and others by calling the handler
// directly, and the test prompt records the caption.
TEST(ChoiceCaptions, EveryChoiceSaysWhatIsChosen)
{
    test::TestContext t;
    Forms &f = t.forms();
    // The lambdas hold `f` by reference and run only in the loop below, so `t` must outlive the
    // table.
    const struct {
        std::function<void()> choose;
        const char *caption;
    } rows[] = {
        {[&] { f.EinstellungenForm->JvDirectoryEdit1->browse->click(); }, "Fotoordner wählen"},
        {[&] { f.BerichtsVorlageBearbeitenForm->JvDirectoryEdit1->browse->click(); },
         "Ordner der Berichtsvorlagen wählen"},
        {[&] { f.TransferdisklesenForm->AdvDirectoryEdit1->browse->click(); }, "Bitte wählen Sie das Zielverzeichnis"},
        {[&] { f.TransfersdiskerstellenForm->AdvFileNameEdit1->browse->click(); }, "Projektdatei auswählen..."},
        {[&] { f.AbscheiderDatenbankForm->sButton10Click(); }, "DiBt PDF importieren"},
        {[&] { f.AbscheiderDatenbankForm->sButton11Click(); }, "Info PDF importieren"},
        {[&] { f.BilderForm->ImageClick(1); }, "Foto auswählen"},
        {[&] { f.PrufProtokoll1Form->ButtonClick(1); }, "Prüfprotokoll auswählen"},
        {[&] { f.EntwasserungsplanForm->Lgeplanhinzuggen1Click(); }, "Entwässerungsplan hinzufügen"},
        {[&] { f.ZeichnenForm->OpenButtonClick(); }, "Bitmap importieren"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.caption);
        // All rows share one context; without clearing, the second row would find two captions.
        t.prompt.choiceCaptions.clear();
        row.choose();  // no answer scripted: the choice is cancelled
        // Stops the test here because front() on an empty list is undefined. Requiring exactly one
        // also catches an action that asks twice.
        ASSERT_EQ(t.prompt.choiceCaptions.size(), 1u);
        // The captions contain umlauts, so the literal is decoded as UTF-8 before comparing.
        EXPECT_EQ(t.prompt.choiceCaptions.front(), QString::fromUtf8(row.caption));
    }
}
