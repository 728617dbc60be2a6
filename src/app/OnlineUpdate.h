#pragma once
#include "widgets/FormBase.h"

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace rendal {

// A version of four numbers: major, minor, release, build.
using Version = std::array<int, 4>;

// "1.0.0.18" -> {1, 0, 0, 18}; nothing for any other text.
std::optional<Version> parseVersion(const QString &text);
// The update server's digits: one digit each for the first three numbers, the
// rest the build ("10019" is 1.0.0.19); white space around them is ignored.
std::optional<Version> parseServerVersion(const QString &text);
// The server's digits as the installer names them: "10019" -> "1.0.0.19".
QString updateVersionText(const QString &serverText);

// "Rendal Online-Update": the installed and the offered version, the release
// notes and the download of the installer.
class TOnlineUpdateForm : public FormBase {
public:
    explicit TOnlineUpdateForm(AppContext &ctx);

    QLabel *Label1;
    QLineEdit *sEdit1;  // installed version
    QLineEdit *sEdit2;  // update version
    QPlainTextEdit *Memo1;  // release notes
    QProgressBar *Progressbar2;
    QPushButton *sButton1;  // "Download und Update ausführen"
    QPushButton *sButton2;  // "Abbrechen" / "Fertig"
    QCheckBox *sCheckBox1;  // check at every start

    void FormShow();
    void sButton1Click();
    void sButton2Click();
    void sCheckBox1Click();
    void IdHTTP1WorkBegin(qint64 expected);
    void IdHTTP1Work(qint64 received);

    void reject() override;

protected:
    void opening() override;

private:
    void setFinished(bool finished);
    bool downloading_ = false;
};

// The update check: at start-up silent about a missing connection and about no
// update, from the menu it says so. `ownVersion` is the installed version text.
void runUpdateCheck(AppContext &ctx, const QString &ownVersion, bool fromMenu);
// The update check at start-up (runs only when the update-on-start flag is set).
void UpdateCheckOnStart(AppContext &ctx);
// The installer of a version in the company data folder.
QString installerFile(const AppContext &ctx, const QString &version);
// Starts the installer of `version` and ends the program without the exit
// question; when it does not start, says so and the program stays open.
void startInstaller(AppContext &ctx, const QString &version);
// The question before the installer runs; Yes starts it.
bool askToRunUpdate(AppContext &ctx);

} // namespace rendal
