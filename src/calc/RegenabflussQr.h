#pragma once
// The precipitation areas that drain into the separator, the local rain
// intensity and whether rain and wastewater can arrive together.
#include "calc/SizingControls.h"
#include "widgets/Checklist.h"
#include "widgets/EntrySnapshot.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rendal {

class TRegenabflussForm : public ChecklistForm {
public:
    explicit TRegenabflussForm(AppContext &ctx);

    // Rows 1 to 8: length, width and area; row 8 is the roofing, subtracted.
    QLineEdit *LabeledEdit1, *LabeledEdit2, *LabeledEdit3, *LabeledEdit4, *LabeledEdit5, *LabeledEdit6,
        *LabeledEdit7, *LabeledEdit8, *LabeledEdit9, *LabeledEdit10, *LabeledEdit11, *LabeledEdit12,
        *LabeledEdit13, *LabeledEdit14, *LabeledEdit15, *LabeledEdit16, *LabeledEdit17, *LabeledEdit18,
        *LabeledEdit19, *LabeledEdit20, *LabeledEdit21, *LabeledEdit22, *LabeledEdit23, *LabeledEdit24;
    QLineEdit *LabeledEdit25;  // read-only total precipitation area
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7;  // oblique rain
    QComboBox *RadioGroup1;  // rain intensity
    QLabel *Label36;         // "örtliche Regenspende:"
    QLineEdit *Edit1;        // the authority's intensity, l/(s·ha)
    QLabel *Label37, *Label38;
    QComboBox *RadioGroup2;  // rain and wastewater together

    struct Row {
        QLineEdit *length, *width, *area;
        QPushButton *obliqueRain;  // null for the roofing row
    };
    // Row 1..8.
    Row row(int number) const;

    // The area of row 1..8 from its length and width.
    void rowChange(int number);
    void LabeledEdit3Change();
    void LabeledEdit25Change();
    void LabeledEdit1Exit(QLineEdit *edit);
    void RadioGroup1Click();
    void RadioGroup2Change() {}
    // Opens the oblique-rain dialog for row 1..7.
    void Button1Click(int number);
    void OKButtonClick() override;

    // Marks row 1..7 as taking its area from the oblique-rain dialog.
    void setObliqueRainRow(int number, bool oblique);
    // A project opened: the rows whose stored roof height is above 0 are in
    // oblique-rain mode, every other row is not.
    void restoreObliqueRainRows();
    // Whether the inspector has entered anything here since the start.
    bool entered() const { return startEntries_.changed(sameNumber); }

private:
    std::array<Row, 8> rows_;
    EntrySnapshot startEntries_;
};

} // namespace rendal
