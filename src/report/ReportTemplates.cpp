#include "report/ReportTemplates.h"

#include "context/AppContext.h"
#include "platform/Formats.h"
#include "platform/HeldRun.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/ui/Events.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "state/Paths.h"
#include "widgets/HeldWindow.h"
#include "word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace rendal {
namespace {

const QString OverwriteQuestion = QStringLiteral("\n\rMöchten Sie die \"alte\" Vorlage nun überschreiben? ");

// What the template work reads of the program, taken before it starts. The
// template folder may lie on a share that stops answering, so the work may
// run apart from the window and on after the window let it go: it holds
// nothing of the program's state, and asks the user on the window's thread.
struct TemplateWork {
    Prompt &prompt;
    QString programFolder;  // cleaned
    QString sourceFolder;   // where a missing template is installed from
    QString templateFolder;
    QString machineSettingsFile;
    QDateTime now;

    static TemplateWork of(AppContext &ctx)
    {
        const Paths &p = ctx.shared.paths;
        return {ctx.prompt,       QDir::cleanPath(p.programFolder), p.templateSourceFolder, p.templateFolder,
                p.machineSettingsFile(), ctx.system.now()};
    }
    // A message or a question, on the window's thread.
    MsgButton message(const QString &text, MsgIcon icon, MsgButtons buttons) const
    {
        return onWindowThread([&] { return prompt.message(text, QString(), icon, buttons); });
    }
    void showMessage(const QString &text) const
    {
        onWindowThread([&] { prompt.showMessage(text); });
    }
};

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// Whether the work may take its next step at `path`: a work the window let
// go takes none (the reason then).
bool mayStep(const QString &path, QString *reason = nullptr)
{
    const QString refused = heldStep(path);
    if (!refused.isEmpty() && reason)
        *reason = refused;
    return refused.isEmpty();
}

// Copies one missing template; the folder it goes to is created when needed.
bool copyTemplate(const QString &master, const QString &target, QString *reason)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!mayStep(folder, reason))
        return false;
    makeFolder(folder);
    return mayStep(target, reason) && copyFileReplacing(master, target, reason);
}

// A template's name, and why it could not be copied where the copy says.
QString withReason(const QString &file, const QString &reason)
{
    return reason.isEmpty() ? file : QStringLiteral("%1 (%2)").arg(file, reason);
}

QString failedCopiesText(const QStringList &failed, const QString &folder)
{
    return QStringLiteral("Folgende Vorlagen konnten nicht in den Ordner %1 kopiert werden: %2")
        .arg(QDir::toNativeSeparators(folder), failed.join(QStringLiteral(", ")));
}

// Each missing template whose master exists is copied; returns the names that failed.
QStringList copyMissingTemplates(const QString &sourceFolder, const QString &templateFolder, bool *anyCopied = nullptr)
{
    QStringList failed;
    for (const ReportTemplate &t : reportTemplates()) {
        const QString file = QString::fromLatin1(t.file);
        const QString target = templateFolder + '/' + file;
        const QString master = sourceFolder + '/' + file;
        if (isFile(target) || !isFile(master))
            continue;
        QString reason;
        if (!copyTemplate(master, target, &reason))
            failed << withReason(file, reason);
        else if (anyCopied)
            *anyCopied = true;
    }
    return failed;
}

// A replaced template is kept in a folder of its own in the template folder:
// the report templates are found there by their names, and the template
// dialog lists only the files of "Skizzen", so nothing takes a kept copy for
// a template, while it keeps its ending and opens in the word processor.
const QString KeptFolderName = QStringLiteral("Ersetzte Vorlagen");

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Unreadable counts as different: then the update is offered as ever.
bool sameBytes(const QString &a, const QString &b)
{
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    QByteArray x, y;
    return readRegularFile(a, word::Package::MaxFileBytes, &x) && readRegularFile(b, word::Package::MaxFileBytes, &y) &&
           x == y;
}

// A copy that holds its master's bytes is the shipped template whatever the
// times say (a new build or installation of the program stamps the masters
// anew). It takes the master's time, so that the template dialog shows it as
// "Originalvorlage"; where that fails the bytes are compared again next time.
bool holdsMaster(const QString &master, const QString &copy)
{
    if (!sameBytes(master, copy))
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path to(QFile::encodeName(copy).constData());
    const fs::file_time_type shipped = fs::last_write_time(fs::path(QFile::encodeName(master).constData()), ec);
    if (!ec && mayStep(copy))
        fs::last_write_time(to, shipped, ec);
    return true;
}

// Only a master that is newer and differs is worth a question.
bool updateOffered(const QString &master, const QString &copy)
{
    return TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(master, copy) == 1 && !holdsMaster(master, copy);
}

// The user's template copied under a new name that says when it was replaced,
// in the form of the generated documents' names; a name taken already, even
// meanwhile, is never written over. Its path, or empty with the reason.
QString keepCopy(const QString &copy, const QString &folder, const QDateTime &now, QString *reason)
{
    if (!mayStep(folder, reason) || !makeFolder(folder, reason))
        return {};
    const QFileInfo info(copy);
    const QString stem = folder + '/' + info.completeBaseName() + QStringLiteral(" - ersetzt ") +
                         now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString ending = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    for (int n = 1; n <= 999; ++n) {
        const QString kept = stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + ending;
        if (!mayStep(kept, reason))
            return {};
        if (copyFileToNewName(copy, kept, reason))
            return kept;
        if (!present(kept))
            return {};
    }
    *reason = germanReason(EEXIST);
    return {};
}

// Replaces a template by its master once the user's copy is kept; without a
// kept copy the template stays. `copyFailed` words a failed replacement.
void replaceKeepingCopy(const TemplateWork &w, const QString &master, const QString &copy, const QString &name,
                        const std::function<QString(const QString &reason)> &copyFailed)
{
    const QString keptFolder = QDir::cleanPath(w.templateFolder + '/' + KeptFolderName);
    QString reason;
    const QString kept = keepCopy(copy, keptFolder, w.now, &reason);
    if (kept.isEmpty()) {
        w.message(QStringLiteral("Die MS Word-Vorlage \"%1\" wurde nicht ersetzt, da Ihre bisherige Vorlage "
                                 "nicht im Ordner %2 aufbewahrt werden konnte (%3).")
                      .arg(name, QDir::toNativeSeparators(keptFolder), reason),
                  MsgIcon::Error, MsgButton::Ok);
        return;
    }
    const QString keptAt = QStringLiteral("Ihre bisherige Vorlage wurde aufbewahrt unter: ") + QDir::toNativeSeparators(kept);
    reason.clear();
    if (mayStep(copy, &reason) && copyFileReplacing(master, copy, &reason)) {
        w.showMessage(QStringLiteral("Die MS Word-Vorlage \"%1\" wurde durch die aktualisierte Version ersetzt!\n").arg(name) +
                      keptAt);
        return;
    }
    // A copy refused before it began leaves the template as it was, and the
    // kept one would only pile up with every start that is answered "Ja". One
    // that failed on the way has removed the template: the kept one is all there is.
    const bool untouched = sameBytes(copy, kept);
    if (untouched && mayStep(kept)) {
        QFile::remove(kept);
        QDir().rmdir(keptFolder);  // only where it is empty again
    }
    w.message(copyFailed(reason) + (untouched ? QString() : '\n' + keptAt), MsgIcon::Error, MsgButton::Ok);
}

// A folder of templates copied whole where the template folder has none.
bool copyTemplateFolder(const QString &from, const QString &to)
{
    const QString parent = QFileInfo(to).absolutePath();
    if (!mayStep(parent))
        return false;
    makeFolder(parent);
    TreeCopyOptions options;
    options.before = [](const QString &path) { return heldStep(path); };
    const TreeCopyResult copied = copyTree(from, to, options);
    return copied.ok && !copied.cancelled;
}

void installTemplates(const TemplateWork &w)
{
    QStringList failed = copyMissingTemplates(w.sourceFolder, w.templateFolder);

    const QString skizzen = w.templateFolder + QStringLiteral("/Skizzen");
    const QString masterSkizzen = w.sourceFolder + QStringLiteral("/Skizzen");
    if (!QFileInfo(skizzen).isDir() && QFileInfo(masterSkizzen).isDir() && !copyTemplateFolder(masterSkizzen, skizzen))
        failed << QStringLiteral("Skizzen");

    if (!failed.isEmpty()) {
        // Not recorded, so that the next start tries again.
        w.message(failedCopiesText(failed, w.templateFolder), MsgIcon::Error, MsgButton::Ok);
        return;
    }
    w.showMessage(QStringLiteral("Die Berichtsvorlagen wurden in folgenden Ordner installiert: ") +
                  QDir::toNativeSeparators(w.templateFolder));
    if (threadLetGo())
        return;
    IniFile ini(w.machineSettingsFile);
    // A damaged file is replaced only by saving the settings, and an entry that
    // is no regular file never (the next start installs again); the start named both.
    if (!ini.damaged() && !ini.keptAsItIs())
        ini.writeString(QStringLiteral("WordVorlage"), QStringLiteral("Pfad"), w.templateFolder);
}

void updateTemplates(const TemplateWork &w)
{
    // Masters the template folder lacks are installed before anything is compared.
    bool added = false;
    const QStringList failed = copyMissingTemplates(w.programFolder, w.templateFolder, &added);
    if (!failed.isEmpty())
        w.message(failedCopiesText(failed, w.templateFolder), MsgIcon::Error, MsgButton::Ok);
    else if (added)
        w.showMessage(QStringLiteral("Die Berichtsvorlagen wurden in folgenden Ordner installiert: ") +
                      QDir::toNativeSeparators(w.templateFolder));

    // Offered variant by variant, one to four sludge traps in each.
    const std::array<int, 12> offerOrder{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11};
    for (int i : offerOrder) {
        const ReportTemplate &t = reportTemplates()[i];
        const QString file = QString::fromLatin1(t.file);
        const QString master = w.programFolder + '/' + file;
        const QString copy = w.templateFolder + '/' + file;
        if (!isFile(master) || !isFile(copy))
            continue;
        if (!updateOffered(master, copy))
            continue;
        const QString base = templateBaseName(file);
        const QString name = t.offerName ? QString::fromLatin1(t.offerName) : '"' + base + '"';
        const QString question = QStringLiteral("Eine aktualisierte Version der Prüfberichtsvorlage %1 ist verfügbar.").arg(name);
        if (w.message(question + OverwriteQuestion, MsgIcon::Question, MsgButton::Yes | MsgButton::No | MsgButton::Cancel) !=
            MsgButton::Yes)
            continue;
        replaceKeepingCopy(w, master, copy, base, [&](const QString &reason) {
            return failedCopiesText({withReason(file, reason)}, w.templateFolder);
        });
    }
}

void updateSkizzenTemplates(const TemplateWork &w)
{
    struct Entry {
        const char *file, *name, *question;
    };
    static const Entry entries[] = {
        {"Betriebstagebuch_LFA.docx", "Betriebstagebuch", "Eine aktualisierte Version des Betriebstagebuches ist verfügbar."},
        {"Fotodokumentation.docx", "Fotodokumentation", "Eine aktualisierte Version der Fotodokumentation ist verfügbar."},
    };
    for (const Entry &e : entries) {
        const QString t = w.templateFolder + QStringLiteral("/Skizzen/") + QString::fromLatin1(e.file);
        const QString p = w.programFolder + QStringLiteral("/Skizzen/") + QString::fromLatin1(e.file);
        if (!isFile(p))
            continue;  // nothing shipped, nothing to add or offer
        const QString name = QString::fromUtf8(e.name);
        const auto copyFailed = [&](const QString &reason) {
            return withReason(QStringLiteral("Die MS Word-Vorlage \"%1\" konnte nicht in den Ordner %2 kopiert werden")
                                  .arg(name, QDir::toNativeSeparators(QFileInfo(t).absolutePath())),
                              reason) +
                   u'.';
        };
        if (!isFile(t)) {
            QString reason;
            if (copyTemplate(p, t, &reason))
                w.showMessage(QStringLiteral("Die MS Word-Vorlage \"%1\" wurde Ihren Vorlagen hinzugefügt!").arg(name));
            else
                w.message(copyFailed(reason), MsgIcon::Error, MsgButton::Ok);
            continue;
        }
        if (updateOffered(p, t) &&
            w.message(QString::fromUtf8(e.question) + OverwriteQuestion, MsgIcon::Question,
                      MsgButton::Yes | MsgButton::No | MsgButton::Cancel) == MsgButton::Yes)
            replaceKeepingCopy(w, p, t, name, copyFailed);
    }
}

// A step's error is shown, and the next step runs, as the start reports
// each of its steps.
void reported(const TemplateWork &w, void (*step)(const TemplateWork &))
{
    try {
        step(w);
    } catch (const HeldRun::LetGo &) {
        throw;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        onWindowThread([&] { runHandler(w.prompt, [&] { std::rethrow_exception(failure); }); });
    }
}

// Runs `work` on the template folder `folder` apart from the window, which
// waits in its event loop: the folder may lie on a share that stops
// answering. A window shows where it takes longer than a moment, names the
// folder once the work has taken no step for a while, and lets it go on
// "Abbrechen"; the message then says what stays undone (`notDone`). What the
// work threw is thrown here. False where it was let go.
bool heldTemplateWork(AppContext &ctx, QWidget *owner, const QString &folder, const HeldWindowTexts &texts,
                      const QString &notDone, std::function<void()> work)
{
    const Place place = Place::folder(places::Templates, folder);
    const auto run = HeldRun::start({place}, QString(), {},
                                    [work = std::move(work)](HeldRun &, const HeldRun::Gate &) { work(); });
    const HeldEnd end = runHeld(owner, texts, run, std::chrono::milliseconds(300));
    if (end.letGo) {
        ctx.prompt.message(notAnsweringText(end.waitedOn.path.isEmpty() ? place : end.waitedOn) + ' ' + notDone,
                           QString(), MsgIcon::Warning, MsgButton::Ok);
        return false;
    }
    if (run->failure())
        std::rethrow_exception(run->failure());
    return true;
}

} // namespace

bool IsWordInstalled(const System &system)
{
    return system.hasProgramFor(QStringLiteral(".docx"));
}

void InstallReportTemplates(AppContext &ctx)
{
    installTemplates(TemplateWork::of(ctx));
}

void UpdateReportTemplates(AppContext &ctx)
{
    updateTemplates(TemplateWork::of(ctx));
}

void UpdateSkizzenTemplates(AppContext &ctx)
{
    updateSkizzenTemplates(TemplateWork::of(ctx));
}

void setUpTemplateFolder(AppContext &ctx, bool install, QWidget *owner)
{
    const TemplateWork w = TemplateWork::of(ctx);
    heldTemplateWork(ctx, owner, w.templateFolder,
                     {QStringLiteral("Rendal"), QStringLiteral("Die Berichtsvorlagen werden eingerichtet ...")},
                     QStringLiteral("Die Berichtsvorlagen wurden darum nicht vollständig eingerichtet oder geprüft; "
                                    "das geschieht beim nächsten Start, wenn er wieder antwortet."),
                     [w, install] {
                         if (install && mayStep(w.templateFolder)) {
                             makeFolder(w.templateFolder);
                             reported(w, installTemplates);
                         }
                         reported(w, updateTemplates);
                         reported(w, updateSkizzenTemplates);
                     });
}

bool moveTemplateFolder(AppContext &ctx, const QString &folder, const QString &source, QWidget *owner)
{
    const QString target = QDir::fromNativeSeparators(folder.trimmed());
    const auto refused = [&] {
        ctx.prompt.message(QStringLiteral("Verzeichnis kann nicht erstellt werden:\n%1").arg(QDir::toNativeSeparators(folder)),
                           QString(), MsgIcon::Error, MsgButton::Ok);
        return false;
    };
    if (target.isEmpty())
        return refused();
    const Place place = Place::folder(places::Templates, target);
    if (const auto dead = firstNotAnswering({place})) {
        ctx.prompt.message(notStartedText(*dead, QStringLiteral("Der Vorlagenordner wurde nicht geändert.")), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
        return false;
    }
    const HeldWindowTexts texts{owner ? owner->windowTitle() : QStringLiteral("Rendal"),
                                QStringLiteral("Der Vorlagenordner wird eingerichtet ...")};
    const auto made = std::make_shared<std::atomic<bool>>(false);
    if (!heldTemplateWork(ctx, owner, target, texts, QStringLiteral("Der Vorlagenordner wurde nicht geändert."),
                          [target, made] { *made = mayStep(target) && makeFolder(target); }))
        return false;
    if (!*made)
        return refused();
    SharedValues &s = ctx.shared;
    s.paths.templateSourceFolder = source;
    s.paths.templateFolder = target;
    const TemplateWork w = TemplateWork::of(ctx);
    heldTemplateWork(ctx, owner, target, texts,
                     // The folder named may be the one the templates come from.
                     QStringLiteral("Die Berichtsvorlagen wurden darum nicht vollständig in den Vorlagenordner "
                                    "\"%1\" kopiert; bitte speichern Sie ihn erneut, wenn der Ordner wieder "
                                    "antwortet.")
                         .arg(QDir::toNativeSeparators(target)),
                     [w] { installTemplates(w); });
    return true;
}

} // namespace rendal
