#include "project/ProjektSpeichern.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "capture/Bilder.h"
#include "platform/Formats.h"
#include "platform/HeldRun.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "project/ProjectBinding.h"
#include "project/OwnFiles.h"
#include "project/ProjectFile.h"
#include "project/ProjectFolder.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/PhotoCaptions.h"
#include "state/SiteExample.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rendal::project {
namespace {

const char *const CaptionStem = "Rendal - Generalinspektion nach DIN 1999-100/101 - ";

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// What a regular file is, as fstat or lstat saw it; empty for anything else.
FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    if (!S_ISREG(st.st_mode))
        return id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// Larger than any project file the program writes: the open refuses such a file too.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

// The attached files in the order the save copies them; the progress advances
// after the first 16 and after the next 18.
std::vector<QString *> attachmentEntries(Attachments &a)
{
    std::vector<QString *> entries;
    for (int kind = 0; kind < 4; ++kind)  // compact system, sludge trap, class II, class I
        for (QString &slot : a.installationProtocols[static_cast<size_t>(kind)])
            entries.push_back(&slot);
    for (QString &pipe : a.pipeProtocols)
        entries.push_back(&pipe);
    for (int kind = 4; kind < 6; ++kind)  // sampling shaft, outlet pipe
        for (QString &slot : a.installationProtocols[static_cast<size_t>(kind)])
            entries.push_back(&slot);
    for (QString &structure : a.structureProtocols)
        entries.push_back(&structure);
    entries.push_back(&a.drainagePlanFile);
    return entries;
}

// What the save works with, taken from the windows before its work starts:
// the work never reads the windows' own values, which the user may change
// again once the window let a work go that a place holds.
struct SaveInput {
    QString photoRoot;
    ProjectState project;
    Attachments attachments;
    std::array<Photo, TBilderForm::SlotCount> photos;
    std::array<QString, TBilderForm::SlotCount> photoFileNames;
    std::array<QString, ValueLineCount> lines;
    // Asked only through the window's thread (HeldRun::onWindow), while it waits.
    AppContext *ctx = nullptr;
    bool hasPhoto(int k) const { return !photoFileNames.at(size_t(k - 1)).isEmpty(); }
    Prompt &prompt() const { return ctx->prompt; }
};

SaveInput saveInput(AppContext &ctx, const std::array<QString, ValueLineCount> &lines)
{
    return {ctx.shared.paths.photoRoot, ctx.shared.project, ctx.shared.attachments, ctx.forms.BilderForm->photos,
            ctx.forms.BilderForm->photoFileNames, lines, &ctx};
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Every refusal of a save says first that nothing was saved.
[[noreturn]] void refuse(const QString &text)
{
    throw RendalError(QStringLiteral("Das Projekt wurde nicht gespeichert. ") + text);
}

// Where another user's folder refuses this user's save for its rights, whose
// it is and what the user may do; empty where it is this user's own, or the
// reason is another.
QString othersFolderWayOut(const QString &folder, const QString &reason)
{
    struct stat st {};
    if ((reason != germanReason(EACCES) && reason != germanReason(EPERM)) ||
        ::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return {};
    return QStringLiteral(". Der Ordner \"%1\" gehört %2. Bitte lassen Sie das Projekt von diesem Benutzer speichern, "
                          "oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.")
        .arg(shown(folder), files::ownerInWords(st.st_uid));
}

[[noreturn]] void cannotCreate(const QString &path, const QString &reason)
{
    refuse(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(shown(path), asSentence(reason)));
}

// "/" and "\" cannot stand in a file name: the client firm and site fields
// keep the replaced text, as the preset file name does.
QString withoutSlashes(QLineEdit *edit)
{
    QString text = edit->text();
    text.replace('/', '-').replace('\\', '-');
    if (text != edit->text())
        edit->setText(text);
    return text;
}

// The places the save reads or writes: besides the project's own, the
// attachments it copies into the project folder from wherever they were chosen.
QList<Place> attachmentPlaces(SaveInput &in)
{
    QList<Place> sources;
    for (const QString *entry : attachmentEntries(in.attachments))
        if (!entry->isEmpty())
            sources << Place::fileIn(places::AttachmentFile,
                                     attachmentPath(*entry, in.photoRoot, in.project.projectFileName));
    return sources;
}

// Every place the save touches answers, looked at before its first step
// there; otherwise the save refuses and names the place.
void refuseWhereNotAnswering(SaveInput &in, const QString &target)
{
    if (const auto dead = projectPlaceNotAnswering(in.photoRoot, target, attachmentPlaces(in)))
        throw RendalError(notStartedText(*dead, QStringLiteral("Das Projekt wurde nicht gespeichert.")));
}

// Asks for the target file; empty when the user cancelled.
QString askTargetName(AppContext &ctx)
{
    TForm1 *main = ctx.forms.Form1;
    // The name proposed: firm, site and inspection date. The site field's
    // example names no site, and a part left empty leaves no "-" behind: a
    // name beginning with "-" reads as an option to many programs.
    QStringList parts;
    for (const QString &part : {withoutSlashes(main->AuftraggeberFirmaEdit), ownSite(withoutSlashes(main->Standortedit))})
        if (!part.trimmed().isEmpty())
            parts << part;
    parts << main->DatumEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString preset = parts.join(QLatin1Char('-'));
    return ctx.prompt.saveFileName(QStringLiteral("Leichtflüssigkeitsabscheider Bericht Speichern"), QString(),
                                   QStringLiteral("Rendal Dateien|*.vrx"), preset);
}

// The file the chosen name stands for, with the project's ending; empty
// where the user would not replace what stands under that longer name.
QString confirmTarget(SaveInput &in, HeldRun &run, const QString &chosen)
{
    const QString target = withProjectEnding(chosen);
    refuseWhereNotAnswering(in, target);
    // The dialog asked about the name as chosen; the longer name may hold another project.
    if (target != chosen && QFileInfo::exists(target) && !run.onWindow([&] {
            return in.prompt().askYesNo(
                QStringLiteral("Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?").arg(shown(target)));
        }))
        return QString();
    return target;
}

QString fullPath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Where a save writes.
struct SaveTarget {
    QString chosen;    // as chosen or last used; a link stays a link
    QString file;      // the file at the end of its links: it names the project
    QString fileName;
    QString folder;    // photo root + that name
    QString realFolder;  // the folder it stands for (a link's target)
    bool dialog = false;
    // The project file the folder recorded, found nowhere, whose folder the
    // user let this project take over.
    QString takenOver;
};

// Where the save writes, `chosen` by the dialog or last used; an empty
// `chosen` where the user would not replace what stands there.
SaveTarget resolveTarget(SaveInput &in, HeldRun &run, const QString &chosen, bool dialog)
{
    SaveTarget t;
    t.dialog = dialog;
    t.chosen = dialog ? confirmTarget(in, run, chosen) : chosen;
    if (t.chosen.isEmpty())
        return t;
    if (!t.dialog)
        refuseWhereNotAnswering(in, t.chosen);
    QString reason;
    t.file = projectFileBehind(t.chosen, &reason);
    if (t.file.isEmpty())
        cannotCreate(t.chosen, reason);
    t.fileName = QFileInfo(t.file).fileName();
    t.folder = in.photoRoot + t.fileName;
    // A save this program let go while a place did not answer holds its project folder until its call returns.
    if (const QString held = projectStillHeldBy(t.folder); !held.isEmpty())
        throw RendalError(held);
    t.realFolder = realProjectFolder(t.folder);
    // A project file nobody may write (no write bit, as a read-only file on
    // Windows) is not replaced, also where the folder would allow the rename;
    // the bits themselves, since root's own right is always there.
    constexpr auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const QFileInfo info(t.file);
    if (info.exists() && !(info.permissions() & writable))
        cannotCreate(t.file, germanReason(EACCES));
    const QFileInfo folder(t.folder);
    if (folder.isDir() && (!(folder.permissions() & writable) ||
                           ::access(QFile::encodeName(t.folder).constData(), W_OK) != 0))
        refuse(QStringLiteral("Der Fotoordner \"%1\" kann nicht beschrieben werden. %2")
                   .arg(shown(t.folder), asSentence(germanReason(EACCES))) +
               othersFolderWayOut(t.folder, germanReason(EACCES)));
    return t;
}

// Whether a photo folder holds anything but the program's own files; one that
// cannot be read may.
bool holdsOthers(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return false;
    if (!dir.isReadable())
        return true;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return !isProgramsOwn(name); });
}

// A folder of another project file that exists, one whose owner cannot be
// told, or one whose record cannot be written is never written: the save
// refuses, whatever the user would answer. A recorded file found nowhere, or
// one that exists but is not the file saved last with the photos, refuses
// too, unless the user let this project take its folder over.
void refuseForeignFolder(const SaveTarget &t, const Ownership &o)
{
    switch (o.owner) {
    case Ownership::Other:
        refuse(otherProjectsFolderText(t.folder, o) + ' ' + otherProjectsWayOut(o, KeptBy::Save));
    case Ownership::Unknown:
        // Where another user's save chose a folder this user cannot read, trying again never helps.
        if (!o.holder.isEmpty() || !o.chosenBy.isEmpty())
            refuse(QStringLiteral("Ob der Fotoordner \"%1\" zu einer anderen Projektdatei gehört, lässt sich nicht "
                                  "prüfen: %2. ")
                       .arg(shown(t.folder), o.reason) +
                   othersRecordText(o, KeptBy::Save));
        refuse(QStringLiteral("Ob der Fotoordner \"%1\" zu einer anderen Projektdatei gehört, lässt sich nicht "
                              "prüfen: %2. Bitte versuchen Sie es erneut, wenn %3 gelesen werden kann, oder wählen Sie "
                              "mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.")
                   .arg(shown(t.folder), o.reason,
                        o.recorded.isEmpty() ? QStringLiteral("sie") : QStringLiteral("der Ordner")));
    case Ownership::Blocked:
        refuse(QStringLiteral("An der Stelle der Datei \"%1\", in der der Fotoordner festhält, zu welcher "
                              "Projektdatei er gehört, steht %2%3. %4")
                   .arg(shown(o.record), o.reason,
                        o.holder.isEmpty() ? QStringLiteral("; der Eintrag wurde nicht verändert")
                                           : QStringLiteral("; der Eintrag gehört %1 und wurde nicht verändert")
                                                 .arg(o.holder),
                        o.onlyItsOwner ? QStringLiteral("In diesem Fotoordner können nur dieser Benutzer und ein "
                                                        "Administrator ihn verschieben oder löschen; danach kann das "
                                                        "Projekt gespeichert werden.")
                                       : QStringLiteral("Bitte verschieben oder löschen Sie ihn, dann kann das "
                                                        "Projekt gespeichert werden.")));
    case Ownership::Missing:
    case Ownership::Unconfirmed:
        if (o.recorded != t.takenOver)
            throw RendalError(folderKeptText(t.folder, o, KeptBy::Save));
        return;
    default:
        return;
    }
}

// Whether `own`, the project file opened or saved last as its path names
// it, is the file the save writes (also where one of the two names is a link
// to it). Told by what the program read or wrote there, never by a look at
// `own`: its place may no longer answer, and "Projekt Speichern unter ..."
// to another place must then still save.
bool isOwnFile(const ProjectState &p, const QString &own, const SaveTarget &t)
{
    if (own.isEmpty())
        return false;
    if (fullPath(own) == fullPath(t.chosen))
        return true;
    for (const FileFingerprint *seen : {&p.projectFileSeen, &p.openedFileSeen}) {
        const QString &as = seen == &p.projectFileSeen ? p.projectFilePath : p.openedProjectPath;
        if (as != own || seen->path.isEmpty())
            continue;
        if (seen->path == t.file)
            return true;
        const FileIdentity now = fileIdentity(t.file);
        if (now.size >= 0 && now.device == seen->device && now.inode == seen->inode)
            return true;
    }
    return false;
}

// Whether the save writes the project file opened or saved last (also where
// one of the two names is a link to it), and this project's file of the
// same name elsewhere, where there is one.
bool writesOwnFile(const ProjectState &p, const SaveTarget &t, QString *sameName = nullptr)
{
    for (const QString &own : {p.openedProjectPath, p.projectFilePath}) {
        if (own.isEmpty())
            continue;
        if (isOwnFile(p, own, t))
            return true;
        if (sameName && QFileInfo(own).fileName() == t.fileName)
            *sameName = own;
    }
    return false;
}

// The photo folder is named by its project file's name alone and records the
// file it belongs to. A folder without a record (an earlier version's, or
// made by hand) that holds anything is taken only after a question, unless
// the save writes the project file opened or saved last; so is a folder whose
// recorded file and its folder are found nowhere (the project moved or
// copied to a new place, or a drive not connected), and one whose recorded
// file exists but is not the one saved last with the photos (unless the open
// asked already). "Nein", also the answer to Return and Escape, saves nothing.
bool checkOwnership(SaveInput &in, HeldRun &run, SaveTarget &t)
{
    const Ownership o = photoFolderOwner(t.folder, t.file);
    const ProjectState &p = in.project;
    // Where the open did not load the folder's photos, a save of that file
    // would drop them, also once the record is gone.
    const ProjectState::FolderAnswer &withheld = p.folderAnswer;
    if ((o.owner == Ownership::NoRecord || o.owner == Ownership::This || o.owner == Ownership::Gone) &&
        !withheld.opened.isEmpty() && !withheld.keep && withheld.opened == p.openedProjectPath &&
        isOwnFile(p, withheld.opened, t))
        throw RendalError(withheldPhotosText(t.folder));
    if (o.owner == Ownership::Missing || o.owner == Ownership::Unconfirmed) {
        const ProjectState::FolderAnswer &opened = p.folderAnswer;
        const bool answered = o.owner == Ownership::Unconfirmed && !opened.opened.isEmpty() &&
                              opened.opened == p.openedProjectPath && opened.recorded == o.recorded &&
                              isOwnFile(p, opened.opened, t);
        if (answered && !opened.keep)
            throw RendalError(folderKeptText(t.folder, o, KeptBy::OpensAnswer));
        // The photos the program holds came from this folder where it writes the file they came with.
        const bool keeps = writesOwnFile(p, t) && p.fullCopiesFolder == QDir::cleanPath(t.folder);
        if (!answered && run.onWindow([&] {
                return in.prompt().message(folderQuestion(t.folder, o, t.file, keeps, false), QString(),
                                          MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No);
            }) != MsgButton::Yes) {
            run.onWindow([&] {
                in.prompt().message(folderKeptText(t.folder, o, KeptBy::Save), QString(), MsgIcon::Information,
                                   MsgButton::Ok);
            });
            return false;
        }
        t.takenOver = o.recorded;
        return true;
    }
    refuseForeignFolder(t, o);
    if (o.owner != Ownership::NoRecord)
        return true;
    QString sameName;  // this project's file of the same name elsewhere
    if (writesOwnFile(p, t, &sameName))
        return true;
    if (!holdsOthers(t.folder))
        return true;
    // Reached through a link of another name in the photo root, the folder is that name's.
    const QString realName = QFileInfo(t.realFolder).fileName();
    const bool linkedSibling = files::folderOf(t.realFolder) == QDir::cleanPath(QFileInfo(t.folder).absolutePath());
    const QString text =
        sameName.isEmpty()
            ? QStringLiteral("Der Fotoordner \"%1\" gehört zu einer anderen Projektdatei mit dem Namen \"%2\". "
                             "Seine Fotos würden durch die Fotos dieses Projekts ersetzt.")
                  .arg(shown(t.folder), linkedSibling ? realName : t.fileName)
            : QStringLiteral("Der Fotoordner \"%1\" gehört zur Projektdatei \"%2\". Beide Projektdateien würden "
                             "sich dann diesen einen Fotoordner teilen, und seine Fotos würden durch die Fotos dieses "
                             "Projekts ersetzt.")
                  .arg(shown(t.folder), shown(fullPath(sameName)));
    return run.onWindow([&] {
        return in.prompt().message(text + QStringLiteral("\nSoll das Projekt trotzdem als \"%1\" gespeichert werden?")
                                             .arg(shown(fullPath(t.chosen))),
                                  QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No);
    }) == MsgButton::Yes;
}

// A regular file of the opened folder as it stands, never through a link.
FileIdentity fileIdentityIn(const OpenFolder &folder, const QString &name)
{
    struct stat st {};
    return folder.look(name, &st) ? identityOf(st) : FileIdentity();
}

std::map<QString, FileIdentity> copyFiles(const OpenFolder &folder, const QStringList &attachments)
{
    std::map<QString, FileIdentity> files;
    for (const QString &name : attachments)
        files[name] = fileIdentityIn(folder, name);
    return files;
}

// What this program last read or wrote of the project: the project file by
// its bytes, each full-size photo copy and each attachment copy as the very
// file it was. The print copies and the folder's record, which every save
// writes anew, do not count.
struct Seen {
    FileFingerprint file;
    QString folder;  // the project folder that holds the copies
    std::array<FileIdentity, TBilderForm::SlotCount> photos;
    std::map<QString, FileIdentity> attachments;
};

Seen seenBy(const ProjectState &p)
{
    return {p.projectFileSeen, p.fullCopiesFolder, p.fullCopyFiles, p.attachmentCopyFiles};
}

// Another program's save found where this program expected its own last read or written state.
struct Crossing {
    Seen now;           // the project and its copies as they stand
    QByteArray theirs;  // the project file's bytes as it stands
    // The project file is as this program read or wrote it: only copies in
    // the folder were replaced (by hand, a sync tool, a restore, a repair),
    // which no program's save need have done.
    bool onlyCopies = false;
    // The attachments whose copy this program's entry is itself (ownAttachmentCopies).
    QStringList ownCopies;
};

QString timeText(qint64 modifiedNs)
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The project as it stands now, where another program saved it since
// `expected`: the project file by its bytes, the copies by their files. Only
// the project file this program read or wrote is compared.
std::optional<Crossing> crossedSince(const Seen &expected, const SaveTarget &t, const ProjectPlace &place)
{
    if (expected.file.path.isEmpty() || expected.file.path != t.file)
        return std::nullopt;
    Crossing c;
    if (!place.beside.read(place.fileName, MaxProjectFileBytes, &c.theirs))
        return std::nullopt;
    c.now.file = fingerprintOf(t.file, c.theirs);
    c.now.folder = QDir::cleanPath(t.folder);
    const OpenFolder folder(place.folderParent, place.folderName);
    const NamedCopies named = copiesNamedBy(c.theirs);
    for (size_t slot = 0; slot < named.photos.size(); ++slot)
        if (!named.photos.at(slot).isEmpty())
            c.now.photos.at(slot) = fileIdentityIn(folder, QStringLiteral("Full_") + named.photos.at(slot));
    c.now.attachments = copyFiles(folder, named.attachments);
    if (c.now.file.sha256 == expected.file.sha256 &&
        (expected.folder != c.now.folder ||
         (c.now.photos == expected.photos && c.now.attachments == expected.attachments)))
        return std::nullopt;
    c.onlyCopies = c.now.file.sha256 == expected.file.sha256;
    return c;
}

// The photos and attachments of the other program's save that a save of this
// program's state removes or replaces, as the inspector knows them: a copy
// that is still the very file this program read or wrote is its own and not
// named. Attachments whose copy this program's entry is itself stay as the
// other program saved them: `kept` names those.
QStringList goneBySave(const SaveTarget &t, const Seen &expected, const Crossing &c,
                       const QByteArray &content, QStringList *kept)
{
    const bool known = expected.folder == c.now.folder;
    const QStringList keep = filesNamedBy(content);
    const NamedCopies theirs = copiesNamedBy(c.theirs);
    // Where only copies were replaced, each by its own time: no program need have saved.
    const auto what = [&c](bool replaced, const FileIdentity &now) {
        return c.onlyCopies ? QStringLiteral("ersetzt am %1").arg(timeText(now.modifiedNs))
               : replaced   ? QStringLiteral("vom anderen Programm ersetzt")
                            : QStringLiteral("nur im anderen Programm gespeichert");
    };
    QStringList going;
    for (size_t slot = 0; slot < theirs.photos.size(); ++slot) {
        const QString name = QStringLiteral("Full_") + theirs.photos.at(slot);
        const FileIdentity &before = expected.photos.at(slot), &now = c.now.photos.at(slot);
        if (theirs.photos.at(slot).isEmpty() || now.size < 0 || (known ? now == before : keep.contains(name)))
            continue;
        going << QStringLiteral("%1 (%2): %3")
                     .arg(photoInWords(int(slot) + 1, theirs.captions.at(slot)), what(known && before.size >= 0, now),
                          shown(t.folder + '/' + name));
    }
    const QStringList &ownCopies = c.ownCopies;
    for (const QString &name : theirs.attachments) {
        const auto seen = expected.attachments.find(name);
        const FileIdentity before = seen == expected.attachments.end() ? FileIdentity() : seen->second;
        const FileIdentity &now = c.now.attachments.at(name);
        if (now.size < 0 || (known ? now == before : keep.contains(name)))
            continue;
        const bool replaced = known && before.size >= 0;
        const QString item =
            QStringLiteral("Anlage \"%1\" (%2): %3").arg(name, what(replaced, now), shown(t.folder + '/' + name));
        if (keep.contains(name) && ownCopies.contains(name))
            *kept << item;
        else
            going << item;
    }
    return going;
}

// Asks whether this program's state replaces what another program saved,
// naming the photos and attachments of the other's save that would go.
bool replaceOthersSave(AppContext &ctx, const SaveTarget &t, const Seen &expected, const Crossing &c,
                       const QByteArray &content)
{
    QStringList kept;
    const QStringList going = goneBySave(t, expected, c, content, &kept);
    // Where the project file is as this program left it, only the copies are
    // known to have changed, each at its own time: no program is named.
    const QString theOther = c.onlyCopies ? QString() : QStringLiteral(", die das andere Programm gespeichert hat,");
    QString named = QStringLiteral(" ");
    if (!going.isEmpty())
        named = QStringLiteral(" Dabei werden diese Fotos und Anlagen%1 ersetzt oder aus dem Fotoordner entfernt:\n%2\n")
                    .arg(theOther, going.join('\n'));
    if (!kept.isEmpty())
        named += (c.onlyCopies ? QStringLiteral("Diese Anlagen bleiben, wie sie jetzt sind:\n%1\n")
                               : QStringLiteral("Diese Anlagen bleiben, wie das andere Programm sie gespeichert hat:\n%1\n"))
                     .arg(kept.join('\n'));
    const QString what =
        c.onlyCopies
            ? QStringLiteral("Im Fotoordner \"%1\" wurden Fotos oder Anlagen ersetzt, nachdem dieses Programm das Projekt "
                             "\"%2\" geöffnet oder gespeichert hat; die Projektdatei ist unverändert.\n\"Ja\" speichert "
                             "dieses Projekt und ersetzt, was dort jetzt steht.")
                  .arg(shown(t.folder), shown(t.chosen))
            : QStringLiteral("Die Projektdatei \"%1\" wurde am %2 von einem anderen Programm gespeichert, nachdem "
                             "dieses Programm sie geöffnet oder gespeichert hat.\n\"Ja\" speichert dieses Projekt und "
                             "ersetzt, was das andere Programm gespeichert hat.")
                  .arg(shown(t.chosen), timeText(c.now.file.modifiedNs));
    const QString text = what + named +
                         QStringLiteral("\"Nein\" speichert nichts. Mit \"Projekt Speichern unter ...\" können Sie "
                                        "beide behalten.\nSoll das Projekt trotzdem gespeichert werden?");
    return ctx.prompt.message(text, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No) ==
           MsgButton::Yes;
}

struct Copied {
    size_t entry;  // its place among attachmentEntries
    QString path;  // the copy in the project folder
};

// What one save wrote, for its report.
struct Written {
    std::vector<Copied> copied;
    QStringList failed;   // attachments not copied, with the reason
    // Attachments whose name a user's file holds in the folder: the project
    // file does not name them, or the next save would take that file for theirs.
    std::vector<size_t> leftOut;  // places among attachmentEntries
    QStringList earlier;  // what an earlier version left
    QStringList notInPlace;  // the folder's files a step after the commit could not place
    FileFingerprint fingerprint;
    std::array<FileIdentity, TBilderForm::SlotCount> fullFiles;  // the "Full_" files as they stand after the commit
    std::map<QString, FileIdentity> attachmentFiles;             // the attachments' copies, the same
};

// A failure before the commit: what was written goes, the project file and
// the folder stay as they were.
[[noreturn]] void abandon(FolderSave &save, const QString &text)
{
    save.discard();
    refuse(text);
}

QString notWrittenText(const QString &folder, const QString &name, const QString &reason)
{
    return QStringLiteral("In den Fotoordner \"%1\" kann \"%2\" nicht geschrieben werden. %3")
        .arg(shown(folder), name, asSentence(reason));
}

void writePhotos(SaveInput &in, const SaveTarget &t, FolderSave &save, HeldRun &run)
{
    const ProjectState &p = in.project;
    const auto put = [&](const QString &name, const QByteArray &bytes, int k) {
        const QString unreadable = unreadableCopy(bytes);
        if (!unreadable.isEmpty())
            abandon(save, notWrittenText(t.folder, name, QStringLiteral("Foto %1: %2").arg(k).arg(unreadable)));
        QString why;
        if (!save.put(name, bytes, &why))
            abandon(save, notWrittenText(t.folder, name, why));
    };
    const bool sameFolder = p.fullCopiesFolder == QDir::cleanPath(t.folder);
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        if (in.hasPhoto(k) && !in.photos.at(slot).isNull()) {
            const Photo &photo = in.photos.at(slot);
            const QString name = in.photoFileNames.at(slot);
            // The slot made its print copy when the photo came in; the save resizes nothing.
            put(QStringLiteral("Print_") + name, photo.printCopy, k);
            // The full-size copy is the photo's kept bytes; one unchanged since it
            // was read or written stays the file it is, neither read nor written.
            // Only the very file read or written counts: another program may
            // have put one of the same size in its place.
            const FileIdentity old = fileIdentityIn(save.opened(), QStringLiteral("Full_") + name);
            const bool unchanged = sameFolder && photo.encoded.isSharedWith(p.fullCopies.at(slot)) &&
                                   old.size == photo.encoded.size() && old == p.fullCopyFiles.at(slot);
            if (!unchanged)
                put(QStringLiteral("Full_") + name, photo.encoded, k);
        }
        run.advance(10);
    }
}

// An attachment's copy replaces only a file the project file being replaced
// names (`ours`): any other file of its name in the folder is a user's own
// and stays as it is.
void copyAttachments(SaveInput &in, const SaveTarget &t, FolderSave &save, const QStringList &ours, Written &w,
                     HeldRun &run)
{
    const std::vector<QString *> entries = attachmentEntries(in.attachments);
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString *entry = entries[i];
        if (!entry->isEmpty()) {
            const QString source = attachmentPath(*entry, in.photoRoot, in.project.projectFileName);
            const QString name = bareFileName(source);
            const QString copy = t.folder + '/' + name;
            QString reason;
            // A file already in the project folder stays as it is.
            if (sameFile(source, copy)) {
                w.copied.push_back({i, copy});
            } else if (!ours.contains(name) && files::present(copy)) {
                w.leftOut.push_back(i);
                w.failed << QStringLiteral("%1 (im Projektordner steht schon \"%2\", eine Datei, die nicht zum "
                                           "Projekt gehört; sie bleibt, wie sie ist, und die Anlage wurde nicht in die "
                                           "Projektdatei eingetragen. Bitte benennen Sie eine der beiden Dateien um "
                                           "und speichern Sie erneut)")
                                .arg(shown(source), shown(copy));
            } else if (save.copyIn(source, name, &reason)) {
                w.copied.push_back({i, copy});
            } else {
                w.failed << QStringLiteral("%1 (%2)").arg(shown(source), reason);
            }
        }
        if (i + 1 == 16 || i + 1 == 34)
            run.advance(10);
    }
}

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

// The project file and folder written under the project's lock. Returns the
// project as it stands now where another program saved it since `expected`;
// then nothing is written.
std::optional<Crossing> writeProject(SaveInput &in, const SaveTarget &t, const Seen &expected,
                                            const std::array<QString, ValueLineCount> &lines,
                                            HeldRun &run, Written &w)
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
    settleCutSaves(place.photoRoot, t.folder, p.fileSeam);
    ProjectLock lock(place.photoRoot, place.name, p.lockWait);
    if (lock.state() == ProjectLock::State::Busy)
        throw RendalError(projectBusyMessage(t.fileName, lock));
    if (!lock.held())
        refuse(lock.failure());
    const HeldFolder holding(t.folder);
    // A folder that stands now, whatever name led here, is locked before the repair touches it.
    if (!lock.holdFolder(OpenFolder(place.folderParent, place.folderName)))
        throw RendalError(projectBusyMessage(t.fileName, lock));
    // Whatever a save cut short left is settled first.
    const RepairOutcome repaired = repairInterruptedSave(place, p.fileSeam);
    if (!repaired.unsettled.isEmpty())
        refuse(repaired.unsettled);
    w.earlier = repaired.earlier;
    // The repair may have put another folder in the project folder's place
    // (a link in the way moved aside): the save writes where it stands now.
    if (!repaired.earlier.isEmpty()) {
        place = openProjectPlace(place.photoRoot, t.fileName, t.file, realProjectFolder(t.folder));
        if (!lock.holdFolder(OpenFolder(place.folderParent, place.folderName)))
            throw RendalError(projectBusyMessage(t.fileName, lock));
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

    FolderSave save(place, p.fileSeam);
    if (!save.start(&reason))
        refuse(QStringLiteral("Der Fotoordner \"%1\" kann nicht angelegt werden. %2").arg(shown(t.folder), asSentence(reason)));
    // The folder the save made is locked as it stands, before anything goes into it.
    if (!lock.holdFolder(save.opened()))
        throw RendalError(projectBusyMessage(t.fileName, lock));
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
        abandon(save, text + othersFolderWayOut(where.startsWith(save.folder() + '/') ? save.folder() : where, reason));
    }
    // Looked at once more right before the file is replaced.
    if (auto crossing = crossedSince(expected, t, place)) {
        save.discard();
        return crossing;
    }
    if (!save.commit(&reason)) {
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

// The copies in the project folder that this program's attachment entries
// are themselves: a save keeps them as they stand.
QStringList ownAttachmentCopies(SaveInput &in, const SaveTarget &t)
{
    QStringList own;
    for (QString *entry : attachmentEntries(in.attachments)) {
        const QString source = attachmentPath(*entry, in.photoRoot, in.project.projectFileName);
        if (!source.isEmpty() && sameFile(source, t.folder + '/' + bareFileName(source)))
            own << bareFileName(source);
    }
    return own;
}

// Where a save of `file` reads and writes, for the window that names the
// place it waits on.
QList<Place> savePlaces(SaveInput &in, const QString &file)
{
    return QList<Place>{Place::folder(places::PhotoRoot, in.photoRoot), Place::fileIn(places::ProjectFile, file)} +
           attachmentPlaces(in);
}

// What the window says once it let a save go while a place did not answer:
// nothing was saved, and a save cut while it wrote is settled as any cut
// save is. The project stays in the windows.
QString notSavedText(const HeldEnd &end, bool writing)
{
    QString text = QStringLiteral("Das Projekt wurde nicht gespeichert.");
    if (!end.waitedOn.path.isEmpty())
        text += ' ' + notAnsweringText(end.waitedOn);
    text += writing ? QStringLiteral(" Was bis dahin geschrieben war, bringt das nächste Öffnen oder Speichern des "
                                     "Projekts in Ordnung, sobald er wieder antwortet; bis dahin bleibt das Projekt "
                                     "gesperrt.")
                    : QStringLiteral(" Es wurde nichts geändert.");
    return text + QStringLiteral(" Ihre Eingaben bleiben im Programm: Mit \"Projekt Speichern unter ...\" können Sie "
                                 "das Projekt unter einem anderen Namen an einem Ort speichern, der antwortet.");
}

// Written: from here on the project is this file.
void report(AppContext &ctx, const SaveTarget &t, const Written &w)
{
    ProjectState &p = ctx.shared.project;
    TBilderForm *photos = ctx.forms.BilderForm;
    const std::vector<QString *> entries = attachmentEntries(ctx.shared.attachments);
    for (const Copied &c : w.copied)
        *entries.at(c.entry) = c.path;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        p.fullCopies.at(slot) = photos->hasPhoto(k) ? photos->photos.at(slot).encoded : QByteArray();
        p.fullCopyFiles.at(slot) = w.fullFiles.at(slot);
    }
    p.attachmentCopyFiles = w.attachmentFiles;
    p.fullCopiesFolder = QDir::cleanPath(t.folder);
    // The file opened, written anew, is told by its new identity from now on.
    if (!p.openedFileSeen.path.isEmpty() && p.openedFileSeen.path == w.fingerprint.path)
        p.openedFileSeen = w.fingerprint;
    p.projectFileSeen = w.fingerprint;
    p.projectFileName = t.fileName;
    p.projectFilePath = t.chosen;
    if (t.dialog)
        p.savedAsPath = t.chosen;
    showProjectCaption(ctx);
    ctx.forms.Form1->Neu1->setEnabled(true);
    enablePhotoDocumentation(ctx);
    ctx.forms.Drucken2->JvProgressDialog3->hideProgress();
    QStringList unnamed;
    for (const QString &entry : w.earlier)
        if (!p.earlierLeftoversNamed.contains(entry))
            unnamed << entry;
    if (!unnamed.isEmpty()) {
        p.earlierLeftoversNamed << unnamed;
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert. ") + earlierLeftoversText(unnamed),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    }
    if (!w.notInPlace.isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert, aber diese Dateien konnten nicht an ihren "
                                          "Platz im Fotoordner \"%1\" gebracht werden:\n%2\nSie liegen dort noch unter "
                                          "Zwischennamen; das nächste Öffnen oder Speichern des Projekts bringt sie an "
                                          "ihren Platz, sobald der Grund behoben ist.")
                               .arg(shown(t.folder), w.notInPlace.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    if (!w.failed.isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert, aber diese Anlagen konnten nicht in den "
                                          "Projektordner \"%1\" kopiert werden:\n%2")
                               .arg(shown(t.folder), w.failed.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
}

} // namespace

QString withProjectEnding(const QString &chosen)
{
    return TForm1::RightStr(chosen, 4) == QLatin1String(".vrx") ? chosen : chosen + QStringLiteral(".vrx");
}

void enablePhotoDocumentation(AppContext &ctx)
{
    TBilderForm *photos = ctx.forms.BilderForm;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        if (photos->hasPhoto(k)) {
            ctx.forms.Form1->BilderBlatterstellen1->setEnabled(true);
            photos->sButton1->setEnabled(true);
            return;
        }
}

void showProjectCaption(AppContext &ctx)
{
    ctx.forms.Form1->setWindowTitle(QString::fromUtf8(CaptionStem) + ctx.shared.project.projectFileName);
}

FileIdentity fileIdentity(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? identityOf(st) : FileIdentity();
}


FileFingerprint fingerprintOf(const QString &path, const QByteArray &bytes)
{
    FileFingerprint f;
    f.path = projectFileBehind(path, nullptr);
    struct stat st {};
    if (f.path.isEmpty() || ::stat(QFile::encodeName(f.path).constData(), &st) != 0)
        return FileFingerprint();
    f.device = quint64(st.st_dev);
    f.inode = quint64(st.st_ino);
    f.size = qint64(st.st_size);
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return f;
}

bool saveProject(AppContext &ctx, bool withoutDialog)
{
    ProjectState &p = ctx.shared.project;
    // A photo still decoding is saved with the others; the user may stop waiting for one.
    if (!ctx.forms.BilderForm->waitForImports(QStringLiteral("Projekt speichern")))
        throw RendalError(QStringLiteral("Das Projekt wurde nicht gespeichert, weil ein Foto noch gelesen wird. ") +
                          NothingChanged);
    if (p.reportNumberPrefix.isEmpty())
        p.reportNumberPrefix = ctx.system.now().date().toString(QStringLiteral("yyyyMMdd"));
    const bool dialog = !withoutDialog || p.projectFilePath.isEmpty();
    // The lines hold the client firm and site as they stood before the dialog's replacement.
    const auto lines = gatherLines(ctx);
    const QString chosen = dialog ? askTargetName(ctx) : p.projectFilePath;
    if (chosen.isEmpty())
        return false;

    // Every look, lock, write and rename runs apart from the window, which
    // waits in its event loop meanwhile; questions come back to it. The
    // work holds what it works with itself: a work let go may end after
    // this call, and takes no step then.
    struct Job {
        SaveInput in;
        SaveTarget target;
        bool owned = false;
        Seen expected;
        Written written;
        std::optional<Crossing> crossing;
    };
    const auto job = std::make_shared<Job>(Job{saveInput(ctx, lines), {}, false, seenBy(p), {}, {}});
    ProgressDialog *progressDialog = ctx.forms.Drucken2->JvProgressDialog3;
    HeldEnd end = runHeldWork(*progressDialog, savePlaces(job->in, chosen), QString(),
                              [job, chosen, dialog](HeldRun &run) {
                                  job->target = resolveTarget(job->in, run, chosen, dialog);
                                  job->owned = !job->target.chosen.isEmpty() &&
                                               checkOwnership(job->in, run, job->target);
                              },
                              std::chrono::milliseconds(300));
    if (end.letGo)
        throw RendalError(notSavedText(end, false));
    if (!job->owned)
        return false;
    const SaveTarget &target = job->target;
    for (;;) {
        ProgressScope progress(progressDialog);
        progressDialog->setText(QStringLiteral("Fotos werden gespeichert"));
        progress.advance(15);
        job->crossing.reset();
        end = runHeldWork(*progressDialog, savePlaces(job->in, target.file), target.folder, [job](HeldRun &run) {
            job->crossing = writeProject(job->in, job->target, job->expected, job->in.lines, run, job->written);
            // The copies this program's entries are themselves: a "Ja" keeps them as they stand.
            if (job->crossing)
                job->crossing->ownCopies = ownAttachmentCopies(job->in, job->target);
        });
        if (end.letGo)
            throw RendalError(notSavedText(end, true));
        if (!job->crossing)
            break;
        const Crossing &crossing = *job->crossing;
        // Asked with the lock let go; "Ja" starts again from the project as it is now.
        progressDialog->hideProgress();
        if (!replaceOthersSave(ctx, target, job->expected, crossing, compose(lines, gatherSections(ctx, lines)))) {
            ctx.prompt.message(crossing.onlyCopies
                                   ? QStringLiteral("Das Projekt wurde nicht gespeichert. Die Fotos und Anlagen im "
                                                    "Fotoordner \"%1\" bleiben, wie sie jetzt sind.")
                                         .arg(shown(target.folder))
                                   : QStringLiteral("Das Projekt wurde nicht gespeichert. Die Projektdatei \"%1\" "
                                                    "bleibt, wie das andere Programm sie gespeichert hat.")
                                         .arg(shown(target.chosen)),
                               QString(), MsgIcon::Information, MsgButton::Ok);
            return false;
        }
        job->expected = crossing.now;
        job->written = Written();
    }
    report(ctx, target, job->written);
    return true;
}

std::map<QString, FileIdentity> attachmentCopyFiles(const QString &folder, const QByteArray &projectFile)
{
    return copyFiles(OpenFolder(folder), copiesNamedBy(projectFile).attachments);
}

} // namespace rendal::project
