/*
 * Lists the Word outputs as a table that tests can loop over: a name, the start of the document
 * title, and a function that brings one output about in the TestContext it is given. Outputs that
 * need input set it first, such as a photo, a sketch key or two measures, and then start the
 * handler through click(), which passes the context's prompt to runHandler.
 */
#pragma once
// Every Word output, run as the inspector starts it from its window.
#include "app/Hauptfenster.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/ui/Events.h"
#include "report/Pruefbericht.h"
#include "structure/BautechnFA.h"
#include "support/TestContext.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <functional>

namespace rendal::test {

struct Output {
    const char *name;
    QString title;  // the file name up to its time
    std::function<void(TestContext &)> run;
};

inline void click(TestContext &t, const std::function<void()> &handler)
{
    runHandler(t.prompt, handler);
}

inline const Output outputs[] = {
    {"Pruefbericht", "Prüfbericht - Muster - ",
     [](TestContext &t) { click(t, [&] { generateInspectionReport(*t.ctx); }); }},
    {"Fotodokumentation", "Fotodokumentation - Muster - ",
     [](TestContext &t) {
         QImage image(64, 48, QImage::Format_RGB32);
         image.fill(Qt::darkGreen);
         QByteArray jpeg;
         QBuffer buffer(&jpeg);
         buffer.open(QIODevice::WriteOnly);
         image.save(&buffer, "JPG");
         t.forms().BilderForm->setPhoto(1, decodePhoto(jpeg));
         click(t, [&] { t.forms().Form1->BilderBlatterstellen1Click(); });
     }},
    {"Betriebstagebuch", "Betriebstagebuch - Muster - ",
     [](TestContext &t) { click(t, [&] { t.forms().Form1->BetriebstagebuchVorlage1Click(); }); }},
    {"Skizze", "Skizze - Muster - Kombianlage LFA - ",
     [](TestContext &t) {
         TBautechnikFA &form = *t.forms().BautechnikFA;
         // The button needs a key that has a sketch row; without one it would show a message and
         // make no document.
         form.Kombination = QStringLiteral("11100000010");
         click(t, [&] { form.JvXPButton1Click(); });
     }},
    {"Datenblatt", "Datenblatt Überhöhung - Muster - LFA Klasse II - ",
     [](TestContext &t) {
         TUeberhoehungLFAKlasseIIForm *d = t.forms().UeberhoehungLFAKlasseIIForm;
         d->LabeledEdit1->setText("300");
         d->LabeledEdit2->setText("3000");
         click(t, [&] { d->Button2Click(); });
         // Button2 runs before Button3 on the same inputs; clearing in between leaves just the
         // messages of the second click.
         t.prompt.messages.clear();
         click(t, [&] { d->Button3Click(); });
     }},
    {"Bewertungshilfe", "Bewertungshilfe - ",
     [](TestContext &t) { click(t, [&] { t.forms().Form1->MSWordWxport1Click(); }); }},
};

} // namespace rendal::test
