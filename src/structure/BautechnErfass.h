#pragma once
// The structural hub: leads to the structural dialog of every tank and, on
// closing, ticks the main window's "Skizze" section.
#include "widgets/FormBase.h"

class QLabel;
class QPushButton;

namespace rendal {

class TBautechnErfassen : public FormBase {
public:
    explicit TBautechnErfassen(AppContext &ctx);

    QLabel *Panel1;  // header
    QPushButton *JvNavPanelButton1;  // sludge-trap selection
    QPushButton *JvNavPanelButton2;  // compact system
    QPushButton *JvNavPanelButton3;  // class II separator
    QPushButton *JvNavPanelButton4;  // class I separator
    QPushButton *Button1;            // "Schließen"

    void JvNavPanelButton1Click();
    void JvNavPanelButton2Click();
    void JvNavPanelButton3Click();
    void JvNavPanelButton4Click();
    // Also run by the project reader after reading a project.
    void Button1Click();

    // Whether the compact system or one of the separators has an operating
    // volume; the sludge traps do not count.
    bool sketchDone() const;

};

} // namespace rendal
