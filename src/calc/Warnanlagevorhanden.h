#pragma once
// The question after an insufficient elevation: is a warning device present?
// One answer serves all seven elevation checks. Only its two buttons leave it.
#include "widgets/FormBase.h"

class QPushButton;

namespace rendal {

class TWarnanlageVorhandenForm : public FormBase {
public:
    explicit TWarnanlageVorhandenForm(AppContext &ctx);

    QPushButton *OKButton;         // "Warnanlage vorhanden"
    QPushButton *AbbrechenButton;  // "keine Warnanlage vorhanden"

    void OKButtonClick();
    void AbbrechenButtonClick();

    // Shows the question modally and returns whether a warning device is
    // present; an answer of an earlier check never stands for this one.
    bool ask();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool asking_ = false;
};

} // namespace rendal
