#include "project/Transfer.h"

#include "platform/Shell.h"
#include "project/ProjectFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace rendal {
namespace {

const QString Aborted = QStringLiteral("abgebrochen");
const QString Busy = QStringLiteral("das Projekt wird gerade von einem anderen Programm gespeichert oder geöffnet");

// The project's lock, with a save of it that was cut short finished or undone
// first, so that the stick gets one consistent project. Where the lock file
// cannot be made (a read-only photo root) nothing is repaired and the copy
// goes on without it.
std::unique_ptr<project::ProjectLock> settle(const project::OpenFolder &photoRoot, const QString &name,
                                             const QString &file, std::chrono::milliseconds wait)
{
    const project::ProjectPlace place = project::projectPlace(photoRoot, name, file);
    auto lock = std::make_unique<project::ProjectLock>(photoRoot, name, wait);
    if (lock->held())
        project::repairInterruptedSave(place);
    return lock;
}

bool busy(const project::ProjectLock &lock) { return lock.state() == project::ProjectLock::State::Busy; }

// Adds up the bytes of all copies of one transfer for its progress bar.
class Copier {
public:
    Copier(const TransferProgress &progress, qint64 total) : progress_(progress), total_(total) {}

    TreeCopyResult copy(const QString &from, const QString &to)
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
        return copyTree(from, to, options);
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
    qint64 done_ = 0;
};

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

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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
                            const TransferProgress &progress, std::chrono::milliseconds lockWait)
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
        else if (busy(*settle(openRoot, name, file, lockWait)))
            reason = Busy;
        else if (!QFileInfo(folder).isDir())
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

    Copier copier(progress, total);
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
        if (existsOrLink(folderCopy) || existsOrLink(fileCopy)) {
            result.notTransferred << line(item.name, QStringLiteral("auf dem Datenträger ist bereits ein Eintrag dieses Namens"));
            continue;
        }
        // No save switches the folder or commits the file while they are copied.
        const auto lock = settle(openRoot, item.name, item.file, lockWait);
        if (busy(*lock)) {
            result.notTransferred << line(item.name, Busy);
            continue;
        }
        TreeCopyResult r = copier.copy(item.source, folderCopy);
        const QStringList skipped = r.skipped;
        if (r.ok && !r.cancelled)
            r = copier.copy(item.file, fileCopy);
        if (!r.ok || r.cancelled) {
            // a project cut short leaves nothing half on the stick
            deleteDir(folderCopy);
            deleteDir(fileCopy);
            result.cancelled = result.cancelled || r.cancelled;
            result.notTransferred << line(item.name, r.ok ? Aborted : r.error);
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
                            const TransferProgress &progress)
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

    struct Item {
        QString name;
        QString file;    // the project file on the stick; empty for another entry of Fotos
        QString folder;  // its project folder on the stick, or the other entry; empty when none
    };
    QList<Item> projects, others;
    QSet<QString> handled;  // names of Fotos taken care of with their project file
    qint64 total = 0;
    for (const QFileInfo &e : entriesOf(projekte)) {
        const QString name = e.fileName();
        if (!name.endsWith(QLatin1String(".vrx"), Qt::CaseInsensitive))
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
        Item item{name, e.absoluteFilePath(), {}};
        if (folder.isSymLink() || (folder.exists() && !folder.isDir()))
            result.notRead << line(QStringLiteral("Fotos/") + name, unreadable(folder, true).isEmpty()
                                                                       ? QStringLiteral("kein Projektordner")
                                                                       : unreadable(folder, true));
        else if (folder.isDir())
            item.folder = folder.absoluteFilePath();
        total += e.size() + (item.folder.isEmpty() ? 0 : treeBytes(item.folder));
        projects << item;
    }
    for (const QFileInfo &e : entriesOf(fotos)) {
        if (handled.contains(e.fileName()))
            continue;
        const QString reason = unreadable(e, true);
        if (!reason.isEmpty()) {
            result.notRead << line(QStringLiteral("Fotos/") + e.fileName(), reason);
            continue;
        }
        others.append({e.fileName(), {}, e.absoluteFilePath()});
        total += treeBytes(e.absoluteFilePath());
    }

    Copier copier(progress, total);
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
        const QString fileCopy = item.file.isEmpty() ? QString() : QDir(targetFolder).filePath(name);
        const QString folderCopy = item.folder.isEmpty() ? QString() : QDir(photoRoot).filePath(name);
        TreeCopyResult r;
        if (!fileCopy.isEmpty())
            r = copier.copy(item.file, fileCopy);
        QStringList skipped;
        if (r.ok && !r.cancelled && !folderCopy.isEmpty()) {
            r = copier.copy(item.folder, folderCopy);
            skipped = r.skipped;
        }
        if (!r.ok || r.cancelled) {
            if (!fileCopy.isEmpty())
                deleteDir(fileCopy);
            if (!folderCopy.isEmpty())
                deleteDir(folderCopy);
            result.cancelled = result.cancelled || r.cancelled;
            result.notRead << line(shown, r.ok ? Aborted : r.error);
            return;
        }
        listSkipped(result.notRead, skipped);
        if (!fileCopy.isEmpty() && !folderCopy.isEmpty())
            project::recordProjectFile(folderCopy, fileCopy);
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
