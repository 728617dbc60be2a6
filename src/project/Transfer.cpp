#include "project/Transfer.h"

#include "platform/HeldRun.h"
#include "platform/Shell.h"
#include "project/CutSaveSweep.h"
#include "project/OpenFolder.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/TransferMark.h"
#include "project/TransferRun.h"
#include "project/TransferSettle.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>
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
// repaired and the copy goes on without it; where it is one of the turn's
// lock files (`turn`), linked, the project stays off the stick.
std::unique_ptr<project::ProjectLock> settle(const project::OpenFolder &photoRoot, const QString &name,
                                             const QString &file, std::chrono::milliseconds wait,
                                             const TransferTurn &turn, QString *unsettled)
{
    const project::ProjectPlace place = project::projectPlace(photoRoot, name, file);
    auto lock = std::make_unique<project::ProjectLock>(photoRoot, name, wait, turn.lockFiles());
    if (lock->held())
        *unsettled = project::repairInterruptedSave(place).unsettled;
    else if (lock->linked())
        *unsettled = lock->failure();
    return lock;
}

bool busy(const project::ProjectLock &lock) { return lock.state() == project::ProjectLock::State::Busy; }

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
        // Another user may have written the record: the photos may be this
        // project's after all, and the user may remove it, as the open says.
        return project::otherProjectsFolderText(folder, o) +
               (o.holder.isEmpty()
                    ? QStringLiteral(" Seine Fotos und Anlagen gehören nicht zu diesem Projekt; es wurde darum nicht "
                                     "übertragen. Bitte wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                     "Dateinamen; dann kann es übertragen werden.")
                    : QStringLiteral(" Das Projekt wurde darum nicht übertragen. ") +
                          project::otherProjectsWayOut(o, project::KeptBy::Export));
    case project::Ownership::Unconfirmed:
        return QStringLiteral("Der Fotoordner \"%1\" gehört laut seiner Datei \"%2\" zur Projektdatei \"%3\". Diese "
                              "Projektdatei besteht, ist aber nicht die Datei, die zuletzt mit diesen Fotos gespeichert "
                              "wurde; das Projekt wurde darum nicht übertragen. Gehören die Fotos zu diesem Projekt, "
                              "öffnen Sie es, antworten Sie \"Ja\" und speichern Sie es; dann kann es mit seinen Fotos "
                              "übertragen werden. Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                              "Dateinamen.")
            .arg(shownFolder, record, recorded);
    case project::Ownership::Unknown:
        if (!o.holder.isEmpty() || !o.chosenBy.isEmpty())
            return QStringLiteral("Ob der Fotoordner \"%1\" zu einer anderen Projektdatei gehört, lässt sich nicht "
                                  "prüfen: %2; das Projekt wurde darum nicht übertragen. ")
                       .arg(shownFolder, o.reason) +
                   project::othersRecordText(o, project::KeptBy::Export);
        return QStringLiteral("Ob der Fotoordner \"%1\" zu einer anderen Projektdatei gehört, lässt sich nicht prüfen: "
                              "%2; das Projekt wurde darum nicht übertragen. Bitte versuchen Sie es erneut, wenn %3 "
                              "gelesen werden kann, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                              "Dateinamen.")
            .arg(shownFolder, o.reason, o.recorded.isEmpty() ? QStringLiteral("sie") : QStringLiteral("der Ordner"));
    default:
        return QString();
    }
}

// The first link on the way from `path` to the folder it leads to that is
// not this user's, or empty: another user may have put it there, to carry
// what it leads to (a folder of this user's he may not read himself) onto
// the stick as the project's photos.
QString othersLink(const QString &path, uid_t *owner)
{
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(at);
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {};
        if (st.st_uid != ::geteuid()) {
            *owner = st.st_uid;
            return at;
        }
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        if (n <= 0 || n == ssize_t(sizeof target))
            return {};
        at = QDir::cleanPath(QFileInfo(at).dir().absoluteFilePath(QFile::decodeName(QByteArray(target, int(n)))));
    }
    return {};
}

// What stands on the stick under a project's two names already, in words;
// empty where nothing does.
QString standingOnStick(const project::OpenFolder &fotos, const project::OpenFolder &projekte, const QString &name)
{
    QStringList found;
    bool wholeProject = true;
    for (const auto &[sub, folder] : {std::pair{QStringLiteral("Projekte/"), &projekte}, std::pair{QStringLiteral("Fotos/"), &fotos}}) {
        const QString shown = sub + name;
        struct stat st {};
        if (!folder->look(name, &st)) {
            wholeProject = false;
            continue;
        }
        wholeProject = wholeProject && (folder == &fotos ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        const QString kind = S_ISREG(st.st_mode) ? QStringLiteral("eine Datei")
                                                 : project::files::entryKind(st, folder->pathOf(name));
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

// The first of name, "name (2)", "name (3)" ... free in every folder given,
// and none of the names `taken` already (case ignored).
QString freeName(const QString &name, const QStringList &folders, QSet<QString> taken)
{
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
        list << transfer::line(s, QStringLiteral("Verknüpfung oder Sonderdatei, nicht kopiert"));
}

// Puts the projects copied in place; each that failed goes into `failed`,
// each that arrived to `arrived`.
void finishJobs(transfer::Run &run, std::vector<std::unique_ptr<transfer::Job>> &jobs, QStringList &failed,
                const std::function<void(const transfer::Job &)> &arrived)
{
    run.finish(jobs);
    for (const auto &job : jobs) {
        if (!job->failed.isEmpty()) {
            failed << transfer::line(job->shown, job->failed);
            continue;
        }
        listSkipped(failed, job->skipped);
        arrived(*job);
    }
    jobs.clear();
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
    if (!turn->held()) {
        for (const QString &file : projectFiles)
            result.notTransferred << transfer::line(QFileInfo(file).fileName(), turn->refusal());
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
            result.notTransferred << transfer::line(file, QStringLiteral("eine andere Projektdatei dieses Namens wird bereits übertragen"));
            continue;
        }
        takenNames.insert(name.toLower());
        const QString folder = QDir(photoRoot).filePath(name);
        QString reason;
        if (!nameFitsStick(name))
            reason = QStringLiteral("der Name enthält ein Zeichen, das auf dem Datenträger nicht zulässig ist");
        else if (!info.isFile())
            reason = QStringLiteral("die Projektdatei ist nicht vorhanden");
        else if (busy(*settle(openRoot, name, file, lockWait, *turn, &reason)))
            reason = Busy;
        else if (reason.isEmpty() && !QFileInfo(folder).isDir())
            reason = QStringLiteral("kein Projektordner im Fotoordner (%1)").arg(QDir::toNativeSeparators(folder));
        uid_t owner = 0;
        if (const QString link = othersLink(folder, &owner); reason.isEmpty() && !link.isEmpty())
            reason = QStringLiteral("der Projektordner \"%1\" ist eine Verknüpfung eines anderen Benutzers (sie "
                                    "gehört %2); ihr wurde nicht gefolgt")
                         .arg(QDir::toNativeSeparators(link), project::files::ownerInWords(owner));
        if (!reason.isEmpty()) {
            result.notTransferred << transfer::line(name, reason);
            continue;
        }
        const QString source = project::realProjectFolder(folder);
        items.append({file, name, folder, source});
        total += treeBytes(source) + info.size();
    }

    // The export writes into the two folders of the transfer folder, each
    // opened once; a link there would carry the copies to another place.
    const project::OpenFolder stick(transferRoot);
    const project::OpenFolder fotos(stick, QStringLiteral("Fotos")), projekte(stick, QStringLiteral("Projekte"));
    for (const project::OpenFolder *folder : {&fotos, &projekte}) {
        if (folder->ok())
            continue;
        const QString sub = QFileInfo(folder->path()).fileName();
        struct stat st {};
        const bool link = stick.look(sub, &st) && S_ISLNK(st.st_mode);
        for (const Item &item : items)
            result.notTransferred << transfer::line(item.name, QStringLiteral("der Ordner \"%1\" auf dem Datenträger ist %2")
                                                                   .arg(sub, link ? QStringLiteral("eine Verknüpfung")
                                                                                  : QStringLiteral("nicht vorhanden")));
        return result;
    }
    transfer::settleCutExport(fotos, projekte, transferRoot, seam, &result.leftAlone);

    transfer::Run run(fotos, projekte, progress, total, seam, transfer::Flush::Volume);
    std::vector<std::unique_ptr<transfer::Job>> jobs;
    for (const Item &item : items) {
        if (result.cancelled || run.cancelled()) {
            result.cancelled = true;
            result.notTransferred << transfer::line(item.name, Aborted);
            continue;
        }
        if (progress.project)
            progress.project(item.name);
        // What stands on the stick already was not made by this export: it is
        // neither merged into nor deleted.
        if (const QString standing = standingOnStick(fotos, projekte, item.name); !standing.isEmpty()) {
            result.notTransferred << transfer::line(item.name, standing);
            continue;
        }
        // No save switches the folder or commits the file while they are copied.
        QString unsettled;
        const auto lock = settle(openRoot, item.name, item.file, lockWait, *turn, &unsettled);
        if (busy(*lock) || !unsettled.isEmpty()) {
            result.notTransferred << transfer::line(item.name, unsettled.isEmpty() ? Busy : unsettled);
            continue;
        }
        // The folder goes with the file only where the open would load it.
        if (const QString foreign = foreignFolder(item.folder, item.file); !foreign.isEmpty()) {
            result.notTransferred << transfer::line(item.name, foreign);
            continue;
        }
        auto job = std::make_unique<transfer::Job>();
        job->name = job->shown = item.name;
        job->source = item.source;
        job->file = item.file;
        if (!run.copy(*job)) {
            result.cancelled = result.cancelled || job->cancelled;
            result.notTransferred << transfer::line(item.name, job->failed);
            continue;
        }
        jobs.push_back(std::move(job));
    }
    finishJobs(run, jobs, result.notTransferred, [&](const transfer::Job &) { ++result.count; });
    for (const QString &left : run.leftAlone())
        result.leftAlone << QDir(transferRoot).relativeFilePath(left.section(QStringLiteral(": "), 0, 0)) + ": " +
                                left.section(QStringLiteral(": "), 1);
    QString reason;
    if (!threadLetGo() && !flushFileSystem(transferRoot, &reason))
        result.notTransferred << transfer::line(QDir::toNativeSeparators(transferRoot),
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
            result.notRead << transfer::line(shown, QStringLiteral("der Ordner ist eine Verknüpfung, nichts gelesen"));
    if (!result.notRead.isEmpty())
        return result;
    // Two imports into one photo root or folder at once would both take the
    // first free name; an export would clear the stick under the import.
    // Before its lock file in the folder of project files is made, the
    // import's note in the photo root names that folder, and it goes only
    // after that lock is let go: a start after a kill at any step between
    // finds what the import left there, when no mark names it any more.
    transfer::ImportNote note;
    QString noteFailed;
    TransferTurn turn(transferRoot, photoRoot, targetFolder, DefaultLockWait, [&] {
        const project::OpenFolder root(photoRoot), into(targetFolder);
        if (root.ok() && into.ok() &&
            (root.st().st_dev != into.st().st_dev || root.st().st_ino != into.st().st_ino))
            noteFailed = note.make(root, into.path(), seam);  // as the marks name it
    });
    const auto letGoOfTarget = qScopeGuard([&] {
        turn.releaseTarget();
        note.remove();
    });
    if (!turn.held()) {
        result.notRead << transfer::line(QDir::toNativeSeparators(targetFolder), turn.refusal());
        return result;
    }
    if (!noteFailed.isEmpty()) {
        result.notRead << transfer::line(QDir::toNativeSeparators(photoRoot),
                                         noteFailed + QStringLiteral("; es wurde nichts gelesen"));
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
            result.notRead << transfer::line(QStringLiteral("Projekte/") + name, reason);
            if (folder.exists() || folder.isSymLink())
                result.notRead << transfer::line(QStringLiteral("Fotos/") + name, QStringLiteral("die Projektdatei wurde nicht gelesen"));
            continue;
        }
        if (!folder.exists() && !folder.isSymLink()) {
            result.notRead << transfer::line(QStringLiteral("Projekte/") + name,
                                   QStringLiteral("eine Projektdatei ohne Projektordner (unvollständig übertragen)"));
            continue;
        }
        if (folder.isSymLink() || !folder.isDir()) {
            const QString why = unreadable(folder, true);
            result.notRead << transfer::line(QStringLiteral("Fotos/") + name, why.isEmpty() ? QStringLiteral("kein Projektordner") : why)
                           << transfer::line(QStringLiteral("Projekte/") + name, QStringLiteral("der Projektordner wurde nicht gelesen"));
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
            result.notRead << transfer::line(QStringLiteral("Fotos/") + e.fileName(), reason);
            continue;
        }
        others.append({e.fileName(), {}, e.absoluteFilePath()});
        total += treeBytes(e.absoluteFilePath());
    }
    const project::OpenFolder root(photoRoot), target(targetFolder);
    for (const project::OpenFolder *folder : {&root, &target})
        if (!folder->ok()) {
            for (const Item &item : projects + others)
                result.notRead << transfer::line(item.file.isEmpty() ? QStringLiteral("Fotos/") + item.name : item.name,
                                                 QStringLiteral("der Ordner \"%1\" kann nicht geöffnet werden: %2")
                                                     .arg(QDir::toNativeSeparators(folder->path()), germanReason(folder->error())));
            return result;
        }
    // A save or import of this user's cut short: its lock files are taken
    // over and removed, as the next open or save does.
    project::settleCutSaves(root, QString(), seam);
    transfer::settleCutImports(root, &target, seam, &result.leftAlone, note.name());

    // All projects are written first, then brought onto the device at once,
    // then each is put in place: one wait for the disk for the whole stick.
    // A few dozen at a time where a stick holds very many, so that the
    // folders and locks held open stay few.
    constexpr size_t AtOnce = 64;
    transfer::Run run(root, target, progress, total, seam, transfer::Flush::Written);
    std::vector<std::unique_ptr<transfer::Job>> jobs;
    QSet<QString> reserved;  // names the projects written take once in place
    const auto finish = [&] {
        finishJobs(run, jobs, result.notRead, [&](const transfer::Job &job) {
            const QString stickName = QFileInfo(job.source).fileName();
            if (job.name != stickName)
                result.renamed << QStringLiteral("%1 als %2").arg(stickName, job.name);
            ++result.read;
        });
        reserved.clear();
    };
    for (const Item &item : projects + others) {
        const QString shown = item.file.isEmpty() ? QStringLiteral("Fotos/") + item.name : item.name;
        if (result.cancelled || run.cancelled()) {
            result.cancelled = true;
            result.notRead << transfer::line(shown, Aborted);
            continue;
        }
        if (progress.project)
            progress.project(item.name);
        // file and folder keep one name, free in both places, so the open finds the folder by the file's name
        const QStringList places = item.file.isEmpty() ? QStringList{photoRoot} : QStringList{photoRoot, targetFolder};
        auto job = std::make_unique<transfer::Job>();
        job->name = freeName(item.name, places, reserved);
        job->shown = shown;
        job->source = item.folder;
        job->file = item.file;
        job->record = !item.file.isEmpty();
        // Every writer of a project's files holds its lock: the settling of
        // another program's cut save never takes these copies for its own.
        job->lock = std::make_unique<project::ProjectLock>(root, job->name, DefaultLockWait, turn.lockFiles());
        if (busy(*job->lock) || job->lock->linked()) {
            result.notRead << transfer::line(shown, job->lock->linked() ? job->lock->failure() : Busy);
            continue;
        }
        reserved.insert(job->name.toLower());
        if (!run.copy(*job)) {
            result.cancelled = result.cancelled || job->cancelled;
            result.notRead << transfer::line(shown, job->failed);
            continue;
        }
        jobs.push_back(std::move(job));
        if (jobs.size() == AtOnce)
            finish();
    }
    finish();
    result.leftAlone << run.leftAlone();
    return result;
}

} // namespace rendal
