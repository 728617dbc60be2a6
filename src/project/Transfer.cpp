#include "project/Transfer.h"

#include "platform/Shell.h"
#include "project/OpenFolder.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"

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

bool busy(const project::ProjectLock &lock) { return lock.state() == project::ProjectLock::State::Busy; }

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

QStringList namesOf(const QString &folder)
{
    QStringList names;
    int err = 0;
    project::files::namesIn(folder, &names, &err);
    names.sort();
    return names;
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
        options.before = [this](const QString &path) { return seam_ ? seam_(path) : QString(); };
        TreeCopyResult r = copyTree(from, to, options);
        r.error.replace(to, shownAs);
        return r;
    }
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
// reaches the device first, so that a pulled stick or a power cut never
// shows a project whose files are not all there. On a failure the ones
// already in place go back to their temporaries. Empty, or what failed.
QString putInPlace(const QList<std::pair<QString, QString>> &moves, const project::FileSeam &seam)
{
    QSet<QString> folders;
    QString reason;
    for (const auto &[temp, name] : moves) {
        const QString folder = project::files::folderOf(name);
        if (!folders.contains(folder) && !flushFileSystem(folder, &reason))
            return QStringLiteral("\"%1\" konnte nicht auf den Datenträger geschrieben werden: %2")
                .arg(QDir::toNativeSeparators(folder), reason);
        folders.insert(folder);
    }
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const auto &[temp, name] = moves[i];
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

// What a cut export left in the transfer folder: its temporaries, and a
// project folder it had put in place before its project file (whose
// temporary then still stands). Nothing else is touched.
void settleCutExport(const QDir &root, const project::FileSeam &seam)
{
    const QString fotos = root.filePath(QStringLiteral("Fotos"));
    const QString projekte = root.filePath(QStringLiteral("Projekte"));
    QString name;
    for (const QString &entry : namesOf(projekte)) {
        if (!isTransferTemporary(entry, &name))
            continue;
        const QString folder = fotos + '/' + name;
        struct stat st {};
        if (!project::files::present(projekte + '/' + name) &&
            ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && mayStep(seam, folder))
            deleteDir(folder);
        if (mayStep(seam, projekte + '/' + entry))
            deleteDir(projekte + '/' + entry);
    }
    for (const QString &entry : namesOf(fotos))
        if (isTransferTemporary(entry, &name) && mayStep(seam, fotos + '/' + entry))
            deleteDir(fotos + '/' + entry);
}

// This user's own entry (never a link), a folder where `folder`.
bool ownEntry(const QString &path, bool folder)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid() &&
           (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// What a cut import of this user left, each under its project's lock, so
// that a running import keeps its own: its temporaries in the photo root and
// in the target folder, and a project folder it had put in place before its
// project file, where that folder's record names the project file's
// temporary still standing in the target folder.
void settleCutImport(const QString &photoRoot, const QString &targetFolder, const project::FileSeam &seam)
{
    const project::OpenFolder root(photoRoot);
    const auto locked = [&](const QString &name) {
        return std::make_unique<project::ProjectLock>(root, name, std::chrono::milliseconds(0));
    };
    QString name;
    for (const QString &entry : namesOf(targetFolder)) {
        const QString temp = QDir(targetFolder).filePath(entry);
        if (!isTransferTemporary(entry, &name) || !ownEntry(temp, false))
            continue;
        const auto lock = locked(name);
        if (!lock->held() || lock->foreign())
            continue;
        const QString folder = QDir(photoRoot).filePath(name);
        if (!project::files::present(QDir(targetFolder).filePath(name)) && ownEntry(folder, true) &&
            project::photoFolderOwner(folder, temp).owner == project::Ownership::This && mayStep(seam, folder))
            deleteDir(folder);
        if (mayStep(seam, temp))
            deleteDir(temp);
    }
    for (const QString &entry : namesOf(photoRoot)) {
        const QString temp = QDir(photoRoot).filePath(entry);
        if (!isTransferTemporary(entry, &name) || !(ownEntry(temp, true) || ownEntry(temp, false)))
            continue;
        const auto lock = locked(name);
        if (lock->held() && !lock->foreign() && mayStep(seam, temp))
            deleteDir(temp);
    }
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

QString line(const QString &name, const QString &reason)
{
    return name + QStringLiteral(": ") + reason;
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

ExportResult exportProjects(const QStringList &projectFiles, const QString &photoRoot, const QString &transferRoot,
                            const TransferProgress &progress, std::chrono::milliseconds lockWait,
                            const project::FileSeam &seam)
{
    ExportResult result;
    const QDir root(transferRoot);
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
    settleCutExport(root, seam);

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
        const QString folderTemp = root.filePath(QStringLiteral("Fotos/") + transferTemporary(item.name));
        const QString fileTemp = root.filePath(QStringLiteral("Projekte/") + transferTemporary(item.name));
        TreeCopyResult r = copier.copy(item.source, folderTemp, folderCopy);
        const QStringList skipped = r.skipped;
        if (r.ok && !r.cancelled)
            r = copier.copy(item.file, fileTemp, fileCopy);
        const QString placed = r.ok && !r.cancelled ? putInPlace({{folderTemp, folderCopy}, {fileTemp, fileCopy}}, seam)
                                                    : QString();
        if (!r.ok || r.cancelled || !placed.isEmpty()) {
            // a project cut short leaves nothing on the stick
            deleteDir(folderTemp);
            deleteDir(fileTemp);
            result.cancelled = result.cancelled || r.cancelled;
            result.notTransferred << line(item.name, !placed.isEmpty() ? placed : r.ok ? Aborted : r.error);
            continue;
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
    settleCutImport(photoRoot, targetFolder, seam);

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
        const QString folderCopy = QDir(photoRoot).filePath(name);
        const QString folderTemp = QDir(photoRoot).filePath(transferTemporary(name));
        const QString fileCopy = item.file.isEmpty() ? QString() : QDir(targetFolder).filePath(name);
        const QString fileTemp = item.file.isEmpty() ? QString() : QDir(targetFolder).filePath(transferTemporary(name));
        QList<std::pair<QString, QString>> moves{{folderTemp, folderCopy}};
        TreeCopyResult r = copier.copy(item.folder, folderTemp, folderCopy);
        const QStringList skipped = r.skipped;
        if (r.ok && !r.cancelled && !fileCopy.isEmpty()) {
            r = copier.copy(item.file, fileTemp, fileCopy);
            moves.append({fileTemp, fileCopy});
            // Written before either goes in place: the folder is never in
            // place without saying which file it belongs to.
            if (r.ok && !r.cancelled && mayStep(seam, folderTemp + '/' + project::files::RecordName))
                project::recordProjectFile(folderCopy, fileCopy, folderTemp, fileTemp);
        }
        const QString placed = r.ok && !r.cancelled ? putInPlace(moves, seam) : QString();
        if (!r.ok || r.cancelled || !placed.isEmpty()) {
            deleteDir(folderTemp);
            if (!fileTemp.isEmpty())
                deleteDir(fileTemp);
            result.cancelled = result.cancelled || r.cancelled;
            result.notRead << line(shown, !placed.isEmpty() ? placed : r.ok ? Aborted : r.error);
            return;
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
