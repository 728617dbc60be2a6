/*
 * Copies the windows' state into one value for the save to work on, lists the attachment slots in
 * copying order, and words the refusals. Those end in refuse(), which throws RendalError, so
 * control does not come back to the caller.
 */
#include "project/SaveInput.h"

#include "context/AppContext.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "state/Paths.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project::saving {

// The pointers lead into `a` itself, so writing through one changes `a`, and they must not outlive
// it.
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

SaveInput saveInput(AppContext &ctx, const std::array<QString, ValueLineCount> &lines)
{
    // Filled by position: the order here must follow the fields of SaveInput.
    return {ctx.shared.paths.photoRoot, ctx.shared.project, ctx.shared.attachments, ctx.forms.BilderForm->photos,
            ctx.forms.BilderForm->photoFileNames, lines, &ctx};
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    // Qt gives an empty canonical path for a missing file, so without the exists() checks two
    // missing files would count as the same. Links are resolved first; two hard links still
    // differ.
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

void refuse(const QString &text)
{
    throw RendalError(QStringLiteral("Das Projekt wurde nicht gespeichert. ") + text);
}

QString othersFolderWayOut(const QString &folder, const QString &reason)
{
    // The reason is compared as text, so it must come unaltered from germanReason().
    struct stat st {};
    if ((reason != germanReason(EACCES) && reason != germanReason(EPERM)) ||
        ::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return {};
    // Opens with a full stop because it continues a reason that has none.
    return QStringLiteral(". Der Ordner \"%1\" gehört %2. Bitte lassen Sie das Projekt von diesem Benutzer speichern, "
                          "oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.")
        .arg(shown(folder), files::ownerInWords(st.st_uid));
}

void cannotCreate(const QString &path, const QString &reason)
{
    refuse(QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2").arg(shown(path), asSentence(reason)));
}

} // namespace rendal::project::saving
