#include "project/TransferMark.h"

#include "platform/HeldRun.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::transfer {
namespace {

using project::OpenFolder;
using project::files::field;
using project::files::fromField;
using project::files::identityFields;
using project::files::identityFrom;

// The first line: only a file that begins so is a mark. An earlier version
// wrote its marks without proving first that its run folder was the one it
// had made: such a mark counts only once it lists the copy, never for
// clearing whatever stands in its folder.
const QByteArray Magic = QByteArrayLiteral("rendal-transfer 3");
const QByteArray EarlierMagic = QByteArrayLiteral("rendal-transfer 2");
const QByteArray End = QByteArrayLiteral("ende");
const QByteArray NoteMagic = QByteArrayLiteral("rendal-einlesen 1");
// Far more than the listing of any project folder.
constexpr qint64 MaxMarkBytes = 16 << 20;

QByteArray idText(const Identity &id) { return identityFields(id.device, id.inode, id.size, id.changedNs); }

// Four numbers from `parts` at `at`; false where they are not.
bool idFrom(const QList<QByteArray> &parts, qsizetype at, Identity *id)
{
    return identityFrom(parts, at, &id->device, &id->inode, &id->size, &id->changedNs);
}

QByteArray markText(const MarkSays &says)
{
    QByteArray text = Magic + '\n';
    text += "lauf " + field(says.run) + ' ' + idText(says.runId) + '\n';
    text += "dateien " + field(says.filesFolder) + ' ' + idText(says.filesRunId) + '\n';
    text += "projekt " + field(says.name) + '\n';
    if (!says.complete)
        return text;
    text += "kopie " + idText(says.copy) + '\n';
    text += "projektdatei " + idText(says.file) + '\n';
    for (auto it = says.entries.cbegin(); it != says.entries.cend(); ++it)
        text += "eintrag " + idText(it.value()) + ' ' + field(it.key()) + '\n';
    return text + End + '\n';
}

// Reads a mark's text; false where it is none the program wrote whole.
bool fromText(const QByteArray &bytes, MarkSays *says, bool *earlier)
{
    QList<QByteArray> lines = bytes.split('\n');
    *earlier = !lines.isEmpty() && lines[0] == EarlierMagic;
    if (lines.size() < 5 || (lines[0] != Magic && !*earlier) || !lines.last().isEmpty())
        return false;
    lines.removeLast();
    bool head[3] = {};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        Identity id;
        if (i == 1 && parts.size() == 6 && parts[0] == "lauf" && idFrom(parts, 2, &id)) {
            says->run = fromField(parts[1]);
            says->runId = id;
            head[0] = true;
        } else if (i == 2 && parts.size() == 6 && parts[0] == "dateien" && idFrom(parts, 2, &id)) {
            says->filesFolder = fromField(parts[1]);
            says->filesRunId = id;
            head[1] = true;
        } else if (i == 3 && parts.size() == 2 && parts[0] == "projekt") {
            says->name = fromField(parts[1]);
            head[2] = true;
        } else if (parts.size() == 5 && parts[0] == "kopie" && idFrom(parts, 1, &id)) {
            says->copy = id;
        } else if (parts.size() == 5 && parts[0] == "projektdatei" && idFrom(parts, 1, &id)) {
            says->file = id;
        } else if (parts.size() == 6 && parts[0] == "eintrag" && idFrom(parts, 1, &id)) {
            says->entries.insert(fromField(parts[5]), id);
        } else if (lines[i] == End && i == lines.size() - 1) {
            says->complete = true;
        } else {
            return false;
        }
    }
    return head[0] && head[1] && head[2] && project::files::isBareName(says->name);
}

} // namespace

QString temporaryFor(const QString &name) { return temporaryName(name + TemporaryEnding); }

bool isTemporary(const QString &entry, QString *name)
{
    QString forName;
    if (!isProgramTemporary(entry, &forName) || !forName.endsWith(TemporaryEnding))
        return false;
    *name = forName.chopped(TemporaryEnding.size());
    return project::files::isBareName(*name);
}

bool allowed(const project::FileSeam &seam, const QString &path, QString *reason)
{
    const QString refused = seam ? seam(path) : QString();
    if (!refused.isEmpty() && reason)
        *reason = QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), refused);
    return refused.isEmpty();
}

QString line(const QString &name, const QString &reason) { return name + QStringLiteral(": ") + reason; }

void eachEntry(const OpenFolder &dir, const std::function<void(const QString &name, const struct stat &st)> &fn)
{
    QStringList names;
    int err = 0;
    dir.names(&names, &err);
    for (const QString &name : std::as_const(names)) {
        struct stat st {};
        if (dir.look(name, &st))
            fn(name, st);
    }
}

Identity identityOf(const struct stat &st)
{
    return Identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool sameEntry(const Identity &id, const struct stat &st)
{
    return id.known() && id.device == quint64(st.st_dev) && id.inode == quint64(st.st_ino);
}

bool unchanged(const Identity &id, const struct stat &st)
{
    const Identity now = identityOf(st);
    return sameEntry(id, st) && now.size == id.size && now.changedNs == id.changedNs;
}

namespace {

// Writes `text` into the run's own folder `run` under `name`, whole: aside,
// then renamed over the one standing, each step first put to `seam`. A cut
// from then on leaves the file before or this one, never a part.
QString writeWhole(const OpenFolder &run, const QString &name, const QByteArray &text, const project::FileSeam &seam)
{
    const QString path = run.pathOf(name);
    QString refused;
    if (!allowed(seam, path, &refused))
        return refused;
    const QString aside = temporaryName();
    // Written by this user alone, whatever the umask or the folder's rights.
    const int fd = run.open(aside, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    int err = fd < 0 ? errno : writeAll(fd, text.constData(), text.size());
    if (fd >= 0 && ::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && !allowed(seam, path, &refused)) {
        run.remove(aside);
        return refused;
    }
    if (err == 0 && !run.rename(aside, name))
        err = errno;
    if (err == 0)
        return {};
    if (fd >= 0)
        run.remove(aside);
    return QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path),
                                                                             germanReason(err));
}

// The file `name` of the run's own folder `run`, where it counts: a folder
// of this user's that nobody else may enter, and in it this user's
// single-link file nobody else may write, of at most `limit` bytes.
bool readOwn(const OpenFolder &run, const QString &name, qint64 limit, QByteArray *bytes)
{
    struct stat st {}, opened {};
    if (!privateFolder(run) || !run.look(name, &st) || !project::files::ownSingleFile(st) || st.st_size > limit)
        return false;
    const int fd = run.open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool same = ::fstat(fd, &opened) == 0 && project::files::ownSingleFile(opened) &&
                      opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    const int err = same ? readUpTo(fd, limit, bytes) : EIO;
    ::close(fd);
    return err == 0;
}

} // namespace

QString writeMark(const OpenFolder &run, const MarkSays &says, const project::FileSeam &seam)
{
    return writeWhole(run, MarkName, markText(says), seam);
}

bool readMark(const OpenFolder &run, const QString &name, MarkSays *says)
{
    *says = MarkSays();
    QByteArray bytes;
    const bool read = readOwn(run, MarkName, MaxMarkBytes, &bytes);
    // It names the very folder it stands in: a mark copied or moved into
    // another folder says nothing about what that one holds.
    bool earlier = false;
    if (!read || !fromText(bytes, says, &earlier) || (earlier && !says->complete) || says->run != name ||
        !sameEntry(says->runId, run.st())) {
        *says = MarkSays();
        return false;
    }
    // A mark without its end lists nothing: its copy was never put in place.
    if (!says->complete) {
        says->copy = says->file = Identity();
        says->entries.clear();
    }
    return true;
}

bool isNote(const QString &entry)
{
    QString forName;
    return isProgramTemporary(entry, &forName) && forName == NoteFor;
}

QString writeNote(const OpenFolder &note, const QString &target, const project::FileSeam &seam)
{
    return writeWhole(note, NoteName, NoteMagic + "\nziel " + field(target) + '\n', seam);
}

bool readNote(const OpenFolder &note, QString *target)
{
    QByteArray bytes;
    if (!readOwn(note, NoteName, 64 << 10, &bytes))
        return false;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 3 || lines[0] != NoteMagic || !lines[1].startsWith("ziel ") || !lines[2].isEmpty())
        return false;
    *target = fromField(lines[1].mid(5));
    return !target->isEmpty() && !target->contains(QChar(0));
}

bool privateFolder(const OpenFolder &folder)
{
    const struct stat &st = folder.st();
    return folder.ok() && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
           keepsOwners(folder);
}

} // namespace rendal::transfer
