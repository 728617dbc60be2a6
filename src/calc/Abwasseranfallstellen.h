#pragma once
// Which kinds of area and activity drain into the separator: the impact
// factor of the sizing, plant-data slot 2, the water-recirculation button and
// the sludge class of a portal car wash.
#include "widgets/Checklist.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TAbwasseranfallstellenForm : public ChecklistForm {
public:
    explicit TAbwasseranfallstellenForm(AppContext &ctx);

    // Whether each wastewater source is connected: "Ja", "Nein", "nicht feststellbar".
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7, *ComboBox8, *ComboBox9, *ComboBox10, *ComboBox11, *ComboBox12, *ComboBox13, *ComboBox14, *ComboBox15, *ComboBox16;
    std::array<QComboBox *, 16> sources() const;
    QLineEdit *Edit1, *Edit2;  // names of the sources of ComboBox15 and ComboBox16
    QLineEdit *LabeledEdit1;   // "Bemerkungen:"
    QLabel *Label15;           // classification of plant-data slot 2

    // Rates plant-data slot 2 and switches the water-recirculation button;
    // also run on every showing and by the project reader.
    void Klassifizierung();
    // The portal car wash presets the sludge class.
    void ComboBox5Change();
    void FormShow() override { Klassifizierung(); }
    void OKButtonClick() override { AbbrechenButtonClick(); }
};

} // namespace rendal
