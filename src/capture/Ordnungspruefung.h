#pragma once
// The order check: whether the operator's documents are present, each answer
// rated at once into one of eight order-check slots.
#include "widgets/Checklist.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TOrdnungspruefungForm : public ChecklistForm {
public:
    explicit TOrdnungspruefungForm(AppContext &ctx);

    QComboBox *BetriebstagebuchRadioGroup;
    QLineEdit *LabeledEdit1;
    QComboBox *WasserrechtlicheGenehmigungRadioGroup;
    QLineEdit *LabeledEdit2;
    QComboBox *ZustimmungdesBetreibersRadioGroup;
    QLineEdit *LabeledEdit3;
    QComboBox *DibtRadioGroup;
    QLineEdit *LabeledEdit4;
    QComboBox *BedienungsanleitungRadioGroup;
    QLineEdit *LabeledEdit5;
    QComboBox *WaschmittelRadioGroup;
    QComboBox *Waschmittel2RAdioGroup;
    QLineEdit *LabeledEdit6;
    QComboBox *SachkundeRadioGroup;
    QLineEdit *LabeledEdit7;
    QComboBox *EntwaesserungsplanRadioGroup;
    QLineEdit *LabeledEdit8;
    // Classification labels of slots 0..7
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;

    // The order-check slots (program-wide, in the shared values).
    std::array<Rating, 8> &ratings();

    // Rating handlers. On a user's choice they run the cascades (the
    // operating log's reset and downgrade); while a project is being opened
    // they only rate, so that every restored answer stays as it was stored.
    void BetriebstagebuchRadioGroupClick();
    void WasserrechtlicheGenehmigungRadioGroupClick();
    void ZustimmungdesBetreibersRadioGroupClick();
    void DibtRadioGroupClick();
    void BedienungsanleitungRadioGroupClick();
    void WaschmittelRadioGroupClick();
    void Waschmittel2RAdioGroupClick();
    void SachkundeRadioGroupClick();
    void EntwaesserungsplanRadioGroupClick();

    void OKButtonClick() override;
    void FormShow() override {}

private:
    struct Answer {
        Rating rating;
        bool downgradesLog = false;
    };
    // Rates a slot from a list's answer: answers[index], no defect for none.
    void ratePoint(int slot, QComboBox *list, QLabel *label, std::initializer_list<Answer> answers);
    void downgradeOperatingLog();
    void rateCleaningAgents(QComboBox *own, QComboBox *other);
};

} // namespace rendal
