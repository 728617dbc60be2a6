#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAuftraggeberSQLForm : public FormBase {
public:
    explicit TAuftraggeberSQLForm(AppContext &ctx);
};

} // namespace rendal
