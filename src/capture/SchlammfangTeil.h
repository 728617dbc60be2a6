#pragma once
// The one design of the four sludge-trap part dialogs: each trap's product
// data, installation place, type plate and elevation answers, and the
// elevation check of that trap. The traps differ only in their number, which
// chooses their elevation dialog and their name edit in the count dialog.
#include "widgets/Checklist.h"
#include "capture/TankPartFields.h"

#include <QCheckBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rendal {

// The product data, place of installation, type plate and remarks come from
// TankPartFields.
class TSchlammfangTeilForm : public ChecklistForm, public TankPartFields {
public:
    // trap: 1 to 4.
    TSchlammfangTeilForm(AppContext &ctx, int trap, const char *formName, const QString &caption,
                         const QString &header);

    const int trap;

    QLabel *Panel2;  // header; the count dialog writes the trap's name into it
    QLineEdit *BaujahrEdit;
    QComboBox *LiterEdit;  // volume in litres; takes typed text
    // 0 "Ja", 1 "Nein"; index 2 is set only by the elevation check (elevation
    // short, warning device present) and cannot be chosen by hand.
    QComboBox *ÜberhöhungZulaufRadiGroup;
    QComboBox *ÜberhöhungAblaufRadioGroup;
    QPushButton *Button1;  // elevation check

    void OKButtonClick() override;
    void TypenschildRadioGroupChange();
    void Button1Click();

    FormBase *elevationDialog() const;
};

// The sludge-trap count of the count dialog (1 to 4).
int sludgeTrapCount(AppContext &ctx);
// The part dialog of trap 1 to 4.
TSchlammfangTeilForm *sludgeTrap(AppContext &ctx, int trap);
// The sum of the volumes of the traps in use; a volume that is no number
// raises the conversion error.
double sludgeVolumeInUse(AppContext &ctx);

// The type-plate finding of the shared sludge-trap condition dialog: a defect
// as soon as one trap in use (or the trap just answered) has no type plate.
void applyTypePlateFinding(AppContext &ctx, const TSchlammfangTeilForm *answered);
// After a change of the count: the finding follows the traps now in use, as
// long as it still shows what the type plates set (another chosen finding stays).
void reapplyTypePlateFinding(AppContext &ctx);

} // namespace rendal
