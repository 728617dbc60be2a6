#pragma once
// Another treatment system of the plant (flotation, neutralisation, ...):
// its product data, place of installation and type plate.
#include "capture/Checkliste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace rendal {

class TSonstigeAnlageForm : public ChecklistForm {
public:
    explicit TSonstigeAnlageForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
    QLineEdit *TypenbezeichnungEdit;
    QLineEdit *PruefzeichenEdit;
    QLineEdit *PruefzeichenDatumEdit;
    QLineEdit *GrösseEdit;
    QLineEdit *PrinzipEdit;
    QComboBox *MaterialCombo;
    QCheckBox *BeschichtungCheckBox;
    QLineEdit *MaterialInnebeschichtungEdit;
    QComboBox *EinbauortRadioGroup;
    QComboBox *TypenschildRadioGroup;
    QLineEdit *BemerkungenEdit;

    void BeschichtungCheckBoxClick();
    void OKButtonClick() override;
};

} // namespace rendal
