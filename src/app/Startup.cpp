#include "app/Startup.h"

#include "project/FreshInspection.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/Info.h"
#include "app/Logo.h"
#include "app/OnlineUpdate.h"
#include "app/Settings.h"
#include "capture/Dichtheit.h"
#include "platform/ui/Events.h"
#include "platform/ui/QtPrompt.h"
#include "platform/FolderProbe.h"
#include "platform/Places.h"
#include "platform/Formats.h"
#include "platform/HeldRun.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "project/FreshInspection.h"
#include "project/CutSaveSweep.h"
#include "project/TransferSettle.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "report/ReportTemplates.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "widgets/HeldWindow.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <memory>

namespace rendal {
namespace {

// Whether anything stands under the name, a link to nothing included.
bool entryExists(const QString &path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// A step whose settings file cannot be written is reported; start-up goes on with the defaults.
void reportedStep(AppContext &ctx, const std::function<void()> &step)
{
    runHandler(ctx.prompt, step);
}

void setAboutBoxLines(AppContext &ctx)
{
    TInfoForm *info = ctx.forms.InfoForm;
    applyPdfAvailability(ctx, TDichtheitForm::IsAcrobatInstalled());
    info->Label10->setText(QStringLiteral("Betriebssystem: ") + ctx.system.osName());
    // The word-processor line is filled when the box is first shown: finding the
    // program asks the desktop, which is too slow for the way to the main window.
    // PDF files and drainage plans are shown by the program itself; no web browser is involved.
    info->Label13->hide();
}

void fillReportOptions(AppContext &ctx)
{
    const SharedValues &s = ctx.shared;
    TDrucken2 *d = ctx.forms.Drucken2;
    d->ComboBox1->clear();
    for (const QString &name : s.paths.reportVariantNames)
        d->ComboBox1->addItem(name);
    TBerichtsVorlageBearbeitenForm *t = ctx.forms.BerichtsVorlageBearbeitenForm;
    QLabel *labels[] = {t->Label2, t->Label3, t->Label4};
    for (int v = 0; v < 3; ++v)
        setTextAsTyped(labels[v], QStringLiteral("MS Word Prüfberichtsvorlage: \"%1\" bearbeiten:").arg(s.paths.reportVariantNames[v]));
    d->ComboBox1->setCurrentIndex(0);

    d->ComboBox3->addItems({ctx.forms.Form1->Label1->text(), QStringLiteral("nach Mängelbeseitigung"),
                            QStringLiteral("nach Sanierung")});
    d->ComboBox3->setCurrentIndex(0);
}

void setUpTemplates(AppContext &ctx)
{
    SharedValues &s = ctx.shared;
    const bool install = s.paths.templateFolder.isEmpty();
    if (install) {
        s.paths.templateSourceFolder = QDir::cleanPath(s.paths.programFolder);
        s.paths.templateFolder = companyDataFolder(ctx) + QStringLiteral("/Berichtsvorlagen");
    }
    ctx.forms.BerichtsVorlageBearbeitenForm->JvDirectoryEdit1->setText(s.paths.templateFolder);
    setUpTemplateFolder(ctx, install, messageOwner(ctx.forms.Form1));
}

// Product documents and catalogue: copied from the program folder when missing;
// a master that is not shipped is skipped.
void copyProductData(AppContext &ctx)
{
    const QString company = companyDataFolder(ctx);
    const QString anlagen = ctx.shared.paths.programFolder + QStringLiteral("Anlagen/");
    const QString documents = company + QStringLiteral("/RUDErazoderoz");
    if (!QFileInfo(documents).isDir() && QFileInfo(anlagen + QStringLiteral("RUDErazoderoz")).isDir())
        copyDir(anlagen + QStringLiteral("RUDErazoderoz"), documents, ctx.prompt);
    const QString catalogue = company + QStringLiteral("/AbscheiderHV.db");
    if (!QFileInfo::exists(catalogue) && QFileInfo(anlagen + QStringLiteral("AbscheiderHV.db")).isFile()) {
        QDir().mkpath(company);
        copyFileReplacing(anlagen + QStringLiteral("AbscheiderHV.db"), catalogue);
    }
}

// Whether the photo root answers; where it does not, the user is told what
// waits until it answers again.
bool photoRootAnswers(AppContext &ctx)
{
    const QString root = ctx.shared.paths.photoRoot;
    if (root.isEmpty() || lookAt(root).answered)
        return true;
    ctx.prompt.message(notAnsweringText(places::PhotoRoot, root)
                           + QStringLiteral(" Solange er nicht antwortet, kann kein Projekt geöffnet, gespeichert oder "
                                            "übertragen werden: das Programm sagt es dann, statt auf ihn zu warten. "
                                            "Ein neues Projekt können Sie erfassen und speichern, sobald er wieder "
                                            "antwortet."),
                       QString(), MsgIcon::Warning, MsgButton::Ok);
    return false;
}

// Whether the first parameter names a project file to open: an existing
// file, looked at so that a share whose server does not answer cannot hold
// the start. The open reads the photo root too, so where that did not answer
// the file is not opened either. Where either does not answer, the user is told.
bool commandLineFileAnswers(AppContext &ctx, bool photoRootAnswered)
{
    const QString file = QFileInfo(ctx.arguments.first()).absoluteFilePath();
    const PlaceLook look = lookAt(file);
    if (look.answered && look.error == 0 && look.file && photoRootAnswered)
        return true;
    if (look.answered && (look.error != 0 || !look.file))
        return false;
    const QString notOpened =
        QStringLiteral(" Die Projektdatei \"%1\" wurde nicht geöffnet.").arg(QDir::toNativeSeparators(file));
    ctx.prompt.message(look.answered ? notAnsweringText(places::PhotoRoot, ctx.shared.paths.photoRoot) + notOpened
                                     : notAnsweringText(places::ProjectFile, QFileInfo(file).path()) + notOpened,
                       QString(), MsgIcon::Warning, MsgButton::Ok);
    return false;
}

// The folders the start reads and writes by path besides the photo root:
// the template folder (installed, updated, listed) and the data folder
// (product documents and catalogue). One that does not answer is left
// alone, and the user is told what waits for it.
struct StartFolders {
    bool templates = true;
    bool data = true;
};

StartFolders startFoldersAnswer(AppContext &ctx)
{
    const QString data = companyDataFolder(ctx);
    const QString templates = ctx.shared.paths.templateFolder.isEmpty() ? data + QStringLiteral("/Berichtsvorlagen")
                                                                         : ctx.shared.paths.templateFolder;
    const QList<PlaceLook> looks = lookAt({templates, data});
    StartFolders answer{looks.value(0).answered, looks.value(1).answered};
    QStringList told;
    if (!answer.templates)
        told << notAnsweringText(places::Templates, templates) +
                    QStringLiteral(" Die Berichtsvorlagen wurden darum nicht eingerichtet oder geprüft; Berichte und "
                                   "Skizzen können erst erstellt werden, wenn er wieder antwortet.");
    if (!answer.data)
        told << notAnsweringText(places::Data, data) +
                    QStringLiteral(" Die Produktunterlagen wurden darum nicht eingerichtet; Dokumente können erst "
                                   "erstellt werden, wenn er wieder antwortet.");
    if (!told.isEmpty())
        ctx.prompt.message(told.join(QStringLiteral("\n\n")), QString(), MsgIcon::Warning, MsgButton::Ok);
    return answer;
}

// Settles what saves and imports a killed program cut short, apart from the
// window: a folder that a journal or a mark names may lie on a share that
// does not answer. Where that holds the work, the window names it and lets it
// go on "Abbrechen"; until its call returns it then holds only the project
// and the import's turn it was settling then, each by its own folder, and an
// open, save or transfer there is told so. Every other project of the photo
// root opens and saves at once.
void settleCutWork(AppContext &ctx)
{
    SharedValues &s = ctx.shared;
    const QString root = s.paths.photoRoot;
    const project::FileSeam seam = s.project.fileSeam;
    // Folders a journal names that do not answer, and what the settling of
    // cut imports keeps: read once the work has ended, never while a work
    // the window let go may still write them.
    const auto notAnswering = std::make_shared<QStringList>();
    const auto left = std::make_shared<QStringList>();
    const auto stays = std::make_shared<QStringList>();
    const auto run = HeldRun::start({Place::folder(places::PhotoRoot, root)}, QString(), {},
                                    [root, seam, notAnswering, left, stays](HeldRun &, const HeldRun::Gate &) {
                                        const project::OpenFolder photoRoot(root);
                                        project::settleCutSaves(photoRoot, QString(), seam, notAnswering.get(),
                                                                stays.get());
                                        // What an import of this user cut short left goes too, as the next
                                        // import would clear it.
                                        transfer::settleCutImports(photoRoot, nullptr, seam, left.get());
                                    });
    const HeldEnd end = runHeld(messageOwner(ctx.forms.Form1),
                                {QStringLiteral("Rendal"),
                                 QStringLiteral("Abgebrochene Speichervorgänge und Übertragungen werden bereinigt ...")},
                                run, std::chrono::milliseconds(300));
    if (end.letGo) {
        ctx.prompt.message(QStringLiteral("Das Bereinigen abgebrochener Speichervorgänge und Übertragungen wurde "
                                          "abgebrochen. ") +
                               notAnsweringText(end.waitedOn) +
                               QStringLiteral(" Was übrig ist, wird beim nächsten Start oder beim nächsten Öffnen, "
                                              "Speichern oder Einlesen bereinigt, sobald er wieder antwortet."),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
    } else {
        for (const QString &folder : std::as_const(*notAnswering))
            ctx.prompt.message(notAnsweringText(QStringLiteral("Der Ordner"), folder) +
                                   QStringLiteral(" Was ein abgebrochener Speichervorgang dort hinterließ, bleibt, "
                                                  "bis er wieder antwortet; der nächste Start oder das nächste "
                                                  "Öffnen oder Speichern dieses Projekts bereinigt es dann."),
                               QString(), MsgIcon::Warning, MsgButton::Ok);
        if (const QString text = transfer::leftAtStartText(*left); !text.isEmpty())
            ctx.prompt.message(text, QString(), MsgIcon::Warning, MsgButton::Ok);
        if (!stays->isEmpty()) {
            ctx.shared.project.earlierLeftoversNamed << *stays;
            ctx.prompt.message(QStringLiteral("Beim Bereinigen abgebrochener Speichervorgänge blieb Folgendes "
                                              "unverändert:\n") +
                                   stays->join('\n'),
                               QString(), MsgIcon::Warning, MsgButton::Ok);
        }
    }
}

void runSteps(AppContext &ctx, const StartupOptions &options)
{
    SharedValues &s = ctx.shared;
    TForm1 *main = ctx.forms.Form1;

    if (options.splashMillis > 0)
        ctx.forms.Form2->showFor(options.splashMillis);
    main->ArrangePanels();
    s.project.commandLineLoad = false;
    s.paths.programFolder = ctx.system.programFolder();
    s.paths.skinsFolder = s.paths.programFolder + QStringLiteral("Skins");
    s.project.loading = false;

    main->sSkinManager1.setSkinDirectory(s.paths.skinsFolder);
    ctx.forms.EinstellungenForm->FileListBox1->setDirectory(s.paths.skinsFolder);

    TDichtheitForm *tight = ctx.forms.DichtheitForm;
    for (QDateEdit *picker : {tight->DateTimePicker1, tight->DateTimePicker2, tight->DateTimePicker3}) {
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setDate(main->DatumEdit->date());
    }

    s.ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"), QStringLiteral("erheblicher Mangel"),
                          QStringLiteral("gefährlicher Mangel")};
    setAboutBoxLines(ctx);

    if (!chooseSettingsFolders(ctx)) {
        ctx.prompt.showMessage(
            QStringLiteral("Sie haben kein unterstütztes Betriebssystem installiert!! Die Anwendung wird nun geschlossen."));
        s.project.closeWithoutAsking = true;
        main->close();
        return;
    }

    // Defaults only where nothing stands under the name: an entry that is no
    // regular file (a link to nothing too) is named once, below, and left as it is.
    if (!entryExists(userSettingsFile(ctx)))
        reportedStep(ctx, [&] { WriteDefaultUserSettings(ctx); });
    if (!entryExists(machineSettingsFile(ctx)))
        reportedStep(ctx, [&] { WriteDefaultMachineSettings(ctx); });
    // Damaged settings files are named once, in one message, before anything else is asked.
    QStringList unreadable;
    for (const QString &text : {readUserSettings(ctx), readMachineSettings(ctx)})
        if (!text.isEmpty())
            unreadable << text;
    if (!unreadable.isEmpty())
        ctx.prompt.message(unreadable.join(QStringLiteral("\n\n")), QString(), MsgIcon::Warning, MsgButton::Ok);
    fillReportOptions(ctx);
    // Both may lie on a share whose server does not answer: looked at first,
    // so that they cannot hold the start.
    const StartFolders folders = startFoldersAnswer(ctx);
    if (folders.templates) {
        setUpTemplates(ctx);
    } else {
        // Installed at a later start; the outputs meanwhile name the folder that does not answer.
        if (s.paths.templateFolder.isEmpty())
            s.paths.templateFolder = companyDataFolder(ctx) + QStringLiteral("/Berichtsvorlagen");
        ctx.forms.BerichtsVorlageBearbeitenForm->JvDirectoryEdit1->setText(s.paths.templateFolder);
    }
    if (folders.data)
        copyProductData(ctx);
    // Saves a killed program left before their commit go before anything is
    // opened. The photo root may lie on a share whose server does not
    // answer: it is looked at first, so that it cannot hold the start.
    const bool photoRootAnswered = photoRootAnswers(ctx);
    if (photoRootAnswered)
        settleCutWork(ctx);

    TBerichtsVorlageBearbeitenForm *t = ctx.forms.BerichtsVorlageBearbeitenForm;
    t->JvFileListBox1->setDirectory(s.paths.templateFolder + QStringLiteral("/Skizzen"));
    t->JvFileListBox1->setItemIndex(0);

    if (ctx.forms.EinstellungenForm->PruferEdit->text().isEmpty()) {
        ctx.prompt.showMessage(QStringLiteral("Bitte machen Sie Angaben zum Prüfer."));
        ctx.forms.EinstellungenForm->showModalForm();
    }

    // What an open resets to: the inspection as start-up leaves it.
    project::keepFreshInspection(ctx);
    if (!ctx.arguments.isEmpty() && commandLineFileAnswers(ctx, photoRootAnswered)) {
        s.project.commandLineLoad = true;
        runHandler(ctx.prompt, [main] { main->Laden1Click(); });
    }

    if (options.updateCheck)
        UpdateCheckOnStart(ctx);
}

} // namespace

void applyPdfAvailability(AppContext &ctx, bool available)
{
    TForm1 *main = ctx.forms.Form1;
    ctx.forms.InfoForm->Label12->setText(available ? QStringLiteral("PDF-Anzeige: im Programm enthalten!")
                                                   : QStringLiteral("PDF-Anzeige: nicht vorhanden! Import + Anzeige von DP-Protokollen nicht möglich!"));
    for (const char *name : {"DPProtokolle1", "Prfprotokolle1", "PDFExport1", "PDFExport2"})
        if (QAction *a = main->menuItem(name))
            a->setEnabled(available);
}

void runStartup(AppContext &ctx, const StartupOptions &options)
{
    runHandler(ctx.prompt, [&] { runSteps(ctx, options); });
}

} // namespace rendal
