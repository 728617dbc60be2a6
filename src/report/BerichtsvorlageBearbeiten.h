#pragma once
#include "app/FileControls.h"
#include "app/FormBase.h"

#include <QLabel>

namespace rendal {

class TBerichtsVorlageBearbeitenForm : public FormBase {
public:
    explicit TBerichtsVorlageBearbeitenForm(AppContext &ctx);

    // Captions of the three report variant panels.
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    DirectoryEdit *JvDirectoryEdit1;  // the template folder
    FileListBox *JvFileListBox1;      // the Word templates of "Skizzen"

    // 1 when aFile1 was last written later than aFile2, -1 when earlier, 0 within
    // the same millisecond. A missing file throws RendalError with the system's message.
    static int CompareFileCreationTimeUtc(const QString &aFile1, const QString &aFile2);
};

} // namespace rendal
