#pragma once
// Maintenance and disposal: self-monitoring, proofs of competence,
// maintenance and the disposal proofs, each answer rated at once into one of
// seven maintenance slots. No section verdict on the main window.
#include "widgets/Checklist.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TWartungform : public ChecklistForm {
public:
    explicit TWartungform(AppContext &ctx);

    QComboBox *WartungRadioGroup;
    QComboBox *sComboBox1;  // "monatl. Entleerung", shown only while self-monitoring is "Nein"
    QLabel *sComboBox1Label;
    QComboBox *RadioGroup1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QComboBox *RadioGroup2;
    QComboBox *ComboBox1;  // maintenance interval, free typing allowed
    QComboBox *RadioGroup3;
    QLineEdit *BemerkungLabel;
    QComboBox *EntsorgungRadioGroup;
    QComboBox *EntsorgungsnachweisRadioGroup;
    QComboBox *EntsorgungsTurnusRadioGroup;
    QLineEdit *LabeledEdit1;
    // Classification labels: slot 0 Label2, 1 Label3, 2 Label4, 3 Label7,
    // 4 Label6, 5 Label1, 6 Label8.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label6, *Label7, *Label8;

    // The maintenance slots (program-wide, in the shared values).
    std::array<Rating, 7> &ratings();

    // Rating handlers. The parents' handlers set their documentation answer
    // (RadioGroup1, RadioGroup3) from the parent on the inspector's own
    // change; on showing and while a project is being opened they only fill a
    // documentation answer that has none from a parent that has one, so a
    // stored answer stays and an unanswered pair stays unanswered.
    void WartungRadioGroupClick();
    void RadioGroup1Click();
    void CheckBox1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void EntsorgungRadioGroupClick();
    void EntsorgungsnachweisRadioGroupClick();
    void EntsorgungsTurnusRadioGroupClick();
    void FormShow() override;
    void OKButtonClick() override;

private:
    enum class Coupling { Follow, FillEmpty };
    Coupling coupling() const;
    void selfMonitoringChanged(Coupling coupling);
    void maintenanceChanged(Coupling coupling);
    void rateSlot(int slot, const Rating &value, QLabel *label);
};

} // namespace rendal
