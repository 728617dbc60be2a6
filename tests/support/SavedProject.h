#pragma once
// A program with a project saved into a temporary photo root, for the tests of
// the project folder: its saves, opens and the programs beside it.
#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/ui/Events.h"
#include "program/ProjectProgram.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/TestContext.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <map>
#include <vector>

namespace rendal::test {

// A small photo of one colour, as the photo dialog holds it.
inline Photo colouredPhoto(QColor colour, QSize size = {64, 48})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QString error;
    return decodePhoto(jpegBytes(picture), &error);
}

// The photos of the first `count` slots as a program shows them: each one's
// full-size bytes, an empty slot's none.
inline std::vector<QByteArray> shownPhotos(ProjectProgram &program, int count)
{
    std::vector<QByteArray> shown;
    for (int k = 1; k <= count; ++k)
        shown.push_back(program.photos()->hasPhoto(k) ? program.photos()->photos.at(size_t(k - 1)).encoded
                                                      : QByteArray());
    return shown;
}

// The project program of a test: every document it wrote is checked as it ends.
struct Inspector : DocumentsChecked<ProjectProgram> {
    using DocumentsChecked::DocumentsChecked;
};

// An entry as it stands: a file's bytes, a link's target, a folder's files
// below it (links not followed); "<missing>" when there is none.
inline std::map<QString, QByteArray> snapshot(const QString &path)
{
    std::map<QString, QByteArray> entries;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        entries[QString()] = "link:" + QFile::encodeName(info.symLinkTarget());
    } else if (info.isFile()) {
        QFile f(path);
        entries[QString()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    } else if (info.isDir()) {
        entries[QString()] = "folder";
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            for (const auto &[rest, bytes] : snapshot(entry))
                if (rest.isEmpty())
                    entries[QDir(path).relativeFilePath(entry)] = bytes;
        }
    } else {
        entries[QString()] = "<missing>";
    }
    return entries;
}

inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// What the project folder must hold for a project file: both copies of every
// photo it names, every attached file it names and the folder's record of the
// file, nothing else.
inline QStringList namedByProject(const QByteArray &projectFile, const QStringList &attachments)
{
    QStringList names{QStringLiteral(".~rendal-projektdatei")};
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        const QString photo = QStringLiteral("%1.jpg").arg(k, 4, 10, QLatin1Char('0'));
        if (projectFile.contains(photo.toLatin1()))
            names << QStringLiteral("Full_") + photo << QStringLiteral("Print_") + photo;
    }
    for (const QString &a : attachments)
        if (projectFile.contains(a.toLatin1()))
            names << a;
    names.sort();
    return names;
}

} // namespace rendal::test
