#pragma once
#include "app/FormBase.h"

class QLineEdit;

namespace rendal {

class TUeberhoehungKompaktanlageForm : public FormBase {
public:
    explicit TUeberhoehungKompaktanlageForm(AppContext &ctx);

    QLineEdit *LabeledEdit2;  // maximum oil storage volume in litres
};

} // namespace rendal
