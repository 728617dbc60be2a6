#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TPForm : public FormBase {
public:
    explicit TPForm(AppContext &ctx);

    QComboBox *RadioGroup1;              // "Probenahmemöglichkeit vorhanden ?"
    QComboBox *ProbenahmeArtRadioGroup;  // kind of facility
};

} // namespace rendal
