#pragma once
// A program with a project saved into a temporary photo root, for the tests of
// the project folder: its saves, opens and the programs beside it.
#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/ui/Events.h"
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

namespace rendal::test {

// A small photo of one colour, as the photo dialog holds it.
inline Photo colouredPhoto(QColor colour, QSize size = {64, 48})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QString error;
    return decodePhoto(jpegBytes(picture), &error);
}

struct Inspector : TestContext {
    explicit Inspector(const QString &root = {})
    {
        shared().paths.photoRoot = root.isEmpty() ? tmp.filePath(QStringLiteral("Fotos/")) : root;
        shared().project.lockWait = std::chrono::milliseconds(50);
    }
    TForm1 *main() { return forms().Form1; }
    TBilderForm *photos() { return forms().BilderForm; }
    QString folder(const QString &name) const { return ctx->shared.paths.photoRoot + name; }
    void saveAs(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Speichern1")->trigger();
    }
    void saveAgain() { main()->Neu1->trigger(); }
    void open(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Laden1")->trigger();
    }
    // The messages about the project's file and folder; the inspection's own
    // checks, which an open replays, are left aside.
    QString messages() const
    {
        QStringList texts;
        for (const auto &m : prompt.messages)
            if (m.text.contains(QLatin1String("Projekt")) || m.text.contains(QLatin1String("Datei")))
                texts << m.text;
        return texts.join(QStringLiteral("\n---\n"));
    }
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
// photo it names and every attached file it names, nothing else.
inline QStringList namedByProject(const QByteArray &projectFile, const QStringList &attachments)
{
    QStringList names;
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
