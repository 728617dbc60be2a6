#pragma once
// A folder edit (text with a browse button) and a file list box
// (the files of one folder that match a mask), shared by the settings and
// the template dialogs.
#include <QListWidget>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace rendal {

class Prompt;

// A text edit with a browse button that fills it from a chooser.
class BrowseEdit : public QWidget {
public:
    QLineEdit *edit;
    QToolButton *browse;
    QString text() const { return edit->text(); }
    void setText(const QString &t) { edit->setText(t); }

protected:
    BrowseEdit(Prompt &prompt, QWidget *parent);
    // The choice for the current text; empty when cancelled.
    virtual QString choose(const QString &current) = 0;
    Prompt &prompt_;
};

// A folder edit: the browse button opens a folder choice whose caption says
// which folder is chosen ("Fotoordner wählen").
class DirectoryEdit : public BrowseEdit {
public:
    DirectoryEdit(Prompt &prompt, const QString &dialogCaption, QWidget *parent = nullptr);
    QString dialogCaption;

protected:
    QString choose(const QString &current) override;
};

// A file-name edit: the browse button opens a file dialog with a title and a filter
// in the Windows form ("Halvik Dateien|*.vrx").
class FileNameEdit : public BrowseEdit {
public:
    FileNameEdit(Prompt &prompt, const QString &dialogCaption, const QString &filter, QWidget *parent = nullptr);

protected:
    QString choose(const QString &current) override;

private:
    QString caption_, filter_;
};

class FileListBox : public QListWidget {
public:
    explicit FileListBox(const QStringList &masks, QWidget *parent = nullptr);

    // Lists the folder's matching files, sorted by name without regard to case.
    // A missing folder, and one that does not answer (lookAt), give an empty list.
    void setDirectory(const QString &folder);
    QString directory() const { return folder_; }
    // Selected position, -1 when none; a position outside the list selects nothing.
    // The keyboard's cursor alone is no choice: stepping into the list puts it
    // on the first file without selecting one.
    int itemIndex() const;
    void setItemIndex(int index);
    QString fileName() const;  // full path of the selected file, empty when none

private:
    QStringList masks_;
    QString folder_;
};

} // namespace rendal
