#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TSonstigeAnlageForm : public FormBase {
public:
    explicit TSonstigeAnlageForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
};

} // namespace rendal
