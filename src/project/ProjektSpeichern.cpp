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
    if (end.abandoned)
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
        if (end.abandoned)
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

} // namespace rendal::project
