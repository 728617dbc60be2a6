#pragma once
#include "app/FormBase.h"

class QLineEdit;

namespace rendal {

class TUeberhoehungLFAKlasseIForm : public FormBase {
public:
    explicit TUeberhoehungLFAKlasseIForm(AppContext &ctx);

    QLineEdit *LabeledEdit2;  // maximum oil storage volume in litres
};

} // namespace rendal
