#pragma once
// The word by which a transfer knows a project folder for its own. Export and
// import copy each project folder under a temporary of their own and put it
// in place before its project file; a run cut short between the two leaves a
// folder under the project's own name, where a user may also have put a
// folder of his, or files into the half copy. So the run makes the folder
// itself, writes a mark into it at once, under the very name of the
// temporary its project file goes to, and once the copy is whole lists in
// the mark every entry it copied, by name and size. A later run settles a
// folder only on that mark, and only where the mark is a file nobody else
// could have written or planted: this user's, one link, written by him alone.
#include "project/OpenFolder.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace rendal::transfer {

// The mark of one run in the folder it made.
class Mark {
public:
    Mark() = default;
    ~Mark();
    Mark(const Mark &) = delete;
    Mark &operator=(const Mark &) = delete;

    // Makes the folder `folderName` in `parent` and the mark `name` in it
    // (the name of the temporary the run's project file goes to). False with
    // the error number in errno.
    bool begin(const project::OpenFolder &parent, const QString &folderName, const QString &name);
    // Lists every entry of the folder but the mark itself, then closes the
    // mark: from now on it says what the run copied. False with errno.
    bool finish();
    // The paths of the folder and everything below it, the mark too, for a
    // flush of what the run wrote.
    QStringList written() const { return written_; }
    QString name() const { return name_; }

private:
    project::OpenFolder folder_;
    QString name_;
    int fd_ = -1;
    QStringList written_;
};

// What a mark says, where it counts.
struct MarkSays {
    bool complete = false;        // the run's copy was whole: the listing stands
    QHash<QString, qint64> files;  // relative path -> size
    QSet<QString> folders;         // relative paths
};

// Reads the mark `name` in `folder`. It counts only where it is a regular
// file of this user with one link that no one else may write, begins as the
// program writes it and names itself: false otherwise.
bool readMark(const project::OpenFolder &folder, const QString &name, MarkSays *says);

// Settles the folder `folderName` in `parent` by its mark `name` (read into
// `says`). `placed`: the folder stands under the project's own name, where
// the user sees it; only the entries the mark lists go, each where it is
// still a file of this user with one link and the listed size. Otherwise
// (still under the run's temporary name, which no user gives) every file of
// this user with one link goes. Then the mark, then each folder left empty.
// What stays goes into `stays`, relative to `parent`.
void clearMarked(const project::OpenFolder &parent, const QString &folderName, const QString &name,
                 const MarkSays &says, bool placed, QStringList *stays);

} // namespace rendal::transfer
