#pragma once
// The sludge-trap selection: leads to the structural dialog of one of the
// four sludge traps. The sludge-trap count dialog enables the buttons of the
// counted traps and names them.
#include "widgets/FormBase.h"

class QLabel;
class QPushButton;

namespace rendal {

class TBautechnikSFAuswahl : public FormBase {
public:
    explicit TBautechnikSFAuswahl(AppContext &ctx);

    QLabel *Panel1;  // header
    QPushButton *Button1, *Button2, *Button3, *Button4;  // sludge traps 1 to 4
    QPushButton *AbbrechenButton;                         // "Fertig"

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void AbbrechenButtonClick();

};

} // namespace rendal
