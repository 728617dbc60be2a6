#pragma once
// The one design of the seven elevation checks (class II, class I, compact
// system, sludge traps I to IV): the tank's shaft volumes from its structural
// record, the existing elevation and the oil storage volume give the verdict;
// "Übernehmen" writes it into the part dialog and, for a separator without
// warning device, into the condition dialog; "Datenblatt" fills the elevation
// data sheet.
#include "calc/Ueberhoehung.h"
#include "widgets/Checklist.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TAbscheiderTeilForm;
class TBautechnikForm;

// Who started a check: only "Übernehmen" transfers, only the inspector's own
// buttons ask for what is missing.
enum class Originator { Edit, DataButton, OKButton, Reader };

class UeberhoehungForm : public ChecklistForm {
public:
    enum Tank { ClassII, ClassI, Compact, Trap1, Trap2, Trap3, Trap4 };
    UeberhoehungForm(AppContext &ctx, Tank tank);

    const Tank tank;

    QLabel *Panel2;           // header
    QLineEdit *LabeledEdit1;  // existing elevation, mm
    QLineEdit *LabeledEdit2;  // maximum oil storage volume, l
    QLineEdit *LabeledEdit3;  // neck volume, l
    QLineEdit *LabeledEdit4;  // cone volume, l
    QLineEdit *LabeledEdit5;  // slab-opening volume, l
    QLineEdit *LabeledEdit6;  // storage inside the body, l
    QLabel *Panel3;           // verdict banner
    QPushButton *Button1;     // "Bauliche Daten eingeben"
    QPushButton *Button2;     // "Daten übernehmen"
    QPushButton *Button3;     // "Datenblatt"

    // The total storage of the last check (0 before the first).
    double elevationTotal = 0;

    void LabeledEdit1Change();
    void LabeledEdit2Change();
    void LabeledEditExit(QLineEdit *edit);
    void FormShow() override;
    void Button1Click();
    void Button2Click(Originator from = Originator::DataButton);
    void OKButtonClick() override;
    void Button3Click();

    // The check; false when it could give no verdict (no structural data,
    // no liquid density).
    bool BerechnungUeberhoehung(Originator from);

    TBautechnikForm *structure() const;
    QAction *sheetMenuEntry() const;
    // "LFA Klasse II", ... or the trap's name from the sludge-trap count dialog.
    QString tankText() const;
    bool separator() const { return tank <= Compact; }
    // The part dialog of a separator; null for a sludge trap.
    TAbscheiderTeilForm *separatorPart() const;

private:
    void transfer(bool sufficient);
    void followStructure();
};

} // namespace rendal
