#pragma once
// The one design of the two float calibration assistants: the float's own
// density by buoyancy or by volume (the two methods exclude each other), its
// verdict against the governing light liquid and, on "Übernehmen", the
// density into the part dialogs and the verdict into the tank's condition.
#include "widgets/Checklist.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class VolumenberechnungForm;

class TarierungForm : public ChecklistForm {
public:
    TarierungForm(AppContext &ctx, const char *formName, const QString &densityCaption);

    QLineEdit *LabeledEdit1;  // buoyancy method: float weight, g
    QLineEdit *LabeledEdit2;  // buoyancy method: buoyancy, g
    QLabel *Label3;           // float volume, "0,0 ml"
    QLabel *Label5;           // own density, "0,00 g/ml"
    QLineEdit *LabeledEdit3;  // volume method: float weight, g
    QLineEdit *LabeledEdit4;  // volume method: float volume, ml
    QPushButton *Button1;     // "Schwimmervolumen berechnen"
    QLabel *Label10;          // own density, "0,00 g/ml"
    QLabel *Panel3;           // verdict banner

    // An emptied edit becomes "0"; a value above 0 in one method disables the other.
    void LabeledEditChange(QLineEdit *edit);
    // Rewrites the number with one decimal and runs the edit's method.
    void LabeledEditExit(QLineEdit *edit);
    void LabeledEdit4Exit() { LabeledEditExit(LabeledEdit4); }

    // Where the float's own density comes from: the inspector's measurement
    // sets it; the open's replay keeps the one the project file holds (a
    // density typed into "Eigendichte:" included) and judges that one, the
    // measurement's results still shown.
    enum class OwnDensity { Measured, FromProject };
    void BerechnungdurchAuftrieb(OwnDensity own = OwnDensity::Measured);
    void BerechnungdurchVolumen(OwnDensity own = OwnDensity::Measured);
    void Button1Click();
    void OKButtonClick() override;

    // The own density that this dialog computes (shared with the part dialogs).
    virtual double &floatDensity() = 0;

protected:
    virtual VolumenberechnungForm *volumeDialog() = 0;
    // The part dialogs' own-density edits and the condition list of the float.
    virtual std::vector<QLineEdit *> partDensityEdits() = 0;
    virtual QComboBox *conditionCombo() = 0;

private:
    // Takes a method's density as the float's own, where `own` lets it, and
    // judges the float's own density.
    void settle(double measured, OwnDensity own);
    void verdict(double ownDensity);
};

} // namespace rendal
