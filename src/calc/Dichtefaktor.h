#pragma once
// The light liquids that reach the plant and their FAME share: the liquid
// density, the density factor fd and the FAME factor ff of the sizing.
#include "calc/SizingControls.h"
#include "widgets/Checklist.h"
#include "widgets/EntrySnapshot.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QObject;
class QPushButton;

namespace rendal {

class TDichtefaktorForm : public ChecklistForm {
public:
    explicit TDichtefaktorForm(AppContext &ctx);

    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7;
    QComboBox *RadioGroup1;  // FAME share
    QLabel *Label2, *Label4; // hidden: fd and ff
    QPushButton *Button1;    // "Stoffliste"

    std::array<QCheckBox *, 7> liquids() const;

    // Recomputes the liquid density and the factors from the ticked liquids
    // and the plant arrangement. A click on "Dieselkraftstoffe" also sets the
    // FAME share to "5 - 10%".
    void CheckBox1Click(QObject *sender = nullptr);
    void OKButtonClick() override;
    // The sizing hub's lines of the density and FAME factor as they are now.
    void showFactorLines();
    // The factors follow the plant's arrangement as it is now, also one just
    // named in the other arrangement's dialog; the hub shows them where its
    // "OK" gave them before.
    void followArrangement();
    // Shows the substance list beside the dialog, without blocking.
    void Button1Click();
    // Whether the inspector has entered anything here since the start.
    bool entered() const { return startEntries_.changed(sameNumber); }

private:
    EntrySnapshot startEntries_;
};

} // namespace rendal
