#pragma once
// Another treatment system of the plant (flotation, neutralisation, ...):
// its product data, place of installation and type plate.
#include "widgets/Checklist.h"
#include "capture/TankPartFields.h"

#include <QCheckBox>
#include <QComboBox>

class QLineEdit;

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
