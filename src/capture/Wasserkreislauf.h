#pragma once
// The water recirculation of a vehicle wash: rated into plant-data slot 3,
// and deciding whether the plant has a treatment system to describe.
#include "widgets/Checklist.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TWasserkreislaufForm : public ChecklistForm {
public:
    explicit TWasserkreislaufForm(AppContext &ctx);

    QComboBox *RadioGroup1;  // "Wasserkreislaufführung:"
    QComboBox *RadioGroup2;  // correctly connected
    QComboBox *RadioGroup3;  // additional load for want of disinfection
    QComboBox *RadioGroup4;  // method against micro-organisms
    QComboBox *RadioGroup5;  // can be put back into operation
    QComboBox *RadioGroup6;  // can be retrofitted
    QLineEdit *LabeledEdit1;
    QLabel *Label1;          // classification of plant-data slot 3

    void Klassifizierung();
    void OKButtonClick() override;
    // Whether any answer that the rating reads is given.
    bool rated() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace rendal
