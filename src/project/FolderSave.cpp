#include "project/FolderSave.h"

#include "platform/Shell.h"
#include "project/EarlierSave.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
using namespace repair;

FolderSave::FolderSave(const ProjectPlace &place, FileSeam seam)
    : folder_(place.folderPath()), projectFile_(place.filePath()), folderName_(place.folderName),
      fileName_(place.fileName), parent_(place.folderParent.again()), beside_(place.beside.again()),
      seam_(std::move(seam)), root_(place.photoRoot.again()), rootName_(place.name)
{
}

FolderSave::~FolderSave() { discard(); }

void FolderSave::unmark()
{
    if (marked_)
        unmarkSave(root_, rootName_, seam_);
    marked_ = false;
}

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
    if (parent_.look(folderName_, &st)) {
        if (S_ISDIR(st.st_mode)) {
            dir_ = OpenFolder(parent_, folderName_);
            if (dir_.ok())
                return true;
        }
        if (reason)
            *reason = germanReason(S_ISDIR(st.st_mode) ? dir_.error() : ENOTDIR);
        return false;
    }
    // A new folder takes the group and group rights of the photo root: in an
    // office's shared photo root the other users may save into it too. It is
    // made under a name of the program's own beside its place, says there in
    // its journal, which only this save writes, that this save made it, and
    // only then takes its name. So no cut leaves the folder at its name
    // without that word (the sweep of a cut save removes an empty folder on
    // it alone), and what a cut leaves under the other name is the program's
    // own, which the next open, save or start of the project removes.
    const QString run = temporaryName(folderName_ + FolderRunEnding);
    const QString runPath = parent_.pathOf(run);
    // The instant a colleague who may rename in the photo root could put
    // another folder at the new name: the seam is asked here too.
    QString refused;
    bool goOn = true;
    if (!ask(runPath, reason) ||
        !makeOwnFolder(parent_, run, [&] { goOn = ask(runPath, &refused); }, &dir_, reason))
        return false;
    Journal j;
    j.projectFile = QDir(folder_).relativeFilePath(projectFile_);
    j.madeFolder = true;
    QString where;
    if (goOn && writeJournal(journalText(j), reason, &where) && placeFolder(run, reason)) {
        madeFolder_ = true;
        return true;
    }
    if (!goOn && reason)
        *reason = refused;
    // Where it did not take its name, nothing of it stays; where someone
    // moved it, only its journal goes.
    struct stat at {};
    Steps steps(seam_, &journalFile_);
    unmakeFolder(parent_, parent_.look(folderName_, &at) && sameEntry(at, dir_.st()) ? folderName_ : run, dir_,
                 steps);
    journaled_ = false;
    dir_ = OpenFolder();
    return false;
}

namespace {

// Where the folder `made` stands now in `parent`, found in one listing by
// what it is; empty where it stands in none of its entries.
QString whereNow(const OpenFolder &parent, const struct stat &made)
{
    QStringList names;
    int err = 0;
    struct stat st {};
    if (parent.names(&names, &err))
        for (const QString &name : std::as_const(names))
            if (parent.look(name, &st) && sameEntry(st, made))
                return parent.pathOf(name);
    return {};
}

} // namespace

bool FolderSave::placeFolder(const QString &run, QString *reason)
{
    if (!ask(folder_, reason))
        return false;
    if (!parent_.renameWithoutReplacing(run, folderName_)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    // The instant after the rename, where a colleague who may rename in the
    // photo root could put another entry at the name: asked here too.
    QString refused;
    const bool goOn = ask(folder_, &refused);
    // The save writes into the folder it made, at its name; never into
    // another entry put there meanwhile, nor changes its rights.
    OpenFolder placed(parent_, folderName_);
    if (!placed.ok() || !sameEntry(placed.st(), dir_.st())) {
        if (reason) {
            const QString now = whereNow(parent_, dir_.st());
            *reason = QStringLiteral("Der Eintrag, der nun \"%1\" heißt, ist nicht der Ordner, den das Speichern "
                                     "angelegt hat: jemand anderes hat ihn an dessen Stelle gesetzt. In ihn wurde nichts "
                                     "geschrieben, und seine Rechte wurden nicht verändert. %2")
                          .arg(QDir::toNativeSeparators(folder_),
                               now.isEmpty() ? QStringLiteral("Der angelegte Ordner steht nicht mehr im Ordner \"%1\".")
                                                   .arg(QDir::toNativeSeparators(parent_.path()))
                                             : QStringLiteral("Der angelegte Ordner steht nun unter \"%1\".")
                                                   .arg(QDir::toNativeSeparators(now)));
        }
        return false;
    }
    dir_ = std::move(placed);
    if (!goOn) {
        if (reason)
            *reason = refused;
        return false;
    }
    parent_.sync();
    return true;
}

bool FolderSave::writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason)
{
    const QString final = folder_ + '/' + name;
    if (!ask(final, reason))
        return false;
    QString temp;
    int err = 0;
    const int fd = createTemporaryIn(dir_, name, &temp, &err);
    if (fd >= 0) {
        err = fill(fd);
        // The device starts on it at once; prepare() waits for all together.
        if (err == 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0)
            dir_.remove(temp);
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

bool FolderSave::writeJournal(const QByteArray &text, QString *reason, QString *where)
{
    if (!ask(dir_.pathOf(JournalName), reason)) {
        *where = dir_.pathOf(JournalName);
        return false;
    }
    // The mark stands before any journal does: the sweep of cut saves finds the save by it.
    if (!marked_ && root_.ok() && !rootName_.isEmpty()) {
        if (!markSave(root_, rootName_, seam_, reason)) {
            *where = root_.pathOf(saveMarkName(rootName_));
            return false;
        }
        marked_ = true;
    }
    const int err = writeJournalFile(dir_, text, &journalTemp_, &journalFile_);
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        *where = folder_;
        return false;
    }
    journaled_ = true;
    return true;
}

bool FolderSave::prepare(const QByteArray &content, QString *reason, QString *where)
{
    QString ignored;
    if (!where)
        where = &ignored;
    const auto fail = [&](const QString &path, int err) {
        if (err && reason)
            *reason = germanReason(err);
        *where = path;
        return false;
    };
    // Where a step of this save needs what another user owns in a folder
    // with the sticky bit, only that user, the folder's owner and an
    // administrator may change it: the save then writes nothing.
    const uid_t me = ::geteuid();
    struct stat st {};
    const auto blocked = [&](const QString &path, const QString &what) {
        if (reason)
            *reason = QStringLiteral("Der Name ist belegt: An dieser Stelle steht %1; der Eintrag wurde nicht "
                                     "verändert. %2")
                          .arg(what, !mayReplace(dir_.st(), st, me)
                                         ? QStringLiteral("Der Eintrag gehört %1; in diesem Fotoordner können nur "
                                                          "dieser Benutzer, der Besitzer des Ordners und ein "
                                                          "Administrator ihn verschieben oder löschen.")
                                               .arg(ownerInWords(st.st_uid))
                                         : QStringLiteral("Bitte verschieben oder umbenennen Sie ihn."));
        *where = path;
        return false;
    };
    // Nothing stands in the way of a rename after the commit, nor under the journal's name.
    QStringList targets{JournalName, RecordName};
    for (const auto &[temp, name] : renames_)
        targets << name;
    for (const QString &name : std::as_const(targets))
        if (dir_.look(name, &st) && (!S_ISREG(st.st_mode) || (name == JournalName && !journaled_)))
            return blocked(folder_ + '/' + name, S_ISREG(st.st_mode) ? QStringLiteral("eine Datei") : entryKind(st, folder_ + '/' + name));
    // Every file the save replaces or removes in the folder, and the project file, it may change.
    std::map<uid_t, QStringList> others;
    for (const QString &name : targets + removals_)
        if (dir_.look(name, &st) && S_ISREG(st.st_mode) && !mayReplace(dir_.st(), st, me) &&
            !others[st.st_uid].contains(name))
            others[st.st_uid] << name;
    if (!others.empty()) {
        const NamedCopies named = copiesNamedBy(content);
        QStringList owned;
        for (const auto &[uid, names] : others) {
            QStringList items;
            for (const QString &name : names)
                items << copyInWords(name, named);
            owned << QStringLiteral("%1 (%2 %3)")
                         .arg(items.join(QStringLiteral(", ")),
                              names.size() == 1 ? QStringLiteral("gehört") : QStringLiteral("gehören"),
                              ownerInWords(uid));
        }
        if (reason)
            *reason = QStringLiteral("Das Speichern müsste Dateien eines anderen Benutzers ersetzen oder löschen: %1. "
                                     "Der Fotoordner gehört %2; in ihm können nur der Besitzer einer Datei, der "
                                     "Besitzer des Ordners und ein Administrator Dateien ersetzen oder löschen. Es "
                                     "wurde nichts verändert. Bitte lassen Sie das Projekt vom Besitzer des Ordners "
                                     "speichern, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                     "Dateinamen.")
                          .arg(owned.join(QStringLiteral("; ")), ownerInWords(dir_.st().st_uid));
        *where = folder_;
        return false;
    }
    if (beside_.look(fileName_, &st) && !mayReplace(beside_.st(), st, me)) {
        if (reason)
            *reason = QStringLiteral("Das Speichern müsste die Projektdatei eines anderen Benutzers ersetzen: Sie "
                                     "gehört %1, der Ordner %2; in ihm können nur der Besitzer einer Datei, der "
                                     "Besitzer des Ordners und ein Administrator Dateien ersetzen oder löschen. Es "
                                     "wurde nichts verändert. Bitte lassen Sie das Projekt von einem dieser Benutzer "
                                     "speichern, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                     "Dateinamen.")
                          .arg(ownerInWords(st.st_uid), ownerInWords(beside_.st().st_uid));
        *where = folderOf(projectFile_);
        return false;
    }
    // Each copy the save drops, as the very file it is now.
    Journal j;
    j.madeFolder = madeFolder_;
    for (const QString &name : std::as_const(removals_))
        if (dir_.look(name, &st) && S_ISREG(st.st_mode))
            j.removals.emplace_back(name, idOf(st));
    j.projectFile = QDir(folder_).relativeFilePath(projectFile_);
    if (beside_.look(fileName_, &st) && S_ISREG(st.st_mode))
        j.before = idOf(st);

    // The project file's temporary is named in the journal before it is
    // made, so that a cut save always tells what it left beside its project file.
    if (!ask(projectFile_, reason))
        return fail(projectFile_, 0);
    int err = EEXIST, fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0 && err == EEXIST; ++attempt) {
        j.projectTemp = temporaryName(fileName_);
        if (!writeJournal(journalText(j), reason, where))
            return false;
        projectTemp_ = j.projectTemp;
        fd = createOwnFileIn(beside_, projectTemp_, fileName_, &err, Rights::KeepsItsRights);
    }
    if (fd < 0) {
        projectTemp_.clear();
        return fail(folderOf(projectFile_), err);
    }
    err = writeAll(fd, content.constData(), content.size());
    if (err == 0 && (::fsync(fd) != 0 || ::fstat(fd, &st) != 0))
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return fail(folderOf(projectFile_), err);

    j.after = idOf(st);
    j.checksum = checksum(content);
    if (!put(RecordName, recordText(folder_, projectFile_, quint64(st.st_dev), quint64(st.st_ino)), reason))
        return fail(folder_ + '/' + RecordName, 0);

    QStringList temps;
    for (const auto &[temp, name] : renames_)
        temps << folder_ + '/' + temp;
    if (const int failed = syncAll(temps))
        return fail(folder_, failed);
    j.renames = renames_;
    if (!writeJournal(journalText(j), reason, where))
        return false;
    journal_ = std::make_unique<Journal>(std::move(j));
    content_ = content;
    return true;
}

FileId FolderSave::newFile() const { return journal_ ? journal_->after : FileId(); }

bool FolderSave::commit(QString *reason, std::atomic<CommitPhase> *phase)
{
    // The moment that decides: from the project file's rename on, the save is done.
    if (!ask(projectFile_, reason))
        return false;
    // Said before the gate is passed: a window that lets the save go first
    // closes the gate, then reads the phase, so a save it finds Before can
    // no longer rename.
    if (phase)
        phase->store(CommitPhase::Renaming);
    if (!beside_.rename(projectTemp_, fileName_)) {
        const int err = errno;
        if (phase)
            phase->store(CommitPhase::Before);
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    committed_ = true;
    if (phase)
        phase->store(CommitPhase::Committed);
    beside_.sync();
    // A step that fails here stays for the next repair, which finishes it from the journal.
    Steps steps(seam_, &journalFile_);
    QStringList odd;
    completeSteps(dir_, *journal_, content_, steps, &odd, &notInPlace_, nullptr);
    if (odd.isEmpty() && removeJournal(dir_, steps))
        unmark();
    return true;
}

void FolderSave::discard()
{
    if (committed_)
        return;
    for (const auto &[temp, name] : renames_)
        dir_.remove(temp);
    renames_.clear();
    if (!journalTemp_.isEmpty())
        dir_.remove(journalTemp_);
    Steps steps(seam_, &journalFile_);
    // A journal that names the new file says first that the save is undone:
    // without the project file's temporary, a cut would leave a save that
    // cannot be told from one that committed.
    if (madeFolder_ && journaled_ && journal_)
        markUndone(dir_, *journal_, journalFile_, steps);
    if (!projectTemp_.isEmpty())
        beside_.remove(projectTemp_);
    projectTemp_.clear();
    // The journal is this save's: the lock kept every other save out. A
    // folder this save made goes with it, where nothing else came into it.
    bool journalGone = !journaled_;
    struct stat st {};
    if (madeFolder_) {
        unmakeFolder(parent_, folderName_, dir_, steps);
        journalGone = !dir_.look(JournalName, &st);
    } else if (journaled_) {
        journalGone = dir_.remove(JournalName);
    }
    journaled_ = false;
    madeFolder_ = false;
    dir_.sync();
    if (journalGone)
        unmark();
}

} // namespace rendal::project
