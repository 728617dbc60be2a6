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

protected:
    // Escape leaves the window as a click on the picture does: without a
    // close box it is the keyboard's only way out besides Return.
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace rendal
