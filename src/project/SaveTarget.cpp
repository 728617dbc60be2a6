#include "project/SaveTarget.h"

#include "app/Hauptfenster.h"
#include "context/AppContext.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "project/ProjectFolder.h"
#include "project/ProjectLock.h"
#include "project/ProjektSpeichern.h"
#include "state/SiteExample.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>

#include <cerrno>
#include <unistd.h>

namespace rendal::project::saving {
namespace {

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

// Every place the save touches answers, looked at before its first step
// there; otherwise the save refuses and names the place.
void refuseWhereNotAnswering(SaveInput &in, const QString &target)
{
    if (const auto dead = projectPlaceNotAnswering(in.photoRoot, target, attachmentPlaces(in)))
        throw RendalError(notStartedText(*dead, QStringLiteral("Das Projekt wurde nicht gespeichert.")));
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

} // namespace

QList<Place> attachmentPlaces(SaveInput &in)
{
    QList<Place> sources;
    for (const QString *entry : attachmentEntries(in.attachments))
        if (!entry->isEmpty())
            sources << Place::fileIn(places::AttachmentFile,
                                     attachmentPath(*entry, in.photoRoot, in.project.projectFileName));
    return sources;
}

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

} // namespace rendal::project::saving
