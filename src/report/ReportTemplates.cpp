#include "report/ReportTemplates.h"

#include "context/AppContext.h"
#include "platform/Formats.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "state/Paths.h"
#include "word/Package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <system_error>

namespace rendal {
namespace {

const QString OverwriteQuestion = QStringLiteral("\n\rMöchten Sie die \"alte\" Vorlage nun überschreiben? ");

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// Copies one missing template; the folder it goes to is created when needed.
bool copyTemplate(const QString &master, const QString &target, QString *reason)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    return copyFileReplacing(master, target, reason);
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
    if (!ec)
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
    if (!makeFolder(folder, reason))
        return {};
    const QFileInfo info(copy);
    const QString stem = folder + '/' + info.completeBaseName() + QStringLiteral(" - ersetzt ") +
                         now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString ending = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    for (int n = 1; n <= 999; ++n) {
        const QString kept = stem + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + ending;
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
void replaceKeepingCopy(AppContext &ctx, const QString &master, const QString &copy, const QString &name,
                        const std::function<QString(const QString &reason)> &copyFailed)
{
    const QString keptFolder = QDir::cleanPath(ctx.shared.paths.templateFolder + '/' + KeptFolderName);
    QString reason;
    const QString kept = keepCopy(copy, keptFolder, ctx.system.now(), &reason);
    if (kept.isEmpty()) {
        ctx.prompt.message(QStringLiteral("Die MS Word-Vorlage \"%1\" wurde nicht ersetzt, da Ihre bisherige Vorlage "
                                          "nicht im Ordner %2 aufbewahrt werden konnte (%3).")
                               .arg(name, QDir::toNativeSeparators(keptFolder), reason),
                           QString(), MsgIcon::Error, MsgButton::Ok);
        return;
    }
    const QString keptAt = QStringLiteral("Ihre bisherige Vorlage wurde aufbewahrt unter: ") + QDir::toNativeSeparators(kept);
    reason.clear();
    if (copyFileReplacing(master, copy, &reason)) {
        ctx.prompt.showMessage(
            QStringLiteral("Die MS Word-Vorlage \"%1\" wurde durch die aktualisierte Version ersetzt!\n").arg(name) + keptAt);
        return;
    }
    // A copy refused before it began leaves the template as it was, and the
    // kept one would only pile up with every start that is answered "Ja". One
    // that failed on the way has removed the template: the kept one is all there is.
    const bool untouched = sameBytes(copy, kept);
    if (untouched) {
        QFile::remove(kept);
        QDir().rmdir(keptFolder);  // only where it is empty again
    }
    ctx.prompt.message(copyFailed(reason) + (untouched ? QString() : '\n' + keptAt), QString(), MsgIcon::Error,
                       MsgButton::Ok);
}

} // namespace

bool IsWordInstalled(const System &system)
{
    return system.hasProgramFor(QStringLiteral(".docx"));
}

void InstallReportTemplates(AppContext &ctx)
{
    SharedValues &s = ctx.shared;
    QStringList failed = copyMissingTemplates(s.paths.templateSourceFolder, s.paths.templateFolder);

    const QString skizzen = s.paths.templateFolder + QStringLiteral("/Skizzen");
    const QString masterSkizzen = s.paths.templateSourceFolder + QStringLiteral("/Skizzen");
    if (!QFileInfo(skizzen).isDir() && QFileInfo(masterSkizzen).isDir() && !copyDir(masterSkizzen, skizzen, ctx.prompt))
        failed << QStringLiteral("Skizzen");

    if (!failed.isEmpty()) {
        // Not recorded, so that the next start tries again.
        ctx.prompt.message(failedCopiesText(failed, s.paths.templateFolder), QString(), MsgIcon::Error, MsgButton::Ok);
        return;
    }
    ctx.prompt.showMessage(QStringLiteral("Die Berichtsvorlagen wurden in folgenden Ordner installiert: ") +
                           QDir::toNativeSeparators(s.paths.templateFolder));
    IniFile ini(ctx.shared.paths.machineSettingsFile());
    // A damaged file is replaced only by saving the settings, and an entry that
    // is no regular file never (the next start installs again); the start named both.
    if (!ini.damaged() && !ini.keptAsItIs())
        ini.writeString(QStringLiteral("WordVorlage"), QStringLiteral("Pfad"), s.paths.templateFolder);
}

void UpdateReportTemplates(AppContext &ctx)
{
    const SharedValues &s = ctx.shared;
    const QString programFolder = QDir::cleanPath(s.paths.programFolder);

    // Masters the template folder lacks are installed before anything is compared.
    bool added = false;
    const QStringList failed = copyMissingTemplates(programFolder, s.paths.templateFolder, &added);
    if (!failed.isEmpty())
        ctx.prompt.message(failedCopiesText(failed, s.paths.templateFolder), QString(), MsgIcon::Error, MsgButton::Ok);
    else if (added)
        ctx.prompt.showMessage(QStringLiteral("Die Berichtsvorlagen wurden in folgenden Ordner installiert: ") +
                               QDir::toNativeSeparators(s.paths.templateFolder));

    // Offered variant by variant, one to four sludge traps in each.
    const std::array<int, 12> offerOrder{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11};
    for (int i : offerOrder) {
        const ReportTemplate &t = reportTemplates()[i];
        const QString file = QString::fromLatin1(t.file);
        const QString master = programFolder + '/' + file;
        const QString copy = s.paths.templateFolder + '/' + file;
        if (!isFile(master) || !isFile(copy))
            continue;
        if (!updateOffered(master, copy))
            continue;
        const QString base = templateBaseName(file);
        const QString name = t.offerName ? QString::fromLatin1(t.offerName) : '"' + base + '"';
        const QString question = QStringLiteral("Eine aktualisierte Version der Prüfberichtsvorlage %1 ist verfügbar.").arg(name);
        if (ctx.prompt.message(question + OverwriteQuestion, QString(), MsgIcon::Question,
                               MsgButton::Yes | MsgButton::No | MsgButton::Cancel) != MsgButton::Yes)
            continue;
        replaceKeepingCopy(ctx, master, copy, base, [&](const QString &reason) {
            return failedCopiesText({withReason(file, reason)}, s.paths.templateFolder);
        });
    }
}

void UpdateSkizzenTemplates(AppContext &ctx)
{
    struct Entry {
        const char *file, *name, *question;
    };
    static const Entry entries[] = {
        {"Betriebstagebuch_LFA.docx", "Betriebstagebuch", "Eine aktualisierte Version des Betriebstagebuches ist verfügbar."},
        {"Fotodokumentation.docx", "Fotodokumentation", "Eine aktualisierte Version der Fotodokumentation ist verfügbar."},
    };
    const SharedValues &s = ctx.shared;
    for (const Entry &e : entries) {
        const QString t = s.paths.templateFolder + QStringLiteral("/Skizzen/") + QString::fromLatin1(e.file);
        const QString p = QDir::cleanPath(s.paths.programFolder) + QStringLiteral("/Skizzen/") + QString::fromLatin1(e.file);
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
                ctx.prompt.showMessage(QStringLiteral("Die MS Word-Vorlage \"%1\" wurde Ihren Vorlagen hinzugefügt!").arg(name));
            else
                ctx.prompt.message(copyFailed(reason), QString(), MsgIcon::Error, MsgButton::Ok);
            continue;
        }
        if (updateOffered(p, t) &&
            ctx.prompt.message(QString::fromUtf8(e.question) + OverwriteQuestion, QString(), MsgIcon::Question,
                               MsgButton::Yes | MsgButton::No | MsgButton::Cancel) == MsgButton::Yes)
            replaceKeepingCopy(ctx, p, t, name, copyFailed);
    }
}

} // namespace rendal
