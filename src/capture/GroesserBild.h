#pragma once
// "Vergrösserung": one photo enlarged; a click on it closes the window.
#include "widgets/FormBase.h"

namespace rendal {

class PictureBox;

class TGroesserForm : public FormBase {
public:
    explicit TGroesserForm(AppContext &ctx);

    PictureBox *groesser;
    void groesserClick() { close(); }
};

} // namespace rendal
