#pragma once
// The substance list: a picture of the light liquids and their densities,
// shown beside the other windows without blocking them.
#include "widgets/FormBase.h"

class QLabel;

namespace rendal {

class TStofflisteForm : public FormBase {
public:
    explicit TStofflisteForm(AppContext &ctx);

    QLabel *image1;

    // Loads the picture from "Anlagen" of the program folder, each showing.
    void FormShow();
    // A click on the picture closes the window.
    void image1Click();
    // Shows the list beside a dialog; a modal dialog does not block it, as
    // the list then belongs to that dialog.
    void showBeside(QWidget *dialog);

protected:
    void opening() override;
};

} // namespace rendal
