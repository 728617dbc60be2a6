/*
 * Shows a document in a window with a print and a close button, and supplies printDocument, which
 * works on whatever viewer it is given. The form loads nothing itself: its print button prints
 * what WebBrowser1 holds at that moment.
 */
#include "capture/PDFAnzeige.h"

#include "context/AppContext.h"
#include "capture/DocumentViewer.h"
#include "platform/ui/Events.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {

void printDocument(AppContext &ctx, const DocumentViewer &viewer)
{
    // Checked before the dialog, so that an empty viewer does not bring up a print dialog with
    // nothing to print.
    if (viewer.pageCount() < 1)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(viewer.location());
    if (ctx.prompt.printDialog(printer))
        viewer.print(printer);
}

TPDFAnzeigeForm::TPDFAnzeigeForm(AppContext &ctx)
    : FormBase(ctx, "PDFAnzeigeForm", QStringLiteral("Protokoll Ansicht"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    WebBrowser1 = named(new DocumentViewer(this), "WebBrowser1");
    Button1 = named(new QPushButton(QStringLiteral("Drucken")), "Button1");
    AbbrechenButton = named(new QPushButton(QStringLiteral("Schließen")), "AbbrechenButton");
    // As the default button it takes Return, which therefore closes the window and does not print.
    AbbrechenButton->setDefault(true);
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    onPress(AbbrechenButton, ctx.prompt, [this] { AbbrechenButtonClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(buttons);
    resize(900, 660);
}

void TPDFAnzeigeForm::Button1Click()
{
    printDocument(ctx, *WebBrowser1);
}

} // namespace rendal
