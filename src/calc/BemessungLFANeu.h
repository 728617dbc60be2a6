#pragma once
#include "app/FormBase.h"

class QLabel;

namespace rendal {

class TBemessungLFAForm : public FormBase {
public:
    explicit TBemessungLFAForm(AppContext &ctx);

    QLabel *JvgLabel10;  // the separator combination chosen in the plant data
};

} // namespace rendal
