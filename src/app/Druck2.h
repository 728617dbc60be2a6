#pragma once
#include "widgets/FormBase.h"

#include <QCheckBox>
#include <QComboBox>

namespace rendal {
class ProgressDialog;
}

namespace rendal {

class TDrucken2 : public FormBase {
public:
    explicit TDrucken2(AppContext &ctx);

    QComboBox *ComboBox1;  // report variant
    QComboBox *ComboBox2;  // inspector
    QComboBox *ComboBox3;  // next inspection
    QCheckBox *FotoAnlageCheckBox;  // photo documentation of the plant; kept in the project file

    // The progress of the Word outputs.
    ProgressDialog *JvProgressDialog1;
};

} // namespace rendal
