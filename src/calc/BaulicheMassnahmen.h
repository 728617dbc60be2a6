#pragma once
// Structural measures that could make an undersized plant sufficient,
// without and with the FAME factor.
#include "widgets/Checklist.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace rendal {

class TBaulicheMaßnahmenForm : public ChecklistForm {
public:
    explicit TBaulicheMaßnahmenForm(AppContext &ctx);

    QLabel *Label1;        // set by the sizing verdict
    QCheckBox *CheckBox1;  // "Bauliche Maßnahmen sind möglich:" without FAME
    QCheckBox *CheckBox2, *CheckBox3, *CheckBox4;
    QWidget *sPanel2;      // with FAME; hidden until a FAME share was sized
    QLabel *Label2;
    QCheckBox *CheckBox5;
    QCheckBox *CheckBox6, *CheckBox7, *CheckBox8;

    // The measures are open to ticking while their master box is ticked;
    // their ticks stay either way.
    void CheckBox1Click();
    void CheckBox5Click();
    void OKButtonClick() override { accept(); }
};

} // namespace rendal
