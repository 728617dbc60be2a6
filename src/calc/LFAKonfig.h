#pragma once
// A plant of "andere Konfiguration ...": the standard arrangement whose
// factors apply and the parts the plant consists of.
#include "widgets/Checklist.h"

class QCheckBox;
class QComboBox;

namespace rendal {

class TLFAKonfigForm : public ChecklistForm {
public:
    explicit TLFAKonfigForm(AppContext &ctx);

    QComboBox *sComboBox1;  // the separator combination of "andere Konfiguration ..."
    QCheckBox *sCheckBox1, *sCheckBox2, *sCheckBox3, *sCheckBox4, *sCheckBox5;

    // Enables the part buttons of the ticked parts; refuses to close without
    // an arrangement while the plant is "andere Konfiguration ...".
    void OKButtonClick() override;
};

} // namespace rendal
