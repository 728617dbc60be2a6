/*
 * Builds a tool window with a button for each kind of tank and one for closing. A tank button
 * looks up its window in ctx.forms at the click, so those windows must exist by then, not when
 * this one is built. Closing reads the operating volumes that three of the dialogs hold, sets the
 * sketch tick if one of them is above 0, and then closes.
 */
#include "structure/BautechnErfass.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSFAuswahl.h"
#include "structure/BautechnikForm.h"
#include "widgets/Overview.h"

#include <QLabel>
#include <QPushButton>

namespace rendal {

TBautechnErfassen::TBautechnErfassen(AppContext &c)
    : FormBase(c, "BautechnErfassen", QStringLiteral("Bautchnische Daten erfassen und anzeigen"))
{
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again; this leads the user to Button1, whose handler also sets the tick.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Panel1 = named(new QLabel(QStringLiteral("Anlagenteile Skizzen erstellen"), this), "Panel1");

    const QString hint =
        QStringLiteral("Maße und Dimension der Beuteile können Sie hier eingeben, ansehen oder Skizzen erzeugen.");
    auto largeButton = [&](const char *text, const char *name) {
        auto *b = named(new QPushButton(QString::fromUtf8(text), this), name);
        b->setToolTip(hint);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.1);
        b->setFont(f);
        return b;
    };
    JvNavPanelButton1 = largeButton("Schlammfang Daten erfassen / anzeigen", "JvNavPanelButton1");
    JvNavPanelButton2 = largeButton("Kombianlage Daten  erfassen / anzeigen", "JvNavPanelButton2");
    JvNavPanelButton3 = largeButton("LFA Klasse II Daten erfassen / anzeigen", "JvNavPanelButton3");
    JvNavPanelButton4 = largeButton("LFA Klasse I Daten  erfassen / anzeigen", "JvNavPanelButton4");
    Button1 = named(new QPushButton(QStringLiteral("Schließen"), this), "Button1");
    Button1->setToolTip(QStringLiteral("zurück zum Hauptmenü"));
    Button1->setDefault(true);

    buttonColumn(this, Panel1, {JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, JvNavPanelButton4},
                Button1, 52);
    setMinimumWidth(420);
    // The work starts with the choice of the tank, not with "Schließen".
    openingFocus = JvNavPanelButton1;

    Prompt &prompt = ctx.prompt;
    onPress(JvNavPanelButton1, prompt, [this] { JvNavPanelButton1Click(); });
    onPress(JvNavPanelButton2, prompt, [this] { JvNavPanelButton2Click(); });
    onPress(JvNavPanelButton3, prompt, [this] { JvNavPanelButton3Click(); });
    onPress(JvNavPanelButton4, prompt, [this] { JvNavPanelButton4Click(); });
    onPress(Button1, prompt, [this] { Button1Click(); });
}

// One step longer than the other three: this opens the window that chooses among the four sludge
// traps.
void TBautechnErfassen::JvNavPanelButton1Click()
{
    ctx.forms.BautechnikSFAuswahl->showModalForm();
}

void TBautechnErfassen::JvNavPanelButton2Click()
{
    ctx.forms.BautechnikFA->showModalForm();
}

void TBautechnErfassen::JvNavPanelButton3Click()
{
    ctx.forms.BautechnischLFAII->showModalForm();
}

void TBautechnErfassen::JvNavPanelButton4Click()
{
    ctx.forms.BautechnischLFAI->showModalForm();
}

bool TBautechnErfassen::sketchDone() const
{
    const Forms &f = ctx.forms;
    return f.BautechnikFA->Werte.Betriebsvolumen > 0 || f.BautechnischLFAI->Werte.Betriebsvolumen > 0
           || f.BautechnischLFAII->Werte.Betriebsvolumen > 0;
}

// Only ever sets the tick: with no volume above 0 a tick set earlier is left as it is.
void TBautechnErfassen::Button1Click()
{
    if (sketchDone())
        setDoneTick(ctx, overview::SketchButton);
    close();
}

} // namespace rendal
