/*
 * Declares a form that pairs a drive choice and a directory field with two buttons, gives each
 * button and the directory's change a handler, and overrides opening().
 */
#pragma once
#include "widgets/FormBase.h"

class QLabel;
class QPushButton;

namespace rendal {

class DirectoryEdit;
class VolumeCombo;

class TTransferdisklesenForm : public FormBase {
public:
    explicit TTransferdisklesenForm(AppContext &ctx);

    QWidget *Panel7;
    QLabel *Label1;
    VolumeCombo *JvDriveCombo1;
    QLabel *Label2;
    DirectoryEdit *AdvDirectoryEdit1;
    QPushButton *Button1;
    QPushButton *Button2;

    void AdvDirectoryEdit1Change();
    void Button1Click();
    void Button2Click();

protected:
    void opening() override;
};

} // namespace rendal
