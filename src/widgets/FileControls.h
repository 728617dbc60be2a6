#pragma once
// The original's folder edit (text with a browse button) and file list box
// (the files of one folder that match a mask), shared by the settings and
// the template dialogs.
#include <QListWidget>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace rendal {

class Prompt;

class DirectoryEdit : public QWidget {
public:
    DirectoryEdit(Prompt &prompt, QWidget *parent = nullptr);
    QLineEdit *edit;
    QToolButton *browse;
    QString text() const { return edit->text(); }
    void setText(const QString &t) { edit->setText(t); }

private:
    Prompt &prompt_;
};

class FileListBox : public QListWidget {
public:
    explicit FileListBox(const QStringList &masks, QWidget *parent = nullptr);

    // Lists the folder's matching files, sorted by name without regard to case.
    // A missing folder gives an empty list.
    void setDirectory(const QString &folder);
    QString directory() const { return folder_; }
    // Selected position, -1 when none; a position outside the list selects nothing.
    int itemIndex() const { return currentRow(); }
    void setItemIndex(int index);
    QString fileName() const;  // full path of the selected file, empty when none

private:
    QStringList masks_;
    QString folder_;
};

} // namespace rendal
