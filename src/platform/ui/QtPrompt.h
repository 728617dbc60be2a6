#pragma once
// The Prompt of the running program: Qt's message boxes and dialogs.
#include "platform/Prompt.h"
#include "platform/System.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <functional>

class QLabel;
class QMessageBox;
class QWidget;

namespace rendal {

enum class ChooserMode;

// Real message boxes and dialogs. German button texts come from Qt's own
// translations, which the program loads at start. Files and folders are
// chosen in the program's own dialog (FileChooser).
class QtPrompt : public Prompt {
public:
    // `parent` owns the messages that no window of the program asks (start-up).
    explicit QtPrompt(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    // What the file dialogs offer to start from besides the home, documents
    // and desktop folders: the drive list, asked on a thread of its own each
    // time a dialog opens (it may outlive the dialog), and the last project's
    // folder, asked on the window's thread.
    void setPlaces(std::function<QList<Volume>()> volumes, std::function<QString()> lastProjectFolder)
    {
        volumes_ = std::move(volumes);
        lastProjectFolder_ = std::move(lastProjectFolder);
    }

    using Prompt::message;
    MsgButton message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                      MsgButton defaultButton) override;
    bool inputLine(const QString &caption, const QString &label, QString &value) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter,
                         const QString &suggested) override;
    QString folderName(const QString &caption, const QString &folder) override;
    int showModal(QDialog *dialog) override;
    bool printDialog(QPrinter &printer) override;
    bool chooseColor(QColor &colour) override;
    int popupMenu(const QStringList &entries, const QPoint &globalPos) override;

private:
    QString chosenIn(ChooserMode mode, const QString &caption, const QString &start, const QString &filter,
                     const QString &suggested);
    QWidget *parent_;
    std::function<QList<Volume>()> volumes_;
    std::function<QString()> lastProjectFolder_;
};

// The window a message or question belongs to: the window the user works in
// (a dialog shown modally first), else `fallback`. The box is then modal to that
// window and comes up above it, instead of raising the main window over it.
QWidget *messageOwner(QWidget *fallback);

// A message's text as the user reads it: every character as typed, no markup
// read into it. The marks that turn the direction of writing (a right-to-left
// mark, an override, an isolate) are shown by their number, "[U+202E]", so
// that a path holding one cannot reorder the words after it.
QString shownAsTyped(const QString &text);
// Sets a label that shows a message, a path or a name: plain text, as typed.
void setTextAsTyped(QLabel *label, const QString &text);

// A message box as QtPrompt shows it: the caption (the application title
// when empty), the text, icon and buttons, and wide enough for the whole caption
// in the title bar beside the window's own buttons.
void prepareMessageBox(QMessageBox &box, const QString &text, const QString &caption, MsgIcon icon,
                       MsgButtons buttons);
inline constexpr int TitleBarButtonsRoom = 120;

// The size a file dialog opens at where the work area has room, and the room
// it leaves around it for the window frame and the desktop's panels.
inline constexpr QSize FileDialogSize{940, 580};
inline constexpr QSize FileDialogRoom{40, 90};
inline constexpr int FileDialogPlacesWidth = 230;

} // namespace rendal
