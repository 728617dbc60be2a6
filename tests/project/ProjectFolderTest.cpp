// The project folder beside other things: the lock of one project, entries
// under the save's names that the save did not make, a save cut short before
// an export, a folder nobody may write and a folder that is a link.
#include "platform/Shell.h"
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "project/Transfer.h"
#include "support/Deadline.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// An entry as it stands, also a FIFO, a device or a link to nothing, which
// the snapshot of a tree does not tell apart; never opened but as a regular file.
QByteArray described(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return "<missing>";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        return "link:" + QByteArray(target, int(std::max<ssize_t>(n, 0)));
    }
    QByteArray all;
    for (const auto &[rest, bytes] : test::snapshot(path))
        all += rest.toUtf8() + '=' + bytes + ';';
    return all;
}

} // namespace

// Whatever stands under the lock's name, the open, the save and the export
// end within the lock's wait, and nothing there is removed but an empty file,
// the program's own. Where it is no regular file the save refuses, saying
// what stands there; the open and the export go on without the lock.
TEST(ProjectLock, NothingUnderItsNameIsWaitedOnOrRemoved)
{
    const QString anEntry = QStringLiteral("An dieser Stelle steht %1 statt einer Sperrdatei; der Eintrag wurde "
                                           "nicht verändert. Bitte verschieben oder umbenennen Sie ihn.");
    struct Row {
        const char *what;
        std::function<void(const QString &lock, const QString &tmp)> make;
        QString reason;    // what the save and the open say, empty for none
        bool saves;        // the save goes through (the lock held)
        bool removed = false;
    };
    const std::vector<Row> rows = {
        {"a FIFO", [](const QString &lock, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0); },
         anEntry.arg("eine benannte Pipe (FIFO)"), false},
        {"a folder", [](const QString &lock, const QString &) { write(lock + "/Notiz.txt", "meins"); },
         anEntry.arg("ein Ordner"), false},
        {"a link to a file",
         [](const QString &lock, const QString &tmp) {
             write(tmp + "/Ziel.txt", "meins");
             ASSERT_TRUE(QFile::link(tmp + "/Ziel.txt", lock));
         },
         anEntry.arg("eine Verknüpfung"), false},
        {"a dangling link",
         [](const QString &lock, const QString &tmp) { ASSERT_TRUE(QFile::link(tmp + "/Fehlt.txt", lock)); },
         anEntry.arg("eine Verknüpfung auf ein fehlendes Ziel"), false},
        {"a file with content", [](const QString &lock, const QString &) { write(lock, "meins"); },
         "An dieser Stelle steht eine Datei mit Inhalt; sie dient als Sperre, wird aber weder verändert noch gelöscht.",
         true},
        {"an empty file", [](const QString &lock, const QString &) { write(lock, ""); }, QString(), true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Saved t;
        const QString lock = t.beside(".~sperre");
        row.make(lock, t.tmp.path());
        const QByteArray before = described(lock);
        const auto folder = test::snapshot(t.projectFolder);
        const QByteArray file = test::content(t.file);
        const QString shownLock = QDir::toNativeSeparators(lock);
        const auto within = [&](const char *step, const std::function<void()> &run) {
            SCOPED_TRACE(step);
            QElapsedTimer took;
            took.start();
            {
                const test::Deadline deadline(std::chrono::milliseconds(3000), {lock});
                run();
            }
            EXPECT_LT(took.elapsed(), 3000);
        };

        test::Inspector reader(t.shared().paths.photoRoot);
        within("open", [&] { reader.open(t.file); });
        EXPECT_TRUE(reader.photos()->hasPhoto(1));
        EXPECT_TRUE(reader.photos()->hasPhoto(2));
        if (row.reason.isEmpty()) {
            EXPECT_EQ(reader.messages(), QString());
        } else {
            // Named once, with the save's reason.
            EXPECT_EQ(reader.messages().count(shownLock), 1) << reader.messages().toStdString();
            EXPECT_TRUE(reader.messages().contains(row.reason)) << reader.messages().toStdString();
        }
        EXPECT_EQ(described(lock), row.removed ? "<missing>" : before);

        reader.prompt.messages.clear();
        reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        within("save", [&] { reader.saveAgain(); });
        if (row.saves) {
            EXPECT_EQ(reader.messages(), QString());
            EXPECT_NE(test::content(t.file), file);
        } else {
            EXPECT_EQ(reader.messages(), "Datei \"" + shownLock + "\" kann nicht erstellt werden. " + row.reason);
            EXPECT_EQ(test::content(t.file), file);
            EXPECT_EQ(test::snapshot(t.projectFolder), folder);
        }
        EXPECT_EQ(described(lock), row.removed ? "<missing>" : before);

        const QString stick = t.tmp.filePath("Stick/RendalTransfer");
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        ExportResult exported;
        within("export", [&] { exported = exportProjects({t.file}, t.shared().paths.photoRoot, stick, {}, std::chrono::milliseconds(50)); });
        EXPECT_EQ(exported.count, 1) << exported.notTransferred.join('\n').toStdString();
        EXPECT_EQ(test::entriesOf(stick + "/Fotos"), QStringList{"Anlage.vrx"});
        EXPECT_EQ(described(lock), row.removed ? "<missing>" : before);
    }
}

// The lock file holds nothing: whatever this user's umask, every user who may
// read the photo root may open it and so take the lock.
TEST(ProjectLock, ItsFileIsReadableByEveryoneWhateverTheUmask)
{
    QTemporaryDir tmp;
    const mode_t old = ::umask(077);
    {
        const ProjectLock lock(tmp.filePath("Anlage.vrx"), std::chrono::milliseconds(0));
        ASSERT_TRUE(lock.held()) << lock.reason().toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock.path()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
    ::umask(old);
}

// A lock file the program may not open (another user's, made unreadable): the
// save and the open name it as a file that cannot be opened and say when it may go.
TEST(ProjectLock, ALockFileItCannotOpenIsNamedWithWhatToDo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens every file";
    Saved t;
    const QString lock = t.beside(".~sperre");
    write(lock, "");
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
    const QByteArray file = test::content(t.file);
    const QString named = "Datei \"" + QDir::toNativeSeparators(lock) + "\" kann nicht geöffnet werden. Zugriff "
                          "verweigert. Die Datei kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat.";
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    t.saveAgain();
    EXPECT_EQ(t.messages(), named);
    EXPECT_EQ(test::content(t.file), file);
    EXPECT_TRUE(QFileInfo::exists(lock));

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_TRUE(reader.photos()->hasPhoto(2));
    EXPECT_EQ(reader.messages(), "Das Projekt wurde geöffnet, ohne es gegen gleichzeitiges Speichern in einem anderen "
                                 "Programm zu sperren: " + named);
    ::chmod(QFile::encodeName(lock).constData(), 0644);
}

// Entries under the save's names that the save did not make are left where
// they are and named; what carries the save's mark is repaired.
TEST(ProjectFolder, OnlyWhatTheSaveMadeIsRepaired)
{
    enum Kind { HandMade, SavesOwn, OldFolderBack };
    struct Row {
        const char *what;
        std::function<void(Saved &)> make;
        const char *named;  // the entry in the way ("/..." inside the project folder), or nullptr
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
        // A note the save never writes is a user's file, and so is a folder holding one.
        {"a .neu with a note of the user's",
         [](Saved &t) {
             write(t.beside(".neu/.Speichern.tmp"), "Einkaufsliste");
             write(t.beside(".neu/Notiz.txt"), "meins");
         },
         ".neu"},
        {"a .Speichern.tmp of the user's",
         [](Saved &t) { write(t.projectFolder + "/.Speichern.tmp", "meine Notizen"); }, "/.Speichern.tmp"},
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
             write(t.projectFolder + "/.Speichern.tmp", QByteArray(64, 'a') + "\nFull_0001.jpg\n");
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
                                        t.projectFolder + "/.eigene.tmp", t.tmp.filePath(".Anlage.vrx.entwurf.tmp"),
                                        t.projectFolder + "/.Speichern.tmp"})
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
        const QString entry = row.named[0] == '/' ? t.projectFolder + row.named : t.beside(row.named);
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

namespace {

// Keeps the entries of a folder from being removed, even by root: the
// immutable attribute where the file system has it. Follows the folder when
// it is renamed.
class Pinned {
public:
    explicit Pinned(const QString &folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        pinned_ = set(true);
    }
    ~Pinned()
    {
        release();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool pinned() const { return pinned_; }
    void release()
    {
        if (pinned_)
            set(false);
        pinned_ = false;
    }

private:
    bool set(bool on) const
    {
        if (fd_ < 0)
            return false;
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    bool pinned_ = false;
};

} // namespace

// The save's old project folder that cannot be removed (a subfolder of the
// user's that nobody may change) stays the save's: named so by the save that
// left it, which has saved, by the next open and by the next save, which
// changes nothing; once it can go, the next open removes it.
TEST(ProjectFolder, AnOldFolderTheSaveCannotRemoveStaysTheSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an ordinary user's own folders are opened up to be removed";
    Saved t;
    const QByteArray oldFile = test::content(t.file);
    write(t.projectFolder + "/Eigenes/Notiz.txt", "meins");
    Pinned pinned(t.projectFolder + "/Eigenes");
    if (!pinned.pinned())
        GTEST_SKIP() << "the file system keeps no folder from being emptied";
    const QString stuck = "Der alte Projektordner \"" + t.beside(".alt") + "\" des Speicherns kann nicht gelöscht "
                          "werden. Zugriff verweigert. Er wird nicht mehr gebraucht; bitte entfernen Sie ihn von Hand.";
    const QString stuckAtOpen = stuck + " Solange er dort steht, kann das Projekt nicht gespeichert werden.";

    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Zweite"));
    t.saveAgain();
    EXPECT_EQ(t.messages(), "Das Projekt wurde gespeichert. " + stuck);
    const QByteArray saved = test::content(t.file);
    EXPECT_NE(saved, oldFile);
    ASSERT_TRUE(QFileInfo(t.beside(".alt")).isDir());
    const auto folder = test::snapshot(t.projectFolder);

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), stuckAtOpen);
    ASSERT_TRUE(reader.photos()->hasPhoto(1));
    EXPECT_EQ(reader.photos()->photos.at(0).encoded, t.photos()->photos.at(0).encoded);
    reader.prompt.messages.clear();
    reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), stuck);
    EXPECT_EQ(test::content(t.file), saved);
    EXPECT_EQ(test::snapshot(t.projectFolder), folder);

    // An older copy of the project file put back by hand does not bring the
    // old folder back: the save had committed.
    write(t.file, oldFile);
    reader.prompt.messages.clear();
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), stuckAtOpen);
    EXPECT_EQ(test::snapshot(t.projectFolder), folder);
    write(t.file, saved);

    pinned.release();
    reader.prompt.messages.clear();
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    EXPECT_FALSE(QFileInfo::exists(t.projectFolder + "/.Speichern.tmp"));
    reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_NE(test::content(t.file), saved);
}

namespace {

QString modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8)
                                                                   : QStringLiteral("<missing>");
}

void chmodTo(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

} // namespace

// What the save cannot read it does not leave behind: each entry stands in the
// new project folder, or the save refuses, naming the entry, and changes nothing.
TEST(ProjectFolder, ASaveCarriesEveryEntryOverOrRefuses)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    struct Row {
        const char *what;
        const char *locked;   // in the project folder, with its mode
        mode_t mode;
        const char *refused;  // the entry named, or nullptr where the save carries it over
    };
    const std::vector<Row> rows = {
        {"a subfolder at mode 000", "Privat", 0, "Privat"},
        {"a folder that can be listed but not entered", "Privat", 0444, "Privat/notiz.txt"},
        {"a folder that can be entered but not listed", "Privat", 0111, "Privat"},
        {"a file at mode 000", "Privat/notiz.txt", 0, nullptr},
        {"a read-only subfolder", "Privat", 0555, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Saved t;
        write(t.projectFolder + "/Privat/notiz.txt", "meins");
        const QByteArray file = test::content(t.file);
        const auto folder = test::snapshot(t.projectFolder);
        const QString locked = t.projectFolder + '/' + row.locked;
        chmodTo(locked, row.mode);

        t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
        t.saveAgain();
        chmodTo(locked, row.refused ? 0755 : (row.mode | 0700));
        if (row.refused) {
            EXPECT_EQ(t.messages(), notCarriedOverText(t.projectFolder + '/' + row.refused, "Zugriff verweigert"));
            EXPECT_EQ(test::content(t.file), file);
            EXPECT_EQ(test::snapshot(t.projectFolder), folder);
        } else {
            EXPECT_EQ(t.messages(), QString());
            EXPECT_EQ(test::content(t.projectFolder + "/Full_0001.jpg"), t.photos()->photos.at(0).encoded);
            EXPECT_EQ(test::content(t.projectFolder + "/Privat/notiz.txt"), "meins");
        }
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
        chmodTo(t.projectFolder + "/Privat", 0755);
    }
}

// An ordinary save replaces photo 1 and removes its old folder; subfolders,
// links and the project folder itself keep their modes whatever the umask, and
// a FIFO, which is not carried over, is named.
TEST(ProjectFolder, ASaveKeepsWhatItCarriesOverAsItWas)
{
    Saved t;
    write(t.projectFolder + "/Eigenes/Notiz.txt", "meins");
    ASSERT_TRUE(QFile::link("Eigenes/Notiz.txt", t.projectFolder + "/Verweis"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.projectFolder + "/Rohr").constData(), 0644), 0);
    chmodTo(t.projectFolder + "/Eigenes", 0750);
    chmodTo(t.projectFolder, 0751);
    struct stat note {};
    ASSERT_EQ(::stat(QFile::encodeName(t.projectFolder + "/Eigenes/Notiz.txt").constData(), &note), 0);

    const mode_t umask = ::umask(077);
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    ::umask(umask);
    EXPECT_EQ(t.messages(), "Das Projekt wurde gespeichert. Diese Einträge des Projektordners sind keine gewöhnlichen "
                            "Dateien, Ordner oder Verknüpfungen (etwa benannte Pipes oder Geräte) und wurden nicht in "
                            "den neuen Projektordner übernommen:\n" + t.projectFolder + "/Rohr");
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    EXPECT_EQ(modeOf(t.projectFolder), "751");
    EXPECT_EQ(modeOf(t.projectFolder + "/Eigenes"), "750");
    EXPECT_EQ(QFileInfo(t.projectFolder + "/Verweis").symLinkTarget(), t.projectFolder + "/Eigenes/Notiz.txt");
    struct stat kept {};
    ASSERT_EQ(::stat(QFile::encodeName(t.projectFolder + "/Eigenes/Notiz.txt").constData(), &kept), 0);
    EXPECT_EQ(kept.st_ino, note.st_ino);
    EXPECT_FALSE(QFileInfo::exists(t.projectFolder + "/Rohr"));
    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    ASSERT_TRUE(reader.photos()->hasPhoto(1));
    EXPECT_EQ(reader.photos()->photos.at(0).encoded, t.photos()->photos.at(0).encoded);
}

// An old folder that holds what the project folder lacks (left so by a save
// that could not read it, or given a file while the save ran) stays through
// every later open and save, named as holding it, whatever its note says.
TEST(ProjectFolder, AnOldFolderHoldingWhatTheProjectFolderLacksStays)
{
    const auto lacksText = [](Saved &t, const QString &entry) {
        return oldFolderLeftText(t.beside(".alt"), QString(), entry);
    };
    // A save of an earlier version: the new folder holds an empty "Privat",
    // "notiz.txt" stands only in the old one; the note says committed, or
    // names the project file.
    for (const bool committedNote : {true, false}) {
        SCOPED_TRACE(committedNote);
        Saved t;
        write(t.projectFolder + "/Privat/notiz.txt", "meins");
        ASSERT_TRUE(QDir().rename(t.projectFolder, t.beside(".alt")));
        ASSERT_TRUE(QDir().mkpath(t.projectFolder + "/Privat"));
        for (const QString &name : test::entriesOf(t.beside(".alt"))) {
            if (name != "Privat") {
                ASSERT_EQ(::link(QFile::encodeName(t.beside(".alt/") + name).constData(),
                                 QFile::encodeName(t.projectFolder + '/' + name).constData()), 0)
                    << name.toStdString();
            }
        }
        const QByteArray sum = QCryptographicHash::hash(test::content(t.file), QCryptographicHash::Sha256).toHex();
        write(t.projectFolder + "/.Speichern.tmp", committedNote ? QByteArray("gespeichert") : sum);
        const auto old = test::snapshot(t.beside(".alt"));
        const QString entry = t.beside(".alt/Privat/notiz.txt");

        for (int round = 0; round < 2; ++round) {
            test::Inspector reader(t.shared().paths.photoRoot);
            reader.open(t.file);
            EXPECT_EQ(reader.messages(), lacksText(t, entry) +
                                             " Solange er dort steht, kann das Projekt nicht gespeichert werden.");
            reader.prompt.messages.clear();
            const QByteArray file = test::content(t.file);
            reader.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
            reader.saveAgain();
            EXPECT_EQ(reader.messages(), lacksText(t, entry));
            EXPECT_EQ(test::content(t.file), file);
            EXPECT_EQ(test::snapshot(t.beside(".alt")), old);
        }
    }

    // A file put into the project folder while the save writes its project file.
    Saved t;
    const QString late = t.projectFolder + "/spaet.txt";
    t.shared().project.fileSeam = [&](const QString &path) {
        if (path == t.file && !QFileInfo::exists(late) && QFileInfo::exists(t.beside(".neu")))
            write(late, "spät");
        return QString();
    };
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    EXPECT_EQ(t.messages(), "Das Projekt wurde gespeichert. " + lacksText(t, t.beside(".alt/spaet.txt")));
    EXPECT_EQ(test::content(t.beside(".alt/spaet.txt")), "spät");
    t.shared().project.fileSeam = {};
    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_TRUE(reader.messages().startsWith(lacksText(t, t.beside(".alt/spaet.txt")))) << reader.messages().toStdString();
    EXPECT_EQ(test::content(t.beside(".alt/spaet.txt")), "spät");
    // Carried over by hand: the next open removes the old folder.
    ASSERT_TRUE(QFile::copy(t.beside(".alt/spaet.txt"), late));
    reader.prompt.messages.clear();
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
}

// A project file that is a link stays the link: the file it points to gets
// each save, beside it the save's temporary file; the project keeps the
// link's name, photo folder and lock. A link to nothing is refused.
TEST(ProjectFolder, ALinkedProjectFileStaysLinked)
{
    Saved t;
    const QString shelf = t.tmp.filePath("Ablage");
    ASSERT_TRUE(QDir().mkpath(shelf));
    ASSERT_TRUE(QDir().rename(t.file, shelf + "/Echt.vrx"));
    ASSERT_TRUE(QFile::link("Ablage/Echt.vrx", t.file));

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    reader.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(QFileInfo(t.file).symLinkTarget(), shelf + "/Echt.vrx");
    EXPECT_EQ(reader.shared().project.projectFileName, "Anlage.vrx");
    EXPECT_EQ(test::entriesOf(shelf), QStringList{"Echt.vrx"});
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    test::Inspector again(t.shared().paths.photoRoot);
    again.open(t.file);
    ASSERT_TRUE(again.photos()->hasPhoto(1));
    EXPECT_EQ(again.photos()->photos.at(0).encoded, reader.photos()->photos.at(0).encoded);

    // "Speichern unter" onto a link writes through it too.
    const QString second = t.tmp.filePath("Zweit.vrx");
    write(shelf + "/Zweit.vrx", "vorher");
    ASSERT_TRUE(QFile::link(shelf + "/Zweit.vrx", second));
    reader.saveAs(second);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(QFileInfo(second).symLinkTarget(), shelf + "/Zweit.vrx");
    EXPECT_EQ(test::entriesOf(shelf), (QStringList{"Echt.vrx", "Zweit.vrx"}));
    test::Inspector third(t.shared().paths.photoRoot);
    third.open(second);
    EXPECT_EQ(third.messages(), QString());
    ASSERT_TRUE(third.photos()->hasPhoto(1));
    EXPECT_EQ(third.photos()->photos.at(0).encoded, reader.photos()->photos.at(0).encoded);

    // A link to nothing.
    const QString dangling = t.tmp.filePath("Fehlt.vrx");
    ASSERT_TRUE(QFile::link(shelf + "/Weg.vrx", dangling));
    const auto root = test::entriesOf(t.shared().paths.photoRoot);
    reader.saveAs(dangling);
    EXPECT_EQ(reader.messages(), "Datei \"" + dangling + "\" kann nicht erstellt werden. Die Verknüpfung zeigt auf \"" +
                                     shelf + "/Weg.vrx\", das nicht vorhanden ist");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(shelf + "/Weg.vrx"));
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), root);
}
