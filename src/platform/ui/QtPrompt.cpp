#include "platform/ui/QtPrompt.h"

#include "platform/FolderProbe.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFileInfo>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>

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
        lastFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

// The file dialog's sizes and dates as the rest of the program writes
// them, whatever the desktop's language: the file system model formats them
// in the system's locale.
class GermanFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == FileSizeColumn)
                return files->isDir(source) ? QString() : germanFormats().formattedDataSize(files->size(source));
            if (index.column() == FileDateColumn)
                return germanFormats().toString(files->lastModified(source), QStringLiteral("dd.MM.yyyy HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static QLocale germanFormats() { return QLocale(QLocale::German, QLocale::Germany); }
};

QString chosenFile(QWidget *owner, const QString &caption, const QString &start, const QString &filter,
                   QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dialog(owner, caption, start, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    prepareFileDialog(dialog, screen ? screen->availableGeometry() : QRect(QPoint(), FileDialogSize + FileDialogRoom));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

void prepareFileDialog(QFileDialog &dialog, const QRect &workArea)
{
    // Qt's own dialog: it speaks German through Qt's translations, and its
    // columns can be set; a desktop's dialog speaks the desktop's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new GermanFileColumns(&dialog));
    // Qt offers no way to its file view and splitter: they are found by the
    // internal object names Qt's own dialog gives them ("treeView",
    // "splitter"). A Qt that names them otherwise leaves the columns and
    // places at Qt's sizes; the dialog works all the same.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column : {FileSizeColumn, FileTypeColumn, FileDateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // The places beside the files wide enough for a user's name.
    if (auto *sides = dialog.findChild<QSplitter *>(QStringLiteral("splitter")))
        sides->setSizes({FileDialogPlacesWidth, FileDialogSize.width() - FileDialogPlacesWidth});
    // Wide enough for a long file name beside size, type and date, and for
    // the photo filter's patterns; never beyond the work area.
    const QSize wanted(std::min(FileDialogSize.width(), workArea.width() - FileDialogRoom.width()),
                       std::min(FileDialogSize.height(), workArea.height() - FileDialogRoom.height()));
    dialog.resize(wanted);
}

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

QString QtPrompt::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return remembered(chosenFile(messageOwner(parent_), caption, startFolder(folder), qtFilter(filter),
                                 QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QString QtPrompt::saveFileName(const QString &caption, const QString &folder, const QString &filter,
                               const QString &suggested)
{
    const QString from = startFolder(folder);
    const QString start = suggested.isEmpty() ? from : from + '/' + suggested;
    return remembered(chosenFile(messageOwner(parent_), caption, start, qtFilter(filter), QFileDialog::AcceptSave,
                                 QFileDialog::AnyFile));
}

QString QtPrompt::folderName(const QString &caption, const QString &folder)
{
    // The folder is typed, not browsed: a folder dialog looks at every folder
    // it shows and at every path typed into it on the window's own thread,
    // and a share whose server does not answer then holds the program for
    // good. The typed folder is looked at as the drive list looks at a drive.
    QString path = QDir::toNativeSeparators(folder);
    for (;;) {
        if (!inputLine(caption, QStringLiteral("Ordner:"), path) || path.trimmed().isEmpty())
            return QString();
        QString typed = QDir::fromNativeSeparators(path.trimmed());
        if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
            typed = QDir::homePath() + typed.mid(1);
        const QString chosen = QDir::cleanPath(QDir(folder.isEmpty() ? QDir::homePath() : folder).absoluteFilePath(typed));
        const PlaceLook look = lookAt(chosen);
        const QString shown = QDir::toNativeSeparators(chosen);
        QString problem;
        if (!look.answered)
            problem = notAnsweringText(QStringLiteral("Der Ordner"), chosen);
        else if (look.error == ENOENT)
            problem = QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.").arg(shown);
        else if (look.error != 0)
            problem = QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.").arg(shown, germanReason(look.error));
        else if (!look.folder)
            problem = QStringLiteral("\"%1\" ist kein Ordner.").arg(shown);
        else if (!look.mayUse)
            problem = QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.").arg(shown, germanReason(EACCES));
        if (problem.isEmpty())
            return chosen;
        message(problem + QStringLiteral("\n\nBitte geben Sie einen anderen Ordner an."), caption, MsgIcon::Warning,
                MsgButton::Ok);
        path = shown;
    }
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
