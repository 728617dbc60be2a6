#include "project/FolderSave.h"

#include "platform/Shell.h"
#include "project/EarlierSave.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
namespace {

const QByteArray JournalMagic = QByteArrayLiteral("rendal-speichern 1");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

// --- The journal of a save ------------------------------------------------------

struct Journal {
    QString projectFile, projectTemp;
    QByteArray checksum;  // of the new project file
    std::vector<std::pair<QString, QString>> renames;  // temporary -> name, in the folder
    QStringList removals;
};

QByteArray journalText(const Journal &j)
{
    QByteArray text = JournalMagic + "\nprojekt " + field(j.projectFile) + ' ' + field(j.projectTemp) + ' ' +
                      j.checksum + '\n';
    for (const auto &[temp, name] : j.renames)
        text += "umbenennen " + field(temp) + ' ' + field(name) + '\n';
    for (const QString &name : j.removals)
        text += "entfernen " + field(name) + '\n';
    return text;
}

// Whether the folder holds a journal of the program's, read into `j`.
bool readJournal(const QString &folder, Journal *j)
{
    const QString path = folder + '/' + JournalName;
    QByteArray bytes;
    if (!isPlainFile(path) || !readRegularFile(path, 16 * 1024 * 1024, &bytes))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || lines[0] != JournalMagic)
        return false;
    const QList<QByteArray> head = lines[1].split(' ');
    if (head.size() != 4 || head[0] != "projekt")
        return false;
    j->projectFile = fromField(head[1]);
    j->projectTemp = fromField(head[2]);
    j->checksum = head[3];
    if (!isProgramTemporary(QFileInfo(j->projectTemp).fileName()))
        return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() == 3 && parts[0] == "umbenennen") {
            const QString temp = fromField(parts[1]), name = fromField(parts[2]);
            if (isProgramTemporary(temp) && isBareName(name))
                j->renames.emplace_back(temp, name);
        } else if (parts.size() == 2 && parts[0] == "entfernen" && isBareName(fromField(parts[1]))) {
            j->removals << fromField(parts[1]);
        }
    }
    return true;
}

// The files a journal moves into place and removes, after its project file's
// rename: a temporary already renamed is no more, a file already removed neither.
void finish(const QString &folder, const Journal &j)
{
    for (const auto &[temp, name] : j.renames)
        if (isPlainFile(folder + '/' + temp))
            moveEntry(folder + '/' + temp, folder + '/' + name);
    for (const QString &name : j.removals)
        if (isPlainFile(folder + '/' + name))
            removeFile(folder + '/' + name);
}

void undo(const QString &folder, const Journal &j)
{
    for (const auto &[temp, name] : j.renames)
        if (isPlainFile(folder + '/' + temp))
            removeFile(folder + '/' + temp);
    if (isPlainFile(j.projectTemp))
        removeFile(j.projectTemp);
}

// What a save of an earlier version left: its staging and old folders beside
// the project folder, its note in it, its temporaries beside the project file.
QStringList earlierLeftovers(const QString &folder, const QString &projectFile)
{
    const EarlierSave settled = settleEarlierSave(folder, projectFile);
    return settled.done + settled.left;
}


} // namespace

QStringList repairInterruptedSave(const QString &folderAsNamed, const QString &projectFileAsNamed)
{
    const QString folder = realProjectFolder(folderAsNamed);
    const QString behind = projectFileBehind(projectFileAsNamed, nullptr);
    const QString projectFile = behind.isEmpty() ? QFileInfo(projectFileAsNamed).absoluteFilePath() : behind;
    Journal j;
    if (readJournal(folder, &j)) {
        // The project file's rename decides: after it the journal is finished, before it undone.
        QByteArray content;
        const bool committed = !present(j.projectTemp) && readRegularFile(j.projectFile, MaxProjectFileBytes, &content) &&
                               checksum(content) == j.checksum;
        if (committed)
            finish(folder, j);
        else
            undo(folder, j);
        removeFile(folder + '/' + JournalName);
        syncFolder(folder);
    }
    // Temporaries of a save cut short before its journal, or of the journal itself.
    QStringList names;
    int err = 0;
    if (namesIn(folder, &names, &err))
        for (const QString &name : std::as_const(names))
            if (isProgramTemporary(name) && isPlainFile(folder + '/' + name))
                removeFile(folder + '/' + name);
    // Beside the project file only its own: another file's may be written right now.
    for (const QString &file : {QFileInfo(projectFileAsNamed).absoluteFilePath(), projectFile}) {
        const QString own = QFileInfo(file).fileName();
        if (namesIn(folderOf(file), &names, &err))
            for (const QString &name : std::as_const(names)) {
                QString forName;
                if (isProgramTemporary(name, &forName) && forName == own && isPlainFile(folderOf(file) + '/' + name))
                    removeFile(folderOf(file) + '/' + name);
            }
    }
    return earlierLeftovers(folder, projectFile);
}

QString earlierLeftoversText(const QStringList &entries)
{
    return earlierSaveText(entries);
}

FolderSave::FolderSave(const QString &folder, const QString &projectFile, FileSeam seam)
    : folder_(realProjectFolder(folder)), projectFile_(QFileInfo(projectFile).absoluteFilePath()), seam_(std::move(seam))
{
}

FolderSave::~FolderSave() { undo(); }

bool FolderSave::ask(const QString &path, QString *reason) const
{
    if (!seam_)
        return true;
    const QString refused = seam_(path);
    if (!refused.isEmpty() && reason)
        *reason = refused;
    return refused.isEmpty();
}

bool FolderSave::start(QString *reason)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder_).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        if (reason)
            *reason = germanReason(ENOTDIR);
        return false;
    }
    if (!ask(folder_, reason) || !makeFolder(folder_, reason))
        return false;
    // A new folder takes the group rights of the photo root, as its files do:
    // in an office's shared photo root the other users may write it too.
    struct stat root {};
    if (::stat(QFile::encodeName(folderOf(folder_)).constData(), &root) == 0 &&
        ::stat(QFile::encodeName(folder_).constData(), &st) == 0)
        ::chmod(QFile::encodeName(folder_).constData(), (st.st_mode & 07777) | (root.st_mode & 070));
    return true;
}

bool FolderSave::writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason)
{
    const QString final = folder_ + '/' + name;
    if (!ask(final, reason))
        return false;
    QString temp;
    int fd = -1, err = 0;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temp = temporaryName();
        fd = createOwnFile(folder_ + '/' + temp, final, &err);
        if (fd < 0 && err != EEXIST)
            break;
    }
    if (fd >= 0) {
        err = fill(fd);
        // The device starts on it at once; prepare() waits for all together.
        if (err == 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0)
            removeFile(folder_ + '/' + temp);
    }
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    renames_.emplace_back(temp, name);
    return true;
}

bool FolderSave::put(const QString &name, const QByteArray &bytes, QString *reason)
{
    return writeTemp(name, [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, reason);
}

bool FolderSave::copyIn(const QString &source, const QString &name, QString *reason)
{
    // Only a regular file, never waited on: a FIFO would hold the save up.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (reason)
            *reason = in < 0 ? germanReason(errno) : QStringLiteral("keine gewöhnliche Datei");
        if (in >= 0)
            ::close(in);
        return false;
    }
    const bool ok = writeTemp(name, [in](int out) {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : 0;
            if (const int err = writeAll(out, buffer.data(), n))
                return err;
        }
    }, reason);
    ::close(in);
    return ok;
}

bool FolderSave::prepare(const QByteArray &content, QString *reason, QString *where)
{
    const auto fail = [&](const QString &path, int err) {
        if (err && reason)
            *reason = germanReason(err);
        if (where)
            *where = path;
        return false;
    };
    // The project file's temporary first: its device and inode go into the record.
    if (!ask(projectFile_, reason))
        return fail(projectFile_, 0);
    int err = EEXIST;
    struct stat st {};
    for (int attempt = 0; attempt < 10 && err == EEXIST; ++attempt) {
        projectTemp_ = folderOf(projectFile_) + '/' + temporaryName(QFileInfo(projectFile_).fileName());
        err = writeSynced(projectTemp_, projectFile_, content, &st);
    }
    if (err != 0) {
        projectTemp_.clear();
        return fail(folderOf(projectFile_), err);
    }
    checksum_ = checksum(content);
    if (!put(RecordName, recordText(folder_, projectFile_, quint64(st.st_dev), quint64(st.st_ino)), reason))
        return fail(folder_ + '/' + RecordName, 0);

    QStringList temps;
    for (const auto &[temp, name] : renames_)
        temps << folder_ + '/' + temp;
    if (const int failed = syncAll(temps))
        return fail(folder_, failed);

    // The journal, whole from its first byte: written aside, then renamed.
    Journal j{projectFile_, projectTemp_, checksum_, renames_, removals_};
    const QByteArray text = journalText(j);
    journalTemp_ = folder_ + '/' + temporaryName();
    if (!ask(folder_ + '/' + JournalName, reason))
        return fail(folder_ + '/' + JournalName, 0);
    err = writeSynced(journalTemp_, QString(), text);
    if (err == 0 && !moveEntry(journalTemp_, folder_ + '/' + JournalName))
        err = errno;
    if (err != 0)
        return fail(folder_, err);
    journalTemp_.clear();
    if (!syncFolder(folder_))
        return fail(folder_, errno);
    return true;
}

bool FolderSave::commit(QString *reason)
{
    // The moment that decides: from the project file's rename on, the save is done.
    if (!ask(projectFile_, reason))
        return false;
    if (!moveEntry(projectTemp_, projectFile_)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    committed_ = true;
    syncFolder(folderOf(projectFile_));
    // A step cut short here is finished by the next repair from the journal.
    for (const auto &[temp, name] : renames_)
        if (!ask(folder_ + '/' + name, nullptr) || !moveEntry(folder_ + '/' + temp, folder_ + '/' + name))
            return true;
    for (const QString &name : std::as_const(removals_)) {
        if (!ask(folder_ + '/' + name, nullptr))
            return true;
        if (isPlainFile(folder_ + '/' + name))
            removeFile(folder_ + '/' + name);
    }
    if (!ask(folder_ + '/' + JournalName, nullptr))
        return true;
    removeFile(folder_ + '/' + JournalName);
    syncFolder(folder_);
    return true;
}

void FolderSave::undo()
{
    if (committed_)
        return;
    for (const auto &[temp, name] : renames_)
        removeFile(folder_ + '/' + temp);
    renames_.clear();
    if (!projectTemp_.isEmpty())
        removeFile(projectTemp_);
    if (!journalTemp_.isEmpty())
        removeFile(journalTemp_);
    if (!checksum_.isEmpty()) {
        Journal j;
        if (readJournal(folder_, &j) && j.projectTemp == projectTemp_)
            removeFile(folder_ + '/' + JournalName);
    }
    projectTemp_.clear();
    syncFolder(folder_);
}


} // namespace rendal::project
