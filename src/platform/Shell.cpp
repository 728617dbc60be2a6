#include "platform/Shell.h"
#include "platform/HeldRun.h"

#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <functional>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rendal {
namespace {

fs::path toPath(const QString &p)
{
    QString s = p;
    s.replace('\\', '/');
    return fs::path(s.toStdString()).lexically_normal();
}

QString toQString(const fs::path &p)
{
    return QString::fromStdString(p.string());
}

bool isRootOrEmpty(const fs::path &p)
{
    if (p.empty() || !p.is_absolute())
        return true;
    fs::path trimmed = p;
    if (!trimmed.has_filename())
        trimmed = trimmed.parent_path();
    return trimmed == trimmed.root_path() || trimmed.relative_path().empty();
}

// ENODEV for anything but a regular file or a folder.
int notRegular(const struct stat &st)
{
    return S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
}

// The path the calling thread's open file `fd` has, where it works for a held
// run: a copy between two open files names the side whose read or write
// holds it. Its table tells it without asking the file system.
QString openedPath(int fd)
{
    if (!HeldRun::current() || fd < 0)
        return {};
    char link[4096];
    const QByteArray entry = "/proc/thread-self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(entry.constData(), link, sizeof link);
    return n > 0 && n < ssize_t(sizeof link) && link[0] == '/' ? QFile::decodeName(QByteArray(link, int(n)))
                                                                 : QString();
}

// Where the calling thread's held run reads or writes next, where it is known.
void announce(const QString &path)
{
    if (!path.isEmpty())
        heldAt(path);
}

// Opens a file for reading without waiting on a FIFO or a device; -1 with
// err set unless it is a regular file (a link to one counts). A device is not
// even opened: opening some of them does something.
int openRegular(const QString &path, struct stat &st, int &err)
{
    heldAt(path);
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) {
        err = errno;
        return -1;
    }
    if (notRegular(st) != 0) {
        err = notRegular(st);
        return -1;
    }
    // Another entry may have taken the name meanwhile: still never waited on.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return -1;
    }
    if (notRegular(st) != 0) {
        err = notRegular(st);
        ::close(fd);
        return -1;
    }
    return fd;
}

QString regularReason(int err)
{
    return err == ENODEV ? QStringLiteral("keine gewöhnliche Datei") : germanReason(err);
}

} // namespace

int copyFileData(int in, int out, const std::function<void(qint64)> &copied, bool *targetFailed)
{
    // Each read names the source and each write the target, so that the
    // window of a held copy names the side that holds it.
    const QString source = openedPath(in), target = openedPath(out);
    constexpr size_t Chunk = 4 << 20;
    bool kernelCopy = true;
    std::vector<char> buffer;
    int err = 0;
    *targetFailed = false;
    for (;;) {
        ssize_t n = -1;
        if (kernelCopy) {
            // Only within one file system: its place is the source's.
            announce(source);
            n = ::copy_file_range(in, nullptr, out, nullptr, Chunk, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;  // another file system or kernel: plain reads and writes
                buffer.resize(Chunk);
                continue;
            }
        } else {
            announce(source);
            n = ::read(in, buffer.data(), buffer.size());
            *targetFailed = n >= 0;
            if (n > 0)
                announce(target);
            for (ssize_t done = 0; n > 0 && done < n && !threadLetGo();) {
                const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
                if (w < 0) {
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        // Whatever the step in hand did, the copy takes none after it.
        if (threadLetGo()) {
            *targetFailed = true;
            return ECANCELED;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            // The kernel's copy tells no side: what only a write meets is the target's.
            if (kernelCopy)
                *targetFailed = err == ENOSPC || err == EDQUOT || err == EFBIG || err == EROFS;
            break;
        }
        if (n == 0)
            break;
        if (copied)
            copied(n);
    }
    // What follows a copy is the target's: its times, its flush, its close.
    announce(target);
    return err;
}

namespace {

// Copies one regular file in chunks; the target is created, or replaced when
// `replace`. On failure nothing half-written stays behind, and `atTarget` says
// whether the target was what failed (no room there, say) rather than the
// source.
bool copyFileChunked(const fs::path &from, const fs::path &to, bool replace,
                     const std::function<void(qint64)> &copied, int &err, bool *atTarget = nullptr)
{
    const auto failedAt = [&](bool target) {
        if (atTarget)
            *atTarget = target;
    };
    if (!heldStep(toQString(to)).isEmpty()) {
        err = ECANCELED;
        failedAt(true);
        return false;
    }
    struct stat st {};
    const int in = openRegular(QFile::decodeName(from.c_str()), st, err);
    if (in < 0)
        return false;
    heldAt(toQString(to));
    bool targetFailed = false;
    // A FIFO, a device or a folder in the target's place is neither opened nor replaced.
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0 && notRegular(existing) != 0) {
        err = notRegular(existing);
        ::close(in);
        failedAt(true);
        return false;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (replace ? O_TRUNC : O_EXCL);
    const int out = ::open(to.c_str(), flags, (st.st_mode & 0777) | 0600);
    struct stat opened {};
    if (out < 0 || ::fstat(out, &opened) != 0 || notRegular(opened) != 0) {
        err = (out < 0 || opened.st_mode == 0) ? errno : notRegular(opened);
        if (out >= 0)
            ::close(out);
        ::close(in);
        failedAt(true);
        return false;
    }
    err = copyFileData(in, out, copied, &targetFailed);
    if (err == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);  // the copy compares equal to its master
    }
    if (::close(out) != 0 && err == 0) {
        err = errno;
        targetFailed = true;
    }
    ::close(in);
    if (err != 0) {
        if (!threadLetGo())
            ::unlink(to.c_str());
        failedAt(targetFailed);
    }
    return err == 0;
}

struct CopyRun {
    explicit CopyRun(const TreeCopyOptions &o) : options(o) {}
    const TreeCopyOptions &options;
    bool replaceAll = false;
    TreeCopyResult result;

    void fail(const QString &text)
    {
        if (result.ok)
            result.error = text;
        result.ok = false;
    }
    bool cancelRequested() const { return options.cancel && options.cancel->load(); }
    bool allowed(const fs::path &to)
    {
        QString refused = heldStep(toQString(to));
        if (refused.isEmpty() && options.before)
            refused = options.before(toQString(to));
        if (!refused.isEmpty())
            fail(QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(toQString(to), refused));
        return refused.isEmpty();
    }

    void copyFile(const fs::path &from, const fs::path &to)
    {
        std::error_code ec;
        bool replace = false;
        if (fs::exists(fs::symlink_status(to, ec)) && options.askBeforeReplacing) {
            if (!replaceAll) {
                const MsgButton a = options.askBeforeReplacing->message(
                    QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                        .arg(toQString(to)),
                    QStringLiteral("Ersetzen bestätigen"), MsgIcon::Question,
                    MsgButton::Yes | MsgButton::YesToAll | MsgButton::No | MsgButton::Cancel);
                if (a == MsgButton::Cancel) {
                    result.cancelled = true;
                    return;
                }
                if (a == MsgButton::No)
                    return;
                if (a == MsgButton::YesToAll)
                    replaceAll = true;
            }
            replace = true;
        }
        int err = 0;
        bool atTarget = false;
        if (copyFileChunked(from, to, replace, options.copied, err, &atTarget))
            return;
        // A full disk is the target's: named there, not at the file copied.
        if (atTarget)
            fail(QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(toQString(to), regularReason(err)));
        else
            fail(QStringLiteral("\"%1\" konnte nicht kopiert werden: %2").arg(toQString(from), regularReason(err)));
    }

    void copyTree(const fs::path &from, const fs::path &to)
    {
        if (cancelRequested()) {
            result.cancelled = true;
            return;
        }
        struct stat st {};
        heldAt(toQString(from));
        if (::lstat(from.c_str(), &st) != 0) {
            fail(QStringLiteral("\"%1\" konnte nicht gelesen werden: %2").arg(toQString(from), germanReason(errno)));
            return;
        }
        if (S_ISLNK(st.st_mode) && !options.skipLinks) {
            if (!allowed(to))
                return;
            std::error_code ec;
            fs::remove(to, ec);
            fs::copy_symlink(from, to, ec);
            if (ec)
                fail(QStringLiteral("\"%1\" konnte nicht kopiert werden: %2")
                         .arg(toQString(from), germanReason(ec.value())));
            return;
        }
        if (S_ISREG(st.st_mode)) {
            if (allowed(to))
                copyFile(from, to);
            return;
        }
        if (!S_ISDIR(st.st_mode)) {
            result.skipped << toQString(from);
            return;
        }
        if (!allowed(to))
            return;
        if (::mkdir(to.c_str(), 0755) != 0) {
            const int err = errno;
            struct stat existing {};
            if (err != EEXIST || ::stat(to.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) {
                fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden: %2")
                         .arg(toQString(to), germanReason(err == EEXIST ? ENOTDIR : err)));
                return;
            }
        }
        std::error_code ec;
        std::vector<fs::path> entries;
        heldAt(toQString(from));
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        if (ec) {
            fail(QStringLiteral("Der Ordner \"%1\" konnte nicht gelesen werden: %2")
                     .arg(toQString(from), germanReason(ec.value())));
            return;
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path &e : entries) {
            if (result.cancelled)
                return;
            if (options.leaveOut && options.leaveOut(toQString(e.filename())))
                continue;
            copyTree(e, to / e.filename());
        }
    }
};

} // namespace

bool copyFileReplacing(const QString &from, const QString &to, QString *reason)
{
    int err = 0;
    if (copyFileChunked(toPath(from), toPath(to), true, {}, err))
        return true;
    if (reason)
        *reason = regularReason(err);
    return false;
}

bool copyFileToNewName(const QString &from, const QString &to, QString *reason)
{
    int err = 0;
    if (copyFileChunked(toPath(from), toPath(to), false, {}, err))
        return true;
    if (reason)
        *reason = regularReason(err);
    return false;
}

bool copyDir(const QString &fromDir, const QString &toDir, Prompt &prompt)
{
    fs::path from = toPath(fromDir);
    fs::path to = toPath(toDir);
    if (!from.has_filename())
        from = from.parent_path();
    if (!to.has_filename())
        to = to.parent_path();
    std::error_code ec;
    if (from.empty() || to.empty() || !fs::exists(from, ec))
        return false;
    fs::path target = fs::is_directory(to, ec) ? to / from.filename() : to;
    // A folder copied into itself would grow without end.
    const fs::path absFrom = fs::weakly_canonical(from, ec);
    const fs::path absTarget = fs::weakly_canonical(target, ec);
    auto [a, b] = std::mismatch(absFrom.begin(), absFrom.end(), absTarget.begin(), absTarget.end());
    if (a == absFrom.end())
        return false;
    fs::create_directories(target.parent_path(), ec);
    TreeCopyOptions options;
    options.askBeforeReplacing = &prompt;
    const TreeCopyResult r = copyTree(toQString(from), toQString(target), options);
    return r.ok && !r.cancelled;
}

TreeCopyResult copyTree(const QString &from, const QString &to, const TreeCopyOptions &options)
{
    CopyRun run(options);
    run.copyTree(toPath(from), toPath(to));
    return run.result;
}

qint64 treeBytes(const QString &path)
{
    heldAt(path);
    std::error_code ec;
    const fs::path p = toPath(path);
    const auto st = fs::symlink_status(p, ec);
    if (fs::is_regular_file(st))
        return qint64(fs::file_size(p, ec));
    qint64 total = 0;
    if (!fs::is_directory(st))
        return 0;
    for (fs::recursive_directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2) && !it->is_symlink(e2))
            total += qint64(it->file_size(e2));
    }
    return total;
}

QString germanReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC: case EDQUOT: return QStringLiteral("kein Platz mehr auf dem Datenträger");
    case EACCES: case EPERM: return QStringLiteral("Zugriff verweigert");
    case EROFS: return QStringLiteral("der Datenträger ist schreibgeschützt");
    case ENOENT: return QStringLiteral("nicht vorhanden");
    case EEXIST: return QStringLiteral("ein Eintrag dieses Namens ist bereits vorhanden");
    case ENOTDIR: return QStringLiteral("an dieser Stelle steht eine Datei statt eines Ordners");
    case EISDIR: return QStringLiteral("an dieser Stelle steht ein Ordner statt einer Datei");
    case EINVAL: case EILSEQ: return QStringLiteral("der Name ist auf dem Datenträger nicht zulässig");
    case ENAMETOOLONG: return QStringLiteral("der Name ist zu lang");
    case EIO: return QStringLiteral("Lese- oder Schreibfehler des Datenträgers");
    case ENODEV: case ENXIO: case ENOTCONN: return QStringLiteral("der Datenträger ist nicht mehr verbunden");
    case EFBIG: return QStringLiteral("die Datei ist für den Datenträger zu groß");
    case ENOTEMPTY: return QStringLiteral("der Ordner ist nicht leer");
    case EBUSY: return QStringLiteral("wird gerade benutzt");
    case ELOOP: return QStringLiteral("zu viele Verknüpfungen hintereinander");
    // A file system that cannot do a step at all (a FUSE or network file
    // system without folders or links, say) answers with one of these.
    case ENOSYS: case EOPNOTSUPP: return QStringLiteral("das Laufwerk unterstützt diesen Vorgang nicht");
    case ETIMEDOUT: case EHOSTDOWN: case EHOSTUNREACH: case ENETDOWN: case ENETUNREACH: case ECONNREFUSED:
    case ECONNRESET: case ECONNABORTED: return QStringLiteral("der Server der Netzfreigabe ist nicht erreichbar");
    case ESTALE: return QStringLiteral("der Eintrag auf der Netzfreigabe ist nicht mehr gültig");
    case EXDEV: return QStringLiteral("liegt auf einem anderen Datenträger");
    case EMLINK: return QStringLiteral("zu viele Einträge oder Verknüpfungen an dieser Stelle");
    case ETXTBSY: return QStringLiteral("die Datei wird gerade ausgeführt");
    case EMFILE: case ENFILE: return QStringLiteral("zu viele Dateien sind gleichzeitig geöffnet");
    case ENOMEM: return QStringLiteral("nicht genug Arbeitsspeicher");
    case EAGAIN: return QStringLiteral("vorübergehend nicht möglich, bitte später erneut versuchen");
    case EINTR: case ECANCELED: return QStringLiteral("der Vorgang wurde unterbrochen");
    case EBADF: case EFAULT: return QStringLiteral("interner Fehler beim Zugriff auf die Datei");
    case ENOTTY: case ENOEXEC: return QStringLiteral("der Eintrag erlaubt diesen Vorgang nicht");
    default:
        // An unexpected number: said as such, with the number a technician can look up.
        return QStringLiteral("unerwarteter Fehler des Betriebssystems (Fehlernummer %1)").arg(errorNumber);
    }
}

QString asSentence(const QString &reason)
{
    QString text = reason;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

bool flushFileSystem(const QString &path, QString *reason)
{
    const bool stopped = !heldStep(path).isEmpty();
    const int fd = stopped ? -1 : ::open(toPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    int err = stopped ? ECANCELED : fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::syncfs(fd) != 0)
            err = errno;
        ::close(fd);
    }
    if (err != 0 && reason)
        *reason = germanReason(err);
    return err == 0;
}

namespace {

// Removes `p` and what lies below it one entry at a time, links themselves
// and never what they point to: a thread let go while a place did not
// answer stops between two.
void removeTree(const fs::path &p, std::error_code &ec)
{
    const auto stopped = [&ec] {
        if (threadLetGo())
            ec = std::make_error_code(std::errc::operation_canceled);
        return bool(ec);
    };
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || stopped())
        return;
    if (fs::is_directory(st)) {
        std::vector<fs::path> below;
        for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
            below.push_back(it->path());
        for (const fs::path &entry : below)
            if (!ec)
                removeTree(entry, ec);
        if (ec || stopped())
            return;
    }
    if (!heldStep(toQString(p)).isEmpty()) {
        ec = std::make_error_code(std::errc::operation_canceled);
        return;
    }
    fs::remove(p, ec);
}

} // namespace

bool deleteDir(const QString &path, QString *reason)
{
    auto failed = [reason](int err) {
        if (reason)
            *reason = germanReason(err);
        return false;
    };
    fs::path p = toPath(path);
    if (isRootOrEmpty(p))
        return failed(EINVAL);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec)))
        return failed(ENOENT);
    removeTree(p, ec);
    return ec ? failed(ec.value()) : true;
}

// Level by level, each through the gate: a work let go while one level was
// made on a share makes none below it once that returns.
bool makeFolder(const QString &path, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (clean.isEmpty())
        return failed(germanReason(ENOENT));
    // The levels that are missing, the deepest first.
    QStringList missing;
    struct stat st {};
    QString level = clean;
    while (::stat(QFile::encodeName(level).constData(), &st) != 0) {
        if (errno != ENOENT)
            return failed(germanReason(errno));
        missing << level;
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    if (missing.isEmpty() && !S_ISDIR(st.st_mode))
        return failed(germanReason(ENOTDIR));
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        if (const QString refused = heldStep(*it); !refused.isEmpty())
            return failed(refused);
        if (::mkdir(QFile::encodeName(*it).constData(), 0777) != 0 && errno != EEXIST)
            return failed(germanReason(errno));
    }
    if (!missing.isEmpty() && (::stat(QFile::encodeName(clean).constData(), &st) != 0 || !S_ISDIR(st.st_mode)))
        return failed(germanReason(ENOTDIR));
    return true;
}

namespace {

// Writes through `fill` into a new temporary file beside `path` and makes it
// reach the device. `fill` returns 0 or an error number. The temporary file's
// name, empty with the error number in err on failure.
QByteArray temporaryBeside(const QString &path, const std::function<int(int fd)> &fill, int &err)
{
    const QFileInfo info(path);
    QString name;
    // A file replaced keeps its rights: a settings file or template is the user's own.
    const int fd = createTemporary(info.absolutePath(), info.fileName(), info.absoluteFilePath(), &name, &err,
                                   NewFileRights::KeepsItsRights);
    if (fd < 0)
        return {};
    const QByteArray temp = QFile::encodeName(info.absolutePath() + '/' + name);
    err = fill(fd);
    // A thread let go while its last write was held flushes nothing either.
    if (err == 0 && threadLetGo())
        err = ECANCELED;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        if (!threadLetGo())
            ::unlink(temp.constData());
        return {};
    }
    return temp;
}

// The same, renamed over `path`, whose folder entry then reaches the device.
bool replaceAtomically(const QString &path, const std::function<int(int fd)> &fill, QString *reason)
{
    int err = 0;
    const QByteArray temp = temporaryBeside(path, fill, err);
    if (!temp.isEmpty() && !heldStep(path).isEmpty()) {
        err = ECANCELED;
    } else if (!temp.isEmpty() &&
               ::rename(temp.constData(), QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData()) != 0) {
        err = errno;
        ::unlink(temp.constData());
    }
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace

int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        if (threadLetGo())
            return ECANCELED;
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *reason)
{
    return replaceAtomically(path, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, reason);
}

bool writeOwnFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    const auto refused = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return refused(QStringLiteral("dort steht eine Verknüpfung auf \"%1\"")
                               .arg(QDir::toNativeSeparators(QFile::symLinkTarget(path))));
        if (S_ISDIR(st.st_mode))
            return refused(germanReason(EISDIR));
        if (!S_ISREG(st.st_mode))
            return refused(regularReason(ENODEV));
        if (st.st_uid != ::geteuid())
            return refused(QStringLiteral("dort steht eine Datei eines anderen Benutzers"));
        // A file made read-only stays as it is, though its folder would let it be replaced.
        if (::access(name.constData(), W_OK) != 0)
            return refused(germanReason(errno));
    } else if (errno != ENOENT) {
        return refused(germanReason(errno));
    }
    // The bytes go into a new file of the program's own, which then takes the
    // name and the rights of the file it replaces: whatever another user puts
    // there meanwhile is replaced, never written into.
    return replaceAtomically(path, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, reason);
}

bool copyFileAtomically(const QString &from, const QString &to, QString *reason)
{
    struct stat st {};
    int err = 0;
    const int in = openRegular(from, st, err);
    if (in < 0) {
        if (reason)
            *reason = regularReason(err);
        return false;
    }
    const bool ok = replaceAtomically(to, [in, &from, &to](int out) {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            heldAt(from);
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return 0;
            heldAt(to);
            if (const int err = writeAll(out, buffer.data(), n))
                return err;
        }
    }, reason);
    ::close(in);
    return ok;
}

bool syncFolder(const QString &folder)
{
    if (!heldStep(folder).isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString writeTemporaryBeside(const QString &path, const QByteArray &bytes, QString *reason)
{
    int err = 0;
    const QByteArray temp =
        temporaryBeside(path, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, err);
    if (temp.isEmpty()) {
        if (reason)
            *reason = germanReason(err);
        return {};
    }
    return QFile::decodeName(temp);
}

namespace {
const QLatin1String TemporaryPrefix(".~rendal-");
} // namespace

void giveNewFileRights(int fd, const struct stat &folder, const struct stat *replaced, NewFileRights rights)
{
    struct stat mine {};
    if (threadLetGo() || ::fstat(fd, &mine) != 0)
        return;
    const bool replacing = replaced && S_ISREG(replaced->st_mode);
    // What the file starts from: the rights of the file it replaces, or this
    // user's usual ones; never set-id bits nor others' write.
    mode_t mode = (replacing ? replaced->st_mode : mine.st_mode) & 0775;
    gid_t group = folder.st_gid;
    if (replacing && rights == NewFileRights::KeepsItsRights)
        group = replaced->st_gid;
    else
        mode = (mode & 0705) | (folder.st_mode & 060);
    // The group first: a change of group may clear bits the mode then sets.
    if (mine.st_gid != group && ::fchown(fd, uid_t(-1), group) != 0)
        mode = (mode & ~mode_t(070)) | (mine.st_mode & 070);  // not a member: the group rights go with the group
    if (rights == NewFileRights::OwnerWritesOnly)
        mode &= 0755;
    if ((mine.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
}

int createOwnFile(const QString &path, const QString &replaces, int *err, NewFileRights rights)
{
    // Never group-writable for a moment where others must not write it: an
    // open made in that moment would keep the right.
    const mode_t initial = rights == NewFileRights::OwnerWritesOnly ? 0644 : 0666;
    if (!heldStep(path).isEmpty()) {
        *err = ECANCELED;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, initial);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat folder {}, replaced {};
    const bool replacing = ::lstat(QFile::encodeName(replaces).constData(), &replaced) == 0;
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0)
        giveNewFileRights(fd, folder, replacing ? &replaced : nullptr, rights);
    return fd;
}

int createTemporary(const QString &folder, const QString &forName, const QString &replaces, QString *name, int *err,
                    NewFileRights rights)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryName(forName);
        const int fd = createOwnFile(folder + '/' + *name, replaces, err, rights);
        if (fd >= 0 || *err != EEXIST)
            return fd;
    }
    return -1;
}

int readUpTo(int fd, qint64 limit, QByteArray *bytes)
{
    QByteArray data(qsizetype(limit), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    *bytes = data;
    return 0;
}

QString temporaryName(const QString &forName)
{
    static const char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (int i = 0; i < 16; ++i)
        random += QLatin1Char(Alphabet[QRandomGenerator::system()->bounded(36)]);
    return TemporaryPrefix + (forName.isEmpty() ? QString() : forName + '-') + random + QStringLiteral(".tmp");
}

bool isProgramTemporary(const QString &fileName, QString *forName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.~rendal-(?:(.+)-)?[a-z0-9]{16}\\.tmp$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (m.hasMatch() && forName)
        *forName = m.captured(1);
    return m.hasMatch();
}

bool linkOrCopy(const QString &from, const QString &to, QString *reason)
{
    if (const QString stopped = heldStep(to); !stopped.isEmpty()) {
        if (reason)
            *reason = stopped;
        return false;
    }
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // FAT sticks and some network shares have no hard links.
    return copyFileAtomically(from, to, reason);
}

int readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes,
                    const std::function<void(qint64 done, qint64 total)> &read)
{
    heldAt(path);
    struct stat st {};
    int err = 0;
    const int fd = openRegular(path, st, err);
    if (fd < 0)
        return err;
    if (st.st_size > maxBytes) {
        ::close(fd);
        return EFBIG;
    }
    // A file cut meanwhile reads shorter, one grown meanwhile no longer.
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    constexpr qsizetype Piece = 1 << 20;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(std::min(Piece, data.size() - done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        done += n;
        read(done, data.size());
    }
    ::close(fd);
    if (err != 0)
        return err;
    data.truncate(done);
    *bytes = data;
    return 0;
}

QString readReason(int err, qint64 maxBytes)
{
    return err == EFBIG ? QStringLiteral("größer als %1 MB").arg(maxBytes / (1024 * 1024)) : regularReason(err);
}

bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    const int err = readRegularFile(path, maxBytes, bytes, [](qint64, qint64) {});
    if (err != 0 && reason)
        *reason = readReason(err, maxBytes);
    return err == 0;
}

QString linkEnd(const QString &path, QString *reason, QString *missing)
{
    const auto refused = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // As many links in a row as the system itself follows.
    for (int depth = 0; depth <= 40; ++depth) {
        struct stat st {};
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
            if (errno != ENOENT)
                return refused(germanReason(errno));
            if (depth == 0)
                return at;
            if (missing)
                *missing = at;
            return refused(QStringLiteral("Verknüpfung auf ein fehlendes Ziel"));
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        std::vector<char> text(size_t(std::max<off_t>(st.st_size, 255)) + 2);
        const ssize_t n = ::readlink(QFile::encodeName(at).constData(), text.data(), text.size());
        if (n < 0)
            return refused(germanReason(errno));
        if (size_t(n) >= text.size())
            return refused(germanReason(ENAMETOOLONG));
        const QString target = QFile::decodeName(QByteArray(text.data(), int(n)));
        at = QDir::cleanPath(QDir(QFileInfo(at).absolutePath()).absoluteFilePath(target));
    }
    return refused(germanReason(ELOOP));
}

QString regularFileTarget(const QString &path, QString *reason, int *mode)
{
    const QString at = linkEnd(path, reason);
    if (at.isEmpty())
        return at;
    struct stat st {};
    if (::lstat(QFile::encodeName(at).constData(), &st) != 0) {
        if (mode)
            *mode = -1;
        return at;
    }
    if (!S_ISREG(st.st_mode)) {
        if (reason)
            *reason = regularReason(notRegular(st));
        return QString();
    }
    if (mode)
        *mode = int(st.st_mode & 0777);
    return at;
}

bool replaceRegularFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    int mode = -1;
    const QString target = regularFileTarget(path, reason, &mode);
    if (target.isEmpty())
        return false;
    // A file made read-only stays as it is, though its folder would let it be replaced.
    if (mode >= 0 && ::access(QFile::encodeName(target).constData(), W_OK) != 0) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    // The file keeps who may read and write it (see temporaryBeside).
    return replaceAtomically(target, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, reason);
}

} // namespace rendal
