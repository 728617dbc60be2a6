#include "project/ProjektOeffnen.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/SchmutzwasserQs.h"
#include "calc/Tarierung.h"
#include "calc/Tarierung2.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "calc/UeberhoehungSF.h"
#include "calc/UeberhoehungSF2.h"
#include "calc/UeberhoehungSF3.h"
#include "calc/UeberhoehungSF4.h"
#include "calc/Volumenberechnung1.h"
#include "calc/Volumenberechnung2.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Dichtheit.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/Ordnungspruefung.h"
#include "capture/Probenahme.h"
#include "capture/SchlammfangMenge.h"
#include "capture/Wartung.h"
#include "capture/Wasserkreislauf.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "platform/Formats.h"
#include "platform/HeldRun.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/ui/Events.h"
#include "project/FreshInspection.h"
#include "project/ProjectBinding.h"
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"
#include "state/SizingValues.h"
#include "structure/BautechnErfass.h"

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <cerrno>
#include <functional>
#include <vector>

namespace rendal::project {
namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The loading flag from the start of an open to every end; the conversion
// flag never outlives an open, so a later "Projekt Speichern unter ..." asks.
struct LoadingScope {
    ProjectState &p;
    explicit LoadingScope(ProjectState &state) : p(state) { p.loading = true; }
    ~LoadingScope()
    {
        p.loading = false;
        p.conversion = false;
    }
};

QByteArray readProjectFile(const QString &path)
{
    // Only a regular file: a FIFO or a device under a project's name would
    // block the open or never end.
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(path, MaxFileSize, &bytes, &reason))
        throw RendalError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(shown(path), asSentence(reason)));
    return bytes;
}

// Applies one line when the file's check gave it a value.
struct Lines {
    AppContext &ctx;
    const Checked &checked;
    void apply(int n) const
    {
        if (const auto &v = checked.values[static_cast<size_t>(n)])
            applyLine(ctx, n, *v);
    }
    void apply(int from, int to) const
    {
        for (int n = from; n <= to; ++n)
            apply(n);
    }
};

void firstPass(AppContext &ctx, const Checked &checked, ProgressScope &progress)
{
    const Lines lines{ctx, checked};
    Forms &f = ctx.forms;
    for (int n = 0; n < ValueLineCount; ++n) {
        if (!lineTable()[static_cast<size_t>(n)].held)
            lines.apply(n);
        // The dialogs' own radio-group handlers, with the answers of this dialog as they stand now.
        switch (n) {
        case 117:
            f.Wartungform->RadioGroup1Click();
            f.Wartungform->CheckBox1Click();
            f.Wartungform->RadioGroup2Click();
            break;
        case 171: f.DichtheitForm->AdvOfficeRadioGroup1Click(); break;
        case 379: f.BemessungLFAForm->RadioGroup1Click(); break;
        case 395: f.Wartungform->RadioGroup3Click(); break;
        case 415: f.DichtheitForm->AdvOfficeRadioGroup7Click(); break;
        case 170: progress.advance(15); break;
        case 391: progress.advance(10); break;
        case 552: progress.advance(5); break;
        case 684: progress.advance(10); break;
        default: break;
        }
    }
    applyListTexts(ctx, checked.sections);
}

void secondPass(AppContext &ctx, const Checked &checked, ProgressScope &progress)
{
    const Lines lines{ctx, checked};
    Forms &f = ctx.forms;
    lines.apply(0, 11);
    lines.apply(13, 20);
    // The site edit shows its text in the ordinary colour again, the one of
    // the skin in use now and later.
    clearColours(f.Form1->Standortedit);
    for (int n : {22, 24, 26, 27})
        lines.apply(n);
    TOrdnungspruefungForm *order = f.OrdnungspruefungForm;
    order->BetriebstagebuchRadioGroupClick();
    order->WasserrechtlicheGenehmigungRadioGroupClick();
    order->ZustimmungdesBetreibersRadioGroupClick();
    order->EntwaesserungsplanRadioGroupClick();
    order->DibtRadioGroupClick();
    order->WaschmittelRadioGroupClick();
    order->Waschmittel2RAdioGroupClick();
    order->BedienungsanleitungRadioGroupClick();
    order->SachkundeRadioGroupClick();
    lines.apply(39, 46);
    lines.apply(57, 58);
    lines.apply(59, 64);
    lines.apply(75, 81);
    lines.apply(86, 87);
    lines.apply(94, 95);
    progress.advance(5);
    for (int n : {110, 112, 113, 115})
        lines.apply(n);
    TWartungform *maintenance = f.Wartungform;
    maintenance->WartungRadioGroupClick();
    maintenance->EntsorgungRadioGroupClick();
    maintenance->EntsorgungsTurnusRadioGroupClick();
    maintenance->EntsorgungsnachweisRadioGroupClick();
    // The cone edits follow the half-cone boxes.
    lines.apply(156, 167);
    lines.apply(189, 206);
    lines.apply(240);
    lines.apply(168, 170);
    lines.apply(207, 218);
    progress.advance(5);
    lines.apply(222, 239);
    lines.apply(241);
    lines.apply(219, 221);
    lines.apply(242, 270);
}

// A photo slot's file as the open's work read it, apart from the windows.
struct PhotoRead {
    QString name;  // the slot's file name in the project file
    QString file;
    bool bitmap = false;
    Photo photo;
    FileIdentity identity;
    QString error;
};
using PhotoReads = std::array<PhotoRead, TBilderForm::SlotCount>;

// The slots' file names as the open puts them into the photo window: slots
// 1-9 from the value lines, 10-20 from the sections, where a name that is no
// bare file name leaves the slot empty.
std::array<QString, TBilderForm::SlotCount> photoNames(const Checked &checked)
{
    std::array<QString, TBilderForm::SlotCount> names;
    for (size_t slot = 0; slot < 9; ++slot)
        if (const auto &v = checked.values.at(180 + slot))
            if (const QString *text = std::get_if<QString>(&*v))
                names.at(slot) = *text;
    if (checked.sections.photos)
        for (size_t i = 0; i < size_t(PhotoSlotsInSections); ++i) {
            const QString &name = checked.sections.photos->names.at(i);
            names.at(9 + i) = isBareFileName(name) ? name : QString();
        }
    return names;
}

// Photos 1 to 9 may be old BMP files; photos 10 to 20 only ever have copies.
// Every named photo is read and decoded once, all of them at the same time
// on the machine's cores; the windows get them afterwards, slot by slot.
PhotoReads readPhotos(const QString &folder, const std::array<QString, TBilderForm::SlotCount> &names,
                      const QStringList &pending)
{
    PhotoReads reads;
    heldAt(folder);
    QThreadPool pool;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        PhotoRead &r = reads.at(static_cast<size_t>(k - 1));
        r.name = names.at(static_cast<size_t>(k - 1));
        if (r.name.isEmpty() || !isBareFileName(r.name))
            continue;
        r.bitmap = k <= 9 && QFileInfo(r.name).suffix().toLower() == QLatin1String("bmp");
        r.file = folder + (r.bitmap ? r.name : QStringLiteral("Full_") + r.name);
        // Under its name still stands the photo of the save before: the
        // slot stays empty rather than show it under the new caption.
        if (pending.contains(QFileInfo(r.file).fileName())) {
            r.error = QStringLiteral("noch nicht an seinem Platz, weil das Speichern, das es schrieb, nicht "
                                     "abgeschlossen ist");
            continue;
        }
        pool.start([&r] {
            QByteArray bytes;
            // Only a regular file of a photo's size: a FIFO or a device never holds the open up.
            if (readRegularFile(r.file, MaxPhotoFileBytes, &bytes, &r.error))
                r.photo = r.bitmap ? photoFromFile(bytes, &r.error) : decodePhoto(bytes, &r.error);
            // The file as it stood when read: only that very file is later
            // kept as unchanged, and a save that finds another there knows
            // that another program saved since, also for a copy that could
            // not be read.
            r.identity = fileIdentity(r.file);
        });
    }
    pool.waitForDone();
    return reads;
}

struct PhotoImport {
    QStringList missing;              // named in one message after the open
    std::vector<QString> oldBitmaps;  // deleted once the converted project is saved
};

// Puts the photos read into their slots, as the photo window names them now.
PhotoImport putPhotos(AppContext &ctx, ProgressDialog *dialog, ProgressScope &progress, const PhotoReads &reads,
                      const QString &folder)
{
    PhotoImport result;
    TBilderForm *photos = ctx.forms.BilderForm;
    ProjectState &p = ctx.shared.project;
    progress.advance(5);
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        if (k > 1)
            progress.advance(k == 4 || k == 8 || k == 12 ? 10 : 5);
        if (k <= 10)
            dialog->setText(QStringLiteral("Fotos werden importiert"));
        const QString name = photos->photoFileNames.at(slot);
        if (name.isEmpty())
            continue;
        // Read under the name the file gives the slot; any other was never read.
        const PhotoRead &r = reads.at(slot).name == name ? reads.at(slot) : PhotoRead();
        if (!r.bitmap)
            p.fullCopyFiles.at(slot) = r.identity;
        const QString file = r.file.isEmpty() ? folder + QStringLiteral("Full_") + name : r.file;
        if (r.bitmap)
            dialog->setText(QStringLiteral("Fotos BMP werden importiert"));
        if (r.photo.isNull()) {
            result.missing << (r.error.isEmpty() ? shown(file) : QStringLiteral("%1 (%2)").arg(shown(file), r.error));
            photos->RemoveClick(k);
            continue;
        }
        photos->setPhoto(k, r.photo);
        if (r.bitmap) {
            p.conversion = true;
            result.oldBitmaps.push_back(file);
        } else {
            p.fullCopies.at(slot) = photos->photos.at(slot).encoded;
        }
    }
    p.fullCopiesFolder = QDir::cleanPath(folder);
    progress.advance(5);
    return result;
}

// Label17 to Label20 from the first lists of the four condition dialogs.
void recolourConditionLines(AppContext &ctx)
{
    Forms &f = ctx.forms;
    struct Line {
        TankConditionForm *dialog;
        int label;
        int soundColour;
    } lines[] = {
        {f.BaulicherZustandLFAI, 18, -1},
        {f.BaulicherZustandSF, 20, -1},
        {f.BaulicherZustandLFAII, 19, -1},
        {f.ZustandSonstigeAnlagen, 17, vcl::clGreen},
    };
    for (const Line &l : lines) {
        // The report's defect boxes and the deadline proposal follow the
        // restored lists; the line keeps the text the file holds, which the
        // condition window's "OK" wrote for the arrangement of its moment,
        // and only its colour follows the lists.
        l.dialog->followLists();
        const bool defect = l.dialog->hasDefect();
        QLabel *label = f.Form1->overviewLabel(l.label);
        if (defect)
            setTextColor(label, vcl::clRed);
        else if (l.soundColour >= 0)
            setTextColor(label, l.soundColour);
        else
            setTextColor(label, vcl::clBlack);
    }
}

// Every value is in place: a handler that fails shows its error as on the
// inspector's own click, and the evaluations after it still run.
void replay(AppContext &ctx)
{
    Forms &f = ctx.forms;
    const auto run = [&ctx](const std::function<void()> &handler) { runHandler(ctx.prompt, handler); };
    run([&] { f.OrdnungspruefungForm->OKButtonClick(); });
    run([&] { f.Wartungform->OKButtonClick(); });
    run([&] { f.LFAKonfigForm->OKButtonClick(); });
    run([&] { f.ZustandForm->OKButtonClick(); });
    run([&] { f.BilderForm->Button2Click(); });
    run([&] { f.BautechnErfassen->Button1Click(); });
    run([&] { f.AbwasseranfallstellenForm->Klassifizierung(); });
    TAbscheideranlageForm *plant = f.AbscheideranlageForm;
    run([&] { plant->AnordnungComboChange(); });
    run([&] { plant->ReinigunganzahlComboChange(); });
    run([&] { plant->EntwässerungssystemComboChange(); });
    run([&] { plant->ReinigungsgeräteKlassifizierung(); });
    run([&] { plant->LeitungsverlaufRadioGroupClick(); });
    // The recirculation's slot is one of those the plant data's verdict on
    // the overview sums up: it is rated before that verdict is written.
    run([&] { f.WasserkreislaufForm->Klassifizierung(); });
    run([&] { plant->OKButtonClick(); });
    run([&] { f.PForm->RadioGroup1Click(); });
    run([&] { f.PForm->ProbenahmeArtRadioGroupClick(); });
    run([&] { f.PForm->ProbenahmeBauartRadioGroupClick(); });
    run([&] { f.RegenabflussForm->RadioGroup1Click(); });
    run([&] { f.RegenabflussForm->restoreObliqueRainRows(); });
    run([&] { f.RegenabflussForm->OKButtonClick(); });
    run([&] { f.SchmutzwasserForm->OKButtonClick(); });
    run([&] { f.SchlammVolumenForm->CheckBox1Click(); });
    run([&] { f.SchlammVolumenForm->OKButtonClick(); });
    run([&] { f.DichtefaktorForm->OKButtonClick(); });
    if (ctx.shared.sizing.fd < 1 && plant->AnordnungCombo->currentIndex() == 4)
        run([&] { ctx.prompt.showModal(f.LFAKonfigForm); });
    run([&] { f.DichtheitForm->OKButtonClick(); });
    run([&] { f.BemessungLFAForm->OKButtonClick(); });
    const auto keep = TarierungForm::OwnDensity::FromProject;
    run([&] { f.Tarierung1Form->BerechnungdurchAuftrieb(keep); });
    run([&] { f.Tarierung1Form->BerechnungdurchVolumen(keep); });
    run([&] { f.Volumenberechnung1Form->LabeledEdit1Exit(); });
    run([&] { f.Tarierung2Form->BerechnungdurchAuftrieb(keep); });
    run([&] { f.Tarierung2Form->BerechnungdurchVolumen(keep); });
    run([&] { f.Volumenberechnen2Form1->LabeledEdit1Exit(); });
    run([&] { f.UeberhoehungSFForm->Button2Click(Originator::Reader); });
    run([&] { f.UeberhoehungLFAKlasseIIForm->Button2Click(Originator::Reader); });
    run([&] { f.UeberhoehungLFAKlasseIForm->Button2Click(Originator::Reader); });
    run([&] { f.UeberhoehungKompaktanlageForm->Button2Click(Originator::Reader); });
    run([&] { f.WievielSFForm->ComboBox1Change(); });
    run([&] { f.UeberhoehungSF2Form->Button2Click(Originator::Reader); });
    run([&] { f.UeberhoehungSF3Form->Button2Click(Originator::Reader); });
    run([&] { f.UeberhoehungSF4Form->Button2Click(Originator::Reader); });
    run([&] { f.EntwasserungsplanForm->AbbrechenButtonClick(); });
}

// Saves a project whose old BMP photos were read, then frees their space. A
// failed save is no failed open: the project stays in the windows with its
// BMP files, and "Projekt Speichern ..." stays off.
bool saveConversion(AppContext &ctx, const PhotoImport &photos)
{
    ProgressDialog *saving = ctx.forms.Drucken2->JvProgressDialog3;
    saving->setCaption(QStringLiteral("Projekt-Konvertierung auf Vers. 2.1"));
    bool saved = false;
    try {
        saved = saveProject(ctx, true);
    } catch (const RendalError &e) {
        saving->setCaption(QStringLiteral("Projekt speichern"));
        ctx.prompt.errorBox(e.text);
        return false;
    }
    saving->setCaption(QStringLiteral("Projekt speichern"));
    if (!saved)
        return false;
    const QString folder = QFileInfo(ctx.shared.paths.photoRoot + ctx.shared.project.projectFileName).absoluteFilePath();
    const std::chrono::milliseconds lockWait = ctx.shared.project.lockWait;
    // Removed apart from the window; a folder that stops answering meanwhile keeps what is left for later.
    // Let go, the work holds the project, whose lock it takes, until its thread ends.
    runHeldWork(*saving, {Place::folder(places::PhotoRoot, folder)}, folder,
                [folder, lockWait, bitmaps = photos.oldBitmaps](HeldRun &) {
                    // The old bitmaps wait for a later save when another program holds the project.
                    const ProjectLock lock(folder, lockWait);
                    if (lock.state() == ProjectLock::State::Busy)
                        return;
                    for (const QString &bitmap : bitmaps) {
                        const QFileInfo info(bitmap);
                        // Only the one regular file directly in the project folder, never a folder or a link.
                        if (info.isFile() && !info.isSymLink() && info.absolutePath() == folder &&
                            heldStep(bitmap).isEmpty())
                            QFile::remove(bitmap);
                    }
                },
                std::chrono::milliseconds(300));
    return true;
}

QString realProjectFile(const QString &path)
{
    const QString behind = projectFileBehind(path, nullptr);
    return behind.isEmpty() ? path : behind;
}

// The open holds the project from before its repair until the last photo is
// read, so that it never reads a folder another program is switching. Where
// the lock file cannot be made (a read-only photo root) the open goes on
// without it and repairs nothing.
struct HeldProject {
    ProjectPlace place;  // opened once: the lock, the repair
    std::unique_ptr<ProjectLock> lock;
    std::unique_ptr<HeldFolder> holding;  // an open let go holds the project by it
    QStringList stays;  // what the sweep of cut saves left and names
};

HeldProject lockProject(const QString &photoRoot, const QString &path,
                        const std::function<QString(const QString &path)> &fileSeam,
                        std::chrono::milliseconds lockWait)
{
    // The photo root and the project file may lie on a share whose server
    // does not answer: they are looked at first, so that the open takes no
    // step there.
    if (const auto dead = projectPlaceNotAnswering(photoRoot, path))
        throw RendalError(notStartedText(
            *dead, QStringLiteral("Das Projekt \"%1\" wurde nicht geöffnet.").arg(shown(path))));
    const QString name = QFileInfo(realProjectFile(path)).fileName();
    // A save or open of it this program let go still holds it.
    if (const QString held = projectStillHeldBy(photoRoot + name); !held.isEmpty())
        throw RendalError(held);
    HeldProject held{projectPlace(OpenFolder(photoRoot), name, path), nullptr, nullptr, {}};
    const QString &fileName = held.place.name;
    // Other projects' saves that a killed program left before their commit go first.
    settleCutSaves(held.place.photoRoot, photoRoot + fileName, fileSeam, nullptr, &held.stays);
    held.lock = std::make_unique<ProjectLock>(held.place.photoRoot, fileName, lockWait);
    if (held.lock->state() == ProjectLock::State::Busy)
        throw RendalError(projectBusyMessage(fileName, *held.lock));
    held.holding = std::make_unique<HeldFolder>(photoRoot + fileName);
    return held;
}

// A photo folder that records another project file that exists is that
// project's: none of its photos and attachments become this one's.
Checked withoutFolder(Checked checked)
{
    for (auto &list : checked.sections.attachments)
        list.reset();
    checked.sections.drainagePlan.reset();
    if (checked.sections.photos)
        checked.sections.photos->names.fill(QString());
    // The value lines of slots 1-9, counted from 0 as the file's lines are.
    for (size_t line = 180; line <= 188; ++line)
        if (checked.values.at(line))
            checked.values.at(line) = Value{QString()};
    return checked;
}

// What the open's work read, apart from the windows, for them.
struct Opened {
    // Taken from the program before the work starts: a work let go may
    // end after the open returned, and reads nothing of the program then.
    QString path;      // as chosen
    QString photoRoot;
    std::function<QString(const QString &path)> fileSeam;
    std::chrono::milliseconds lockWait{};
    Prompt *prompt = nullptr;  // asked only through the window's thread
    // Lets the photos shown so far keep their bytes alone; asked only
    // through the window's thread.
    std::function<void()> dropShownPreviews;
    QString file;      // the file behind its links: it names the project
    QString fileName;
    QString folder;    // photo root + that name
    QByteArray bytes;
    Checked checked;   // without the folder's photos and attachments where they are another file's
    FileFingerprint seen;
    RepairOutcome repaired;
    Ownership owner;
    bool foreign = false;
    ProjectState::FolderAnswer folderAnswer;
    QString lockNote;
    PhotoReads photos;
    std::map<QString, FileIdentity> attachmentFiles;
    // This program's save let go while its rename was held
    // (ProjectState::undecidedSave), and where this is its file, whether
    // the file found is the one that save wrote.
    FileFingerprint undecided;
    std::optional<bool> undecidedSaved;
};

// Reads the project file, its photo folder and photos under the project's
// lock, on the work's thread. The
// folder's question is asked through the window. The file is read under the
// lock too: never the file of one save with the folder of the next.
void readProject(HeldRun &run, Opened &o)
{
    const HeldProject held = lockProject(o.photoRoot, o.path, o.fileSeam, o.lockWait);
    o.bytes = readProjectFile(o.path);
    Checked read = check(o.bytes, shown(o.path));
    if (!read.error.isEmpty())
        throw RendalError(read.error);
    // A project file that is a link is the file it points to: that file
    // names the project and its photo folder.
    o.file = realProjectFile(o.path);
    o.fileName = QFileInfo(o.file).fileName();
    o.folder = o.photoRoot + o.fileName;
    o.seen = fingerprintOf(o.path, o.bytes);
    // The rename decides: the file the let-go save wrote, or the one before.
    if (!o.undecided.path.isEmpty() && o.undecided.path == o.seen.path)
        o.undecidedSaved = o.seen.sha256 == o.undecided.sha256;
    // A save of this project cut short is finished or undone before its photos are read.
    o.repaired = held.lock->held() ? repairInterruptedSave(held.place, o.fileSeam) : RepairOutcome();
    o.repaired.earlier << held.stays;
    o.owner = photoFolderOwner(o.folder, o.file);
    // A record naming another file that exists, but not the one saved last
    // with the photos, proves nothing: the user decides, "Nein" by default.
    if (o.owner.owner == Ownership::Unconfirmed)
        o.folderAnswer = {o.path, o.owner.recorded, run.onWindow([&] {
                              return o.prompt->message(folderQuestion(o.folder, o.owner, o.file, true, true),
                                                        QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                                                        MsgButton::No);
                          }) == MsgButton::Yes};
    o.foreign = o.owner.owner == Ownership::Other ||
                (o.owner.owner == Ownership::Unconfirmed && !o.folderAnswer.keep);
    // The save of this file then keeps off the folder whose photos it never held.
    if (o.owner.owner == Ownership::Other)
        o.folderAnswer = {o.path, o.owner.recorded, false};
    o.checked = o.foreign ? withoutFolder(std::move(read)) : std::move(read);
    o.lockNote = lockNotice(*held.lock);
    run.note(QStringLiteral("Fotos werden importiert"));
    const auto names = photoNames(o.checked);
    // Two projects' pictures are never held at once: the photos shown so far
    // keep their bytes alone while these are read and decoded.
    if (std::any_of(names.begin(), names.end(), [](const QString &name) { return !name.isEmpty(); }))
        run.onWindow([&o] { o.dropShownPreviews(); });
    o.photos = readPhotos(o.folder + '/', names, o.repaired.pending);
    // Still under the lock: the attachments' copies as this program read them.
    if (!o.foreign)
        o.attachmentFiles = attachmentCopyFiles(o.folder, o.bytes);
}

// Puts what was read into a fresh inspection, replays the windows'
// evaluations, and says what the open found.
void applyProject(AppContext &ctx, const Opened &o)
{
    ProjectState &p = ctx.shared.project;
    // No photo of the inspection before lands in the opened one; none is waited for.
    ctx.forms.BilderForm->dropImports();
    restoreFreshInspection(ctx);
    p.projectFileName = o.fileName;
    p.openedProjectPath = o.path;
    p.projectFilePath = o.path;
    p.projectFileSeen = o.seen;
    p.openedFileSeen = o.seen;
    p.folderAnswer = o.folderAnswer;
    const Checked &checked = o.checked;
    TForm1 *main = ctx.forms.Form1;
    PhotoImport photos;
    {
        ProgressDialog *dialog = ctx.forms.Drucken2->JvProgressDialog2;
        ProgressScope progress(dialog);
        try {
            dialog->setText(QStringLiteral("Daten werden geladen"));
            progress.advance(20);
            applySections(ctx, checked.sections);
            progress.advance(15);
            firstPass(ctx, checked, progress);
            photos = putPhotos(ctx, dialog, progress, o.photos, ctx.shared.paths.photoRoot + o.fileName + '/');
            p.attachmentCopyFiles = o.attachmentFiles;
            dialog->setText(QStringLiteral("Daten werden übertragen"));
            secondPass(ctx, checked, progress);
            progress.advance(5);
            replay(ctx);
        } catch (...) {
            // Half an inspection is never left to be saved over a file.
            restoreFreshInspection(ctx);
            throw;
        }
        p.loading = false;
        recolourConditionLines(ctx);
        showProjectCaption(ctx);
    }
    const bool converted = p.conversion;
    if (!converted || saveConversion(ctx, photos))
        main->Neu1->setEnabled(true);
    enablePhotoDocumentation(ctx);
    p.conversion = false;
    if (o.foreign)
        ctx.prompt.message(o.owner.owner == Ownership::Other
                               ? otherProjectsFolderText(o.folder, o.owner) +
                                     QStringLiteral(" Seine Fotos und Anlagen wurden nicht geladen; ihre Plätze "
                                                    "bleiben leer. ") +
                                     otherProjectsWayOut(o.owner, KeptBy::Open)
                               : folderKeptText(o.folder, o.owner, KeptBy::Open),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    if (!photos.missing.isEmpty())
        ctx.prompt.message(QStringLiteral("Diese Fotos des Projekts fehlen oder können nicht gelesen werden; "
                                          "ihre Plätze bleiben leer:\n%1")
                               .arg(photos.missing.join('\n')),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    if (!o.lockNote.isEmpty())
        ctx.prompt.message(o.lockNote, QString(), MsgIcon::Warning, MsgButton::Ok);
    if (!o.repaired.unsettled.isEmpty())
        ctx.prompt.message(o.repaired.unsettled, QString(), MsgIcon::Warning, MsgButton::Ok);
    if (o.undecidedSaved && *o.undecidedSaved)
        ctx.prompt.message(QStringLiteral("Das abgebrochene Speichern hat das Projekt als \"%1\" gespeichert; so ist "
                                          "es jetzt geöffnet.")
                               .arg(shown(o.path)),
                           QString(), MsgIcon::Information, MsgButton::Ok);
    QStringList unnamed;
    for (const QString &entry : o.repaired.earlier)
        if (!p.earlierLeftoversNamed.contains(entry))
            unnamed << entry;
    if (!unnamed.isEmpty()) {
        p.earlierLeftoversNamed << unnamed;
        ctx.prompt.message(earlierLeftoversText(unnamed), QString(), MsgIcon::Warning, MsgButton::Ok);
    }
}

// Asks before an open of `path` replaces entries that may be in the program
// alone (`why`); "Nein", the default, keeps them.
bool replaceUnsaved(AppContext &ctx, const QString &why, const QString &path)
{
    return ctx.prompt.message(why + QStringLiteral("\n\"Ja\" öffnet \"%1\", und diese Eingaben gehen verloren. "
                                                   "\"Nein\" lässt sie im Programm; bitte speichern Sie das Projekt "
                                                   "dann erneut.\nSoll \"%1\" geöffnet werden?")
                                         .arg(shown(path)),
                              QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No) ==
           MsgButton::Yes;
}

} // namespace

void openProject(AppContext &ctx)
{
    ProjectState &p = ctx.shared.project;
    LoadingScope loading(p);
    QString path;
    if (p.commandLineLoad && !ctx.arguments.isEmpty()) {
        path = ctx.arguments.first();
    } else {
        path = ctx.prompt.openFileName(QStringLiteral("Leichtflüssigkeitsabscheider Bericht laden"), p.lastOpenedName,
                                       QStringLiteral("Rendal Dateien|*.vrx"));
    }
    // Every later open asks for its file.
    p.commandLineLoad = false;
    if (path.isEmpty())
        return;
    // A save let go while its rename was held may have left the entries in
    // the program alone: another project's open would replace them unseen.
    // Told by the path alone: the window's thread looks at no place.
    const FileFingerprint undecided = p.undecidedSave;
    if (!undecided.path.isEmpty() && undecided.path != QDir::cleanPath(QFileInfo(path).absoluteFilePath()) &&
        !replaceUnsaved(ctx, QStringLiteral("Ob das Projekt als \"%1\" gespeichert wurde, lässt sich noch nicht "
                                            "sagen: sein Speichern wurde abgebrochen, während die Projektdatei an "
                                            "ihren Platz kommen sollte. Ihre Eingaben sind darum vielleicht nur im "
                                            "Programm.")
                                 .arg(shown(undecided.path)),
                        path))
        return;
    p.lastOpenedName = path;
    // Everything on the disk is read apart from the window, which waits in
    // its event loop meanwhile; the windows change only once all is read.
    const auto opened = std::make_shared<Opened>();
    opened->path = path;
    opened->photoRoot = ctx.shared.paths.photoRoot;
    opened->fileSeam = p.fileSeam;
    opened->lockWait = p.lockWait;
    opened->prompt = &ctx.prompt;
    opened->undecided = undecided;
    TBilderForm *shownPhotos = ctx.forms.BilderForm;
    opened->dropShownPreviews = [shownPhotos] { shownPhotos->dropPreviews(); };
    // Whichever way the open ends, every photo shown has its preview: one
    // that failed or was let go leaves the windows as they were.
    const auto previewsBack = qScopeGuard([shownPhotos] { shownPhotos->restorePreviews(); });
    ProgressDialog *dialog = ctx.forms.Drucken2->JvProgressDialog2;
    dialog->setCaption(QStringLiteral("Projekt wird geöffnet..."));
    const QList<Place> places{Place::folder(places::PhotoRoot, ctx.shared.paths.photoRoot),
                              Place::fileIn(places::ProjectFile, path)};
    // An open let go holds the project until its thread ends: a save or open of it meanwhile is told so.
    const HeldEnd end = runHeldWork(*dialog, places, opened->photoRoot + QFileInfo(path).fileName(),
                                    [opened](HeldRun &run) {
                                        run.note(QStringLiteral("Daten werden geladen"));
                                        readProject(run, *opened);
                                    },
                                    std::chrono::milliseconds(300));
    if (end.letGo)
        throw RendalError(QStringLiteral("Das Projekt \"%1\" wurde nicht geöffnet. ").arg(shown(path)) +
                          (end.waitedOn.path.isEmpty() ? QString() : notAnsweringText(end.waitedOn) + ' ') +
                          QStringLiteral("Die Fenster zeigen weiter, was sie vorher zeigten; es wurde nichts geändert."));
    if (opened->undecidedSaved && !*opened->undecidedSaved &&
        !replaceUnsaved(ctx, QStringLiteral("Das abgebrochene Speichern hat das Projekt \"%1\" nicht gespeichert: die "
                                            "Projektdatei ist noch die Fassung vor ihm. Ihre Eingaben seit dem "
                                            "letzten Speichern sind nur im Programm.")
                                 .arg(shown(path)),
                        path))
        return;
    applyProject(ctx, *opened);
}

} // namespace rendal::project
