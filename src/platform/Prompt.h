#pragma once
// Everything that asks the user something: message boxes, a line of input,
// file and folder choice, and showing a window modally. Tests use
// ScriptedPrompt, which records and answers from a script; the real boxes
// are QtPrompt, in the user-interface glue.
#include <QFlags>
#include <QString>
#include <QStringList>

class QColor;
class QDialog;
class QPoint;
class QPrinter;

namespace rendal {

enum class MsgIcon { None, Information, Warning, Error, Question };

enum class MsgButton {
    None = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    YesToAll = 0x10,
    Abort = 0x20,
    Retry = 0x40,
    Ignore = 0x80,
};
Q_DECLARE_FLAGS(MsgButtons, MsgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgButtons)

// The application title, caption of message boxes and of the default error box.
inline const char *const ApplicationTitle =
    "Rendal - Software zur Generalinspektion an Leichtflüssigkeitsabscheidern";

class Prompt {
public:
    virtual ~Prompt() = default;

    // A message box; an empty caption means the application title. Returns the button pressed
    // (Cancel, or No where there is no Cancel, when the box is closed otherwise).
    // `defaultButton` is the one Return presses; None leaves the box's own choice.
    virtual MsgButton message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                              MsgButton defaultButton) = 0;
    MsgButton message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
    {
        return message(text, caption, icon, buttons, MsgButton::None);
    }

    // A line of input; false when cancelled.
    virtual bool inputLine(const QString &caption, const QString &label, QString &value) = 0;

    // File and folder choice; an empty result means cancelled.
    virtual QString openFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder, const QString &filter,
                                 const QString &suggested = QString()) = 0;
    virtual QString folderName(const QString &caption, const QString &folder) = 0;

    // Shows a window modally and returns its result (QDialog::Accepted or Rejected).
    virtual int showModal(QDialog *dialog) = 0;

    // The print dialog for a printer; false when cancelled.
    virtual bool printDialog(QPrinter &printer) = 0;
    // The colour dialog, starting at colour; false when cancelled.
    virtual bool chooseColor(QColor &colour) = 0;
    // A pop-up menu at a screen point; the index of the chosen entry, -1 when dismissed.
    virtual int popupMenu(const QStringList &entries, const QPoint &globalPos) = 0;

    // Shorthands for the common calls.
    void showMessage(const QString &text) { message(text, QString(), MsgIcon::None, MsgButton::Ok); }
    void errorBox(const QString &text) { message(text, QString(), MsgIcon::Error, MsgButton::Ok); }
    bool askYesNo(const QString &text, const QString &caption = QString())
    {
        return message(text, caption, MsgIcon::Question, MsgButton::Yes | MsgButton::No) == MsgButton::Yes;
    }
};

} // namespace rendal
