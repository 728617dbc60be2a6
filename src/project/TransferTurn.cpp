/*
 * Keeps two transfers from working on the same folders at once, by an flock on each guarded folder
 * plus a lock file inside it. A turn takes its gates one after another against a single deadline
 * and stops at the first that is not held; stopped_ then points at that gate, and the texts for
 * the user are worked out from it. Gates already taken stay held until the turn is destroyed, even
 * when a later one stopped it, and they are let go last to first.
 */
#include "project/TransferTurn.h"

#include "platform/Shell.h"
#include "project/OpenFolder.h"
#include "project/ProjectLock.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal {

namespace {

using Clock = std::chrono::steady_clock;

enum class Guarded { Stick, PhotoRoot, Target };

// The folder that holds `path` and the name `path` has in it, as the system
// follows the path: a closing "/" names the folder before it, and a last
// "." or ".." is followed before the folder is taken.
std::pair<QString, QString> folderAndName(const QString &path)
{
    // "/media/stick/Export/" loses its closing slash and gives "/media/stick" and "Export";
    // "/Export" has its slash at 0 and gives "/" and "Export".
    QString p = QFileInfo(path).absoluteFilePath();
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    const QString last = p.section('/', -1);
    if (last == QLatin1String(".") || last == QLatin1String("..")) {
        // canonicalFilePath is empty for a path that does not exist; the path then stays as it was
        // spelled.
        const QString canonical = QFileInfo(p).canonicalFilePath();
        if (!canonical.isEmpty())
            p = canonical;
    }
    const qsizetype slash = p.lastIndexOf('/');
    return {slash <= 0 ? QStringLiteral("/") : p.left(slash), p.mid(slash + 1)};
}

// The lock files the gates `gates` hold.
template <class Gates>
QList<project::HeldLockFile> lockFilesOf(const Gates &gates)
{
    QList<project::HeldLockFile> files;
    // A gate whose flock was busy has no lock object, and one may have no held file to give; both
    // are skipped.
    for (const auto &gate : gates)
        if (const auto file = gate->lock ? gate->lock->heldFile() : std::nullopt)
            files << *file;
    return files;
}

} // namespace

// One folder a turn guards: the flock on the folder and its lock file.
struct TransferTurn::Gate {
    enum class State { Held, Busy, Unavailable };

    Guarded what;
    project::OpenFolder folder;
    std::unique_ptr<project::ProjectLock> lock;
    int fd = -1;          // the folder, flocked
    int flockError = 0;   // why the folder's flock cannot be had, where it cannot
    bool flockBusy = false;
    bool flockNotNeeded = false;  // another gate of the turn holds this very folder
    // Filled only when flockBusy is set, so that holder() can look up who has the folder.
    struct stat blockedOn {};

    Gate(Guarded what, const QString &path) : what(what), folder(path) {}
    ~Gate()
    {
        // The lock file goes first, while the folder's flock still stands; closing fd then ends
        // the flock.
        lock.reset();
        if (fd >= 0)
            ::close(fd);
    }

    void take(const QString &lockName, Clock::time_point deadline, const std::vector<std::unique_ptr<Gate>> &before)
    {
        // An flock belongs to the open handle, so a second handle on the same folder would be
        // refused by the turn's own first one and wait out the deadline. Device and inode are
        // compared, not paths, so a photo root that is also the target is recognised however it is
        // spelled.
        for (const auto &other : before)
            if (other->fd >= 0 && folder.ok() && other->folder.st().st_dev == folder.st().st_dev &&
                other->folder.st().st_ino == folder.st().st_ino)
                flockNotNeeded = true;
        if (!flockNotNeeded)
            lockFolder(deadline);
        // Only a busy flock ends the attempt here. Where the flock failed for another reason, the
        // lock file is still tried, as it can hold the gate alone.
        if (flockBusy)
            return;
        // The lock file gets what the flock left of the wait: of 500 ms with 320 ms spent, 180 ms.
        // Past the deadline the difference is negative and is raised to 0.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        lock = std::make_unique<project::ProjectLock>(folder, lockName, std::max(left, std::chrono::milliseconds(0)),
                                                      lockFilesOf(before));
    }

    // The flock on the folder itself, waited for up to `deadline`.
    void lockFolder(Clock::time_point deadline)
    {
        // A handle of its own that may carry an flock: the folder is opened
        // for reading.
        fd = folder.ok() ? ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (fd < 0) {
            flockError = folder.ok() ? errno : folder.error();
            return;
        }
        // The deadline is looked at only after a try, so a wait of 0 still makes one attempt.
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                flockError = errno;
                break;
            }
            if (Clock::now() >= deadline) {
                flockBusy = true;
                ::fstat(fd, &blockedOn);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(fd);
        // state() reads an fd of 0 or more as a held flock, and the destructor would close the
        // number a second time.
        fd = -1;
    }

    // The order of the checks matters: busy wins over everything, and a linked lock file rules out
    // Held even with the flock in hand. Otherwise one of the two locks is enough, such as the lock
    // file alone where the folder takes no flock.
    State state() const
    {
        if (flockBusy || (lock && lock->state() == project::ProjectLock::State::Busy))
            return State::Busy;
        // Where its lock file is linked to another of the turn's, the folder's flock alone would hold.
        if (linked())
            return State::Unavailable;
        if (fd >= 0 || flockNotNeeded || (lock && lock->held()))
            return State::Held;
        return State::Unavailable;
    }

    bool linked() const { return lock && lock->linked(); }

    QString holder() const { return flockBusy ? project::lockHolderInWords(blockedOn) : lock ? lock->holder() : QString(); }

    QString shown() const { return QDir::toNativeSeparators(QDir::cleanPath(folder.path())); }

    // Meant for an Unavailable gate: if it is not linked and its folder opened, lockFolder ran and
    // failed, so flockError is set by the time the last text is built.
    QString reason() const
    {
        if (linked())
            return lock->failure();
        if (!folder.ok())
            return QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.")
                .arg(shown(), germanReason(folder.error()));
        return QStringLiteral("Der Ordner \"%1\" lässt sich nicht sperren: %2. ").arg(shown(), germanReason(flockError)) +
               (lock ? lock->failure() : QString());
    }
};

TransferTurn::TransferTurn(const QString &transferFolder, std::chrono::milliseconds wait)
{
    // Fixed once at the start, so the flock and the lock file share the wait.
    const auto deadline = Clock::now() + wait;
    const auto [stick, name] = folderAndName(transferFolder);
    gates_.push_back(std::make_unique<Gate>(Guarded::Stick, stick));
    gates_.back()->take(name, deadline, {});
    if (gates_.back()->state() != Gate::State::Held)
        stopped_ = gates_.back().get();
}

TransferTurn::TransferTurn(const QString &transferFolder, const QString &photoRoot, const QString &targetFolder,
                           std::chrono::milliseconds wait, const std::function<void()> &photoRootHeld)
    : import_(true)
{
    const auto deadline = Clock::now() + wait;
    const auto [stick, name] = folderAndName(transferFolder);
    // Always in this order, as every import takes them.
    const std::pair<Guarded, QString> guarded[] = {
        {Guarded::Stick, stick}, {Guarded::PhotoRoot, photoRoot}, {Guarded::Target, targetFolder}};
    for (const auto &[what, path] : guarded) {
        // Runs with the stick and the photo root held and the target not yet tried; it is not
        // reached if an earlier gate stopped the turn. The time it takes counts against the
        // deadline the target still has.
        if (what == Guarded::Target && photoRootHeld)
            photoRootHeld();
        auto gate = std::make_unique<Gate>(what, path);
        gate->take(what == Guarded::Stick ? name : ImportLockName, deadline, gates_);
        // Added only after take(), so that the gates passed to it are just the earlier ones. The
        // gate lives on the heap, so stopped_ stays valid when the vector grows.
        gates_.push_back(std::move(gate));
        if (gates_.back()->state() != Gate::State::Held) {
            stopped_ = gates_.back().get();
            break;
        }
    }
}

// A gate with flockNotNeeded leans on the flock of an earlier gate, so it has to go before that
// one.
TransferTurn::~TransferTurn()
{
    // Let go in the order opposite to the taking.
    while (!gates_.empty())
        gates_.pop_back();
}

bool TransferTurn::held() const { return !stopped_; }

QList<project::HeldLockFile> TransferTurn::lockFiles() const { return lockFilesOf(gates_); }

// Lets go of the target alone and keeps the stick and the photo root. A second call, or one on an
// export's turn, finds another gate last and does nothing. A gate that stopped the turn is kept,
// since stopped_ still points at it.
void TransferTurn::releaseTarget()
{
    if (!gates_.empty() && gates_.back()->what == Guarded::Target && gates_.back().get() != stopped_)
        gates_.pop_back();
}

bool TransferTurn::busy() const { return stopped_ && stopped_->state() == Gate::State::Busy; }

QString TransferTurn::holder() const { return busy() ? stopped_->holder() : QString(); }

// Empty for a busy turn, which has a holder to name instead; holder() and reason() are never both
// filled.
QString TransferTurn::reason() const { return stopped_ && !busy() ? stopped_->reason() : QString(); }

QString TransferTurn::refusal() const
{
    if (!stopped_)
        return QString();
    const QString holder = this->holder();
    const QString heldBy = holder.isEmpty() ? QString() : QStringLiteral(" (die Sperre hält %1)").arg(holder);
    const QString again = QStringLiteral("Bitte versuchen Sie es erneut, wenn es fertig ist");
    if (!import_)
        return busy() ? QStringLiteral("auf den Datenträger überträgt gerade ein anderes Programm Projekte%1; bitte "
                                       "versuchen Sie es erneut, wenn es fertig ist")
                            .arg(heldBy)
                      : QStringLiteral("es lässt sich nicht sicherstellen, dass nicht zugleich ein anderes Programm "
                                       "auf den Datenträger überträgt. ") +
                            reason();
    // A linked lock file clashes with another of this turn's own, so the text must not speak of
    // another program.
    if (stopped_->linked())
        return QStringLiteral("es wurde nichts gelesen. ") + reason();
    if (!busy())
        return QStringLiteral("es lässt sich nicht sicherstellen, dass nicht zugleich ein anderes Programm Projekte "
                              "überträgt; es wurde nichts gelesen. ") +
               reason();
    const QString running =
        stopped_->what == Guarded::Stick
            ? QStringLiteral("mit dem Datenträger überträgt gerade ein anderes Programm Projekte")
        : stopped_->what == Guarded::PhotoRoot
            ? QStringLiteral("in den Fotoordner \"%1\" liest gerade ein anderes Programm Projekte ein")
                  .arg(stopped_->shown())
            : QStringLiteral("in diesen Ordner liest gerade ein anderes Programm Projekte ein");
    return running + heldBy + QStringLiteral("; es wurde nichts gelesen. ") + again;
}

} // namespace rendal
