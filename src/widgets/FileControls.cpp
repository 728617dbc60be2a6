#include "widgets/FileControls.h"

#include "platform/FolderProbe.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace rendal {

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
    return prompt_.openFileName(caption_, current.isEmpty() ? QString() : QFileInfo(current).path(), filter_);
}

FileListBox::FileListBox(const QStringList &masks, QWidget *parent) : QListWidget(parent), masks_(masks)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::setDirectory(const QString &folder)
{
    folder_ = folder;
    clear();
    // The folder may lie on a share whose server does not answer: it is read
    // apart from the window, which waits in its event loop for the answer, a
    // moment at most where none comes, and lists nothing then.
    std::optional<FolderListing> found;
    QEventLoop loop;
    lookLater(folder, LookFor::Entries, &loop, [&](const FolderListing &listing) {
        found = listing;
        loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!found || !found->look.usableFolder() || !found->listed)
        return;
    QList<FolderEntry> files;
    for (const FolderEntry &entry : found->entries)
        if (!entry.folder && QDir::match(masks_, entry.name))
            files << entry;
    // By name without regard to case, as the folder's own listing sorts.
    std::sort(files.begin(), files.end(), [](const FolderEntry &a, const FolderEntry &b) {
        const int byCase = a.name.toLower().compare(b.name.toLower());
        return byCase != 0 ? byCase < 0 : a.name < b.name;
    });
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (const FolderEntry &f : files)
        addItem(new QListWidgetItem(icon, f.name));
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
    return index >= 0 ? QDir(folder_).filePath(item(index)->text()) : QString();
}

} // namespace rendal
