#pragma once
#include "app/FormBase.h"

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
};

} // namespace rendal
