#pragma once
// The plant data: arrangement and tank construction (which choose the plant
// picture, the part buttons and the sizing's combination label), the drainage
// plan, the sewer below the plant and the high-pressure cleaners, three of
// them rated into the plant-data slots.
#include "widgets/Checklist.h"

#include <array>

class QAbstractButton;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rendal {

// Enables or disables a part button; its font takes the system's window-text
// or grey-text colour with it.
void enablePartButton(QAbstractButton *button, bool enabled);

class TAbscheideranlageForm : public ChecklistForm {
public:
    explicit TAbscheideranlageForm(AppContext &ctx);

    QComboBox *AnordnungCombo;
    QComboBox *AnordnungBehälter;
    QLineEdit *AnordnungLabel;
    QComboBox *LeitungsverlaufRadioGroup;
    QLineEdit *LeitungsverlaufEdit1;
    QComboBox *EntwässerungssystemCombo;
    QComboBox *EntwässerungsystemRadio;
    QLineEdit *EntwässerungsystemEdit;
    QComboBox *ReinigunganzahlCombo;
    QComboBox *Celsius1Combo, *Celsius2Combo, *Celsius3Combo;
    QComboBox *Bar1Combo, *Bar2Combo, *Bar3Combo;
    QLineEdit *ReinigungsgeräteBemerkungEdit;
    // Classification labels of slots 0, 1 and 4
    QLabel *Label1, *EntwässerungsystemKlasseLabel, *ReinigungsgeräteKlasseLabel;

    QPushButton *JvNavPanelButton1;  // "Abwasseranfallstellen"
    QPushButton *JvNavPanelButton2;  // "Wasserkreislaufführung"
    QPushButton *KompaktanlageButton, *SchlammfangButton, *KlasseIIButton, *KlasseIButton, *BehandlungButton,
        *ProbenahmenButton;
    // The six part buttons in the order of the arrangement table.
    std::array<QPushButton *, 6> partButtons() const;

    QLabel *ImageEinzel_I, *ImageEinzel_II, *ImageEinzel_I_II, *ImageKombi__I, *ImageKombi__II;
    std::array<QLabel *, 5> pictures() const;

    // The plant-data slots (program-wide, in the shared values).
    std::array<Rating, 11> &ratings();

    void FormShow() override;
    void LeitungsverlaufRadioGroupClick();
    void EntwässerungssystemComboChange();
    void EntwässerungsystemRadioClick();
    void ReinigungsgeräteKlassifizierung();
    // Whether a cleaner in use (as many as the count says, the third pair
    // standing for all further ones) runs above 60 °C or 60 bar, by what its
    // lists say, typed or chosen ("75°C" is above). A typed text that states
    // no number counts as within the limit. Reads only.
    bool cleanersOverLimit() const;
    void ReinigunganzahlComboChange();
    void AnordnungComboChange();
    void OKButtonClick() override;

    void JvNavPanelButton1Click();
    void JvNavPanelButton2Click();
    void KompaktanlageButtonClick();
    void SchlammfangButtonClick();
    void KlasseIIButtonClick();
    void KlasseIButtonClick();
    void BehandlungButtonClick();
    void ProbenahmenButtonClick();

private:
    void rateDischarge();
    bool partDataComplete();
    void relabelConditionDialogs();
};

} // namespace rendal
