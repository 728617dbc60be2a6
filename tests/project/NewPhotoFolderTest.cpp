// A first save's new photo folder in an office's photo root, which the group
// may write (not sticky): a colleague who renames the folder away at the
// worst moment and puts one of the user's folders in its place gains
// nothing. The save writes nothing into the user's folder, changes none of
// its rights, refuses, and names what it found and where its own folder
// went; the next start takes nothing of the user's.
#include "project/CutSaveSweep.h"
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/ProjectFolder.h"
#include "support/HeldStep.h"
#include "support/MemoryFolder.h"
#include "support/OrdinaryUser.h"
#include "support/TransferFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::test;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

struct stat statOf(const QString &path)
{
    struct stat st {};
    ::lstat(encoded(path).constData(), &st);
    return st;
}

// The entry of `folder` that is the entry `st` was, wherever it was renamed to.
QString foundAs(const QString &folder, const struct stat &st)
{
    for (const QString &name : all(folder)) {
        const struct stat now = statOf(folder + '/' + name);
        if (now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            return folder + '/' + name;
    }
    return {};
}

// The step whose question `path` matches: the first one, or, with
// `twice`, the second of two questions running for one path, which the
// save asks right after the step that path names.
int stepAt(const QStringList &asked, const QRegularExpression &path, bool twice)
{
    for (int n = 1; n <= asked.size(); ++n)
        if (path.match(asked[n - 1]).hasMatch() && (!twice || (n > 1 && asked[n - 2] == asked[n - 1])))
            return n;
    return 0;
}

} // namespace

// B swaps one of A's folders in for A's new photo folder: right after its
// making (A's folder holding a file, and an empty one with the rights A's
// new folder has, made before, which only its birth time tells apart),
// right before its rename into place (the swap moves A's folder to the
// project's name, a rename B could make himself), and right after it. Every
// time A's folder keeps what it holds and its rights, and the save says
// what happened.
TEST(NewPhotoFolder, AFolderOfTheUsersSwappedInIsNeitherWrittenNorGivenRights)
{
    const QString making = QStringLiteral("/Fotos/\\.~rendal-Neu\\.vrx~angelegt-[a-z0-9]{16}\\.tmp$");
    const QString placing = QStringLiteral("/Fotos/Neu\\.vrx$");
    const QString takenAway = QStringLiteral("wurde von jemand anderem weggenommen; an seiner Stelle steht nun ein "
                                             "Ordner des Benutzers mit der Nummer %1. In diesen Eintrag wurde nichts "
                                             "geschrieben, und seine Rechte wurden nicht verändert.")
                                  .arg(UserA.uid);
    const QString putInPlace = QStringLiteral("heißt, ist nicht der Ordner, den das Speichern angelegt hat: jemand "
                                              "anderes hat ihn an dessen Stelle gesetzt. In ihn wurde nichts "
                                              "geschrieben, und seine Rechte wurden nicht verändert. Der angelegte "
                                              "Ordner steht nun unter");
    const struct {
        const char *name;
        QString step;       // the question B's swap answers
        bool twice;         // right after that step, else right before it
        mode_t mode;        // of A's folder
        QStringList holds;  // what it holds
        QString said;
    } rows[] = {
        {"a folder holding a file, right after the making", making, true, 02755, {"brief.txt=A's Brief"}, takenAway},
        {"an empty folder with the new folder's rights, right after the making", making, true, 02700, {}, takenAway},
        {"a folder holding a file, right before the rename into place", placing, false, 02755,
         {"brief.txt=A's Brief"}, putInPlace},
        {"a folder holding a file, right after the rename into place", placing, true, 02700,
         {"brief.txt=A's Brief"}, putInPlace},
    };
    MemoryFolder tmp;
    ASSERT_TRUE(tmp.mounted);
    const QString base = tmp.path(), office = base + "/Buero", photoRoot = office + "/Fotos";
    const QString file = office + "/Projekte/Neu.vrx", out = base + "/out", voll = photoRoot + "/Voll";
    project::FileSeam seam;
    // A's first save of the project, as the program's save writes it.
    const auto work = [&] {
        project::FolderSave save(project::projectPlace(project::OpenFolder(photoRoot), "Neu.vrx", file), seam);
        QString reason, where;
        const bool saved = save.start(&reason) && save.put("Full_0001.jpg", "A's Foto", &reason) &&
                           save.prepare("datei Neu", &reason, &where) && save.commit(&reason);
        writeFile(out + "/said", reason.toUtf8());
        return saved ? 1 : 0;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto fresh = [&] {
            freshFolder(office);
            for (const QString &f : {office, photoRoot, office + "/Projekte"}) {
                QDir().mkpath(f);
                shareWithGroup(f, base);
            }
            makeFolder(voll, row.holds);
            QDir().mkpath(voll);
            handOver(voll, UserA);
            ASSERT_EQ(::chmod(encoded(voll).constData(), row.mode), 0);
            freshFolder(out);
            handOver(out, UserA);
        };
        fresh();
        seam = {};
        const HeldRun dry = runHeldAt(seam, 0, work, [](const QString &) {});
        const int step = stepAt(dry.asked, QRegularExpression(row.step), row.twice);
        ASSERT_EQ(dry.exitCode, 1);
        ASSERT_GT(step, 0);
        fresh();
        if (row.holds.isEmpty())
            waitUntilYoungerThan(voll);
        const QStringList before = everything(voll);
        const struct stat was = statOf(voll);
        seam = {};
        const HeldRun run = runHeldAt(seam, step, work, [&](const QString &at) {
            // Before the rename, the folder in making is what B takes away.
            QString made = at;
            for (const QString &e : all(photoRoot))
                if (!QFileInfo::exists(at) && e.contains("~angelegt-"))
                    made = photoRoot + '/' + e;
            ::rename(encoded(made).constData(), encoded(made + ".weg").constData());
            ::rename(encoded(voll).constData(), encoded(made).constData());
        });
        EXPECT_EQ(run.exitCode, 0) << "the project was saved";
        const QString vollNow = foundAs(photoRoot, was);
        ASSERT_FALSE(vollNow.isEmpty());
        EXPECT_EQ(everything(vollNow), before);
        EXPECT_EQ(statOf(vollNow).st_mode & 07777, row.mode);
        const QString said = QString::fromUtf8(readFile(out + "/said"));
        EXPECT_TRUE(said.contains(row.said)) << said.toStdString();
        // Where the folder the save made went, and that it holds nothing.
        QStringList moved;
        for (const QString &e : all(photoRoot))
            if (e.endsWith(".weg"))
                moved << photoRoot + '/' + e;
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(all(moved[0]), QStringList());
        if (row.said == putInPlace) {
            EXPECT_TRUE(said.contains(putInPlace + " \"" + moved[0] + "\".")) << said.toStdString();
        }
        // The next start takes nothing of A's: an empty folder at the name
        // of a folder in making goes, as whoever put it there could remove it.
        asOrdinaryUser([&] { project::settleCutSaves(project::OpenFolder(photoRoot), QString()); }, UserA);
        if (!row.holds.isEmpty()) {
            EXPECT_EQ(everything(foundAs(photoRoot, was)), before);
        }
    }
}
