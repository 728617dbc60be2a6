#include "project/ProjektSpeichern.h"

#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "context/AppContext.h"
#include "platform/HeldRun.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "project/ProjectBinding.h"
#include "project/ProjectFile.h"
#include "project/ProjectFolder.h"
#include "project/SaveCopies.h"
#include "project/SaveCrossing.h"
#include "project/SaveInput.h"
#include "project/SaveOwnership.h"
#include "project/SaveTarget.h"
#include "project/SaveWrite.h"
#include "report/Druck2.h"
#include "state/ProjectState.h"
#include "widgets/ProgressDialog.h"

#include <QAction>
#include <QPushButton>
#include <QDateTime>
#include <QDir>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rendal::project {
using namespace saving;
namespace {

const char *const CaptionStem = "Rendal - Generalinspektion nach DIN 1999-100/101 - ";

// Where a save of `file` reads and writes, for the window that names the
// place it waits on.
QList<Place> savePlaces(SaveInput &in, const QString &file)
{
    return QList<Place>{Place::folder(places::PhotoRoot, in.photoRoot), Place::fileIn(places::ProjectFile, file)} +
           attachmentPlaces(in);
}

// The place a save let go waited on, as a sentence after the first; empty
// where it named none.
QString waitedOnText(const HeldEnd &end)
{
    return end.waitedOn.path.isEmpty() ? QString() : ' ' + notAnsweringText(end.waitedOn);
}

// What a save let go while it was not done leaves the user.
const QString InputsStay = QStringLiteral(" Ihre Eingaben bleiben im Programm: Mit \"Projekt Speichern unter ...\" "
                                          "können Sie das Projekt unter einem anderen Namen an einem Ort speichern, der "
                                          "antwortet.");

// What the window says once it let a save go before the project file's
// rename was asked for: nothing was saved, and a save cut while it wrote is
// settled as any cut save is. The project stays in the windows.
QString notSavedText(const HeldEnd &end, bool writing)
{
    return QStringLiteral("Das Projekt wurde nicht gespeichert.") + waitedOnText(end) +
           (writing ? QStringLiteral(" Was bis dahin geschrieben war, bringt das nächste Öffnen oder Speichern des "
                                     "Projekts in Ordnung, %1; bis dahin bleibt das Projekt gesperrt.")
                          .arg(onceItAnswers(end.waitedOn))
                    : QStringLiteral(" Es wurde nichts geändert.")) +
           InputsStay;
}

// ... while the rename was asked for and had not returned: the place may
// still carry it out, and the journal decides at the next open or save. The
// entries are in the program alone until then: saving again keeps them,
// where an open would replace them with the file it finds.
QString undecidedText(const HeldEnd &end, const SaveTarget &t)
{
    const QString once = onceItAnswers(end.waitedOn);
    return QStringLiteral("Ob das Projekt als \"%1\" gespeichert wurde, lässt sich noch nicht sagen.")
               .arg(shown(t.chosen)) +
           waitedOnText(end) +
           QStringLiteral(" Die neue Projektdatei sollte eben an ihren Platz kommen; das kann noch geschehen, %1. Bis "
                          "dahin bleibt das Projekt gesperrt. Ihre Eingaben bleiben im Programm: Bitte speichern Sie "
                          "das Projekt erneut, %1; dann sagt das Speichern, ob es schon gespeichert war, und "
                          "speichert Ihre Eingaben in jedem Fall. Mit \"Projekt Speichern unter ...\" können Sie es "
                          "auch gleich unter einem anderen Namen an einem Ort speichern, der antwortet.")
               .arg(once);
}

// What a save says of this program's save before it that was let go while
// its rename was held, as it found the project file.
QString undecidedFoundText(bool saved, const SaveTarget &t)
{
    return (saved ? QStringLiteral("Das Projekt wurde gespeichert. Das abgebrochene Speichern davor hatte es schon als "
                                   "\"%1\" gespeichert.")
                  : QStringLiteral("Das Projekt wurde gespeichert. Das abgebrochene Speichern davor hatte es nicht "
                                   "gespeichert: die Projektdatei \"%1\" war noch die Fassung vor ihm; jetzt enthält "
                                   "sie Ihre Eingaben."))
        .arg(shown(t.chosen));
}

// ... after the rename: the project is saved, and the steps after it wait
// for the next open or save, which finishes them from the journal.
QString savedText(const HeldEnd &end, const SaveTarget &t)
{
    return QStringLiteral("Das Projekt wurde als \"%1\" gespeichert.").arg(shown(t.chosen)) + waitedOnText(end) +
           QStringLiteral(" Was danach noch zu tun war (Fotos und Anlagen an ihren Platz im Fotoordner \"%1\" bringen, "
                          "das Protokoll des Speicherns entfernen), erledigt das nächste Öffnen oder Speichern des "
                          "Projekts, %2; bis dahin bleibt das Projekt gesperrt.")
               .arg(shown(t.folder), onceItAnswers(end.waitedOn));
}

// From here on the project is the file the save wrote, `file`. `placed`:
// the copies as the save found them in place after its commit; none where
// the window let the save go after it: they went into place unseen, and the
// next save takes them as they stand and writes every photo anew.
void takeSaved(AppContext &ctx, const SaveTarget &t, const std::vector<Copied> &copied, const FileFingerprint &file,
               const Written *placed)
{
    ProjectState &p = ctx.shared.project;
    TBilderForm *photos = ctx.forms.BilderForm;
    const std::vector<QString *> entries = attachmentEntries(ctx.shared.attachments);
    for (const Copied &c : copied)
        *entries.at(c.entry) = c.path;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        p.fullCopies.at(slot) = placed && photos->hasPhoto(k) ? photos->photos.at(slot).encoded : QByteArray();
        p.fullCopyFiles.at(slot) = placed ? placed->fullFiles.at(slot) : FileIdentity();
    }
    p.attachmentCopyFiles = placed ? placed->attachmentFiles : std::map<QString, FileIdentity>();
    p.fullCopiesFolder = placed ? QDir::cleanPath(t.folder) : QString();
    // The file opened, written anew, is told by its new identity from now on.
    if (!p.openedFileSeen.path.isEmpty() && p.openedFileSeen.path == file.path)
        p.openedFileSeen = file;
    p.projectFileSeen = file;
    p.undecidedSave = FileFingerprint();
    p.projectFileName = t.fileName;
    p.projectFilePath = t.chosen;
    if (t.dialog)
        p.savedAsPath = t.chosen;
    showProjectCaption(ctx);
    ctx.forms.Form1->Neu1->setEnabled(true);
    enablePhotoDocumentation(ctx);
}

// What a saved project's save found of an earlier version, and the
// attachments it could not copy.
void reportLeftOut(AppContext &ctx, const SaveTarget &t, const Written &w)
{
    ProjectState &p = ctx.shared.project;
    QStringList unnamed;
    for (const QString &entry : w.earlier)
        if (!p.earlierLeftoversNamed.contains(entry))
            unnamed << entry;
    if (!unnamed.isEmpty()) {
        p.earlierLeftoversNamed << unnamed;
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert. ") + earlierLeftoversText(unnamed),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    }
    if (!w.failed.isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert, aber diese Anlagen konnten nicht in den "
                                          "Projektordner \"%1\" kopiert werden:\n%2")
                               .arg(shown(t.folder), w.failed.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
}

// Written: from here on the project is this file.
void report(AppContext &ctx, const SaveTarget &t, const Written &w)
{
    takeSaved(ctx, t, w.copied, w.fingerprint, &w);
    ctx.forms.Drucken2->JvProgressDialog3->hideProgress();
    if (w.undecidedSaved)
        ctx.prompt.message(undecidedFoundText(*w.undecidedSaved, t), QString(), MsgIcon::Information, MsgButton::Ok);
    if (!w.notInPlace.isEmpty())
        ctx.prompt.message(QStringLiteral("Das Projekt wurde gespeichert, aber diese Dateien konnten nicht an ihren "
                                          "Platz im Fotoordner \"%1\" gebracht werden:\n%2\nSie liegen dort noch unter "
                                          "Zwischennamen; das nächste Öffnen oder Speichern des Projekts bringt sie an "
                                          "ihren Platz, sobald der Grund behoben ist.")
                               .arg(shown(t.folder), w.notInPlace.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    reportLeftOut(ctx, t, w);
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
        // Set by the work, read by the window once it let the work go.
        std::atomic<CommitPhase> phase{CommitPhase::Before};
    };
    const auto job = std::make_shared<Job>();
    job->in = saveInput(ctx, lines);
    job->expected = seenBy(p);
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
            job->crossing =
                writeProject(job->in, job->target, job->expected, job->in.lines, run, job->written, job->phase);
            // The copies this program's entries are themselves: a "Ja" keeps them as they stand.
            if (job->crossing)
                job->crossing->ownCopies = ownAttachmentCopies(job->in, job->target);
        });
        if (end.letGo) {
            // The work's thread may still run, but takes no further step: the
            // phase, read once now, says how far it came, and what it wrote
            // before that phase it no longer changes.
            const Written &w = job->written;
            switch (job->phase.load()) {
            case CommitPhase::Committed:
                takeSaved(ctx, target, w.copied, w.newFile, nullptr);
                progressDialog->hideProgress();
                ctx.prompt.message(savedText(end, target), QString(), MsgIcon::Warning, MsgButton::Ok);
                reportLeftOut(ctx, target, w);
                return true;
            case CommitPhase::Renaming:
                p.undecidedSave = w.newFile;
                throw RendalError(undecidedText(end, target));
            case CommitPhase::Before:
                break;
            }
            // It waited for another program's lock: no place held it, and it wrote nothing.
            if (end.note == WaitingForLock)
                throw RendalError(QStringLiteral("Das Projekt wurde nicht gespeichert: das Speichern wartete darauf, "
                                                 "dass ein anderes Programm das Projekt \"%1\" fertig speichert oder "
                                                 "öffnet. Es wurde nichts geändert. Ihre Eingaben bleiben im Programm; "
                                                 "bitte speichern Sie erneut, wenn das andere Programm fertig ist.")
                                      .arg(target.fileName));
            throw RendalError(notSavedText(end, true));
        }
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

} // namespace rendal::project
