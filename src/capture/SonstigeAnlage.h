#pragma once
// Another treatment system of the plant (flotation, neutralisation, ...):
// its product data, place of installation and type plate.
#include "capture/Checkliste.h"
#include "capture/Teildialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace rendal {

// The product data, place of installation, type plate and remarks come from
// TankPartFields.
class TSonstigeAnlageForm : public ChecklistForm, public TankPartFields {
public:
    explicit TSonstigeAnlageForm(AppContext &ctx);

    QLineEdit *PruefzeichenDatumEdit;
    QLineEdit *GrösseEdit;
    QLineEdit *PrinzipEdit;

    void OKButtonClick() override;
};

} // namespace rendal
