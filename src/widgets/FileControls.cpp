/*
 * Pairs a line edit with a button that opens a chooser, and lists one folder's files by mask. A
 * click passes the present text to the subclass's choose(), and a non-empty answer replaces the
 * text. The list is filled only by setDirectory(), so files added later appear at its next call.
 */
#include "widgets/FileControls.h"

#include "platform/FolderProbe.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace rendal {

// The prompt is held by reference and must outlive the control.
BrowseEdit::BrowseEdit(Prompt &prompt, QWidget *parent) : QWidget(parent), prompt_(prompt)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit = new QLineEdit(this);
    browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    l->addWidget(edit, 1);
    l->addWidget(browse);
    setFocusProxy(edit);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen = choose(edit->text());
        // An empty answer means cancelled and leaves the text as it was. Otherwise "a/../b/" is
        // stored as "b".
        if (!chosen.isEmpty())
            edit->setText(QDir::cleanPath(chosen));
    });
}

DirectoryEdit::DirectoryEdit(Prompt &prompt, const QString &dialogCaption, QWidget *parent)
    : BrowseEdit(prompt, parent), dialogCaption(dialogCaption)
{
    browse->setToolTip(dialogCaption);
}

QString DirectoryEdit::choose(const QString &current)
{
    return prompt_.folderName(dialogCaption, current);
}

FileNameEdit::FileNameEdit(Prompt &prompt, const QString &dialogCaption, const QString &filter, QWidget *parent)
    : BrowseEdit(prompt, parent), caption_(dialogCaption), filter_(filter)
{
    browse->setToolTip(dialogCaption);
}

QString FileNameEdit::choose(const QString &current)
{
    // The dialog starts in the folder of the present file: "fotos/a.vrx" gives "fotos", a bare
    // "a.vrx" gives ".".
    return prompt_.openFileName(caption_, current.isEmpty() ? QString() : QFileInfo(current).path(), filter_);
}

FileListBox::FileListBox(const QStringList &masks, QWidget *parent) : QListWidget(parent), masks_(masks)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::setDirectory(const QString &folder)
{
    // Kept before the folder is probed, so directory() names it even when the list stays empty.
    folder_ = folder;
    clear();
    // The folder may lie on a share whose server does not answer: it is
    // listed only where it answered, so that the window never waits on it.
    if (!lookAt(folder).usableFolder())
        return;
    QDir dir(folder);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QStringList files =
        dir.entryList(masks_, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &f : files)
        addItem(new QListWidgetItem(icon, f));
}

void FileListBox::setItemIndex(int index)
{
    setCurrentRow(index >= 0 && index < count() ? index : -1);
}

int FileListBox::itemIndex() const
{
    const QList<QListWidgetItem *> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}

QString FileListBox::fileName() const
{
    const int index = itemIndex();
    // The item's text is the bare file name and must stay so, since the path is built from it:
    // "fotos" and "a.jpg" give "fotos/a.jpg".
    return index >= 0 ? QDir(folder_).filePath(item(index)->text()) : QString();
}

} // namespace rendal
