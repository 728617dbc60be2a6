#pragma once
// A folder opened once, by its file descriptor: every later step names its
// entries relative to it and never follows a link at the entry itself, so a
// link put in place of a folder or a file after the open leads nowhere else.
// The path is only what messages show and what the file seam is asked with.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>

namespace rendal::project {

class OpenFolder {
public:
    OpenFolder() = default;
    // The folder at `path` (links on the way followed, as the path names it).
    explicit OpenFolder(const QString &path);
    // The folder `name` in `parent`, never through a link standing under `name`.
    OpenFolder(const OpenFolder &parent, const QString &name);
    ~OpenFolder();
    OpenFolder(OpenFolder &&other) noexcept;
    OpenFolder &operator=(OpenFolder &&other) noexcept;
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    // A second handle on the same opened folder.
    OpenFolder again() const;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Why it could not be opened (an errno); 0 once open.
    int error() const { return error_; }
    const struct stat &st() const { return st_; }
    bool sticky() const { return (st_.st_mode & S_ISVTX) != 0; }
    QString path() const { return path_; }
    // An entry's path as messages show it and the seam is asked with.
    QString pathOf(const QString &name) const { return path_.endsWith('/') ? path_ + name : path_ + '/' + name; }

    // What stands under `name`, without following a link.
    bool look(const QString &name, struct stat *out) const;
    // openat with O_CLOEXEC added; -1 with errno.
    int open(const QString &name, int flags, mode_t mode = 0) const;
    // The renames keep to this folder, or go into `to`; false with errno.
    bool rename(const QString &from, const QString &name) const;
    bool rename(const QString &from, const OpenFolder &to, const QString &name) const;
    // Never replaces what stands under the new name; false with errno.
    bool renameWithoutReplacing(const QString &from, const QString &name) const;
    bool renameWithoutReplacing(const QString &from, const OpenFolder &to, const QString &name) const;
    bool remove(const QString &name) const;
    bool removeFolder(const QString &name) const;
    bool makeFolder(const QString &name, mode_t mode) const;
    // A regular file of the folder (never a link, never waited on), up to `limit` bytes.
    bool read(const QString &name, qint64 limit, QByteArray *bytes) const;
    // The names in the folder, sorted; false with the error number. With
    // `folders`, also those of them that are folders (never a link), by the
    // kind the listing gives, looked at only where it gives none.
    bool names(QStringList *names, int *err, QStringList *folders = nullptr) const;
    // Brings the folder's entries onto the device.
    bool sync() const;

private:
    void take(int fd);

    QString path_;
    int fd_ = -1;
    int error_ = 0;
    struct stat st_ {};
};

// What a folder is asked: its listing, a look at an entry, an open of one
// (a folder in it too), or a change (a make, rename, removal or sync).
enum class FolderCall { List, Look, Open, Change };
// Tests count what a folder is asked, by the folder's path as the opened
// folder gives it: `watch` is called with each call of every OpenFolder
// until it is set empty again. Set it only while no other thread asks one.
using FolderCallWatch = std::function<void(const QString &folder, FolderCall call)>;
void watchFolderCalls(FolderCallWatch watch);

// Where an open, save or export of one project acts, each folder opened once
// and handed down to the lock, the repair and the save: the photo root (the
// lock file stands there beside the project folder's name, also where that is
// a link), the folder the project folder really is in (a link's target, which
// may not stand yet) and the project file's folder (the file at the end of its
// links).
struct ProjectPlace {
    OpenFolder photoRoot;
    QString name;            // the project folder's in the photo root (the project file's name)
    OpenFolder folderParent;
    QString folderName;      // the real project folder's name in folderParent
    OpenFolder beside;
    QString fileName;        // the real project file's name in beside

    QString folderPath() const { return folderParent.pathOf(folderName); }
    QString filePath() const { return beside.pathOf(fileName); }
};

// Opens the place of `projectFile` (links already followed) with its project
// folder `name` in `photoRoot` (held on to as a second handle); `realFolder`
// is the folder that one stands for.
ProjectPlace openProjectPlace(const OpenFolder &photoRoot, const QString &name, const QString &projectFile,
                              const QString &realFolder);

} // namespace rendal::project
