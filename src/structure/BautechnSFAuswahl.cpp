/*
 * Lets the user open the dialogs of the four sludge traps from one small window. A numbered button
 * shows its dialog and does not close this window, so several traps can be worked through in turn
 * until "Fertig" ends it. The choice is neither stored nor returned to the caller.
 */
#include "structure/BautechnSFAuswahl.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "structure/BautechnikForm.h"

#include <QLabel>
#include <QPushButton>

namespace rendal {

TBautechnikSFAuswahl::TBautechnikSFAuswahl(AppContext &c)
    : FormBase(c, "BautechnikSFAuswahl", QStringLiteral("SF-Auswahl"))
{
    // Asks for a title bar without the usual buttons, which leaves "Fertig" as the visible way
    // out.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Panel1 = named(new QLabel(QStringLiteral("Schlammfang wählen"), this), "Panel1");
    Button1 = named(new QPushButton(QStringLiteral("Schlammfang 1"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Schlammfang 2"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("Schlammfang 3"), this), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("Schlammfang 4"), this), "Button4");
    AbbrechenButton = named(new QPushButton(QStringLiteral("Fertig"), this), "AbbrechenButton");
    AbbrechenButton->setDefault(true);
    AbbrechenButton->setToolTip(
        QStringLiteral("Klicken Sie zum Abbrechen. Die bereits getätigten Eingaben bleiben erhalten."));

    buttonColumn(this, Panel1, {Button1, Button2, Button3, Button4}, AbbrechenButton, 36);
    setMinimumWidth(320);
    openingFocus = Button1;  // the choice of the trap, not "Fertig"

    Prompt &prompt = ctx.prompt;
    // The handlers look the dialogs up in ctx.forms only when pressed, so this constructor does
    // not need them to exist yet.
    onPress(Button1, prompt, [this] { Button1Click(); });
    onPress(Button2, prompt, [this] { Button2Click(); });
    onPress(Button3, prompt, [this] { Button3Click(); });
    onPress(Button4, prompt, [this] { Button4Click(); });
    onPress(AbbrechenButton, prompt, [this] { AbbrechenButtonClick(); });
}

void TBautechnikSFAuswahl::Button1Click()
{
    ctx.forms.BautechnikSF->showModalForm();
}

void TBautechnikSFAuswahl::Button2Click()
{
    ctx.forms.BautechnikSF2->showModalForm();
}

void TBautechnikSFAuswahl::Button3Click()
{
    ctx.forms.BautechnikSF3->showModalForm();
}

void TBautechnikSFAuswahl::Button4Click()
{
    ctx.forms.BautechnikSF4->showModalForm();
}

// Closes the window and resets nothing, in line with the tooltip's promise that inputs already
// made are kept.
void TBautechnikSFAuswahl::AbbrechenButtonClick()
{
    close();
}

} // namespace rendal
