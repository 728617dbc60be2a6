#include "project/SaveOwnership.h"

#include "platform/Prompt.h"
#include "project/OwnFiles.h"
#include "project/ProjektSpeichern.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace rendal::project::saving {
namespace {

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

} // namespace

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

} // namespace rendal::project::saving
