#include "platform/ui/QtPrompt.h"

#include "platform/ui/FileChooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

namespace rendal {
namespace {

struct ButtonMap {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};
constexpr ButtonMap buttonMap[] = {
    {MsgButton::Ok, QMessageBox::Ok},         {MsgButton::Cancel, QMessageBox::Cancel},
    {MsgButton::Yes, QMessageBox::Yes},       {MsgButton::No, QMessageBox::No},
    {MsgButton::YesToAll, QMessageBox::YesToAll}, {MsgButton::Abort, QMessageBox::Abort},
    {MsgButton::Retry, QMessageBox::Retry},   {MsgButton::Ignore, QMessageBox::Ignore},
};

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A file dialog that names no folder of its own starts where the user last
// chose a file, else in the documents folder, as desktop file dialogs do; never
// in the file system's root or the folder the program was started from.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString startFolder(const QString &folder)
{
    if (!folder.isEmpty())
        return folder;
    if (!lastFolder().isEmpty())
        return lastFolder();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString remembered(const QString &chosen)
{
    if (!chosen.isEmpty())
        lastFolder() = chosen.left(std::max<qsizetype>(1, chosen.lastIndexOf('/')));
    return chosen;
}

} // namespace

QString shownAsTyped(const QString &text)
{
    const auto turnsDirection = [](char16_t c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    };
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (turnsDirection(c.unicode()))
            shown += QStringLiteral("[U+%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            shown += c;
    }
    return shown;
}

void setTextAsTyped(QLabel *label, const QString &text)
{
    // Qt reads a text as markup where it guesses so: a path holding
    // "<font color=#efefef>" would hide the rest of the question.
    label->setTextFormat(Qt::PlainText);
    label->setText(shownAsTyped(text));
}

void prepareMessageBox(QMessageBox &box, const QString &text, const QString &caption, MsgIcon icon,
                       MsgButtons buttons)
{
    box.setIcon(qtIcon(icon));
    box.setWindowTitle(shownAsTyped(caption.isEmpty() ? QString::fromUtf8(ApplicationTitle) : caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(shownAsTyped(text));
    for (const auto &m : buttonMap)
        if (buttons.testFlag(m.ours))
            box.addButton(m.qt);
    if (buttons == MsgButton::None)
        box.addButton(QMessageBox::Ok);
    // The title bar shows the caption whole: some captions carry the question
    // itself ("Haben Sie das Projekt gespeichert?"). The box sizes itself by
    // its text alone, so a row of the caption's width holds it open.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarButtonsRoom;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

MsgButton QtPrompt::message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons,
                            MsgButton defaultButton)
{
    QMessageBox box(messageOwner(parent_));
    prepareMessageBox(box, text, caption, icon, buttons);
    for (const auto &m : buttonMap)
        if (m.ours == defaultButton && buttons.testFlag(m.ours))
            box.setDefaultButton(m.qt);
    const int r = box.exec();
    for (const auto &m : buttonMap)
        if (r == m.qt)
            return m.ours;
    return buttons.testFlag(MsgButton::Cancel) ? MsgButton::Cancel : MsgButton::No;
}

bool QtPrompt::inputLine(const QString &caption, const QString &label, QString &value)
{
    QInputDialog dialog(messageOwner(parent_));
    dialog.setWindowTitle(shownAsTyped(caption));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(label);
    // The dialog makes its label with the text; it is the only label it has.
    if (auto *shown = dialog.findChild<QLabel *>())
        setTextAsTyped(shown, label);
    dialog.setTextValue(value);
    // A path is read whole before it is changed: the line is as wide as the
    // text it starts with, within reason.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMinimumWidth(std::clamp(edit->fontMetrics().horizontalAdvance(value) + 24, 360, 720));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

QString QtPrompt::chosenIn(ChooserMode mode, const QString &caption, const QString &start, const QString &filter,
                          const QString &suggested)
{
    ChooserPlaces places;
    places.home = QDir::homePath();
    places.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    places.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (lastProjectFolder_)
        places.lastProjectFolder = lastProjectFolder_();
    places.volumes = volumes_;
    QWidget *owner = messageOwner(parent_);
    FileChooser dialog(owner, mode, caption, start, filter, places, suggested);
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    dialog.fitInto(screen ? screen->availableGeometry() : QRect(QPoint(), FileDialogSize + FileDialogRoom));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosen();
}

QString QtPrompt::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return remembered(chosenIn(ChooserMode::Open, caption, startFolder(folder), filter, QString()));
}

QString QtPrompt::saveFileName(const QString &caption, const QString &folder, const QString &filter,
                               const QString &suggested)
{
    return remembered(chosenIn(ChooserMode::Save, caption, startFolder(folder), filter, suggested));
}

QString QtPrompt::folderName(const QString &caption, const QString &folder)
{
    // Browsed in the program's own dialog, which never waits on a folder: a
    // folder typed or chosen there is looked at as the drive list looks at a drive.
    return chosenIn(ChooserMode::Folder, caption, folder.isEmpty() ? QDir::homePath() : folder, QString(), QString());
}

int QtPrompt::showModal(QDialog *dialog)
{
    return dialog->exec();
}

QWidget *messageOwner(QWidget *fallback)
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return fallback;
}

bool QtPrompt::printDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, messageOwner(parent_));
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompt::chooseColor(QColor &colour)
{
    const QColor c = QColorDialog::getColor(colour, messageOwner(parent_));
    if (!c.isValid())
        return false;
    colour = c;
    return true;
}

int QtPrompt::popupMenu(const QStringList &entries, const QPoint &globalPos)
{
    QMenu menu;
    for (const QString &e : entries)
        menu.addAction(e);
    QAction *chosen = menu.exec(globalPos);
    return chosen ? menu.actions().indexOf(chosen) : -1;
}

} // namespace rendal
