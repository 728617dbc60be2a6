#pragma once
// The one design of the three separator part dialogs (class I, class II,
// compact system): the tank's product data, its fittings and the float, the
// catalogue, calibration and elevation buttons. The kinds differ only in a
// few controls and in which of the neighbouring dialogs they write.
#include "widgets/Checklist.h"
#include "capture/TankPartFields.h"

#include <QCheckBox>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rendal {

// The product data, place of installation, type plate and remarks come from
// TankPartFields.
class TAbscheiderTeilForm : public ChecklistForm, public TankPartFields {
public:
    enum class Kind { ClassI, ClassII, Compact };
    TAbscheiderTeilForm(AppContext &ctx, Kind kind, const char *formName, const QString &caption);

    const Kind kind;

    QLineEdit *PruefzeichenDatumEdit;
    QComboBox *NenngroesseComboBox;
    QComboBox *WarnanlageRadiogroup;
    QComboBox *SchichtdickenRadioGroup;
    QComboBox *ElektrischRadioGroup;
    QComboBox *VerschlusseinrichtungRadioGroup;
    QLineEdit *sEdit1;  // the float's own density
    QComboBox *ÜberhöhungZulaufRadiGroup;
    QComboBox *ÜberhöhungAblaufRadioGroup;
    QLineEdit *LabeledEdit2;  // maximum oil storage volume
    QPushButton *Button1, *Button2, *Button3;

    void TypenschildRadioGroupChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void LabeledEdit2Change();
    void LabeledEdit2Exit();
    void sEdit1Exit();

protected:
    // The kind's own controls go between the fittings and the float.
    void layOutWith(const QString &header, std::initializer_list<std::pair<QString, QWidget *>> own);
    // The separators' "OK": the questions in order, the overall elevation
    // answer among them, then the installed nominal size.
    void separatorOK(QComboBox *overallElevation);
    // "Ja" for the overall elevation fills both sides with "Ja".
    void overallElevationChange(QComboBox *overallElevation);
    // The float's own density of this tank's calibration.
    double &floatDensity();

private:
    QComboBox *conditionFittings();
    QComboBox *conditionCalibration();
    FormBase *elevationDialog();
    QLineEdit *elevationOilVolume();
};

} // namespace rendal
