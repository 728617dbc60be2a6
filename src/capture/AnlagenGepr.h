#pragma once
// Which parts of the plant the inspection covered, with the inspector's own
// names for them.
#include "widgets/FormBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rendal {

class TAnlagenGepr : public FormBase {
public:
    explicit TAnlagenGepr(AppContext &ctx);

    QCheckBox *CheckBox1;  // "Abscheideranlage"
    QCheckBox *CheckBox2;  // "Zulaufleitungen"
    QCheckBox *CheckBox3;  // "Ablaufleitungen"
    QCheckBox *CheckBox4;  // "Einlaufpunkte"
    QCheckBox *CheckBox5;  // "Sonstige:"
    QLineEdit *Edit1;      // beside CheckBox5
    QCheckBox *CheckBox6;  // "Bauwerke oberhalb:"
    QLineEdit *Edit2;      // beside CheckBox6
    QLineEdit *LabeledEdit1;
    QLineEdit *LabeledEdit2;
    QLineEdit *LabeledEdit3;
    QPushButton *Button1;  // "OK"

    void CheckBox5Click();
    void CheckBox6Click();
    void Button1Click();
};

} // namespace rendal
