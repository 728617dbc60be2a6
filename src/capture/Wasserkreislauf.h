#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TWasserkreislaufForm : public FormBase {
public:
    explicit TWasserkreislaufForm(AppContext &ctx);

    QComboBox *RadioGroup1;  // "Wasserkreislaufführung:"
};

} // namespace rendal
