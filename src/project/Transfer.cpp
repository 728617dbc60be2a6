#include "project/Transfer.h"

#include "platform/Shell.h"
#include "project/OpenFolder.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/TransferMark.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <utility>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal {
namespace {

const QString Aborted = QStringLiteral("abgebrochen");
const QString Busy = QStringLiteral("das Projekt wird gerade von einem anderen Programm gespeichert oder geöffnet");

// The project's lock, with a save of it that was cut short finished or undone
// first, so that the stick gets one consistent project; `unsettled` receives
// what the repair could not settle (the project then stays off the stick).
// Where the lock file cannot be made (a read-only photo root) nothing is
// repaired and the copy goes on without it.
std::unique_ptr<project::ProjectLock> settle(const project::OpenFolder &photoRoot, const QString &name,
                                             const QString &file, std::chrono::milliseconds wait, QString *unsettled)
{
    const project::ProjectPlace place = project::projectPlace(photoRoot, name, file);
    auto lock = std::make_unique<project::ProjectLock>(photoRoot, name, wait);
    if (lock->held())
        *unsettled = project::repairInterruptedSave(place).unsettled;
    return lock;
}

QString line(const QString &name, const QString &reason)
{
    return name + QStringLiteral(": ") + reason;
}

bool busy(const project::ProjectLock &lock) { return lock.state() == project::ProjectLock::State::Busy; }

const QString StickBusy = QStringLiteral("auf den Datenträger überträgt gerade ein anderes Programm Projekte; bitte "
                                         "versuchen Sie es erneut, wenn es fertig ist");

// Why a project's folder does not go onto the stick with its file, read from
// the folder's record as the open and the save read it: where the record
// gives the folder to another project file, the open of this file loads none
// of its photos, so the stick never pairs them; where it cannot tell, or
// names a file that is not the one saved last with the photos, the user
// decides by an open and a save first. Empty where the folder goes with it.
QString foreignFolder(const QString &folder, const QString &file)
{
    const QString behind = project::projectFileBehind(file, nullptr);
    const project::Ownership o = project::photoFolderOwner(folder, behind.isEmpty() ? file : behind);
    const QString shownFolder = QDir::toNativeSeparators(folder), record = QDir::toNativeSeparators(o.record);
    const QString recorded = project::files::shownName(QDir::toNativeSeparators(o.recorded));
    switch (o.owner) {
    case project::Ownership::Other:
        return project::otherProjectsFolderText(folder, o) +
               QStringLiteral(" Seine Fotos und Anlagen gehören nicht zu diesem Projekt; es wurde darum nicht "
                              "übertragen. Bitte wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                              "Dateinamen; dann kann es übertragen werden.");
    case project::Ownership::Unconfirmed:
        return QStringLiteral("Der Fotoordner \"%1\" gehört laut seiner Datei \"%2\" zur Projektdatei \"%3\". Diese "
                              "Projektdatei besteht, ist aber nicht die Datei, die zuletzt mit diesen Fotos gespeichert "
                              "wurde; das Projekt wurde darum nicht übertragen. Gehören die Fotos zu diesem Projekt, "
                              "öffnen Sie es, antworten Sie \"Ja\" und speichern Sie es; dann kann es mit seinen Fotos "
                              "übertragen werden. Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                              "Dateinamen.")
            .arg(shownFolder, record, recorded);
    case project::Ownership::Unknown:
        return QStringLiteral("Ob der Fotoordner \"%1\" zu einer anderen Projektdatei gehört, lässt sich nicht prüfen: "
                              "%2; das Projekt wurde darum nicht übertragen. Bitte versuchen Sie es erneut, wenn %3 "
                              "gelesen werden kann, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                              "Dateinamen.")
            .arg(shownFolder, o.reason, o.recorded.isEmpty() ? QStringLiteral("sie") : QStringLiteral("der Ordner"));
    default:
        return QString();
    }
}

// The transfer's own temporaries: a project's file or folder while it is
// copied, hidden under a name no user gives, and put in place whole at the
// end. The name says which project it stands for, so that a later run
// settles it under that project's lock; the ending keeps it apart from a
// save's temporary of a project file of that name.
const QString TransferMark = QStringLiteral("~transfer");

QString transferTemporary(const QString &name) { return temporaryName(name + TransferMark); }

// Whether an entry is a transfer's temporary; `name` receives the name of
// the project it stands for.
bool isTransferTemporary(const QString &entry, QString *name)
{
    QString forName;
    if (!isProgramTemporary(entry, &forName) || !forName.endsWith(TransferMark))
        return false;
    *name = forName.chopped(TransferMark.size());
    return project::files::isBareName(*name);
}

// Asks the seam before a step; false with the step's failure where it refuses.
bool mayStep(const project::FileSeam &seam, const QString &path, QString *reason = nullptr)
{
    const QString refused = seam ? seam(path) : QString();
    if (!refused.isEmpty() && reason)
        *reason = QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), refused);
    return refused.isEmpty();
}

// Adds up the bytes of all copies of one transfer for its progress bar.
class Copier {
public:
    Copier(const TransferProgress &progress, qint64 total, const project::FileSeam &seam)
        : progress_(progress), total_(total), seam_(seam)
    {
    }

    // Copies `from` to its temporary `to`; a failure names the place the
    // copy goes to, `shownAs`, where the user will look for it.
    TreeCopyResult copy(const QString &from, const QString &to, const QString &shownAs)
    {
        TreeCopyOptions options;
        options.skipLinks = true;
        // The program's own files in a project folder (its record, a save's
        // journal and temporaries) belong to this workstation's files.
        options.leaveOut = project::isProgramsOwn;
        options.cancel = progress_.cancel;
        options.copied = [this](qint64 n) {
            done_ += n;
            if (progress_.bytes)
                progress_.bytes(done_, total_);
        };
        options.before = [this](const QString &path) {
            written_ << path;
            return seam_ ? seam_(path) : QString();
        };
        TreeCopyResult r = copyTree(from, to, options);
        r.error.replace(to, shownAs);
        return r;
    }
    // Every file and folder the copies made, for a flush of them alone.
    QStringList takeWritten() { return std::exchange(written_, {}); }
    void startProject(const QString &name) const
    {
        if (progress_.project)
            progress_.project(name);
    }
    bool cancelled() const { return progress_.cancel && progress_.cancel->load(); }

private:
    const TransferProgress &progress_;
    qint64 total_;
    const project::FileSeam &seam_;
    qint64 done_ = 0;
    QStringList written_;
};

// Renames `from` to `to` beside it, never over what stands there; false with errno.
bool moveBeside(const QString &from, const QString &to)
{
    const project::OpenFolder folder(project::files::folderOf(to));
    return folder.renameWithoutReplacing(QFileInfo(from).fileName(), QFileInfo(to).fileName());
}

// Puts the copies made under temporaries (temporary, name) in place, in
// order, each only where nothing stands under its name; the last one, the
// project file, makes the project whole for a reader. What was written
// reaches the device first (`flush`, empty or what failed), so that a pulled
// stick or a power cut never shows a project whose files are not all there.
// On a failure the ones already in place go back to their temporaries.
// Empty, or what failed.
QString putInPlace(const QList<std::pair<QString, QString>> &moves, const project::FileSeam &seam,
                   const std::function<QString()> &flush)
{
    QString reason = flush();
    if (!reason.isEmpty())
        return reason;
    QSet<QString> folders;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const auto &[temp, name] = moves[i];
        folders.insert(project::files::folderOf(name));
        if (mayStep(seam, name, &reason) && !moveBeside(temp, name))
            reason = QStringLiteral("\"%1\" konnte nicht angelegt werden: %2")
                         .arg(QDir::toNativeSeparators(name), germanReason(errno));
        if (!reason.isEmpty()) {
            for (qsizetype j = i - 1; j >= 0; --j)
                moveBeside(moves[j].second, moves[j].first);
            return reason;
        }
    }
    for (const QString &folder : std::as_const(folders))
        syncFolder(folder);
    return {};
}

// The flush of a stick: the whole file system, which the stick is; it is
// pulled next.
std::function<QString()> flushingStick(const QString &transferRoot)
{
    return [transferRoot] {
        QString reason;
        if (flushFileSystem(transferRoot, &reason))
            return QString();
        return QStringLiteral("\"%1\" konnte nicht auf den Datenträger geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(transferRoot), reason);
    };
}

// The flush of the user's disk: the files and folders written, each, as the
// save does; never all that waits for that disk.
std::function<QString()> flushingFiles(const QStringList &paths, const QString &shown)
{
    return [paths, shown] {
        const int err = project::files::syncAll(paths);
        if (err == 0)
            return QString();
        return QStringLiteral("\"%1\" konnte nicht auf den Datenträger geschrieben werden: %2")
            .arg(QDir::toNativeSeparators(shown), germanReason(err));
    };
}

// What stands on the stick under a project's two names already, in words;
// empty where nothing does.
QString standingOnStick(const QDir &root, const QString &name)
{
    QStringList found;
    bool wholeProject = true;
    for (const auto &[sub, folder] : {std::pair{QStringLiteral("Projekte/"), false}, std::pair{QStringLiteral("Fotos/"), true}}) {
        const QString shown = sub + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(root.filePath(shown)).constData(), &st) != 0) {
            wholeProject = false;
            continue;
        }
        wholeProject = wholeProject && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        const QString kind = S_ISREG(st.st_mode) ? QStringLiteral("eine Datei")
                                                 : project::files::entryKind(st, root.filePath(shown));
        found << QStringLiteral("%1 \"%2\"").arg(kind, shown);
    }
    if (found.isEmpty())
        return {};
    if (wholeProject)
        return QStringLiteral("auf dem Datenträger steht bereits ein Projekt dieses Namens (\"Projekte/%1\" und "
                              "\"Fotos/%1\"); es wurde nicht ersetzt").arg(name);
    return QStringLiteral("auf dem Datenträger steht bereits %1; nichts davon wurde ersetzt oder ergänzt")
        .arg(found.join(QStringLiteral(" und ")));
}

// Whether an entry is this user's regular file with one link: no other
// user made it, and no second name of it stands elsewhere.
bool ownSingleFile(const project::OpenFolder &folder, const QString &entry)
{
    struct stat st {};
    return folder.look(entry, &st) && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// What a cut run left of one project: `entry`, its project file's temporary
// in `files` (for the project `name`), and its folder in `folders`, still
// under the same temporary name or put in place under `name` already. The
// temporary is the run's only where it is this user's file with one link
// and the run's mark in that folder names it; a folder put in place goes by
// that mark, and only while its project file is not in place. True where
// the temporary was the run's (it is removed then); what stays of the folder
// goes into `stays`, relative to `folders`.
bool settleCutRun(const project::OpenFolder &files, const project::OpenFolder &folders, const QString &entry,
                  const QString &name, const project::FileSeam &seam, QStringList *stays)
{
    if (!ownSingleFile(files, entry))
        return false;
    transfer::MarkSays says;
    const project::OpenFolder unplaced(folders, entry);
    bool runs = unplaced.ok() && transfer::readMark(unplaced, entry, &says);
    if (!runs) {
        const project::OpenFolder placed(folders, name);
        struct stat file {};
        runs = placed.ok() && !files.look(name, &file) && transfer::readMark(placed, entry, &says) && says.complete;
        // The temporary stays while its folder is not settled: a later run finds that folder through it.
        if (runs && !mayStep(seam, folders.pathOf(name)))
            return true;
        if (runs)
            transfer::clearMarked(folders, name, entry, says, true, stays);
    }
    if (runs && mayStep(seam, files.pathOf(entry)))
        files.remove(entry);
    return runs;
}

// A cut run's folder still under its temporary name goes where it holds
// that run's mark; false where it does not.
bool settleUnplaced(const project::OpenFolder &folders, const QString &entry, const project::FileSeam &seam,
                    QStringList *stays)
{
    transfer::MarkSays says;
    const project::OpenFolder unplaced(folders, entry);
    if (!unplaced.ok() || unplaced.st().st_uid != ::geteuid() || !transfer::readMark(unplaced, entry, &says))
        return false;
    if (mayStep(seam, unplaced.path()))
        transfer::clearMarked(folders, entry, entry, says, false, stays);
    return true;
}

// A project a run put in place whole, cut before it took its mark out of
// the folder: the mark alone goes.
void dropLeftMark(const project::OpenFolder &folders, const project::OpenFolder &files, const QString &name,
                  const project::FileSeam &seam)
{
    struct stat st {};
    if (!files.look(name, &st))
        return;
    const project::OpenFolder placed(folders, name);
    QStringList names;
    int err = 0;
    if (!placed.ok() || !placed.names(&names, &err))
        return;
    for (const QString &entry : std::as_const(names)) {
        QString forName;
        transfer::MarkSays says;
        if (isTransferTemporary(entry, &forName) && forName == name && !files.look(entry, &st) &&
            transfer::readMark(placed, entry, &says) && says.complete && mayStep(seam, placed.pathOf(entry)))
            placed.remove(entry);
    }
}

const QString NotTheRuns = QStringLiteral("trägt den Namen einer Zwischendatei dieses Programms, stammt aber nicht "
                                          "sicher von einem abgebrochenen Transfer; nicht entfernt");

// What a cut export left in the transfer folder, by the marks it wrote:
// its temporaries, and a project folder it had put in place before its
// project file (whose temporary then still stands), as far as the mark lists
// what is in it. Nothing else is touched; `left` names what stays.
void settleCutExport(const QDir &root, const project::FileSeam &seam, QStringList *left)
{
    const project::OpenFolder fotos(root.filePath(QStringLiteral("Fotos")));
    const project::OpenFolder projekte(root.filePath(QStringLiteral("Projekte")));
    QStringList names, stays;
    int err = 0;
    QString name;
    projekte.names(&names, &err);
    for (const QString &entry : std::as_const(names))
        if (isTransferTemporary(entry, &name) && !settleCutRun(projekte, fotos, entry, name, seam, &stays))
            *left << line(QStringLiteral("Projekte/") + entry, NotTheRuns);
    fotos.names(&names, &err);
    for (const QString &entry : std::as_const(names)) {
        if (!isTransferTemporary(entry, &name))
            dropLeftMark(fotos, projekte, entry, seam);
        else if (!settleUnplaced(fotos, entry, seam, &stays))
            *left << line(QStringLiteral("Fotos/") + entry, NotTheRuns);
    }
    for (const QString &entry : std::as_const(stays))
        *left << line(QStringLiteral("Fotos/") + entry,
                      QStringLiteral("nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt"));
}

// What a cut import of this user left, by its marks, each under its
// project's lock, so that a running import keeps its own: its temporaries in
// the photo root and in the target folder, and a project folder it had put
// in place before its project file, as far as the mark lists what is in it;
// the mark in a project it had put in place whole, looked for under the
// names of the stick's projects. Another user's entries, and files with a
// second name, are never taken. `left` names what stays of a folder settled.
void settleCutImport(const project::OpenFolder &root, const QString &targetFolder, const QStringList &stickNames,
                     const project::FileSeam &seam, QStringList *left)
{
    const project::OpenFolder target(targetFolder);
    const auto locked = [&](const QString &name) {
        auto lock = std::make_unique<project::ProjectLock>(root, name, std::chrono::milliseconds(0));
        if (!lock->held() || lock->foreign())
            lock.reset();
        return lock;
    };
    QStringList names, stays;
    int err = 0;
    QString name;
    target.names(&names, &err);
    for (const QString &entry : std::as_const(names))
        if (isTransferTemporary(entry, &name))
            if (const auto lock = locked(name))
                settleCutRun(target, root, entry, name, seam, &stays);
    root.names(&names, &err);
    for (const QString &entry : std::as_const(names)) {
        if (!isTransferTemporary(entry, &name))
            continue;
        const auto lock = locked(name);
        if (!lock)
            continue;
        // Another file of the stick's "Fotos" goes alone, under a temporary without a mark.
        if (ownSingleFile(root, entry)) {
            if (mayStep(seam, root.pathOf(entry)))
                root.remove(entry);
        } else {
            settleUnplaced(root, entry, seam, &stays);
        }
    }
    for (const QString &stickName : stickNames)
        if (const auto lock = locked(stickName))
            dropLeftMark(root, target, stickName, seam);
    for (const QString &entry : std::as_const(stays))
        *left << line(QDir::toNativeSeparators(root.pathOf(entry)),
                      QStringLiteral("nicht von dem abgebrochenen Lesen geschrieben; nicht entfernt"));
}

// Why an entry on a stick is not read, or empty when it can be.
QString unreadable(const QFileInfo &entry, bool folderAllowed)
{
    if (entry.fileName().contains('\\'))
        return QStringLiteral("der Name enthält \"\\\"");
    if (entry.isSymLink())
        return QStringLiteral("Verknüpfung");
    if (entry.isFile() || (folderAllowed && entry.isDir()))
        return {};
    return entry.isDir() ? QStringLiteral("Ordner statt Projektdatei") : QStringLiteral("keine gewöhnliche Datei");
}

QFileInfoList entriesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// Names already standing in a folder, case ignored (sticks and Windows machines ignore it).
QSet<QString> takenIn(const QString &folder)
{
    QSet<QString> names;
    for (const QString &n : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot))
        names.insert(n.toLower());
    return names;
}

// The first of name, "name (2)", "name (3)" ... free in every folder given.
QString freeName(const QString &name, const QStringList &folders)
{
    QSet<QString> taken;
    for (const QString &f : folders)
        taken.unite(takenIn(f));
    const int dot = name.lastIndexOf('.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
    return candidate;
}

void listSkipped(QStringList &list, const QStringList &skipped)
{
    for (const QString &s : skipped)
        list << line(s, QStringLiteral("Verknüpfung oder Sonderdatei, nicht kopiert"));
}

} // namespace

bool nameFitsStick(const QString &name)
{
    static const QString refused = QStringLiteral("\"*:<>?\\|/");
    for (const QChar c : name)
        if (refused.contains(c) || c.unicode() < 32)
            return false;
    return !name.isEmpty() && !name.endsWith('.') && !name.endsWith(' ');
}

TransferTurn::TransferTurn(const QString &folder, std::chrono::milliseconds wait)
    : lock_(std::make_unique<project::ProjectLock>(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), wait))
{
}

TransferTurn::~TransferTurn() = default;

bool TransferTurn::busy() const { return lock_->state() == project::ProjectLock::State::Busy; }

ExportResult exportProjects(const QStringList &projectFiles, const QString &photoRoot, const QString &transferRoot,
                            const TransferProgress &progress, std::chrono::milliseconds lockWait,
                            const project::FileSeam &seam, const TransferTurn *turn)
{
    ExportResult result;
    const QDir root(transferRoot);
    // Two exports to one stick at once would take each other's copies for
    // the leftovers of a cut one.
    std::unique_ptr<TransferTurn> ownTurn;
    if (!turn)
        turn = (ownTurn = std::make_unique<TransferTurn>(transferRoot, lockWait)).get();
    if (turn->busy()) {
        for (const QString &file : projectFiles)
            result.notTransferred << line(QFileInfo(file).fileName(), StickBusy);
        return result;
    }
    struct Item {
        QString file, name, folder;
        QString source;  // the folder itself, or the folder a linked one points to
    };
    QList<Item> items;
    QSet<QString> takenFiles, takenNames;
    qint64 total = 0;
    const project::OpenFolder openRoot(photoRoot);
    for (const QString &file : projectFiles) {
        const QFileInfo info(file);
        const QString name = info.fileName();
        const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
        if (takenFiles.contains(canonical))
            continue;  // chosen twice: taken once
        takenFiles.insert(canonical);
        if (takenNames.contains(name.toLower())) {
            result.notTransferred << line(file, QStringLiteral("eine andere Projektdatei dieses Namens wird bereits übertragen"));
            continue;
        }
        takenNames.insert(name.toLower());
        const QString folder = QDir(photoRoot).filePath(name);
        QString reason;
        if (!nameFitsStick(name))
            reason = QStringLiteral("der Name enthält ein Zeichen, das auf dem Datenträger nicht zulässig ist");
        else if (!info.isFile())
            reason = QStringLiteral("die Projektdatei ist nicht vorhanden");
        else if (busy(*settle(openRoot, name, file, lockWait, &reason)))
            reason = Busy;
        else if (reason.isEmpty() && !QFileInfo(folder).isDir())
            reason = QStringLiteral("kein Projektordner im Fotoordner (%1)").arg(QDir::toNativeSeparators(folder));
        if (!reason.isEmpty()) {
            result.notTransferred << line(name, reason);
            continue;
        }
        const QString source = project::realProjectFolder(folder);
        items.append({file, name, folder, source});
        total += treeBytes(source) + info.size();
    }

    // The export writes into the two folders it has just made; a link there
    // would carry the copies, and a failed copy's clean-up, to another place.
    for (const QString &sub : {QStringLiteral("Fotos"), QStringLiteral("Projekte")}) {
        const QFileInfo folder(root.filePath(sub));
        if (folder.isSymLink() || !folder.isDir()) {
            for (const Item &item : items)
                result.notTransferred << line(item.name, QStringLiteral("der Ordner \"%1\" auf dem Datenträger ist %2")
                                                             .arg(sub, folder.isSymLink() ? QStringLiteral("eine Verknüpfung")
                                                                                          : QStringLiteral("nicht vorhanden")));
            return result;
        }
    }
    settleCutExport(root, seam, &result.leftAlone);

    const project::OpenFolder fotos(root.filePath(QStringLiteral("Fotos")));
    Copier copier(progress, total, seam);
    for (const Item &item : items) {
        if (result.cancelled || copier.cancelled()) {
            result.cancelled = true;
            result.notTransferred << line(item.name, Aborted);
            continue;
        }
        copier.startProject(item.name);
        const QString folderCopy = root.filePath(QStringLiteral("Fotos/") + item.name);
        const QString fileCopy = root.filePath(QStringLiteral("Projekte/") + item.name);
        // What stands on the stick already was not made by this export: it is
        // neither merged into nor deleted when a copy fails.
        if (const QString standing = standingOnStick(root, item.name); !standing.isEmpty()) {
            result.notTransferred << line(item.name, standing);
            continue;
        }
        // No save switches the folder or commits the file while they are copied.
        QString unsettled;
        const auto lock = settle(openRoot, item.name, item.file, lockWait, &unsettled);
        if (busy(*lock) || !unsettled.isEmpty()) {
            result.notTransferred << line(item.name, unsettled.isEmpty() ? Busy : unsettled);
            continue;
        }
        // The folder goes with the file only where the open would load it.
        if (const QString foreign = foreignFolder(item.folder, item.file); !foreign.isEmpty()) {
            result.notTransferred << line(item.name, foreign);
            continue;
        }
        // Folder and file under one temporary name each, which the folder's mark bears.
        const QString temp = transferTemporary(item.name);
        const QString folderTemp = root.filePath(QStringLiteral("Fotos/") + temp);
        const QString fileTemp = root.filePath(QStringLiteral("Projekte/") + temp);
        transfer::Mark mark;
        QString placed;
        TreeCopyResult r;
        if (mayStep(seam, folderTemp, &placed) && !mark.begin(fotos, temp, temp))
            placed = QStringLiteral("\"%1\" konnte nicht angelegt werden: %2")
                         .arg(QDir::toNativeSeparators(folderCopy), germanReason(errno));
        if (placed.isEmpty())
            r = copier.copy(item.source, folderTemp, folderCopy);
        const QStringList skipped = r.skipped;
        if (placed.isEmpty() && r.ok && !r.cancelled)
            r = copier.copy(item.file, fileTemp, fileCopy);
        if (placed.isEmpty() && r.ok && !r.cancelled && !mark.finish())
            placed = QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2")
                         .arg(QDir::toNativeSeparators(folderCopy + '/' + temp), germanReason(errno));
        if (placed.isEmpty() && r.ok && !r.cancelled)
            placed = putInPlace({{folderTemp, folderCopy}, {fileTemp, fileCopy}}, seam, flushingStick(transferRoot));
        if (!placed.isEmpty() || !r.ok || r.cancelled) {
            // a project cut short leaves nothing on the stick
            deleteDir(folderTemp);
            deleteDir(fileTemp);
            result.cancelled = result.cancelled || r.cancelled;
            result.notTransferred << line(item.name, !placed.isEmpty() ? placed : r.ok ? Aborted : r.error);
            continue;
        }
        // The project is whole: its folder is no run's leftover any more.
        if (mayStep(seam, folderCopy + '/' + temp)) {
            const project::OpenFolder done(fotos, item.name);
            done.remove(temp);
            done.sync();
        }
        listSkipped(result.notTransferred, skipped);
        ++result.count;
    }
    QString reason;
    if (!flushFileSystem(transferRoot, &reason))
        result.notTransferred << line(QDir::toNativeSeparators(transferRoot),
                                      QStringLiteral("die Daten konnten nicht auf den Datenträger geschrieben werden (%1)").arg(reason));
    return result;
}

ImportResult importTransfer(const QString &transferRoot, const QString &photoRoot, const QString &targetFolder,
                            const TransferProgress &progress, const project::FileSeam &seam)
{
    ImportResult result;
    const QString fotos = QDir(transferRoot).filePath(QStringLiteral("Fotos"));
    const QString projekte = QDir(transferRoot).filePath(QStringLiteral("Projekte"));
    // A folder of the transfer data that is a link would read files from
    // wherever it points, far from the stick: nothing is read then.
    for (const auto &[folder, shown] : {std::pair{transferRoot, TransferFolderName}, std::pair{fotos, QStringLiteral("Fotos")},
                                        std::pair{projekte, QStringLiteral("Projekte")}})
        if (QFileInfo(QDir::cleanPath(folder)).isSymLink())
            result.notRead << line(shown, QStringLiteral("der Ordner ist eine Verknüpfung, nichts gelesen"));
    if (!result.notRead.isEmpty())
        return result;
    // Two imports into one folder at once would both take the first free name.
    const TransferTurn turn(targetFolder, DefaultLockWait);
    if (turn.busy()) {
        result.notRead << line(QDir::toNativeSeparators(targetFolder),
                               QStringLiteral("in diesen Ordner liest gerade ein anderes Programm Projekte ein; es "
                                              "wurde nichts gelesen. Bitte versuchen Sie es erneut, wenn es fertig ist"));
        return result;
    }

    struct Item {
        QString name;
        QString file;    // the project file on the stick; empty for another file of Fotos
        QString folder;  // its project folder on the stick, or the other file
    };
    QList<Item> projects, others;
    QSet<QString> handled;  // names of Fotos taken care of with their project file
    qint64 total = 0;
    // A project is read only whole: its file with its folder. One without
    // the other is what an export cut short leaves, or a stick changed by hand.
    for (const QFileInfo &e : entriesOf(projekte)) {
        const QString name = e.fileName();
        if (!name.endsWith(QLatin1String(".vrx"), Qt::CaseInsensitive) || project::isProgramsOwn(name))
            continue;
        handled.insert(name);
        const QFileInfo folder(QDir(fotos).filePath(name));
        const QString reason = unreadable(e, false);
        if (!reason.isEmpty()) {
            result.notRead << line(QStringLiteral("Projekte/") + name, reason);
            if (folder.exists() || folder.isSymLink())
                result.notRead << line(QStringLiteral("Fotos/") + name, QStringLiteral("die Projektdatei wurde nicht gelesen"));
            continue;
        }
        if (!folder.exists() && !folder.isSymLink()) {
            result.notRead << line(QStringLiteral("Projekte/") + name,
                                   QStringLiteral("eine Projektdatei ohne Projektordner (unvollständig übertragen)"));
            continue;
        }
        if (folder.isSymLink() || !folder.isDir()) {
            const QString why = unreadable(folder, true);
            result.notRead << line(QStringLiteral("Fotos/") + name, why.isEmpty() ? QStringLiteral("kein Projektordner") : why)
                           << line(QStringLiteral("Projekte/") + name, QStringLiteral("der Projektordner wurde nicht gelesen"));
            continue;
        }
        projects.append({name, e.absoluteFilePath(), folder.absoluteFilePath()});
        total += e.size() + treeBytes(folder.absoluteFilePath());
    }
    for (const QFileInfo &e : entriesOf(fotos)) {
        if (handled.contains(e.fileName()) || project::isProgramsOwn(e.fileName()))
            continue;
        QString reason = unreadable(e, true);
        if (reason.isEmpty() && e.isDir())
            reason = QStringLiteral("ein Projektordner ohne Projektdatei (unvollständig übertragen)");
        if (!reason.isEmpty()) {
            result.notRead << line(QStringLiteral("Fotos/") + e.fileName(), reason);
            continue;
        }
        others.append({e.fileName(), {}, e.absoluteFilePath()});
        total += treeBytes(e.absoluteFilePath());
    }
    {
        const project::OpenFolder root(photoRoot);
        QStringList stickNames;
        for (const Item &item : std::as_const(projects))
            stickNames << item.name;
        settleCutImport(root, targetFolder, stickNames, seam, &result.leftAlone);
    }

    Copier copier(progress, total, seam);
    project::OpenFolder openRoot(photoRoot);
    auto readOne = [&](const Item &item) {
        const QString shown = item.file.isEmpty() ? QStringLiteral("Fotos/") + item.name : item.name;
        if (result.cancelled || copier.cancelled()) {
            result.cancelled = true;
            result.notRead << line(shown, Aborted);
            return;
        }
        copier.startProject(item.name);
        // file and folder keep one name, free in both places, so the open finds the folder by the file's name
        const QStringList places = item.file.isEmpty() ? QStringList{photoRoot} : QStringList{photoRoot, targetFolder};
        const QString name = freeName(item.name, places);
        // Every writer of a project's files holds its lock: the settling of
        // another program's cut save never takes these copies for its own.
        if (!openRoot.ok())
            openRoot = project::OpenFolder(photoRoot);  // made by a copy before
        const project::ProjectLock lock(openRoot, name, DefaultLockWait);
        if (busy(lock)) {
            result.notRead << line(shown, Busy);
            return;
        }
        // Folder and file under one temporary name each, which the folder's mark bears.
        const QString temp = transferTemporary(name);
        const QString folderCopy = QDir(photoRoot).filePath(name);
        const QString folderTemp = QDir(photoRoot).filePath(temp);
        const QString fileCopy = item.file.isEmpty() ? QString() : QDir(targetFolder).filePath(name);
        const QString fileTemp = item.file.isEmpty() ? QString() : QDir(targetFolder).filePath(temp);
        QList<std::pair<QString, QString>> moves{{folderTemp, folderCopy}};
        transfer::Mark mark;
        QString placed;
        if (!item.file.isEmpty() && mayStep(seam, folderTemp, &placed) && !mark.begin(openRoot, temp, temp))
            placed = QStringLiteral("\"%1\" konnte nicht angelegt werden: %2")
                         .arg(QDir::toNativeSeparators(folderCopy), germanReason(errno));
        TreeCopyResult r;
        if (placed.isEmpty())
            r = copier.copy(item.folder, folderTemp, folderCopy);
        const QStringList skipped = r.skipped;
        if (placed.isEmpty() && r.ok && !r.cancelled && !fileCopy.isEmpty()) {
            r = copier.copy(item.file, fileTemp, fileCopy);
            moves.append({fileTemp, fileCopy});
            // Written before either goes in place: the folder is never in
            // place without saying which file it belongs to.
            const QString record = folderTemp + '/' + project::files::RecordName;
            errno = 0;
            if (r.ok && !r.cancelled && mayStep(seam, record, &placed) &&
                !project::recordProjectFile(folderCopy, fileCopy, folderTemp, fileTemp))
                placed = QStringLiteral("die Datei \"%1\", in der der Fotoordner festhält, zu welcher Projektdatei er "
                                        "gehört, konnte nicht geschrieben werden: %2")
                             .arg(QDir::toNativeSeparators(folderCopy + '/' + project::files::RecordName),
                                  germanReason(errno ? errno : EIO));
            if (placed.isEmpty() && r.ok && !r.cancelled && !mark.finish())
                placed = QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2")
                             .arg(QDir::toNativeSeparators(folderCopy + '/' + temp), germanReason(errno));
        }
        // What the run wrote: another file of "Fotos" alone, or the folder (its mark lists it) and the file.
        const QStringList copied = copier.takeWritten();
        const QStringList written = item.file.isEmpty() ? copied : mark.written() + QStringList{fileTemp};
        if (placed.isEmpty() && r.ok && !r.cancelled)
            placed = putInPlace(moves, seam, flushingFiles(written, folderCopy));
        if (!placed.isEmpty() || !r.ok || r.cancelled) {
            deleteDir(folderTemp);
            if (!fileTemp.isEmpty())
                deleteDir(fileTemp);
            result.cancelled = result.cancelled || r.cancelled;
            result.notRead << line(shown, !placed.isEmpty() ? placed : r.ok ? Aborted : r.error);
            return;
        }
        // The project is whole: its folder is no run's leftover any more.
        if (!item.file.isEmpty() && mayStep(seam, folderCopy + '/' + temp)) {
            const project::OpenFolder done(openRoot, name);
            done.remove(temp);
            done.sync();
        }
        listSkipped(result.notRead, skipped);
        if (name != item.name)
            result.renamed << QStringLiteral("%1 als %2").arg(item.name, name);
        ++result.read;
    };
    for (const Item &item : projects)
        readOne(item);
    for (const Item &item : others)
        readOne(item);
    return result;
}

} // namespace rendal
