#include "widgets/FileControls.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QStyle>

namespace rendal {

DirectoryEdit::DirectoryEdit(Prompt &prompt, QWidget *parent) : QWidget(parent), prompt_(prompt)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    edit = new QLineEdit(this);
    browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Ordner wählen"));
    l->addWidget(edit, 1);
    l->addWidget(browse);
    setFocusProxy(edit);
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen = prompt_.folderName(QStringLiteral("Ordner wählen"), edit->text());
        if (!chosen.isEmpty())
            edit->setText(QDir::cleanPath(chosen));
    });
}

FileListBox::FileListBox(const QStringList &masks, QWidget *parent) : QListWidget(parent), masks_(masks)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::setDirectory(const QString &folder)
{
    folder_ = folder;
    clear();
    QDir dir(folder);
    if (!dir.exists())
        return;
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

QString FileListBox::fileName() const
{
    const QListWidgetItem *it = currentItem();
    return it ? QDir(folder_).filePath(it->text()) : QString();
}

} // namespace rendal
