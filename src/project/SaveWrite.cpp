#include "project/SaveWrite.h"

#include "context/AppContext.h"
#include "platform/HeldRun.h"
#include "platform/Shell.h"
#include "project/CutSaveSweep.h"
#include "project/OwnFiles.h"
#include "project/ProjectBinding.h"
#include "project/ProjectFolder.h"
#include "project/ProjectLock.h"
#include "project/ProjektSpeichern.h"
#include "project/SaveCopies.h"
#include "project/SaveOwnership.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <memory>
#include <utility>
#include <sys/stat.h>

namespace rendal::project::saving {

void discardAndRefuse(FolderSave &save, const QString &text)
{
    save.discard();
    refuse(text);
}

QString notWrittenText(const QString &folder, const QString &name, const QString &reason)
{
    return QStringLiteral("In den Fotoordner \"%1\" kann \"%2\" nicht geschrieben werden. %3")
        .arg(shown(folder), name, asSentence(reason));
}

namespace {

// The project file's bytes without the attachments left out: they stay
// entered in the program, for a later save.
QByteArray composeWithout(AppContext &ctx, const std::array<QString, ValueLineCount> &lines,
                          const std::vector<size_t> &leftOut)
{
    const std::vector<QString *> all = attachmentEntries(ctx.shared.attachments);
    std::vector<QString> entries;
    for (const size_t i : leftOut)
        entries.push_back(std::exchange(*all.at(i), QString()));
    const auto restore = qScopeGuard([&] {
        for (size_t i = 0; i < leftOut.size(); ++i)
            *all.at(leftOut[i]) = entries[i];
    });
    return compose(lines, gatherSections(ctx, lines));
}

} // namespace

std::optional<Crossing> writeProject(SaveInput &in, const SaveTarget &t, const Seen &expected,
                                     const std::array<QString, ValueLineCount> &lines, HeldRun &run, Written &w,
                                     std::atomic<CommitPhase> &phase)
{
    const ProjectState &p = in.project;
    // A save this program let go while a place did not answer holds the project until its call returns.
    if (const QString held = projectStillHeldBy(t.folder); !held.isEmpty())
        throw RendalError(held);
    QString reason;
    if (!makeFolder(in.photoRoot, &reason))
        refuse(QStringLiteral("Der Fotoordner \"%1\" kann nicht angelegt werden. %2").arg(shown(t.folder), asSentence(reason)));
    // Other projects' saves that a killed program left before their commit go first.
    ProjectPlace place = openProjectPlace(OpenFolder(in.photoRoot), t.fileName, t.file, t.realFolder);
    QStringList stays;
    settleCutSaves(place.photoRoot, t.folder, p.fileSeam, nullptr, &stays);
    auto lock = std::make_unique<ProjectLock>(place.photoRoot, place.name, std::chrono::milliseconds(0));
    if (lock->state() == ProjectLock::State::Busy && p.lockWait.count() > 0) {
        // Another program holds the project: the window says that the save waits for it.
        run.note(WaitingForLock);
        lock.reset();
        lock = std::make_unique<ProjectLock>(place.photoRoot, place.name, p.lockWait);
        run.note(QStringLiteral("Fotos werden gespeichert"));
    }
    if (lock->state() == ProjectLock::State::Busy)
        throw RendalError(projectBusyMessage(t.fileName, *lock));
    if (!lock->held())
        refuse(lock->failure());
    const HeldFolder holding(t.folder);
    // A folder that stands now, whatever name led here, is locked before the repair touches it.
    if (!lock->holdFolder(OpenFolder(place.folderParent, place.folderName)))
        throw RendalError(projectBusyMessage(t.fileName, *lock));
    // Whatever a save cut short left is settled first.
    const RepairOutcome repaired = repairInterruptedSave(place, p.fileSeam);
    if (!repaired.unsettled.isEmpty())
        refuse(repaired.unsettled);
    w.earlier = repaired.earlier + stays;
    // The repair may have put another folder in the project folder's place
    // (a link in the way moved aside): the save writes where it stands now.
    if (!repaired.earlier.isEmpty()) {
        place = openProjectPlace(place.photoRoot, t.fileName, t.file, realProjectFolder(t.folder));
        if (!lock->holdFolder(OpenFolder(place.folderParent, place.folderName)))
            throw RendalError(projectBusyMessage(t.fileName, *lock));
    }
    // Looked at again under the lock; a record that is no file refuses before anything is written.
    refuseForeignFolder(t, photoFolderOwner(t.folder, t.file));
    if (auto crossing = crossedSince(expected, t, place))
        return crossing;
    // The copies the file being replaced names and the new one does not go with it.
    QByteArray previous;
    struct stat standing {};
    if (place.beside.look(place.fileName, &standing) &&
        !place.beside.read(place.fileName, MaxProjectFileBytes, &previous))
        cannotCreate(t.file, S_ISREG(standing.st_mode) && standing.st_size > MaxProjectFileBytes
                                 ? QStringLiteral("Die Datei ist zu groß")
                                 : germanReason(S_ISREG(standing.st_mode) ? errno : EINVAL));
    // What this program's save let go at its rename left, as the repair settled it.
    if (!expected.undecided.path.isEmpty() && expected.undecided.path == t.file)
        w.undecidedSaved = !previous.isEmpty() && QCryptographicHash::hash(previous, QCryptographicHash::Sha256).toHex() ==
                                                       expected.undecided.sha256;

    FolderSave save(place, p.fileSeam);
    if (!save.start(&reason))
        refuse(QStringLiteral("Der Fotoordner \"%1\" kann nicht angelegt werden. %2").arg(shown(t.folder), asSentence(reason)));
    // The folder the save made is locked as it stands, before anything goes into it.
    if (!lock->holdFolder(save.opened()))
        throw RendalError(projectBusyMessage(t.fileName, *lock));
    writePhotos(in, t, save, run);
    run.note(QStringLiteral("Daten werden gespeichert"));
    const QStringList ours = filesNamedBy(previous);
    copyAttachments(in, t, save, ours, w, run);
    // Sections: lists, attachments by their bare names, photos, oblique rain,
    // configuration; gathered from the windows, on the window's thread.
    run.advance(10);
    const QByteArray content = run.onWindow([&] { return composeWithout(*in.ctx, lines, w.leftOut); });
    run.advance(20);
    const QStringList keep = filesNamedBy(content);
    QStringList gone;
    for (const QString &name : ours)
        if (!keep.contains(name) && !isProgramsOwn(name))
            gone << name;
    save.remove(gone);

    QString where;
    if (!save.prepare(content, &reason, &where)) {
        // The folder itself where the save names no one file of it.
        const QString text = where == save.folder()
                                 ? QStringLiteral("In den Fotoordner \"%1\" kann nicht geschrieben werden. %2")
                                       .arg(shown(t.folder), asSentence(reason))
                             : where.startsWith(save.folder() + '/')
                                 ? notWrittenText(t.folder, QFileInfo(where).fileName(), reason)
                                 : QStringLiteral("Im Ordner \"%1\" kann die Projektdatei \"%2\" nicht geschrieben "
                                                  "werden. %3")
                                       .arg(shown(QFileInfo(t.file).absolutePath()), t.fileName, asSentence(reason));
        discardAndRefuse(save, text + othersFolderWayOut(where.startsWith(save.folder() + '/') ? save.folder() : where, reason));
    }
    // Looked at once more right before the file is replaced.
    if (auto crossing = crossedSince(expected, t, place)) {
        save.discard();
        return crossing;
    }
    w.newFile = fingerprintAs(t.file, save.newFile(), content);
    if (!save.commit(&reason, &phase)) {
        save.discard();
        refuse(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(shown(t.chosen), asSentence(reason)) +
               othersFolderWayOut(QFileInfo(t.file).absolutePath(), reason));
    }
    w.notInPlace = save.notInPlace();
    w.fingerprint = fingerprintOf(t.file, content);
    // Still under the lock: the full-size copies as they stand now are the ones this program wrote or kept.
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        if (in.hasPhoto(k))
            w.fullFiles.at(size_t(k - 1)) =
                fileIdentityIn(save.opened(), QStringLiteral("Full_") + in.photoFileNames.at(size_t(k - 1)));
    w.attachmentFiles = copyFiles(save.opened(), copiesNamedBy(content).attachments);
    return std::nullopt;
}

} // namespace rendal::project::saving
