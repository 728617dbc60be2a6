#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAbscheiderDatenbankForm : public FormBase {
public:
    explicit TAbscheiderDatenbankForm(AppContext &ctx);

    // Which part dialog asked for an entry (set by its catalogue button).
    bool classICaller = false;
    bool classIICaller = false;
    bool compactCaller = false;
};

} // namespace rendal
