#pragma once
// "Entwässerungsplan": attaches the site's drainage plan (a PDF or a picture)
// to the project, shows and prints it, and opens the drawing editor, whose
// exported scheme it also shows. The attached file is the shared
// attachments' drainagePlanFile.
#include "widgets/FormBase.h"

class QAction;
class QMenuBar;

namespace rendal {

class DocumentViewer;

class TEntwasserungsplanForm : public FormBase {
public:
    explicit TEntwasserungsplanForm(AppContext &ctx);

    DocumentViewer *WebBrowser1;
    QMenuBar *MainMenu1;
    QAction *Lgeplanhinzuggen1;  // "Entwässerungsplan hinzufügen"
    QAction *Zeichnen1;          // "Entwässerungsschema erstellen"
    QAction *Drucken1;           // "Drucken"
    QAction *Schlieen1;          // "Schließen"

    void Lgeplanhinzuggen1Click();
    void Zeichnen1Click();
    void Button1Click();
    // Closes; the done tick when a plan is attached (also after a project was opened).
    void AbbrechenButtonClick();
    // Shows the window modally, the plan a project restored read first.
    void showPlanWindow();
};

} // namespace rendal
