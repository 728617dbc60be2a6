#include "project/SaveCopies.h"

#include "capture/PhotoImage.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/SaveCrossing.h"

#include <QDir>

namespace rendal::project::saving {

void writePhotos(SaveInput &in, const SaveTarget &t, FolderSave &save, HeldRun &run)
{
    const ProjectState &p = in.project;
    const auto put = [&](const QString &name, const QByteArray &bytes, int k) {
        const QString unreadable = unreadableCopy(bytes);
        if (!unreadable.isEmpty())
            discardAndRefuse(save, notWrittenText(t.folder, name, QStringLiteral("Foto %1: %2").arg(k).arg(unreadable)));
        QString why;
        if (!save.put(name, bytes, &why))
            discardAndRefuse(save, notWrittenText(t.folder, name, why));
    };
    const bool sameFolder = p.fullCopiesFolder == QDir::cleanPath(t.folder);
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const auto slot = static_cast<size_t>(k - 1);
        if (in.hasPhoto(k) && !in.photos.at(slot).isNull()) {
            const Photo &photo = in.photos.at(slot);
            const QString name = in.photoFileNames.at(slot);
            // The slot made its print copy when the photo came in; the save resizes nothing.
            put(QStringLiteral("Print_") + name, photo.printCopy, k);
            // The full-size copy is the photo's kept bytes; one unchanged since it
            // was read or written stays the file it is, neither read nor written.
            // Only the very file read or written counts: another program may
            // have put one of the same size in its place.
            const FileIdentity old = fileIdentityIn(save.opened(), QStringLiteral("Full_") + name);
            const bool unchanged = sameFolder && photo.encoded.isSharedWith(p.fullCopies.at(slot)) &&
                                   old.size == photo.encoded.size() && old == p.fullCopyFiles.at(slot);
            if (!unchanged)
                put(QStringLiteral("Full_") + name, photo.encoded, k);
        }
        run.advance(10);
    }
}

void copyAttachments(SaveInput &in, const SaveTarget &t, FolderSave &save, const QStringList &ours, Written &w,
                     HeldRun &run)
{
    const std::vector<QString *> entries = attachmentEntries(in.attachments);
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString *entry = entries[i];
        if (!entry->isEmpty()) {
            const QString source = attachmentPath(*entry, in.photoRoot, in.project.projectFileName);
            const QString name = bareFileName(source);
            const QString copy = t.folder + '/' + name;
            QString reason;
            // A file already in the project folder stays as it is.
            if (sameFile(source, copy)) {
                w.copied.push_back({i, copy});
            } else if (!ours.contains(name) && files::present(copy)) {
                w.leftOut.push_back(i);
                w.failed << QStringLiteral("%1 (im Projektordner steht schon \"%2\", eine Datei, die nicht zum "
                                           "Projekt gehört; sie bleibt, wie sie ist, und die Anlage wurde nicht in die "
                                           "Projektdatei eingetragen. Bitte benennen Sie eine der beiden Dateien um "
                                           "und speichern Sie erneut)")
                                .arg(shown(source), shown(copy));
            } else if (save.copyIn(source, name, &reason)) {
                w.copied.push_back({i, copy});
            } else {
                w.failed << QStringLiteral("%1 (%2)").arg(shown(source), reason);
            }
        }
        if (i + 1 == 16 || i + 1 == 34)
            run.advance(10);
    }
}

} // namespace rendal::project::saving
