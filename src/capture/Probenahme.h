#pragma once
// The sampling facility: whether there is one, of which kind and build, and
// the shaft's product data. Its answer "Nein" is a finding of the condition
// hub.
#include "widgets/Checklist.h"

class QComboBox;
class QLineEdit;

namespace rendal {

class TPForm : public ChecklistForm {
public:
    explicit TPForm(AppContext &ctx);

    QComboBox *RadioGroup1;                 // "Probenahmemöglichkeit vorhanden ?"
    QComboBox *ProbenahmeArtRadioGroup;     // kind of facility
    QComboBox *ProbenahmeBauartRadioGroup;  // build of a facility inside the separator
    QLineEdit *sonstigeEdit;
    QComboBox *HerstellerComboBox;
    QLineEdit *PruefzeichenDatumEdit;
    QComboBox *MaterialCombo;
    QLineEdit *BemerkungenEdit;

    // Sets the hub's sampling finding on the inspector's own answer only.
    void RadioGroup1Click();
    void ProbenahmeArtRadioGroupClick();
    void ProbenahmeBauartRadioGroupClick();
    void OKButtonClick() override;
};

} // namespace rendal
