#pragma once
#include "widgets/FormBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rendal {

class ProgressDialog;

// "Bericht erzeugen": what the report needs beyond the recorded data.
// No show handler: every entry stays as it was when the dialog was last closed.
class TDrucken2 : public FormBase {
public:
    explicit TDrucken2(AppContext &ctx);

    QComboBox *ComboBox1;  // report variant
    QComboBox *ComboBox2;  // inspector
    QComboBox *ComboBox3;  // next inspection
    QComboBox *BefristungComboBox;  // deadline proposal
    QCheckBox *BedenkenCheckBox;
    QCheckBox *StillegenCheckBox;
    // Enclosures of the report.
    QCheckBox *PlanCheckBox;
    QCheckBox *FotoCheckBox;
    QCheckBox *BemessungCheckBox;
    QCheckBox *FotoAnlageCheckBox;
    QCheckBox *ProtokolleCheckbox;
    QCheckBox *FachkundeCheckBox;
    QCheckBox *KalibrierCheckBox;
    QPushButton *Button1;  // "Prüfbericht erzeugen"
    QPushButton *Button2;  // "Abbrechen"

    // The progress of the Word outputs, of loading and of saving a project.
    ProgressDialog *JvProgressDialog1;
    ProgressDialog *JvProgressDialog2;
    ProgressDialog *JvProgressDialog3;

    // Positions of the fixed proposal list.
    enum Befristung { KeineMaengel, Sofort, EinMonat, ZweiMonate, DreiMonate, SechsMonate, FuenfJahre };
    // Selects the proposal for the highest deadline step (0 to 4); any other step keeps the selection.
    void proposeDeadline(int step);

    void Button1Click();
    void Button2Click();
};

// The report template ("/BerichtSoloHV-2SF-3.docx") for a sludge-trap count of
// 1 to 4 and a report variant of 0 to 2; empty outside those.
QString reportTemplateFileFor(int sludgeTraps, int variant);

} // namespace rendal
