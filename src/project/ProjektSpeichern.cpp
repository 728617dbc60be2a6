#include "project/ProjektSpeichern.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "capture/Bilder.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "project/ProjectBinding.h"
#include "project/ProjectFolder.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace rendal::project {
namespace {

const char *const CaptionStem = "Rendal - Generalinspektion nach DIN 1999-100/101 - ";

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void cannotCreate(const QString &path, const QString &reason)
{
    throw RendalError(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(shown(path), reason));
}

// A project file nobody may write (no write bit, as a read-only file on
// Windows) is not replaced, also where the folder would allow the rename.
void refuseReadOnly(const QString &path)
{
    const QFileInfo info(path);
    // The bits themselves: the user's own right (WriteUser) is always there for root.
    constexpr auto writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && !(info.permissions() & writable))
        cannotCreate(path, germanReason(EACCES));
}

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

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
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

// Asks for the target file; empty when the user cancelled.
QString askTarget(AppContext &ctx)
{
    TForm1 *main = ctx.forms.Form1;
    const QString firm = withoutSlashes(main->AuftraggeberFirmaEdit);
    const QString site = withoutSlashes(main->Standortedit);
    const QString preset = firm + '-' + site + '-' + main->DatumEdit->date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString chosen = ctx.prompt.saveFileName(QStringLiteral("Leichtflüssigkeitsabscheider Bericht Speichern"),
                                                   QString(), QStringLiteral("Rendal Dateien|*.vrx"), preset);
    if (chosen.isEmpty())
        return QString();
    const QString target = withProjectEnding(chosen);
    // The dialog asked about the name as chosen; the longer name may hold another project.
    if (target != chosen && QFileInfo::exists(target)
        && !ctx.prompt.askYesNo(QStringLiteral("Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?")
                                    .arg(shown(target))))
        return QString();
    return target;
}

QString fullPath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Whether a photo folder holds anything but the save's own files; one that
// cannot be read may.
bool holdsOthers(const QString &folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return false;
    if (!dir.isReadable())
        return true;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return !isSaveLeftover(name); });
}

// A photo folder is named by its project file's name alone, so project files
// of one name in two folders share it. A save into one that holds anything
// asks first, unless it writes the project file opened or saved last; "Nein",
// also the answer to Return and Escape, saves nothing.
bool mayTakePhotoFolder(AppContext &ctx, const QString &target, const QString &folder)
{
    const ProjectState &p = ctx.shared.project;
    const QString fileName = QFileInfo(target).fileName();
    QString sameName;  // this project's file of the same name elsewhere
    for (const QString &own : {p.openedProjectPath, p.projectFilePath}) {
        if (own.isEmpty())
            continue;
        // The same file, also where one of the two names is a link to it.
        if (fullPath(own) == fullPath(target) || sameFile(own, target))
            return true;
        if (QFileInfo(own).fileName() == fileName)
            sameName = own;
    }
    if (!holdsOthers(folder))
        return true;
    const QString text =
        sameName.isEmpty()
            ? QStringLiteral("Der Fotoordner \"%1\" gehört zu einer anderen Projektdatei mit dem Namen \"%2\". "
                             "Seine Fotos würden durch die Fotos dieses Projekts ersetzt.")
                  .arg(shown(folder), fileName)
            : QStringLiteral("Der Fotoordner \"%1\" gehört zur Projektdatei \"%2\". Beide Projektdateien würden "
                             "sich dann diesen einen Fotoordner teilen, und seine Fotos würden durch die Fotos dieses "
                             "Projekts ersetzt.")
                  .arg(shown(folder), shown(fullPath(sameName)));
    return ctx.prompt.message(text + QStringLiteral("\nSoll das Projekt trotzdem als \"%1\" gespeichert werden?")
                                         .arg(shown(fullPath(target))),
                              QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                              MsgButton::No) == MsgButton::Yes;
}

struct Copied {
    QString *entry;
    QString path;  // the copy in the project folder
};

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

bool saveProject(AppContext &ctx, bool withoutDialog)
{
    ProjectState &p = ctx.shared.project;
    // A photo still decoding is saved with the others.
    ctx.forms.BilderForm->waitForImports();
    if (p.reportNumberPrefix.isEmpty())
        p.reportNumberPrefix = ctx.system.now().date().toString(QStringLiteral("yyyyMMdd"));
    // The lines hold the client firm and site as they stood before the dialog's replacement.
    const auto lines = gatherLines(ctx);

    const bool dialog = !withoutDialog || p.projectFilePath.isEmpty();
    const QString target = dialog ? askTarget(ctx) : p.projectFilePath;
    if (target.isEmpty())
        return false;
    const QString fileName = QFileInfo(target).fileName();
    const QString folder = ctx.shared.paths.photoRoot + fileName;
    // A linked project file stays the link: the file it points to is written.
    QString reason;
    const QString written = projectFileBehind(target, &reason);
    if (written.isEmpty())
        cannotCreate(target, reason);
    refuseReadOnly(written);
    // A project folder nobody may write, or this user may not, is kept as it
    // is: the switch would replace it by a writable folder of this user's.
    refuseReadOnly(folder);
    if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        cannotCreate(folder, germanReason(EACCES));
    if (!mayTakePhotoFolder(ctx, target, folder))
        return false;

    ProgressDialog *progressDialog = ctx.forms.Drucken2->JvProgressDialog3;
    ProgressScope progress(progressDialog);
    progressDialog->setText(QStringLiteral("Fotos werden gespeichert"));
    progress.advance(15);

    // From here to the commit no other save, open or export touches the
    // project; the lock goes before any message is shown.
    if (!makeFolder(ctx.shared.paths.photoRoot, &reason))
        throw RendalError(QStringLiteral("Der Projektordner \"%1\" kann nicht angelegt werden. %2").arg(shown(folder), reason));
    ProjectLock lock(folder, p.lockWait);
    if (lock.state() == ProjectLock::State::Busy)
        throw RendalError(projectBusyMessage(fileName));
    if (!lock.held())
        throw RendalError(lock.failure());

    // Whatever an earlier save left half done is settled first; what is not
    // the save's is named, never written over.
    const Leftovers blocking = finishInterruptedSave(folder, target);
    if (!blocking.notTheSaves.isEmpty())
        cannotCreate(blocking.notTheSaves.first(),
                     QStringLiteral("Ein Eintrag dieses Namens ist vorhanden, der nicht vom Speichern stammt; er wurde "
                                    "nicht verändert. Bitte verschieben oder umbenennen Sie ihn."));
    if (!blocking.oldFolder.isEmpty())
        throw RendalError(oldFolderLeftText(blocking.oldFolder, blocking.oldFolderReason, blocking.oldFolderLacks));
    StagedFolder staged(folder, p.fileSeam);
    if (!staged.start(&reason))
        throw RendalError(QStringLiteral("Der Projektordner \"%1\" kann nicht angelegt werden. %2").arg(shown(folder), reason));
    // Any failure from here on keeps the project file and its folder as they were.
    const auto fail = [&](const QString &path, const QString &why) {
        staged.discard();
        cannotCreate(path, why);
    };
    const auto put = [&](const QString &name, const QByteArray &bytes, int k) {
        const QString unreadable = unreadableCopy(bytes);
        if (!unreadable.isEmpty())
            fail(folder + '/' + name, QStringLiteral("Foto %1: %2").arg(k).arg(unreadable));
        QString why;
        if (!staged.write(name, bytes, &why))
            fail(folder + '/' + name, why);
    };

    TBilderForm *photos = ctx.forms.BilderForm;
    const bool sameFolder = p.fullCopiesFolder == QDir::cleanPath(folder);
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        if (photos->hasPhoto(k) && !photos->photos.at(slot).isNull()) {
            const Photo &photo = photos->photos.at(slot);
            const QString name = photos->photoFileNames.at(slot);
            // The slot made its print copy when the photo came in; the save resizes nothing.
            put(QStringLiteral("Print_") + name, photo.printCopy, k);
            // The full-size copy is the photo's kept bytes; one unchanged since it
            // was read or written stays the file it is (kept with the folder's rest).
            const QFileInfo old(folder + QStringLiteral("/Full_") + name);
            const bool unchanged = sameFolder && photo.encoded.isSharedWith(p.fullCopies.at(slot)) && old.isFile() &&
                                   !old.isSymLink() && old.size() == photo.encoded.size();
            if (!unchanged)
                put(QStringLiteral("Full_") + name, photo.encoded, k);
        }
        progress.advance(10);
    }

    progressDialog->setText(QStringLiteral("Daten werden gespeichert"));
    std::vector<Copied> copied;
    QStringList failed;
    const std::vector<QString *> entries = attachmentEntries(ctx.shared.attachments);
    for (size_t i = 0; i < entries.size(); ++i) {
        QString *entry = entries[i];
        if (!entry->isEmpty()) {
            const QString source = attachmentPath(*entry, ctx.shared.paths.photoRoot, p.projectFileName);
            const QString name = bareFileName(source);
            const QString copy = folder + '/' + name;
            // A file already in the project folder is kept with the folder's rest.
            if (sameFile(source, copy) || staged.copy(source, name, &reason))
                copied.push_back({entry, copy});
            else
                failed << QStringLiteral("%1 (%2)").arg(shown(source), reason);
        }
        if (i + 1 == 16 || i + 1 == 34)
            progress.advance(10);
    }
    QString entry;
    if (!staged.keepTheRest(&reason, &entry)) {
        if (entry.isEmpty())
            fail(folder, reason);
        staged.discard();
        throw RendalError(notCarriedOverText(entry, reason));
    }

    // Sections: lists, attachments by their bare names, photos, oblique rain, configuration.
    progress.advance(10);
    const Sections sections = gatherSections(ctx);
    progress.advance(20);
    if (!staged.commit(written, compose(lines, sections), &reason))
        fail(target, reason);
    lock.release();

    // Written: from here on the project is this file.
    for (const Copied &c : copied)
        *c.entry = c.path;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        p.fullCopies.at(slot) = photos->hasPhoto(k) ? photos->photos.at(slot).encoded : QByteArray();
    }
    p.fullCopiesFolder = QDir::cleanPath(folder);
    p.projectFileName = fileName;
    p.projectFilePath = target;
    if (dialog)
        p.savedAsPath = target;
    showProjectCaption(ctx);
    ctx.forms.Form1->Neu1->setEnabled(true);
    enablePhotoDocumentation(ctx);
    progressDialog->hideProgress();
    if (!staged.oldFolderNotice().isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert. ") + staged.oldFolderNotice(), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
    if (!staged.leftOut().isEmpty()) {
        QStringList names;
        for (const QString &path : staged.leftOut())
            names << shown(path);
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert. Diese Einträge des Projektordners sind "
                                          "keine gewöhnlichen Dateien, Ordner oder Verknüpfungen (etwa benannte Pipes "
                                          "oder Geräte) und wurden nicht in den neuen Projektordner übernommen:\n%1")
                               .arg(names.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    }
    if (!failed.isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert, aber diese Anlagen konnten nicht in den "
                                          "Projektordner \"%1\" kopiert werden:\n%2")
                               .arg(shown(folder), failed.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    return true;
}

} // namespace rendal::project
