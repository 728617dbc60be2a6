#pragma once
// The condition hub: opens the four tank condition dialogs and rates the
// sampling shaft or sampling facility.
#include "widgets/Checklist.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace rendal {

class TZustandForm : public ChecklistForm {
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
    QComboBox *sfeinbauedit2;
    QComboBox *sfeinbauedit3;
    QToolButton *JvXPToolButton6;  // clears sfeinbauedit2
    QToolButton *JvXPToolButton7;  // clears sfeinbauedit3

    void JvNavPanelButton1Click();
    void JvNavPanelButton2Click();
    void JvNavPanelButton3Click();
    void JvNavPanelButton4Click();
    // The sampling verdict on the main window and the done tick; the sampling
    // dialog and the project reader run it too.
    void OKButtonClick() override;
};

// The entries of the hub's first list.
enum SamplingFinding { SamplingSound = 0, SamplingMissing = 1, SamplingDefective = 2 };

} // namespace rendal
