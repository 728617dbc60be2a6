#pragma once
// The program's own file and folder dialog. Qt's file dialog and its file
// system model look at folders and typed paths on the window's thread, and a
// share whose server does not answer then holds the whole program. Here
// every look at a folder runs on a thread of its own (FolderProbe), and the
// dialog hears of the answer through its event loop: a place that does not
// answer is named, and the dialog stays usable all the while.
#include "platform/FolderLoading.h"
#include "platform/FolderProbe.h"
#include "platform/System.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class QStyle;
class QToolButton;
class QTreeView;

namespace rendal {

// Follows the entry of a drive or place that did not answer when asked.
inline const QString NotAnsweringMark = QStringLiteral(" – antwortet nicht");
// Follows the entry of a drive or place this user may not use.
inline const QString NoAccessMark = QStringLiteral(" – kein Zugriff");
// The mark behind a place that did not answer, or that this user may not use; else none.
QString placeMark(bool answering, bool usable);
// A drive as lists name it: "LABEL (/media/…)" or its mount point, with its mark.
QString volumeEntryText(const Volume &volume);
// Its icon: a network drive, else a removable one.
QIcon volumeIcon(const Volume &volume, const QStyle *style);

// One choice of a filter in the Windows form "Rendal Dateien|*.vrx".
struct FileFilter {
    FileFilter() = default;
    FileFilter(const QString &name, const QStringList &patterns);

    QString name;          // "Rendal Dateien"
    QStringList patterns;  // "*.vrx", as written
    // "Rendal Dateien (*.vrx)"
    QString shown() const;
    // Whether a file name matches one of the patterns. Linux file names are
    // case-sensitive, and files from Windows machines carry their endings in
    // any case: the patterns match in any case.
    bool matches(const QString &fileName) const;
    // The endings its patterns name (".vrx"), as written.
    QStringList endings() const;

private:
    // The patterns, compiled once: a folder lists every file through them.
    QList<QRegularExpression> expressions_;
};
// The choices of a filter in the Windows form, "Name|*.a;*.b|Name 2|*.c"; a
// name that names its patterns in brackets is shown without them.
QList<FileFilter> fileFilters(const QString &windowsForm);

// The places a dialog offers to start from.
struct ChooserPlaces {
    QString home, documents, desktop;
    QString lastProjectFolder;  // empty: none
    // The drive list. It runs on a thread of its own, may outlive the dialog,
    // and waits no longer than the drive list's probe.
    std::function<QList<Volume>()> volumes;
};

enum class ChooserMode { Open, Save, Folder };

// The dialog: places, the shown folder's folders and files, a path line, the
// name and the filter. Accepted, chosen() holds the full path.
class FileChooser : public QDialog {
    Q_OBJECT

public:
    // `start`: the folder to show first, or a file to show marked in its folder.
    FileChooser(QWidget *owner, ChooserMode mode, const QString &caption, const QString &start, const QString &filter,
                const ChooserPlaces &places, const QString &suggested = QString());

    QString chosen() const { return chosen_; }
    // The folder whose entries the list shows; empty before the first answer.
    QString shownFolder() const { return loading_->folder(); }
    // Opens as large as the columns want, never beyond `workArea`.
    void fitInto(const QRect &workArea);

    QLineEdit *pathLine;
    QToolButton *upButton;
    QToolButton *refreshButton;
    QToolButton *newFolderButton;  // saving and folder choices only
    QListWidget *placeList;
    QTreeView *fileList;
    QStandardItemModel *files;
    QLabel *noteIcon;
    QLabel *note;
    QLabel *nameLabel;
    QLineEdit *nameLine;
    QLabel *typeLabel;
    QComboBox *typeCombo;
    QPushButton *acceptButton;
    QPushButton *cancelButton;

    // The file list's columns.
    enum Column { NameColumn, SizeColumn, DateColumn };

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Why a folder is asked for: what the dialog does where it gives no entries.
    // TypedFile: the folder of a file typed into the path line, to choose the file in.
    enum class Why { Start, Fallback, Place, Typed, TypedFile, Browse, Refresh };
    void goTo(const QString &path, Why why, const QString &mark = QString());
    void arrived(const QString &path, Why why, const QString &mark, bool moved, const FolderListing &found);
    void showFolder(bool moved, const QString &mark);
    void fillList(const QString &mark);
    void sortBy(int column, Qt::SortOrder order);
    void relist();
    void goUp();
    void refresh();
    void newFolder();
    void folderMade(const QString &name, const PlaceLook &made);
    void folderMadeLate(const QString &path, const PlaceLook &made);
    static QString makingRefusal(const QString &path, int error);
    void typedPath();
    void activate(const QModelIndex &index);
    void marked();
    void tryAccept();
    void acceptName(const QString &path, const FolderListing &found, bool endingAdded);
    void choose(const QString &path);
    void setNote(const QString &text, bool warning = true);
    void stopBusy();
    QString resolved(const QString &typed) const;
    QString withEnding(const QString &path) const;

    void addPlace(const QIcon &icon, const QString &name, const QString &path);
    void lookAtPlaces();
    void volumesArrived(const QList<Volume> &volumes);
    void markPlace(const QString &path, const PlaceLook &look);
    void markShownPlace();
    void choosePlace(QListWidgetItem *item);

    ChooserMode mode_;
    QList<FileFilter> filters_;
    ChooserPlaces places_;
    FolderLoading *loading_;
    EntryOrder order_ = EntryOrder::Name;
    Qt::SortOrder direction_ = Qt::AscendingOrder;
    QStringList fallbacks_;  // where the start goes where its folder gives nothing
    QString startProblem_;   // why the start folder is not shown
    QString chosen_;
    bool volumesPending_ = false;
    QTimer busy_;            // says the folder is being read where that takes a moment
    QString busyPath_;
    bool busyShown_ = false;
    QString noteText_;       // the note shown, as set
    // The folder whose making the file system held, and the note that says
    // it may still come.
    struct HeldMaking {
        QString path, note;
    } heldMaking_;
};

} // namespace rendal
