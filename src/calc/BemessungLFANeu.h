#pragma once
// The sizing hub: the required nominal size and sludge-trap volume from the
// sub-dialogs' values, and the sizing verdict against the installed plant.
#include "widgets/Checklist.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rendal {

class TBemessungLFAForm : public ChecklistForm {
public:
    explicit TBemessungLFAForm(AppContext &ctx);

    QComboBox *RadioGroup1;  // suitable for the wastewater (slot 0)
    QComboBox *RadioGroup2;  // wrong discharges present (slot 1)
    QLabel *Label1, *Label2; // their classification labels
    QLineEdit *BemerkungenEdit1;
    QLabel *JvgLabel1, *sLabel1;  // total precipitation area, with its raised "2"
    QLabel *JvgLabel3, *JvgLabel4;
    QLabel *JvgLabel5, *JvgLabel6, *JvgLabel7, *JvgLabel8;
    QLabel *JvgLabel9;   // sludge class
    QLabel *JvgLabel10;  // the separator combination chosen in the plant data
    QLabel *JvgLabel11, *JvgLabel12;  // density and FAME factor
    QLabel *JvgLabel13, *JvgLabel14;  // required nominal size and sludge-trap volume
    QPushButton *JvNavPanelButton1, *JvNavPanelButton2, *JvNavPanelButton3, *sButton1;

    // Required nominal size and sludge-trap volume from the current values;
    // every sub-dialog's "OK" ends with it, and so does a change of the
    // arrangement or the wastewater sources. A verdict already given follows.
    void NenngroesseBerechnen();
    // The sizing verdict; also replayed when a project is opened.
    void OKButtonClick() override;
    // Rates slots 0 and 1 from the two questions.
    void RadioGroup1Click();
    void JvNavPanelButton1Click();
    void JvNavPanelButton2Click();
    void JvNavPanelButton3Click();
    void JvNavPanelButton4Click();

private:
    void requireSizes();
    void followVerdict();
    void withdrawSizeVerdict();
    bool arrangementChosen();
    bool otherArrangementChosen();
    bool questionsAnswered();
    void rateWithoutSizingRule();
    bool rateSizes();
    void markSizesUnrated(const QString &reason);
    void leaveUnsized();
    bool densityKnown();
    bool rateNominalSize();
    void rateSludgeVolume();
};

// The arrangement whose sizing rule applies to the plant: 0 S-I-P, 1 S-II-P,
// 2 S-II-I-P (also as the choice for "andere Konfiguration ..."),
// sizing::EmulsionSplitting for S-ESP, which no rule sizes, -1 none chosen.
int sizingArrangement(const AppContext &ctx);
// Whether the installed sizes are judged against required ones: not where no
// rule sizes the plant (S-ESP), nor where Qs leaves out taps beyond the table.
bool sizesRated(const AppContext &ctx);
// Whether the inspector has entered anything the sizing is computed from: an
// entry of the rain-runoff, wastewater, sludge or density dialog, or an
// oblique-rain input, that no longer holds its start value. The plant data's
// wastewater sources alone size nothing.
bool sizingEntered(const AppContext &ctx);

} // namespace rendal
