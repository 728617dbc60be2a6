#include "project/SaveCrossing.h"

#include "context/AppContext.h"
#include "platform/Prompt.h"
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "state/PhotoCaptions.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace rendal::project::saving {
namespace {

QString timeText(qint64 modifiedNs)
{
    return QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The photos and attachments of the other program's save that a save of this
// program's state removes or replaces, as the inspector knows them: a copy
// that is still the very file this program read or wrote is its own and not
// named. Attachments whose copy this program's entry is itself stay as the
// other program saved them: `kept` names those.
QStringList goneBySave(const SaveTarget &t, const Seen &expected, const Crossing &c,
                       const QByteArray &content, QStringList *kept)
{
    const bool known = expected.folder == c.now.folder;
    const QStringList keep = filesNamedBy(content);
    const NamedCopies theirs = copiesNamedBy(c.theirs);
    // Where only copies were replaced, each by its own time: no program need have saved.
    const auto what = [&c](bool replaced, const FileIdentity &now) {
        return c.onlyCopies ? QStringLiteral("ersetzt am %1").arg(timeText(now.modifiedNs))
               : replaced   ? QStringLiteral("vom anderen Programm ersetzt")
                            : QStringLiteral("nur im anderen Programm gespeichert");
    };
    QStringList going;
    for (size_t slot = 0; slot < theirs.photos.size(); ++slot) {
        const QString name = QStringLiteral("Full_") + theirs.photos.at(slot);
        const FileIdentity &before = expected.photos.at(slot), &now = c.now.photos.at(slot);
        if (theirs.photos.at(slot).isEmpty() || now.size < 0 || (known ? now == before : keep.contains(name)))
            continue;
        going << QStringLiteral("%1 (%2): %3")
                     .arg(photoInWords(int(slot) + 1, theirs.captions.at(slot)), what(known && before.size >= 0, now),
                          shown(t.folder + '/' + name));
    }
    const QStringList &ownCopies = c.ownCopies;
    for (const QString &name : theirs.attachments) {
        const auto seen = expected.attachments.find(name);
        const FileIdentity before = seen == expected.attachments.end() ? FileIdentity() : seen->second;
        const FileIdentity &now = c.now.attachments.at(name);
        if (now.size < 0 || (known ? now == before : keep.contains(name)))
            continue;
        const bool replaced = known && before.size >= 0;
        const QString item =
            QStringLiteral("Anlage \"%1\" (%2): %3").arg(name, what(replaced, now), shown(t.folder + '/' + name));
        if (keep.contains(name) && ownCopies.contains(name))
            *kept << item;
        else
            going << item;
    }
    return going;
}

} // namespace

Seen seenBy(const ProjectState &p)
{
    return {p.projectFileSeen, p.fullCopiesFolder, p.fullCopyFiles, p.attachmentCopyFiles, p.undecidedSave};
}

std::optional<Crossing> crossedSince(const Seen &expected, const SaveTarget &t, const ProjectPlace &place)
{
    if (expected.file.path.isEmpty() || expected.file.path != t.file)
        return std::nullopt;
    Crossing c;
    if (!place.beside.read(place.fileName, MaxProjectFileBytes, &c.theirs))
        return std::nullopt;
    c.now.file = fingerprintOf(t.file, c.theirs);
    // This program's own save, let go while its rename was held, which the
    // place then carried out: its copies went into place unseen and count as
    // they stand.
    if (!expected.undecided.sha256.isEmpty() && expected.undecided.path == t.file &&
        c.now.file.sha256 == expected.undecided.sha256)
        return std::nullopt;
    c.now.folder = QDir::cleanPath(t.folder);
    const OpenFolder folder(place.folderParent, place.folderName);
    const NamedCopies named = copiesNamedBy(c.theirs);
    for (size_t slot = 0; slot < named.photos.size(); ++slot)
        if (!named.photos.at(slot).isEmpty())
            c.now.photos.at(slot) = fileIdentityIn(folder, QStringLiteral("Full_") + named.photos.at(slot));
    c.now.attachments = copyFiles(folder, named.attachments);
    if (c.now.file.sha256 == expected.file.sha256 &&
        (expected.folder != c.now.folder ||
         (c.now.photos == expected.photos && c.now.attachments == expected.attachments)))
        return std::nullopt;
    c.onlyCopies = c.now.file.sha256 == expected.file.sha256;
    return c;
}

bool replaceOthersSave(AppContext &ctx, const SaveTarget &t, const Seen &expected, const Crossing &c,
                       const QByteArray &content)
{
    QStringList kept;
    const QStringList going = goneBySave(t, expected, c, content, &kept);
    // Where the project file is as this program left it, only the copies are
    // known to have changed, each at its own time: no program is named.
    const QString theOther = c.onlyCopies ? QString() : QStringLiteral(", die das andere Programm gespeichert hat,");
    QString named = QStringLiteral(" ");
    if (!going.isEmpty())
        named = QStringLiteral(" Dabei werden diese Fotos und Anlagen%1 ersetzt oder aus dem Fotoordner entfernt:\n%2\n")
                    .arg(theOther, going.join('\n'));
    if (!kept.isEmpty())
        named += (c.onlyCopies ? QStringLiteral("Diese Anlagen bleiben, wie sie jetzt sind:\n%1\n")
                               : QStringLiteral("Diese Anlagen bleiben, wie das andere Programm sie gespeichert hat:\n%1\n"))
                     .arg(kept.join('\n'));
    const QString what =
        c.onlyCopies
            ? QStringLiteral("Im Fotoordner \"%1\" wurden Fotos oder Anlagen ersetzt, nachdem dieses Programm das Projekt "
                             "\"%2\" geöffnet oder gespeichert hat; die Projektdatei ist unverändert.\n\"Ja\" speichert "
                             "dieses Projekt und ersetzt, was dort jetzt steht.")
                  .arg(shown(t.folder), shown(t.chosen))
            : QStringLiteral("Die Projektdatei \"%1\" wurde am %2 von einem anderen Programm gespeichert, nachdem "
                             "dieses Programm sie geöffnet oder gespeichert hat.\n\"Ja\" speichert dieses Projekt und "
                             "ersetzt, was das andere Programm gespeichert hat.")
                  .arg(shown(t.chosen), timeText(c.now.file.modifiedNs));
    const QString text = what + named +
                         QStringLiteral("\"Nein\" speichert nichts. Mit \"Projekt Speichern unter ...\" können Sie "
                                        "beide behalten.\nSoll das Projekt trotzdem gespeichert werden?");
    return ctx.prompt.message(text, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::No) ==
           MsgButton::Yes;
}

QStringList ownAttachmentCopies(SaveInput &in, const SaveTarget &t)
{
    QStringList own;
    for (QString *entry : attachmentEntries(in.attachments)) {
        const QString source = attachmentPath(*entry, in.photoRoot, in.project.projectFileName);
        if (!source.isEmpty() && sameFile(source, t.folder + '/' + bareFileName(source)))
            own << bareFileName(source);
    }
    return own;
}

} // namespace rendal::project::saving
