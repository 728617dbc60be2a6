#pragma once
#include "widgets/FileControls.h"
#include "widgets/FormBase.h"

#include <array>
#include <utility>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rendal {

class TEinstellungenForm : public FormBase {
public:
    explicit TEinstellungenForm(AppContext &ctx);

    // The inspector's data; the report and the project file read them by name.
    QLineEdit *PruferEdit;
    QLineEdit *PruferFirmaEdit;
    QLineEdit *PruferStrasseEdit;
    QLineEdit *Edit7;  // PLZ
    QLineEdit *PruferPLZOrtEdit;
    QLineEdit *PruferTelefonEdit;
    QLineEdit *PruferFAxEdit;
    QLineEdit *PruferemailEdit;
    QCheckBox *SachvertändigeStelleCheckBox;
    FileListBox *FileListBox1;  // skin files
    DirectoryEdit *JvDirectoryEdit1;  // photo root
    QLineEdit *LabeledEdit1, *LabeledEdit2, *LabeledEdit3;  // report variant names
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;  // inspectors 2 to 7
    QPushButton *SpeichernButton;
    QPushButton *Button1;  // "Abbruch"

    // [User] keys of the user settings file and their fields, in the order the defaults are written.
    std::array<std::pair<const char *, QLineEdit *>, 8> userFields() const;
    std::array<QLineEdit *, 3> variantEdits() const { return {LabeledEdit1, LabeledEdit2, LabeledEdit3}; }
    // Inspectors 2 to 7.
    std::array<QLineEdit *, 6> inspectorEdits() const { return {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}; }

    void FormShow();
    // Applies the skin file selected in the list.
    void FileListBox1Click();
    void SpeichernButtonClick();
    void Button1Click();

protected:
    void opening() override;

private:
    // Makes the photo root where nothing stands there yet.
    void makePhotoRoot(const QString &root);
};

} // namespace rendal
