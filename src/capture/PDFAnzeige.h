#pragma once
// "Protokoll Ansicht": shows an attached protocol (or a catalogue document)
// and prints it.
#include "widgets/FormBase.h"

class QPushButton;

namespace rendal {

class DocumentViewer;

class TPDFAnzeigeForm : public FormBase {
public:
    explicit TPDFAnzeigeForm(AppContext &ctx);

    DocumentViewer *WebBrowser1;
    QPushButton *Button1;          // "Drucken"
    QPushButton *AbbrechenButton;  // "Schließen"

    // The print dialog, then every page; nothing happens when nothing is shown.
    void Button1Click();
    void AbbrechenButtonClick() { close(); }
};

// Prints what a viewer shows after the print dialog; a cancelled dialog or a
// viewer without a document prints nothing and says nothing.
void printDocument(AppContext &ctx, const DocumentViewer &viewer);

} // namespace rendal
