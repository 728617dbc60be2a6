#pragma once
#include "app/FormBase.h"

class QComboBox;
class QPushButton;

namespace rendal {

class TZustandForm : public FormBase {
public:
    explicit TZustandForm(AppContext &ctx);

    // The condition dialogs of the tanks; property "imageIndex" names the
    // picture of the main window's image list.
    QPushButton *JvNavPanelButton1;
    QPushButton *JvNavPanelButton2;
    QPushButton *JvNavPanelButton3;
    QPushButton *JvNavPanelButton4;

    // The sampling facility's condition: the first list alone decides.
    QComboBox *sfeinbauedit1;

    // The sampling verdict on the main window; the sampling dialog and the
    // project reader run it too.
    void OKButtonClick();
};

// The entries of the hub's first list.
enum SamplingFinding { SamplingSound = 0, SamplingMissing = 1, SamplingDefective = 2 };

} // namespace rendal
