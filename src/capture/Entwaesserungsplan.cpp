#include "capture/Entwaesserungsplan.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "capture/Dichtheit.h"
#include "capture/DocumentViewer.h"
#include "capture/PDFAnzeige.h"
#include "capture/Zeichnen.h"
#include "platform/Places.h"
#include "platform/Prompt.h"
#include "platform/ui/Events.h"
#include "platform/ui/QtPrompt.h"
#include "state/Attachments.h"
#include "widgets/HeldRead.h"
#include "widgets/Overview.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QVBoxLayout>

namespace rendal {

TEntwasserungsplanForm::TEntwasserungsplanForm(AppContext &c)
    : FormBase(c, "EntwasserungsplanForm", QStringLiteral("Entwässerungsplan"))
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    WebBrowser1 = named(new DocumentViewer(this), "WebBrowser1");
    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    auto entry = [this](const QString &caption, const char *name, void (TEntwasserungsplanForm::*handler)()) {
        QAction *a = MainMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, this, guarded(ctx.prompt, [this, handler] { (this->*handler)(); }));
        return a;
    };
    Lgeplanhinzuggen1 = entry(QStringLiteral("Entwässerungsplan &hinzufügen"), "Lgeplanhinzuggen1",
                              &TEntwasserungsplanForm::Lgeplanhinzuggen1Click);
    Zeichnen1 = entry(QStringLiteral("Entwässerungsschema &erstellen"), "Zeichnen1", &TEntwasserungsplanForm::Zeichnen1Click);
    Drucken1 = entry(QStringLiteral("&Drucken"), "Drucken1", &TEntwasserungsplanForm::Button1Click);
    Schlieen1 = entry(QStringLiteral("&Schließen"), "Schlieen1", &TEntwasserungsplanForm::AbbrechenButtonClick);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(WebBrowser1);
    resize(1024, 672);  // on a smaller screen, the screen's work area
}

void TEntwasserungsplanForm::Lgeplanhinzuggen1Click()
{
    // The endings in any case, TIFF with both spellings.
    const QString file = ctx.prompt.openFileName(
        QStringLiteral("Entwässerungsplan hinzufügen"), QString(),
        QStringLiteral("Kompatible Dateitypen (PDF, BMP, JPG, TIFF, PNG)|*.pdf;*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png"));
    if (file.isEmpty())
        return;
    // The plan is shown at once, read from where it was chosen: a share whose server does not answer is named.
    const QString notAdded =
        QStringLiteral("Der Entwässerungsplan \"%1\" wurde nicht hinzugefügt.").arg(QDir::toNativeSeparators(file));
    const Place place = Place::fileIn(places::AttachmentFile, file);
    if (const auto dead = firstNotAnswering({place})) {
        ctx.prompt.showMessage(notStartedText(*dead, notAdded));
        return;
    }
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !TDichtheitForm::IsAcrobatInstalled()) {
        ctx.prompt.showMessage(
            QStringLiteral("Für diese Funktion benötigen Sie den kostenlosen Acrobat Reader um PDF Dateien darzustellen"));
        return;
    }
    // Read on a thread of its own: a share may stop answering in its middle.
    // A read let go adds nothing, and the view keeps what it showed.
    const HeldFile read = readHeld(messageOwner(this), place, file);
    if (read.letGo()) {
        ctx.prompt.showMessage(notStartedText(read.end.waitedOn, notAdded));
        return;
    }
    ctx.shared.attachments.drainagePlanFile = file;
    WebBrowser1->show(file, read.bytes, read.error);
}

void TEntwasserungsplanForm::showPlanWindow()
{
    // A plan an open restored is read where it lies, a share perhaps, before the window shows it.
    WebBrowser1->read(messageOwner(this), places::AttachmentFile);
    showModalForm();
}

void TEntwasserungsplanForm::Zeichnen1Click()
{
    ctx.forms.ZeichnenForm->showModalForm();
}

void TEntwasserungsplanForm::Button1Click()
{
    printDocument(ctx, *WebBrowser1);
}

void TEntwasserungsplanForm::AbbrechenButtonClick()
{
    if (!ctx.shared.attachments.drainagePlanFile.isEmpty())
        setDoneTick(ctx, overview::DrainagePlanButton);
    close();
}

} // namespace rendal
