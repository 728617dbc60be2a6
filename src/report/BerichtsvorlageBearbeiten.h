#pragma once
#include "widgets/FileControls.h"
#include "widgets/FormBase.h"

#include <array>

class QGroupBox;

class QLabel;
class QPushButton;

namespace rendal {

class TBerichtsVorlageBearbeitenForm : public FormBase {
public:
    explicit TBerichtsVorlageBearbeitenForm(AppContext &ctx);

    QLabel *Panel2;  // header
    // Captions of the three report variant panels.
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QGroupBox *sPanel2, *sPanel3, *sPanel4;
    // The twelve template buttons, sButton1..sButton12: four a variant, 1 to 4 sludge traps.
    std::array<QPushButton *, 12> sButtons{};
    // Their status labels, in the same order (Label6, Label7, Label9, Label8, ...).
    std::array<QLabel *, 12> statusLabels{};
    DirectoryEdit *JvDirectoryEdit1;  // the template folder
    QPushButton *Button1;             // "Speichern"
    QPushButton *Button2;             // "Standardordner wiederherstellen"
    FileListBox *JvFileListBox1;      // the Word templates of "Skizzen"
    QLabel *Label5;
    QPushButton *OKButton;
    QPushButton *AbbrechenButton;

    void FormShow();
    void sButton1Click(QPushButton *sender);
    void JvFileListBox1Change();
    void Button1Click();
    void Button2Click();
    void OKButtonClick() { close(); }
    void AbbrechenButtonClick() { close(); }

    // The template file of button k (0 to 11).
    static QString templateFileOf(int button);

    // 1 when aFile1 was last written later than aFile2, -1 when earlier, 0 within
    // the same millisecond. A missing file throws RendalError with the system's message.
    static int CompareFileCreationTimeUtc(const QString &aFile1, const QString &aFile2);

protected:
    void opening() override;

private:
    // Makes `folder` the template folder, its templates copied from
    // `source`; a folder that cannot be created changes nothing.
    bool moveTemplateFolder(const QString &folder, const QString &source);
};

} // namespace rendal
