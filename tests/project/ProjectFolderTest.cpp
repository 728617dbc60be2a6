// The project folder beside other things: the lock of one project, entries
// under the save's names that the save did not make, a save cut short before
// an export, a folder nobody may write and a folder that is a link.
#include "platform/Shell.h"
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "project/Transfer.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <cerrno>
#include <sys/stat.h>

using namespace rendal;
using namespace rendal::project;

namespace {

// A project saved with two photos.
struct Saved : test::Inspector {
    QString file = tmp.filePath(QStringLiteral("Anlage.vrx"));
    QString projectFolder = folder(QStringLiteral("Anlage.vrx"));
    QString beside(const char *ending) const { return ctx->shared.paths.photoRoot + ".Anlage.vrx" + ending; }

    explicit Saved(bool save = true)
    {
        photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
        if (save)
            saveAs(file);
        EXPECT_EQ(messages(), QString());
    }
};

void write(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes, QDateTime::currentDateTime()); }

struct Killed {};

} // namespace

TEST(ProjectLock, KeepsOutASecondHolderInTheSameProgramUntilReleased)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("Anlage.vrx");
    ProjectLock first(folder, std::chrono::milliseconds(0));
    ASSERT_TRUE(first.held()) << first.reason().toStdString();
    EXPECT_EQ(first.path(), tmp.filePath(".Anlage.vrx.~sperre"));

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(ProjectLock(folder, std::chrono::milliseconds(120)).state(), ProjectLock::State::Busy);
    EXPECT_GE(waited.elapsed(), 120);
    EXPECT_LT(waited.elapsed(), 2000);
    // Another project of the same photo root is not held up.
    EXPECT_TRUE(ProjectLock(tmp.filePath("Andere.vrx"), std::chrono::milliseconds(0)).held());

    first.release();
    EXPECT_EQ(test::entriesOf(tmp.path()), QStringList());
    EXPECT_TRUE(ProjectLock(folder, std::chrono::milliseconds(0)).held());
}

// Where the lock file cannot be made the open goes on without it; the save
// names the file it could not make.
TEST(ProjectLock, WithoutALockFileTheOpenGoesOnAndTheSaveSaysWhy)
{
    Saved t;
    ASSERT_TRUE(QDir().mkpath(t.beside(".~sperre")));  // stands where the lock file belongs
    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_TRUE(reader.photos()->hasPhoto(1));
    EXPECT_TRUE(reader.photos()->hasPhoto(2));

    const QByteArray before = test::content(t.file);
    reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), "Datei \"" + t.beside(".~sperre") + "\" kann nicht erstellt werden. " +
                                     germanReason(EISDIR));
    EXPECT_EQ(test::content(t.file), before);
}

// Entries under the save's names that the save did not make are left where
// they are and named; what carries the save's mark is repaired.
TEST(ProjectFolder, OnlyWhatTheSaveMadeIsRepaired)
{
    enum Kind { HandMade, SavesOwn, OldFolderBack };
    struct Row {
        const char *what;
        std::function<void(Saved &)> make;
        const char *named;  // the entry in the way, or nullptr
        Kind kind = HandMade;
    };
    const std::vector<Row> rows = {
        {"a copy as .alt",
         [](Saved &t) {
             write(t.beside(".alt/Full_0001.jpg"), "eine Kopie");
             write(t.beside(".alt/Notiz.txt"), "meins");
         },
         ".alt"},
        {"a folder as .neu", [](Saved &t) { write(t.beside(".neu/Notiz.txt"), "meins"); }, ".neu"},
        {"own .tmp files",
         [](Saved &t) {
             write(t.projectFolder + "/.eigene.tmp", "meins");
             write(t.tmp.filePath(".Anlage.vrx.entwurf.tmp"), "meins");
         },
         nullptr},
        {".alt as a file", [](Saved &t) { write(t.beside(".alt"), "eine Datei"); }, ".alt"},
        {".neu as a link",
         [](Saved &t) {
             write(t.tmp.filePath("Woanders/Notiz.txt"), "meins");
             ASSERT_TRUE(QFile::link(t.tmp.filePath("Woanders"), t.beside(".neu")));
         },
         ".neu"},
        // The save's own: its note from the first moment, or an empty folder cut before it.
        {"a save's .neu", [](Saved &t) {
             write(t.beside(".neu/.Speichern.tmp"), "");
             write(t.beside(".neu/Full_0001.jpg"), "halb");
         }, nullptr, SavesOwn},
        {"an empty .neu", [](Saved &t) { ASSERT_TRUE(QDir().mkpath(t.beside(".neu"))); }, nullptr, SavesOwn},
        // Switched, the project file not yet committed: the old folder comes back.
        {"a switch before the commit",
         [](Saved &t) {
             ASSERT_TRUE(QDir().rename(t.projectFolder, t.beside(".alt")));
             write(t.projectFolder + "/.Speichern.tmp", "0123456789abcdef");
             write(t.projectFolder + "/Full_0001.jpg", "neu");
         },
         nullptr, OldFolderBack},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Saved t;
        const auto ownFolder = test::snapshot(t.projectFolder);
        row.make(t);
        std::map<QString, std::map<QString, QByteArray>> handMade;
        if (row.kind == HandMade)
            for (const QString &path : {t.beside(".alt"), t.beside(".neu"), t.tmp.filePath("Woanders"),
                                        t.projectFolder + "/.eigene.tmp", t.tmp.filePath(".Anlage.vrx.entwurf.tmp")})
                handMade[path] = test::snapshot(path);

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        EXPECT_TRUE(reader.photos()->hasPhoto(1));
        EXPECT_EQ(test::snapshot(t.projectFolder).at("Full_0001.jpg"), ownFolder.at("Full_0001.jpg"));
        if (row.kind == OldFolderBack) {
            EXPECT_EQ(test::snapshot(t.projectFolder), ownFolder);
        } else {
            for (const auto &[name, bytes] : ownFolder)
                EXPECT_EQ(test::snapshot(t.projectFolder)[name], bytes) << name.toStdString();
        }
        for (const auto &[path, before] : handMade)
            EXPECT_EQ(test::snapshot(path), before) << path.toStdString();
        if (row.kind != HandMade) {
            EXPECT_FALSE(QFileInfo::exists(t.beside(".neu")));
            EXPECT_FALSE(QFileInfo::exists(t.beside(".alt")));
        }

        if (!row.named) {
            EXPECT_EQ(reader.messages(), QString());
            continue;
        }
        // Named by the open, and the save stops before it writes anything.
        const QString entry = t.beside(row.named);
        EXPECT_TRUE(reader.messages().contains("nicht vom Speichern")) << reader.messages().toStdString();
        EXPECT_TRUE(reader.messages().contains(entry)) << reader.messages().toStdString();
        reader.prompt.messages.clear();
        const QByteArray file = test::content(t.file);
        reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        reader.saveAgain();
        EXPECT_TRUE(reader.messages().startsWith("Datei \"" + entry + "\" kann nicht erstellt werden.")) << reader.messages().toStdString();
        EXPECT_EQ(test::content(t.file), file);
        for (const auto &[path, before] : handMade)
            EXPECT_EQ(test::snapshot(path), before) << path.toStdString();
    }
}

// A save cut short around the folders' switch leaves the old folder at one
// name or the other; the export finishes the repair first, so the stick holds
// the old project file with its own folder.
TEST(ProjectFolder, TheExportFinishesASaveCutAtTheSwitch)
{
    for (const bool bothRenamed : {false, true}) {
        SCOPED_TRACE(bothRenamed);
        Saved t;
        const QByteArray oldFile = test::content(t.file);
        const auto oldFolder = test::snapshot(t.projectFolder);
        t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
        t.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
        const QString cutAt = bothRenamed ? t.file : QFileInfo(t.projectFolder).absoluteFilePath();
        int asked = 0;
        t.shared().project.fileSeam = [&](const QString &path) -> QString {
            // The project file is asked for before its temporary copy and before its rename.
            if (path == cutAt && ++asked == (bothRenamed ? 2 : 1))
                throw Killed{};
            return {};
        };
        EXPECT_THROW(saveProject(*t.ctx, true), Killed);
        ASSERT_EQ(QFileInfo::exists(t.projectFolder), bothRenamed);

        const QString stick = t.tmp.filePath("Stick/RendalTransfer");
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        const ExportResult r = exportProjects({t.file}, t.shared().paths.photoRoot, stick, {});
        EXPECT_EQ(r.count, 1) << r.notTransferred.join('\n').toStdString();
        EXPECT_EQ(test::content(stick + "/Projekte/Anlage.vrx"), oldFile);
        EXPECT_EQ(test::snapshot(stick + "/Fotos/Anlage.vrx"), oldFolder);
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    }
}

// The project folder disappears while a save runs (taken away by hand or by a
// program that knows no lock): the save fails and switches nothing in.
TEST(ProjectFolder, AFolderGoneDuringTheSaveFailsIt)
{
    for (const char *when : {"Print_0001.jpg", "Anlage.vrx"}) {
        SCOPED_TRACE(when);
        Saved t;
        const QByteArray before = test::content(t.file);
        const auto folder = test::snapshot(t.projectFolder);
        const QString away = t.tmp.filePath("Weg");
        t.shared().project.fileSeam = [&](const QString &path) {
            if (path.endsWith(QLatin1String(when)) && QFileInfo::exists(t.projectFolder))
                QDir().rename(t.projectFolder, away);
            return QString();
        };
        t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
        t.saveAgain();
        EXPECT_TRUE(t.messages().contains("während des Speicherns verschwunden")) << t.messages().toStdString();
        EXPECT_EQ(test::content(t.file), before);
        EXPECT_FALSE(QFileInfo::exists(t.projectFolder));
        EXPECT_EQ(test::snapshot(away), folder);
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList());
    }
}

TEST(ProjectFolder, AReadOnlyProjectFolderIsNotReplaced)
{
    Saved t;
    ASSERT_EQ(::chmod(QFile::encodeName(t.projectFolder).constData(), 0555), 0);
    const QByteArray before = test::content(t.file);
    const auto folder = test::snapshot(t.projectFolder);
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    EXPECT_EQ(t.messages(), "Datei \"" + t.projectFolder + "\" kann nicht erstellt werden. Zugriff verweigert");
    EXPECT_EQ(test::content(t.file), before);
    EXPECT_EQ(test::snapshot(t.projectFolder), folder);
    EXPECT_EQ(QFileInfo(t.projectFolder).permissions() & QFileDevice::WriteOwner, 0);
    ::chmod(QFile::encodeName(t.projectFolder).constData(), 0755);
}

// A project folder that is a link to a share stays that link; the share gets
// the new copies, with the save's folders beside it, not in the photo root.
TEST(ProjectFolder, ALinkedProjectFolderKeepsItsLink)
{
    Saved t(false);
    const QString share = t.tmp.filePath("Netz/Anlage");
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QDir().mkpath(t.shared().paths.photoRoot));
    ASSERT_TRUE(QFile::link(share, t.projectFolder));
    t.saveAs(t.file);
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    EXPECT_EQ(t.messages(), QString());

    EXPECT_EQ(QFileInfo(t.projectFolder).symLinkTarget(), share);
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    EXPECT_EQ(test::entriesOf(t.tmp.filePath("Netz")), QStringList{"Anlage"});
    EXPECT_EQ(test::entriesOf(share), test::namedByProject(test::content(t.file), {}));
    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    ASSERT_TRUE(reader.photos()->hasPhoto(1));
    EXPECT_EQ(reader.photos()->photos.at(0).encoded, t.photos()->photos.at(0).encoded);
}
