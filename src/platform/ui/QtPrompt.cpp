#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QFileInfo>
#include <QStandardPaths>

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
        lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

} // namespace

MsgButton QtPrompt::message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(qtIcon(icon), caption.isEmpty() ? QString::fromUtf8(ApplicationTitle) : caption, text,
                    QMessageBox::NoButton, messageOwner(parent_));
    for (const auto &m : buttonMap)
        if (buttons.testFlag(m.ours))
            box.addButton(m.qt);
    if (buttons == MsgButton::None)
        box.addButton(QMessageBox::Ok);
    const int r = box.exec();
    for (const auto &m : buttonMap)
        if (r == m.qt)
            return m.ours;
    return buttons.testFlag(MsgButton::Cancel) ? MsgButton::Cancel : MsgButton::No;
}

bool QtPrompt::inputLine(const QString &caption, const QString &label, QString &value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(messageOwner(parent_), caption, label, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

QString QtPrompt::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return remembered(QFileDialog::getOpenFileName(messageOwner(parent_), caption, startFolder(folder), qtFilter(filter)));
}

QString QtPrompt::saveFileName(const QString &caption, const QString &folder, const QString &filter,
                               const QString &suggested)
{
    const QString from = startFolder(folder);
    const QString start = suggested.isEmpty() ? from : from + '/' + suggested;
    return remembered(QFileDialog::getSaveFileName(messageOwner(parent_), caption, start, qtFilter(filter)));
}

QString QtPrompt::folderName(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(messageOwner(parent_), caption, folder);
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

namespace {

// "*.jpg" -> "*.jpg *.JPG *.Jpg"; other patterns stay as they are.
QStringList anyCase(const QString &pattern)
{
    const int dot = pattern.lastIndexOf('.');
    if (!pattern.startsWith(QStringLiteral("*.")) || dot != 1)
        return {pattern};
    const QString ext = pattern.mid(2);
    QStringList out;
    for (const QString &e : {ext.toLower(), ext.toUpper(), ext.left(1).toUpper() + ext.mid(1).toLower()})
        if (!out.contains(QStringLiteral("*.") + e))
            out << QStringLiteral("*.") + e;
    return out;
}

} // namespace

QString qtFilter(const QString &vclFilter)
{
    if (vclFilter.isEmpty() || !vclFilter.contains('|'))
        return vclFilter;
    const QStringList parts = vclFilter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            for (const QString &v : anyCase(p.trimmed()))
                if (!patterns.contains(v))
                    patterns << v;
        QString name = parts[i];
        // "Bilder (*.jpg)|*.jpg" already names its patterns in the text
        out << (name.contains('(') ? name.left(name.indexOf('(')).trimmed() : name) + " (" + patterns.join(' ') + ")";
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace rendal
