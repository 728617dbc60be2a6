/*
 * Declares the export dialog, whose three handlers are wired up in the constructor: edits switch
 * Button1 on or off, Button1 runs the export, Button2 rejects.
 */
#pragma once
#include "widgets/FormBase.h"

#include <QList>

class QLabel;
class QPushButton;

namespace rendal {

class FileNameEdit;
class VolumeCombo;

class TTransfersdiskerstellenForm : public FormBase {
public:
    explicit TTransfersdiskerstellenForm(AppContext &ctx);

    // The constructor puts these widgets into the form's layouts, so Qt's parent chain deletes
    // them with the form.
    QWidget *Panel7;
    QLabel *Label1;
    VolumeCombo *JvDriveCombo1;
    QLabel *Label2;
    FileNameEdit *AdvFileNameEdit1;
    FileNameEdit *JvFilenameEdit1, *JvFilenameEdit2, *JvFilenameEdit3, *JvFilenameEdit4, *JvFilenameEdit5,
        *JvFilenameEdit6, *JvFilenameEdit7, *JvFilenameEdit8, *JvFilenameEdit9;
    QPushButton *Button1;
    QPushButton *Button2;

    // The ten file edits in their order.
    QList<FileNameEdit *> fileEdits() const;

    void AdvFileNameEdit1Change();
    void Button1Click();
    void Button2Click();

protected:
    void opening() override;
};

} // namespace rendal
