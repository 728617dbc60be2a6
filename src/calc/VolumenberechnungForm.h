#pragma once
// The one design of the two float-volume dialogs: the float is submerged in
// a measuring vessel, and the rise of the level times the vessel's
// cross-section is its volume, which "Übernehmen" hands to the volume method
// of the calibration assistant it serves.
#include "widgets/Checklist.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TarierungForm;

class VolumenberechnungForm : public ChecklistForm {
public:
    VolumenberechnungForm(AppContext &ctx, const char *formName, const QString &caption);

    QComboBox *RadioGroup1;   // "Zylindrisch", "Quaderförmig"; none chosen
    QGroupBox *vesselPanel;   // "Angaben zum Messbehältnis:"
    QGroupBox *levelPanel;    // "Pegelstände:"
    QLabel *lengthLabel;      // "Länge (mm)" or "Durchmesser (mm)"
    QLineEdit *LabeledEdit1;  // length or diameter, mm
    QLabel *widthLabel;
    QLineEdit *LabeledEdit2;  // width, mm (hidden for a cylinder)
    QLineEdit *LabeledEdit3;  // level without float, mm
    QLineEdit *LabeledEdit4;  // level with the submerged float, mm
    QLabel *Label3;           // "0,0 ml"

    // The measured float volume in ml (0 until computed).
    double measuredVolume = 0;

    void RadioGroup1Click();
    void LabeledEditChange(QLineEdit *edit);
    // Rewrites the number (lengths one decimal, levels two) and computes.
    void LabeledEditExit(QLineEdit *edit);
    void LabeledEdit1Exit() { LabeledEditExit(LabeledEdit1); }
    void Berechnung();
    void FormShow() override;
    void OKButtonClick() override;

protected:
    virtual TarierungForm *calibration() = 0;

private:
    // Panels and captions as the vessel choice says, whoever set it.
    void followVessel();
};

} // namespace rendal
