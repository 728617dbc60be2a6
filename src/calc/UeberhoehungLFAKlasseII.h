#pragma once
#include "app/FormBase.h"

class QLineEdit;

namespace rendal {

class TUeberhoehungLFAKlasseIIForm : public FormBase {
public:
    explicit TUeberhoehungLFAKlasseIIForm(AppContext &ctx);

    QLineEdit *LabeledEdit2;  // maximum oil storage volume in litres
};

} // namespace rendal
