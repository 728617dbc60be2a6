#pragma once
// The area wetted by driving rain under a roof, for one area row of the
// rain runoff dialog.
#include "widgets/Checklist.h"

class QLabel;
class QLineEdit;

namespace rendal {

class TSchraegregenForm : public ChecklistForm {
public:
    explicit TSchraegregenForm(AppContext &ctx);

    QLineEdit *sEdit6;        // roof height
    QLineEdit *LabeledEdit1;  // length A
    QLineEdit *sEdit1;        // actual overhang A
    QLineEdit *sEdit2;        // width B
    QLineEdit *sEdit3;        // actual overhang B
    QLabel *Label6, *Label9, *Label17, *Label20;  // required overhang and area of sides A and B
    QLabel *Label37, *Label23, *Label28, *Label31;  // corner parts, overlap, area C
    QLabel *Label46;  // decisive area
    QLabel *Panel2;   // header: the row's name
    QLabel *Image1, *Image2, *Image3, *Image4;

    // Recomputes the areas; which side's picture shows follows the edit.
    void sEdit6Change(QLineEdit *changed);
    void LabeledEdit1Exit(QLineEdit *edit);
    // "Übernehmen": the decisive area into the current row.
    void OKButtonClick() override;
};

} // namespace rendal
