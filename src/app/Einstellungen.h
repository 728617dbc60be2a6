#pragma once
#include "widgets/FileControls.h"
#include "widgets/FormBase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <utility>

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

    // [User] keys of the user settings file and their fields, in the order the defaults are written.
    std::array<std::pair<const char *, QLineEdit *>, 8> userFields() const;

    // Applies the skin file selected in the list.
    void FileListBox1Click();
};

} // namespace rendal
