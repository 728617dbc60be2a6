// The project folder beside other things: the lock of one project, entries
// under the save's names that the save did not make, a save cut short before
// an export, a folder nobody may write and a folder that is a link.
#include "platform/Shell.h"
#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"
#include "project/Transfer.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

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

// As a save writes its files: the last change of each is a write.
void write(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes); }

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
// wait neither on it nor for the lock, and nothing there is removed but an empty file,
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
        // Nothing there is waited on: no step is found reading the entry when
        // the guard against a hang lets it go, and none waits for the lock,
        // whose wait is longer than the guard lets a step take.
        const auto lockWait = std::chrono::hours(1);
        const auto within = [&](const char *step, const std::function<void()> &run) {
            SCOPED_TRACE(step);
            test::Deadline deadline(std::chrono::seconds(60), {lock});
            run();
            EXPECT_FALSE(deadline.releasedAReader());
        };

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.shared().project.lockWait = lockWait;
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
            EXPECT_EQ(reader.messages(), "Das Projekt wurde nicht gespeichert. Datei \"" + shownLock +
                                             "\" kann nicht erstellt werden. " + row.reason);
            EXPECT_EQ(test::content(t.file), file);
            EXPECT_EQ(test::snapshot(t.projectFolder), folder);
        }
        EXPECT_EQ(described(lock), row.removed ? "<missing>" : before);

        const QString stick = t.tmp.filePath("Stick/RendalTransfer");
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        ExportResult exported;
        within("export", [&] { exported = exportProjects({t.file}, t.shared().paths.photoRoot, stick, {}, lockWait); });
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
    QTemporaryDir home;
    test::handOver(home.path());
    test::asOrdinaryUser([&] {
        Saved t;
        const QString lock = t.beside(".~sperre");
        write(lock, "");
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
        const QByteArray file = test::content(t.file);
        const QString named = "Datei \"" + QDir::toNativeSeparators(lock) + "\" kann nicht geöffnet werden. Zugriff "
                              "verweigert. Die Datei kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat.";
        t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        t.saveAgain();
        EXPECT_EQ(t.messages(), "Das Projekt wurde nicht gespeichert. " + named);
        EXPECT_EQ(test::content(t.file), file);
        EXPECT_TRUE(QFileInfo::exists(lock));

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        EXPECT_TRUE(reader.photos()->hasPhoto(2));
        EXPECT_EQ(reader.messages(), "Das Projekt wurde geöffnet, ohne es gegen gleichzeitiges Speichern in einem "
                                     "anderen Programm zu sperren: " + named);
        ::chmod(QFile::encodeName(lock).constData(), 0644);
    });
}

namespace {

// A name of the program's temporaries, as a killed save leaves them.
QString programTemporary(const QString &forName = QString())
{
    return ".~rendal-" + (forName.isEmpty() ? QString() : forName + '-') + "k1ll3dk1ll3dk1ll.tmp";
}

// The entries a message names at the start of its lines, each with whether
// it is called removable.
std::map<QString, bool> earlierNamed(const QString &message)
{
    std::map<QString, bool> named;
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]+)\""));
    for (const QString &line : message.split('\n')) {
        const auto m = quoted.match(line);
        if (m.hasMatch())
            named[m.captured(1)] = line.contains(QStringLiteral("Sie können es entfernen"));
    }
    return named;
}

} // namespace

// The program removes only what it can tell it made: its temporaries, by
// their fixed prefix and random part. A user's hidden files, a hand-made
// ".neu" with an empty note, what an earlier version's save left: kept
// through every open and save, never in a save's way; what an earlier version
// left is named once.
TEST(ProjectFolder, OnlyTheProgramsOwnFilesAreRemoved)
{
    Saved t;
    const QStringList users = {t.projectFolder + "/.bericht.2024-05.tmp", t.projectFolder + "/.Angebot.1-2.tmp",
                               t.tmp.filePath(".notiz.tmp"), t.tmp.filePath(programTemporary("Zweit.vrx"))};
    const QStringList earlier = {t.beside(".alt"), t.beside(".neu"), t.projectFolder + "/.Speichern.tmp",
                                 t.tmp.filePath(".Anlage.vrx.4711-4.tmp")};
    for (const QString &path : users)
        write(path, "meins");
    write(t.beside(".neu/.Speichern.tmp"), "");
    write(t.beside(".neu/Notiz.txt"), "meins");
    write(t.beside(".alt/Full_0001.jpg"), "eine Kopie");
    write(t.projectFolder + "/.Speichern.tmp", "");
    write(t.tmp.filePath(".Anlage.vrx.4711-4.tmp"), "halb");
    // A save of this program killed before its journal.
    write(t.projectFolder + '/' + programTemporary(), "halb");
    write(t.tmp.filePath(programTemporary("Anlage.vrx")), "halb");
    std::map<QString, std::map<QString, QByteArray>> kept;
    for (const QString &path : users + earlier)
        kept[path] = test::snapshot(path);
    const auto checkKept = [&] {
        for (const auto &[path, before] : kept)
            EXPECT_EQ(test::snapshot(path), before) << path.toStdString();
    };

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_TRUE(reader.photos()->hasPhoto(2));
    // The hand-made folders hold what the project folder lacks; the note and
    // the project file written aside hold nothing the project needs.
    EXPECT_EQ(earlierNamed(reader.messages()),
              (std::map<QString, bool>{{t.beside(".neu"), false},
                                       {t.beside(".alt"), false},
                                       {t.projectFolder + "/.Speichern.tmp", true},
                                       {t.tmp.filePath(".Anlage.vrx.4711-4.tmp"), true}}))
        << reader.messages().toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.projectFolder + '/' + programTemporary()));
    EXPECT_FALSE(QFileInfo::exists(t.tmp.filePath(programTemporary("Anlage.vrx"))));
    checkKept();

    // Named once: the saves after the open go through and say nothing of them.
    for (int round = 0; round < 2; ++round) {
        reader.prompt.messages.clear();
        reader.photos()->setPhoto(1, test::colouredPhoto(round ? Qt::yellow : Qt::green));
        reader.saveAgain();
        EXPECT_EQ(reader.messages(), QString());
        checkKept();
    }
    test::Inspector again(t.shared().paths.photoRoot);
    again.open(t.file);
    ASSERT_TRUE(again.photos()->hasPhoto(1));
    EXPECT_EQ(again.photos()->photos.at(0).encoded, reader.photos()->photos.at(0).encoded);
    checkKept();
}

// A save cut short before its project file's rename is undone, one cut short
// after it finished; the export does so first, so the stick holds one whole
// project, old or new.
TEST(ProjectFolder, TheExportFinishesOrUndoesASaveCutShort)
{
    for (const bool afterTheRename : {false, true}) {
        SCOPED_TRACE(afterTheRename);
        Saved t;
        const QByteArray oldFile = test::content(t.file);
        auto oldFolder = test::snapshot(t.projectFolder);
        t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
        t.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
        // The project file is asked for before its temporary and before its
        // rename; a file of the folder before its temporary and before its rename.
        const QString cutAt = afterTheRename ? t.projectFolder + "/Print_0003.jpg" : t.file;
        int asked = 0;
        t.shared().project.fileSeam = [&](const QString &path) -> QString {
            if (path == cutAt && ++asked == 2)
                throw Killed{};
            return {};
        };
        EXPECT_THROW(saveProject(*t.ctx, true), Killed);
        EXPECT_EQ(test::content(t.file) == oldFile, !afterTheRename);
        const QByteArray newFile = test::content(t.file);

        const QString stick = t.tmp.filePath("Stick/RendalTransfer");
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        const ExportResult r = exportProjects({t.file}, t.shared().paths.photoRoot, stick, {});
        EXPECT_EQ(r.count, 1) << r.notTransferred.join('\n').toStdString();
        EXPECT_EQ(test::content(stick + "/Projekte/Anlage.vrx"), afterTheRename ? newFile : oldFile);
        const auto onStick = test::snapshot(stick + "/Fotos/Anlage.vrx");
        if (afterTheRename) {
            EXPECT_EQ(test::entriesOf(stick + "/Fotos/Anlage.vrx"), test::namedByProject(newFile, {}).mid(1));
            EXPECT_EQ(onStick.at("Full_0003.jpg"), t.photos()->photos.at(2).encoded);
        } else {
            oldFolder.erase(".~rendal-projektdatei");
            EXPECT_EQ(onStick, oldFolder);
        }
        EXPECT_EQ(test::entriesOf(t.projectFolder), test::namedByProject(test::content(t.file), {}));
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    }
}

// The project folder disappears while a save runs (taken away by hand or by a
// program that knows no lock): the save fails, the project file stays, and
// nothing is made anew in its place.
TEST(ProjectFolder, AFolderGoneDuringTheSaveFailsIt)
{
    for (const char *when : {"Print_0001.jpg", ".~rendal-projektdatei"}) {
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
        EXPECT_TRUE(t.messages().startsWith("Das Projekt wurde nicht gespeichert. In den Fotoordner \"" +
                                            t.projectFolder + "\""))
            << t.messages().toStdString();
        EXPECT_EQ(test::content(t.file), before);
        EXPECT_FALSE(QFileInfo::exists(t.projectFolder));
        for (const auto &[name, bytes] : folder)
            EXPECT_EQ(test::snapshot(away)[name], bytes) << name.toStdString();
        EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList());
    }
}

TEST(ProjectFolder, AReadOnlyProjectFolderIsNotWritten)
{
    Saved t;
    ASSERT_EQ(::chmod(QFile::encodeName(t.projectFolder).constData(), 0555), 0);
    const QByteArray before = test::content(t.file);
    const auto folder = test::snapshot(t.projectFolder);
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    EXPECT_EQ(t.messages(), "Das Projekt wurde nicht gespeichert. Der Fotoordner \"" + t.projectFolder +
                                "\" kann nicht beschrieben werden. Zugriff verweigert");
    EXPECT_EQ(test::content(t.file), before);
    EXPECT_EQ(test::snapshot(t.projectFolder), folder);
    EXPECT_EQ(QFileInfo(t.projectFolder).permissions() & QFileDevice::WriteOwner, 0);
    ::chmod(QFile::encodeName(t.projectFolder).constData(), 0755);
}

// A project folder that is a link to a share stays that link; the share gets
// the new copies, nothing stands beside it or in the photo root.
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

QString modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8)
                                                                   : QStringLiteral("<missing>");
}

void chmodTo(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// An entry as the save must leave it: kind, inode, owner, mode, and a file's bytes.
QString standing(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    QString text = QStringLiteral("%1 %2 %3:%4 %5").arg(st.st_mode & S_IFMT).arg(st.st_ino).arg(st.st_uid).arg(st.st_gid)
                       .arg(st.st_mode & 07777, 0, 8);
    if (S_ISREG(st.st_mode) && (st.st_mode & 0400))
        text += ' ' + QString::fromLatin1(test::content(path).toHex());
    return text;
}

} // namespace

// What the save does not write it does not read: an entry it cannot read
// neither refuses the save nor changes; the save goes through.
TEST(ProjectFolder, AnEntryTheSaveCannotReadNeitherStopsNorChanges)
{
    struct Row {
        const char *what;
        const char *locked;   // in the project folder, with its mode
        mode_t mode;
    };
    const std::vector<Row> rows = {
        {"a subfolder at mode 000", "Privat", 0},
        {"a folder that can be listed but not entered", "Privat", 0444},
        {"a folder that can be entered but not listed", "Privat", 0111},
        {"a file at mode 000", "Privat/notiz.txt", 0},
        {"a read-only subfolder", "Privat", 0555},
    };
    QTemporaryDir home;
    test::handOver(home.path());
    test::asOrdinaryUser([&] {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.what);
            Saved t;
            write(t.projectFolder + "/Privat/notiz.txt", "meins");
            const QString locked = t.projectFolder + '/' + row.locked;
            chmodTo(locked, row.mode);
            const QString before = standing(locked);

            t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
            t.saveAgain();
            EXPECT_EQ(t.messages(), QString());
            EXPECT_EQ(test::content(t.projectFolder + "/Full_0001.jpg"), t.photos()->photos.at(0).encoded);
            EXPECT_EQ(standing(locked), before);
            chmodTo(locked, row.mode | 0700);
            EXPECT_EQ(test::content(t.projectFolder + "/Privat/notiz.txt"), "meins");
            EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
            chmodTo(t.projectFolder + "/Privat", 0755);
        }
    });
}

// An ordinary save replaces photo 1 in place; the user's folders, links, a
// FIFO and the project folder itself keep inode, mode and content whatever the
// umask, and nothing is said of them.
TEST(ProjectFolder, ASaveLeavesWhatItDoesNotWriteAsItWas)
{
    Saved t;
    write(t.projectFolder + "/Eigenes/Notiz.txt", "meins");
    ASSERT_TRUE(QFile::link("Eigenes/Notiz.txt", t.projectFolder + "/Verweis"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.projectFolder + "/Rohr").constData(), 0644), 0);
    chmodTo(t.projectFolder + "/Eigenes", 0750);
    chmodTo(t.projectFolder, 0751);
    QStringList entries;
    for (const char *name : {"", "/Eigenes", "/Eigenes/Notiz.txt", "/Verweis", "/Rohr"})
        entries << standing(t.projectFolder + name);
    const QString printCopy = standing(t.projectFolder + "/Print_0002.jpg");

    const mode_t umask = ::umask(077);
    t.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    t.saveAgain();
    ::umask(umask);
    EXPECT_EQ(t.messages(), QString());
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    QStringList after;
    for (const char *name : {"", "/Eigenes", "/Eigenes/Notiz.txt", "/Verweis", "/Rohr"})
        after << standing(t.projectFolder + name);
    EXPECT_EQ(after, entries);
    // A file the save replaces keeps the mode of the one it replaces.
    EXPECT_EQ(modeOf(t.projectFolder + "/Full_0001.jpg"), "644");
    EXPECT_EQ(standing(t.projectFolder + "/Print_0002.jpg").section(' ', 2, 3), printCopy.section(' ', 2, 3));
    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    ASSERT_TRUE(reader.photos()->hasPhoto(1));
    EXPECT_EQ(reader.photos()->photos.at(0).encoded, t.photos()->photos.at(0).encoded);
}

// The copies the file being replaced names and the new one does not go; what
// no project file names stays, also under a name a photo copy could have.
TEST(ProjectFolder, ASaveRemovesExactlyTheCopiesItsPreviousFileNamed)
{
    Saved t;
    write(t.projectFolder + "/Full_0009.jpg", "meins");
    write(t.projectFolder + "/Print_.jpg", "meins");
    t.photos()->RemoveClick(2);
    t.saveAgain();
    EXPECT_EQ(t.messages(), QString());
    EXPECT_EQ(test::entriesOf(t.projectFolder), (QStringList{".~rendal-projektdatei", "Full_0001.jpg",
                                                            "Full_0009.jpg", "Print_.jpg", "Print_0001.jpg"}));
}

// A project file that is a link is the file it points to, also through a
// chain of relative links: that file names the project, its photo folder,
// lock and record, and gets each save; the links stay. A link to nothing is
// refused, naming what is missing.
TEST(ProjectFolder, ALinkedProjectFileIsTheFileItPointsTo)
{
    Saved t(false);
    const QString shelf = t.tmp.filePath("Ablage");
    const QString target = shelf + "/Anlage.vrx";
    ASSERT_TRUE(QDir().mkpath(shelf));
    ASSERT_TRUE(QDir().mkpath(t.tmp.filePath("KundeB")));
    t.saveAs(target);
    const QString link = t.tmp.filePath("KundeB/Verweis.vrx");
    ASSERT_TRUE(QFile::link("../Zwischen.vrx", link));
    ASSERT_TRUE(QFile::link("Ablage/Anlage.vrx", t.tmp.filePath("Zwischen.vrx")));

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(link);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(reader.shared().project.projectFileName, "Anlage.vrx");
    ASSERT_TRUE(reader.photos()->hasPhoto(2));
    EXPECT_EQ(reader.photos()->photos.at(1).encoded, t.photos()->photos.at(1).encoded);
    reader.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::entriesOf(shelf), QStringList{"Anlage.vrx"});
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), QStringList{"Anlage.vrx"});
    test::Inspector direct(t.shared().paths.photoRoot);
    direct.open(target);
    EXPECT_EQ(direct.messages(), QString());
    ASSERT_TRUE(direct.photos()->hasPhoto(1));
    EXPECT_EQ(direct.photos()->photos.at(0).encoded, reader.photos()->photos.at(0).encoded);

    // A link to nothing.
    const QString dangling = t.tmp.filePath("Fehlt.vrx");
    ASSERT_TRUE(QFile::link(shelf + "/Weg.vrx", dangling));
    const auto root = test::entriesOf(t.shared().paths.photoRoot);
    reader.saveAs(dangling);
    EXPECT_EQ(reader.messages(), "Das Projekt wurde nicht gespeichert. Datei \"" + dangling + "\" kann nicht erstellt "
                                 "werden. Verknüpfung auf ein fehlendes Ziel (\"" + shelf + "/Weg.vrx\")");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(shelf + "/Weg.vrx"));
    EXPECT_EQ(test::entriesOf(t.shared().paths.photoRoot), root);
}

namespace {

// An office's shared folder with its photo root and its projects, the group's
// own; `setgid` as an administrator sets it, so that new entries take the group.
void shareOffice(const QString &shared, const QString &top, bool setgid)
{
    for (const QString &folder : {shared, shared + "/Fotos", shared + "/Projekte"}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        test::shareWithGroup(folder, top);
        if (!setgid)
            chmodTo(folder, 0775);
    }
}

} // namespace

// Two users of one office group share a project folder: each one's saves
// leave the other's entries as they are, go through twice in a row without a
// word, leave nothing beside the folder but the project's lock file (in a
// photo root the group may write it stays, empty, for the next holder), and
// what one saves under umask 077 the other opens and saves.
TEST(ProjectFolder, TwoUsersOfOneGroupShareAProjectFolder)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can play two users";
    QTemporaryDir office;
    const QString shared = office.filePath("Buero");
    const QString root = shared + "/Fotos/";
    const QString file = shared + "/Projekte/Anlage.vrx";
    shareOffice(shared, office.path(), true);
    const QString folder = root + "Anlage.vrx";
    QString notes;
    test::asOrdinaryUser([&] {
        test::Inspector a(root);
        a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        a.saveAs(file);
        EXPECT_EQ(a.messages(), QString());
        ASSERT_TRUE(QDir().mkdir(folder + "/Notizen"));
        write(folder + "/Notizen/von-a.txt", "A");
        chmodTo(folder + "/Notizen", 0755);
    }, test::UserA);
    notes = standing(folder + "/Notizen") + '|' + standing(folder + "/Notizen/von-a.txt");

    test::asOrdinaryUser([&] {
        test::Inspector b(root);
        b.open(file);
        EXPECT_EQ(b.messages(), QString());
        for (const Qt::GlobalColor colour : {Qt::green, Qt::blue}) {
            b.photos()->setPhoto(2, test::colouredPhoto(colour));
            b.saveAgain();
            EXPECT_EQ(b.messages(), QString());
        }
        EXPECT_EQ(test::entriesOf(root), (QStringList{".Anlage.vrx.~sperre", "Anlage.vrx"}));
    }, test::UserB);
    EXPECT_EQ(standing(folder + "/Notizen") + '|' + standing(folder + "/Notizen/von-a.txt"), notes);

    test::asOrdinaryUser([&] {
        test::Inspector b(root);
        b.open(file);
        b.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
        b.saveAgain();
        EXPECT_EQ(b.messages(), QString());
    }, test::UserB, 077);
    test::asOrdinaryUser([&] {
        test::Inspector a(root);
        a.open(file);
        EXPECT_EQ(a.messages(), QString());
        EXPECT_TRUE(a.photos()->hasPhoto(3));
        a.photos()->setPhoto(1, test::colouredPhoto(Qt::cyan));
        a.saveAgain();
        EXPECT_EQ(a.messages(), QString());
        EXPECT_EQ(test::entriesOf(root), (QStringList{".Anlage.vrx.~sperre", "Anlage.vrx"}));
    }, test::UserA);
    EXPECT_EQ(standing(folder + "/Notizen") + '|' + standing(folder + "/Notizen/von-a.txt"), notes);
}

// A save refused because the folder of a link's target may not be written
// names that folder, not the link's.
TEST(ProjectFolder, AFolderOfALinksTargetThatRefusesIsNamed)
{
    QTemporaryDir home;
    test::handOver(home.path());
    test::asOrdinaryUser([&] {
        Saved t(false);
        const QString shelf = t.tmp.filePath("Ablage");
        ASSERT_TRUE(QDir().mkpath(shelf));
        t.saveAs(shelf + "/Anlage.vrx");
        ASSERT_TRUE(QFile::link(shelf + "/Anlage.vrx", t.file));
        const QByteArray before = test::content(shelf + "/Anlage.vrx");
        chmodTo(shelf, 0555);
        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        reader.prompt.messages.clear();
        reader.saveAgain();
        EXPECT_EQ(reader.messages(), "Das Projekt wurde nicht gespeichert. Im Ordner \"" + shelf + "\" kann die "
                                     "Projektdatei \"Anlage.vrx\" nicht geschrieben werden. Zugriff verweigert");
        chmodTo(shelf, 0755);
        EXPECT_EQ(test::content(shelf + "/Anlage.vrx"), before);
        EXPECT_EQ(test::entriesOf(shelf), QStringList{"Anlage.vrx"});
    });
}

namespace {

struct stat statOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

} // namespace

// Two users each with a group of their own share a photo root that belongs
// to a further group of both, without the setgid bit: what the first one's
// save makes takes the root's group: the project folder with the group's
// right to write, so the second one's save goes through; its files with
// the group's right to read, never to write.
TEST(ProjectFolder, UsersOfTheirOwnGroupsShareAPhotoRootThroughAFurtherGroup)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can play two users";
    QTemporaryDir office;
    const QString shared = office.filePath("Buero");
    const QString root = shared + "/Fotos/";
    const QString file = shared + "/Projekte/Anlage.vrx";
    // No setgid bit: a new entry would take its maker's own group.
    shareOffice(shared, office.path(), false);
    const QString folder = root + "Anlage.vrx";
    test::asOrdinaryUser([&] {
        test::Inspector c(root);
        c.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        c.saveAs(file);
        EXPECT_EQ(c.messages(), QString());
    }, test::UserC);
    for (const QString &made : {folder, folder + "/Full_0001.jpg", folder + "/Print_0001.jpg",
                                folder + "/.~rendal-projektdatei", file}) {
        SCOPED_TRACE(made.toStdString());
        const struct stat st = statOf(made);
        EXPECT_EQ(st.st_uid, test::UserC.uid);
        EXPECT_EQ(st.st_gid, test::SharedGroup);
        EXPECT_EQ(st.st_mode & 060, made == folder || made == file ? 060u : 040u);
    }

    test::asOrdinaryUser([&] {
        test::Inspector d(root);
        d.open(file);
        EXPECT_EQ(d.messages(), QString());
        ASSERT_TRUE(d.photos()->hasPhoto(1));
        d.photos()->setPhoto(2, test::colouredPhoto(Qt::green));
        d.saveAgain();
        EXPECT_EQ(d.messages(), QString());
        EXPECT_EQ(test::content(folder + "/Full_0002.jpg"), d.photos()->photos.at(1).encoded);
    }, test::UserD);
    EXPECT_EQ(test::entriesOf(root), (QStringList{".Anlage.vrx.~sperre", "Anlage.vrx"}));
}

// What a save writes anew over a file that stands (a print copy, the record)
// takes the photo root's group and its right to read, never group write,
// whatever the replaced file's rights; the project file keeps the rights its
// user gave it. Neither hands
// on set-id bits or others' right to write from the file it replaces.
TEST(ProjectFolder, ASavesFilesTakeTheRuleNeverTheReplacedFilesSetIdBitsOrOthersWrite)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can give a folder the office's group";
    struct Row {
        bool setgid;  // the office's folders
        mode_t old;   // what the files stood with, in this user's own group
        mode_t copy, projectFile;  // what they then have
    };
    const std::vector<Row> rows = {
        {true, 0666, 0644, 0664}, {true, 04755, 0745, 0755}, {true, 0600, 0640, 0600},
        {false, 0666, 0644, 0664}, {false, 02775, 0745, 0775}, {false, 0600, 0640, 0600},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << (row.setgid ? "setgid" : "no setgid") << ", old mode 0" << std::oct
                                        << row.old);
        QTemporaryDir office;
        const QString shared = office.filePath("Buero");
        const QString root = shared + "/Fotos/";
        const QString file = shared + "/Projekte/Anlage.vrx";
        const QString folder = root + "Anlage.vrx";
        const QStringList copies = {folder + "/Print_0001.jpg", folder + "/.~rendal-projektdatei"};
        shareOffice(shared, office.path(), row.setgid);
        test::asOrdinaryUser([&] {
            test::Inspector c(root);
            c.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            c.saveAs(file);
            EXPECT_EQ(c.messages(), QString());
            for (const QString &path : copies + QStringList{file}) {
                ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), test::UserC.gid), 0);
                chmodTo(path, row.old);
            }
            test::Inspector again(root);
            again.open(file);
            again.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
            again.saveAgain();
            EXPECT_EQ(again.messages(), QString());
        }, test::UserC);
        for (const QString &path : copies) {
            SCOPED_TRACE(path.toStdString());
            const struct stat st = statOf(path);
            EXPECT_EQ(st.st_mode & 07777, row.copy);
            EXPECT_EQ(st.st_gid, test::SharedGroup);
        }
        const struct stat st = statOf(file);
        EXPECT_EQ(st.st_mode & 07777, row.projectFile);
        EXPECT_EQ(st.st_gid, test::UserC.gid);
    }
}

// The program's own files in the photo folder are written for their owner
// alone, whatever the folder's rights and this user's umask: the office's
// group may read them, nobody else may write them, so no colleague rewrites
// the record or a photo in place (replacing one makes it his file). The
// project file keeps the rights its user gave it.
TEST(ProjectFolder, ASavesOwnFilesAreWritableByTheirOwnerAlone)
{
    QTemporaryDir office;
    const QString shared = office.filePath("Buero");
    const QString root = shared + "/Fotos/";
    const QString file = shared + "/Projekte/Anlage.vrx";
    const QString folder = root + "Anlage.vrx";
    shareOffice(shared, office.path(), false);
    test::asOrdinaryUser([&] {
        test::Inspector a(root);
        a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        a.saveAs(file);
        // The second save replaces the record and writes a further photo.
        a.photos()->setPhoto(2, test::colouredPhoto(Qt::green));
        a.saveAgain();
        EXPECT_EQ(a.messages(), QString());
    }, test::UserA, 002);
    const QStringList entries = test::entriesOf(folder);
    EXPECT_EQ(entries, QStringList({".~rendal-projektdatei", "Full_0001.jpg", "Full_0002.jpg", "Print_0001.jpg",
                                    "Print_0002.jpg"}));
    for (const QString &name : entries) {
        SCOPED_TRACE(name.toStdString());
        const struct stat st = statOf(folder + '/' + name);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(st.st_gid, test::SharedGroup);
    }
    EXPECT_EQ(statOf(file).st_mode & 07777, 0664u);
}

// The stick import records the file it stores as a save does: the record
// takes its folder's right to read, whatever this user's umask; only its
// owner writes it.
TEST(ProjectFolder, TheImportsRecordTakesTheGroupRightsOfItsFolder)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("Fotos/Anlage.vrx");
    ASSERT_TRUE(QDir().mkpath(folder));
    chmodTo(folder, 0770);
    write(tmp.filePath("Anlage.vrx"), "Projekt");
    const mode_t old = ::umask(077);
    const bool recorded = recordProjectFile(folder, tmp.filePath("Anlage.vrx"));
    ::umask(old);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(modeOf(folder + "/.~rendal-projektdatei"), "640");
    EXPECT_EQ(photoFolderOwner(folder, tmp.filePath("Anlage.vrx")).owner, Ownership::This);
    EXPECT_EQ(test::entriesOf(folder), QStringList{".~rendal-projektdatei"});
}

// Whatever stands under the record's name that is no file, the save refuses
// before it writes anything, naming the entry, what it is, whose where
// another user's, and who may move it: this user where he may write the
// folder, only its owner or an administrator in a folder with the sticky bit
// that is not this user's. The open shows the photos all the same.
TEST(ProjectFolder, AnEntryUnderTheRecordsNameRefusesTheSaveBeforeItWrites)
{
    struct Row {
        const char *what;
        QString kind;
        bool anotherUsers;
        std::function<void(const QString &record, const QString &tmp)> make;
        bool sticky = false;
    };
    const auto othersFolder = [](const QString &record, const QString &) {
        ASSERT_TRUE(QDir().mkdir(record));
        ASSERT_EQ(::chown(QFile::encodeName(record).constData(), test::UserB.uid, test::UserB.gid), 0);
        chmodTo(record, 0755);
    };
    const std::vector<Row> rows = {
        {"a folder", "ein Ordner", false,
         [](const QString &record, const QString &) { write(record + "/Notiz.txt", "meins"); }},
        {"a link", "eine Verknüpfung", false,
         [](const QString &record, const QString &tmp) {
             write(tmp + "/Ziel.txt", "meins");
             ASSERT_TRUE(QFile::link(tmp + "/Ziel.txt", record));
         }},
        {"another user's folder", "ein Ordner", true, othersFolder},
        {"another user's folder in a sticky photo folder of a third's", "ein Ordner", true,
         [&](const QString &record, const QString &tmp) {
             othersFolder(record, tmp);
             const QString folder = QFileInfo(record).path();
             ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
             chmodTo(folder, 01777);
         },
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (row.anotherUsers && !test::canPlayTwoUsers())
            continue;
        QTemporaryDir home;
        const QString root = home.filePath("Fotos/");
        const QString file = home.filePath("Anlage.vrx");
        const QString folder = root + "Anlage.vrx";
        const QString record = folder + "/.~rendal-projektdatei";
        test::handOver(home.path());
        test::asOrdinaryUser([&] {
            test::Inspector first(root);
            first.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            first.saveAs(file);
            ASSERT_EQ(first.messages(), QString());
            ASSERT_TRUE(QFile::remove(record));
        });
        // As root where it is another user's: the user who saves cannot make it.
        if (row.anotherUsers)
            row.make(record, home.path());
        else
            test::asOrdinaryUser([&] { row.make(record, home.path()); });
        test::asOrdinaryUser([&] {
            test::Inspector reader(root);
            reader.open(file);
            EXPECT_TRUE(reader.photos()->hasPhoto(1));
            EXPECT_EQ(reader.messages(), QString());
            const auto before = test::snapshot(home.path());
            reader.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
            reader.saveAgain();
            const QString what =
                row.kind + (row.anotherUsers ? "; der Eintrag gehört dem Benutzer mit der Nummer 47002 und wurde nicht "
                                               "verändert. "
                                             : "; der Eintrag wurde nicht verändert. ") +
                (row.sticky ? "In diesem Fotoordner können nur dieser Benutzer und ein Administrator ihn verschieben "
                              "oder löschen; danach kann das Projekt gespeichert werden."
                            : "Bitte verschieben oder löschen Sie ihn, dann kann das Projekt gespeichert werden.");
            EXPECT_EQ(reader.messages(), "Das Projekt wurde nicht gespeichert. An der Stelle der Datei \"" + record +
                                             "\", in der der Fotoordner festhält, zu welcher Projektdatei er gehört, "
                                             "steht " + what);
            EXPECT_EQ(test::snapshot(home.path()), before);
        });
    }
}

// Records no save writes (naming a file of another name than the folder's,
// an absolute path, or larger than any record) are none of the program's:
// the project opens with its photos, its save goes through and writes a
// proper record.
TEST(ProjectFolder, ARecordNoSaveWritesIsNotUsed)
{
    struct Row {
        const char *what;
        QByteArray record;
    };
    const QByteArray others = "rendal-projektdatei 1\npfad ../../KundeB/Anlage.vrx\ngeraet 1\ninode 1\n";
    const std::vector<Row> rows = {
        {"another name", "rendal-projektdatei 1\npfad ../../KundeB/Other.vrx\ngeraet 1\ninode 1\n"},
        {"an absolute path", "rendal-projektdatei 1\npfad /etc/passwd\ngeraet 1\ninode 1\n"},
        {"too large", others + QByteArray(70 * 1024, '\n')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Saved t;
        const QString record = t.projectFolder + "/.~rendal-projektdatei";
        const QByteArray proper = test::content(record).split('\n').value(1);
        // Files that exist under the names recorded: the record would give the folder to them.
        write(t.tmp.filePath("KundeB/Other.vrx"), "anderes Projekt");
        write(t.tmp.filePath("KundeB/Anlage.vrx"), "anderes Projekt");
        write(record, row.record);

        test::Inspector reader(t.shared().paths.photoRoot);
        reader.open(t.file);
        EXPECT_EQ(reader.messages(), QString());
        EXPECT_TRUE(reader.photos()->hasPhoto(1));
        EXPECT_TRUE(reader.photos()->hasPhoto(2));
        reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        reader.saveAgain();
        EXPECT_EQ(reader.messages(), QString());
        EXPECT_TRUE(test::content(t.file).contains("Neu"));
        EXPECT_EQ(test::content(record).split('\n').value(1), proper);
        EXPECT_EQ(photoFolderOwner(t.projectFolder, t.file).owner, Ownership::This);
    }
}

// Another user's entry under the lock's name in a photo root with the sticky
// bit, which this user can neither move nor remove: the save names whose it
// is and who may remove it.
TEST(ProjectLock, AnotherUsersEntryInAStickyPhotoRootNamesItsOwner)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can play two users";
    const QString owner = "Der Eintrag gehört dem Benutzer mit der Nummer 47002; in diesem Fotoordner können nur "
                          "dieser Benutzer und ein Administrator ihn verschieben oder löschen.";
    struct Row {
        const char *what;
        bool folder;
        QString said;
    };
    const std::vector<Row> rows = {
        {"a folder", true, "kann nicht erstellt werden. An dieser Stelle steht ein Ordner statt einer Sperrdatei; der "
                           "Eintrag wurde nicht verändert. " + owner},
        {"a file it may not open", false,
         "kann nicht geöffnet werden. Zugriff verweigert. " + owner +
             " Er kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir home;
        const QString root = home.filePath("Fotos/");
        const QString file = home.filePath("Projekte/Anlage.vrx");
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(home.filePath("Projekte")));
        chmodTo(home.path(), 0755);
        chmodTo(root, 01777);
        test::handOver(home.filePath("Projekte"));
        const QString lock = root + ".Anlage.vrx.~sperre";
        test::asOrdinaryUser([&] {
            test::Inspector first(root);
            first.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            first.saveAs(file);
            ASSERT_EQ(first.messages(), QString());
        });
        // A's lock file stays in a photo root that is another user's; B's
        // entry takes its name once it is gone.
        ASSERT_TRUE(QFile::remove(lock));
        test::asOrdinaryUser([&] {
            if (row.folder) {
                ASSERT_TRUE(QDir().mkdir(lock));
            } else {
                write(lock, "");
                chmodTo(lock, 0);
            }
        }, test::UserB);
        test::asOrdinaryUser([&] {
            test::Inspector t(root);
            t.open(file);
            t.prompt.messages.clear();
            t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
            t.saveAgain();
            EXPECT_EQ(t.messages(), "Das Projekt wurde nicht gespeichert. Datei \"" + lock + "\" " + row.said);
        });
    }
}

namespace {

// A record as a group member writes it by hand: a file of the folder's name
// elsewhere, with a device and inode that are not that file's.
QByteArray handWrittenRecord(const QString &path) { return "rendal-projektdatei 1\npfad " + path.toUtf8() + "\ngeraet 1\ninode 1\n"; }

// The two photos a saved project holds, as a program shows them.
std::vector<QByteArray> shownPhotos(test::Inspector &program) { return test::shownPhotos(program, 2); }

} // namespace

// A record naming another file of the folder's name that exists, but is not
// the file saved last with the photos, proves nothing: before the open
// withholds the photos it asks, naming the record and that file. "Ja" keeps
// the photos with this project, and its saves go through unasked from then
// on; "Nein", also the default, opens without them and says what the user may
// do, and the save then refuses without a second question.
TEST(ProjectFolder, ARecordNamingAnotherFileNotTheOneSavedAsksBeforeThePhotosAreWithheld)
{
    struct Row {
        const char *what;
        std::optional<MsgButton> answer;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"Ja", MsgButton::Yes, true},
        {"Nein", MsgButton::No, false},
        {"default", std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Saved t;
        const QString record = t.projectFolder + "/.~rendal-projektdatei";
        const QString named = t.tmp.filePath("KundeB/Anlage.vrx");
        write(named, "anderes Projekt");
        write(record, handWrittenRecord("../../KundeB/Anlage.vrx"));
        const std::vector<QByteArray> photos = shownPhotos(t);
        const QByteArray fileBefore = test::content(t.file);

        test::Inspector reader(t.shared().paths.photoRoot);
        if (row.answer)
            reader.prompt.answers.push_back(*row.answer);
        reader.open(t.file);
        ASSERT_FALSE(reader.prompt.messages.empty());
        EXPECT_EQ(reader.prompt.messages[0].defaultButton, MsgButton::No);
        const QString question =
            "Der Fotoordner \"" + t.projectFolder + "\" gehört laut seiner Datei \"" + record + "\" zur Projektdatei \"" +
            named + "\". Diese Projektdatei besteht, ist aber nicht die Datei, die zuletzt mit diesen Fotos gespeichert "
            "wurde: Sie wurde ersetzt oder aus einer Sicherung zurückgeholt, ihr Laufwerk ist jetzt anders "
            "eingebunden, oder die Datei \"" + record + "\" wurde von Hand geändert.\n\"Ja\": Die Fotos gehören zu "
            "diesem Projekt und werden geladen; mit dem nächsten Speichern gehört der Fotoordner zur Projektdatei \"" +
            t.file + "\".\n\"Nein\": Der Fotoordner bleibt der Projektdatei \"" + named + "\" zugeordnet; seine Fotos "
            "und Anlagen werden nicht geladen.\nSollen die Fotos bei diesem Projekt bleiben?";
        const QString kept = "Der Fotoordner \"" + t.projectFolder + "\" bleibt laut seiner Datei \"" + record +
                             "\" der Projektdatei \"" + named + "\" zugeordnet.";
        if (row.kept) {
            EXPECT_EQ(reader.messages(), question);
            EXPECT_EQ(shownPhotos(reader), photos);
        } else {
            EXPECT_EQ(reader.messages(), question + "\n---\n" + kept +
                                             " Seine Fotos und Anlagen wurden nicht geladen; ihre Plätze bleiben leer. "
                                             "Gehören die Fotos zu diesem Projekt, öffnen Sie es erneut und antworten "
                                             "Sie \"Ja\"; sonst speichern Sie es mit \"Projekt Speichern unter ...\" "
                                             "unter einem anderen Dateinamen.");
            EXPECT_EQ(shownPhotos(reader), std::vector<QByteArray>(2));
        }
        const auto folderBefore = test::snapshot(t.projectFolder);
        reader.prompt.messages.clear();
        reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        reader.saveAgain();
        if (!row.kept) {
            EXPECT_EQ(reader.messages(), "Das Projekt wurde nicht gespeichert. " + kept +
                                             " Seine Fotos wurden beim Öffnen nicht geladen. Gehören sie zu diesem "
                                             "Projekt, öffnen Sie es erneut und antworten Sie \"Ja\"; sonst wählen Sie "
                                             "mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.");
            EXPECT_EQ(test::snapshot(t.projectFolder), folderBefore);
            EXPECT_EQ(test::content(t.file), fileBefore);
            continue;
        }
        EXPECT_EQ(reader.messages(), QString());
        EXPECT_TRUE(test::content(t.file).contains("Neu"));
        EXPECT_EQ(photoFolderOwner(t.projectFolder, t.file).owner, Ownership::This);
        test::Inspector again(t.shared().paths.photoRoot);
        again.open(t.file);
        EXPECT_EQ(again.messages(), QString());
        EXPECT_EQ(shownPhotos(again), photos);
        EXPECT_EQ(test::content(named), "anderes Projekt");
    }
}

// A project file put back from a backup at its place is another file by its
// device and inode, but the record names its path: it keeps its photos, its
// open and its save ask nothing.
TEST(ProjectFolder, AProjectFileRestoredAtItsPlaceKeepsItsPhotosUnasked)
{
    Saved t;
    const QString backup = t.tmp.filePath("Sicherung/Anlage.vrx");
    write(backup, test::content(t.file));
    const struct stat saved = statOf(t.file);
    // Made beside it first, so that it cannot take the replaced file's inode.
    ASSERT_TRUE(QFile::copy(backup, t.file + ".zurück"));
    ASSERT_EQ(::rename(QFile::encodeName(t.file + ".zurück").constData(), QFile::encodeName(t.file).constData()), 0);
    ASSERT_NE(statOf(t.file).st_ino, saved.st_ino);

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_EQ(shownPhotos(reader), shownPhotos(t));
    reader.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    reader.saveAgain();
    EXPECT_EQ(reader.messages(), QString());
    EXPECT_TRUE(test::content(t.file).contains("Neu"));
    EXPECT_EQ(photoFolderOwner(t.projectFolder, t.file).owner, Ownership::This);
}

// A record counts where its file's name leads from the photo root to the
// folder: the folder's own name, or a link's to it. A link of another name
// ("Neu.vrx" to "Alt.vrx") never lets two project files share one folder
// unasked, in either direction; a photo folder that is a link to a folder of
// another name elsewhere keeps its record.
TEST(ProjectFolder, ALinkOfAnotherNameNeverLetsTwoProjectsShareAFolderUnasked)
{
    {
        SCOPED_TRACE("recorded");
        test::Inspector alt;
        alt.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        const QString altFile = alt.tmp.filePath("Alt.vrx"), root = alt.shared().paths.photoRoot;
        alt.saveAs(altFile);
        ASSERT_TRUE(QFile::link("Alt.vrx", root + "Neu.vrx"));
        const auto before = test::snapshot(root + "Alt.vrx");
        test::Inspector neu(root);
        neu.photos()->setPhoto(1, test::colouredPhoto(Qt::blue));
        neu.saveAs(neu.tmp.filePath("Neu.vrx"));
        EXPECT_EQ(neu.messages(), "Das Projekt wurde nicht gespeichert. Der Fotoordner \"" + root + "Neu.vrx\" gehört "
                                  "laut seiner Datei \"" + root + "Alt.vrx/.~rendal-projektdatei\" zur Projektdatei \"" +
                                  altFile + "\". Bitte wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                  "Dateinamen.");
        EXPECT_EQ(test::snapshot(root + "Alt.vrx"), before);
    }
    {
        SCOPED_TRACE("without a record, taken by Ja");
        test::Inspector alt;
        alt.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        const QString altFile = alt.tmp.filePath("Alt.vrx"), root = alt.shared().paths.photoRoot;
        alt.saveAs(altFile);
        ASSERT_TRUE(QFile::remove(root + "Alt.vrx/.~rendal-projektdatei"));
        ASSERT_TRUE(QFile::link("Alt.vrx", root + "Neu.vrx"));
        test::Inspector neu(root);
        neu.photos()->setPhoto(1, test::colouredPhoto(Qt::blue));
        neu.prompt.answers.push_back(MsgButton::Yes);
        const QString neuFile = neu.tmp.filePath("Neu.vrx");
        neu.saveAs(neuFile);
        EXPECT_TRUE(neu.messages().startsWith("Der Fotoordner \"" + root + "Neu.vrx\" gehört zu einer anderen "
                                              "Projektdatei mit dem Namen \"Alt.vrx\"."))
            << neu.messages().toStdString();
        ASSERT_TRUE(QFileInfo::exists(neuFile));
        // The folder is Neu's now: Alt opens without its photos, says whose they are, and is not saved over them.
        test::Inspector reader(root);
        reader.open(altFile);
        EXPECT_FALSE(reader.photos()->hasPhoto(1));
        EXPECT_TRUE(reader.messages().startsWith("Der Fotoordner \"" + root + "Alt.vrx\" gehört laut seiner Datei \"" +
                                                 root + "Alt.vrx/.~rendal-projektdatei\" zur Projektdatei \"" +
                                                 neuFile + "\"."))
            << reader.messages().toStdString();
        const auto taken = test::snapshot(root + "Alt.vrx");
        reader.prompt.messages.clear();
        reader.saveAgain();
        EXPECT_TRUE(reader.messages().startsWith("Das Projekt wurde nicht gespeichert.")) << reader.messages().toStdString();
        EXPECT_EQ(test::snapshot(root + "Alt.vrx"), taken);
    }
    {
        SCOPED_TRACE("a photo folder that is a link to a folder of another name elsewhere");
        test::Inspector first;
        const QString root = first.shared().paths.photoRoot, shelf = first.tmp.filePath("Ablage/Sonstwo");
        ASSERT_TRUE(QDir().mkpath(shelf));
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QFile::link(shelf, root + "Anlage.vrx"));
        first.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        const QString firstFile = first.tmp.filePath("Anlage.vrx");
        first.saveAs(firstFile);
        EXPECT_EQ(photoFolderOwner(root + "Anlage.vrx", firstFile).owner, Ownership::This);
        const QString otherFile = first.tmp.filePath("KundeB/Anlage.vrx");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile).path()));
        const auto before = test::snapshot(shelf);
        test::Inspector second(root);
        second.photos()->setPhoto(1, test::colouredPhoto(Qt::blue));
        second.saveAs(otherFile);
        EXPECT_TRUE(second.messages().startsWith("Das Projekt wurde nicht gespeichert. Der Fotoordner \"" + root +
                                                 "Anlage.vrx\" gehört laut seiner Datei"))
            << second.messages().toStdString();
        EXPECT_EQ(test::snapshot(shelf), before);
    }
}

namespace {

// User A's project "Projekte/Anlage.vrx" with one photo, saved in an office's
// shared folder with the setgid bit, and user B's own folder "KundeB" beside
// it, where B keeps a project file of the same name.
struct HisProjectOfTheSameName {
    QTemporaryDir office;
    const QString shared = office.filePath("Buero");
    const QString root = shared + "/Fotos/";
    const QString file = shared + "/Projekte/Anlage.vrx";
    const QString folder = root + "Anlage.vrx";
    const QString record = folder + "/.~rendal-projektdatei";
    const QString his = shared + "/KundeB/Anlage.vrx";

    void savedByA()
    {
        shareOffice(shared, office.path(), true);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(his).path()));
        ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(his).path()).constData(), test::UserB.uid, test::UserB.gid), 0);
        test::asOrdinaryUser([&] {
            test::Inspector a(root);
            a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            a.saveAs(file);
            ASSERT_EQ(a.messages(), QString());
        }, test::UserA);
    }
};

} // namespace

// A group member plants a record in the user's photo folder naming a file of
// the folder's name of his own. Rewritten in place (the record is written
// group-writable; the folder has the sticky bit), naming a file he may read
// whose device and inode are not the recorded ones: the user's open asks,
// and "Ja" keeps the photos and saves. Naming a file in a folder of his the
// user cannot read, or put in place as his own file the user cannot read
// (without the sticky bit): the open loads the photos, and the save says
// that the record may be the cause and what the user may do, after which it
// goes through. The user is never locked out of his project, and no message
// leaves the record unnamed.
TEST(ProjectFolder, AGroupMembersRecordNeverLocksAUserOutOfHisProject)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can play two users";
    enum Plant { Readable, InHisFolder, HisOwnUnreadable };
    const std::vector<std::pair<Plant, const char *>> rows = {
        {Readable, "rewritten, naming a file he may read"},
        {InHisFolder, "rewritten, naming a file in a folder the user cannot read"},
        {HisOwnUnreadable, "his own file the user cannot read"},
    };
    for (const auto &[plant, what] : rows) {
        SCOPED_TRACE(what);
        HisProjectOfTheSameName o;
        ASSERT_NO_FATAL_FAILURE(o.savedByA());
        const QString &shared = o.shared, &root = o.root, &file = o.file, &folder = o.folder, &record = o.record,
                      &his = o.his;
        if (plant != HisOwnUnreadable)
            chmodTo(folder, (statOf(folder).st_mode & 07777) | S_ISVTX);
        // As an earlier version wrote it: group-writable.
        if (plant != HisOwnUnreadable)
            chmodTo(record, 0664);
        test::asOrdinaryUser([&] {
            write(his, "sein Projekt");
            if (plant == InHisFolder)
                chmodTo(QFileInfo(his).path(), 0700);
            if (plant == HisOwnUnreadable) {
                write(folder + "/.~rendal-neu", handWrittenRecord("../../KundeB/Anlage.vrx"));
                chmodTo(folder + "/.~rendal-neu", 0600);
                ASSERT_TRUE(QFile::remove(record));
                ASSERT_TRUE(QFile::rename(folder + "/.~rendal-neu", record));
                return;
            }
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(handWrittenRecord("../../KundeB/Anlage.vrx"));
        }, test::UserB);
        test::asOrdinaryUser([&] {
            test::Inspector a(root);
            a.prompt.answers.push_back(MsgButton::Yes);
            a.open(file);
            EXPECT_TRUE(a.photos()->hasPhoto(1));
            if (plant == Readable) {
                EXPECT_TRUE(a.messages().startsWith("Der Fotoordner \"" + folder + "\" gehört laut seiner Datei \"" +
                                                    record + "\" zur Projektdatei \"" + his + "\". Diese Projektdatei "
                                                    "besteht, ist aber nicht die Datei, die zuletzt mit diesen Fotos "
                                                    "gespeichert wurde"))
                    << a.messages().toStdString();
            } else {
                EXPECT_EQ(a.messages(), QString());
            }
            a.prompt.messages.clear();
            a.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
            a.saveAgain();
            const QString unsure = "Das Projekt wurde nicht gespeichert. Ob der Fotoordner \"" + folder + "\" zu einer "
                                   "anderen Projektdatei gehört, lässt sich nicht prüfen: ";
            const QString remove = "Gehören die Fotos zu diesem Projekt, löschen Sie die Datei; dann kann das Projekt "
                                   "gespeichert werden. Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen "
                                   "anderen Dateinamen.";
            if (plant == InHisFolder) {
                EXPECT_EQ(a.messages(), unsure + "laut seiner Datei \"" + record + "\" gehört er zur Projektdatei \"" +
                                            his + "\", und deren Ordner \"" + shared + "/KundeB\" kann nicht gelesen "
                                            "werden (Zugriff verweigert). Der Ordner gehört dem Benutzer mit der "
                                            "Nummer 47002; die Datei \"" + record + "\" kann die Ursache sein. " +
                                            remove);
            }
            if (plant == HisOwnUnreadable) {
                EXPECT_EQ(a.messages(), unsure + "seine Datei \"" + record + "\", die festhält, zu welcher "
                                            "Projektdatei er gehört, kann nicht gelesen werden (Zugriff verweigert). "
                                            "Die Datei \"" + record + "\" gehört dem Benutzer mit der Nummer 47002; "
                                            "sie kann die Ursache sein. " + remove);
            }
            if (plant != Readable) {
                // As the message says: the record removed, the save goes through.
                ASSERT_TRUE(QFile::remove(record));
                a.prompt.messages.clear();
                a.saveAgain();
            }
            EXPECT_EQ(a.messages(), QString());
            EXPECT_TRUE(test::content(file).contains("Neu"));
            EXPECT_EQ(photoFolderOwner(folder, file).owner, Ownership::This);
        }, test::UserA);
    }
}

// The lock file takes the photo root's group, as every file the program
// makes there, also without the setgid bit and whatever this user's umask;
// only its owner writes it.
TEST(ProjectLock, ItsFileTakesThePhotoRootsGroup)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can give a folder the office's group";
    struct Row {
        const char *what;
        uid_t owner;
        gid_t group;
        mode_t mode;
    };
    const std::vector<Row> rows = {
        {"an office's photo root with the setgid bit", 0, test::SharedGroup, 02775},
        {"an office's photo root without it", 0, test::SharedGroup, 0775},
        {"a photo root of the user's own", test::UserC.uid, test::UserC.gid, 0755},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir tmp;
        const QString root = tmp.filePath("Fotos");
        ASSERT_TRUE(QDir().mkdir(root));
        ASSERT_EQ(::chown(QFile::encodeName(root).constData(), row.owner, row.group), 0);
        chmodTo(root, row.mode);
        chmodTo(tmp.path(), 0755);
        test::asOrdinaryUser([&] {
            const ProjectLock lock(root + "/Anlage.vrx", std::chrono::milliseconds(0));
            ASSERT_TRUE(lock.held()) << lock.reason().toStdString();
            const struct stat st = statOf(lock.path());
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_EQ(st.st_gid, row.group);
        }, test::UserC, 077);
    }
}

// A colleague's record that gives the folder to another project file of the
// same name (his own, recorded by its true device and inode, as his save of
// a same-name project writes it in a folder without the sticky bit): the
// open and the save name him and say what the user may do. Where the photos
// are this project's, the record removed, the project opened again loads
// them; a save before that would drop them, and is refused.
TEST(ProjectFolder, AnotherUsersRecordOfAnotherFileNamesHimAndTheWayOut)
{
    HisProjectOfTheSameName o;
    ASSERT_NO_FATAL_FAILURE(o.savedByA());
    const QString &root = o.root, &file = o.file, &folder = o.folder, &record = o.record, &his = o.his;
    test::asOrdinaryUser([&] {
        write(his, "sein Projekt");
        ASSERT_TRUE(recordProjectFile(folder, his));
    }, test::UserB);
    const QString recordSays = "Der Fotoordner \"" + folder + "\" gehört laut seiner Datei \"" + record +
                               "\" zur Projektdatei \"" + his + "\". Diese Datei hat ein anderer Benutzer "
                               "geschrieben: Sie gehört dem Benutzer mit der Nummer 47002. ";
    test::asOrdinaryUser([&] {
        test::Inspector a(root);
        a.open(file);
        EXPECT_FALSE(a.photos()->hasPhoto(1));
        EXPECT_EQ(a.messages(), recordSays + "Seine Fotos und Anlagen wurden nicht geladen; ihre Plätze bleiben "
                                             "leer. Gehören die Fotos zu diesem Projekt, löschen Sie die Datei \"" +
                                    record + "\" und öffnen Sie das Projekt danach erneut; sonst speichern Sie dieses "
                                             "Projekt mit \"Projekt Speichern unter ...\" unter einem anderen "
                                             "Dateinamen.");
        a.prompt.messages.clear();
        a.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        a.saveAgain();
        EXPECT_EQ(a.messages(), "Das Projekt wurde nicht gespeichert. " + recordSays +
                                    "Gehören die Fotos zu diesem Projekt, löschen Sie die Datei \"" + record +
                                    "\" und speichern Sie danach erneut (wurden seine Fotos beim Öffnen nicht "
                                    "geladen, öffnen Sie es zuvor erneut); sonst wählen Sie mit \"Projekt "
                                    "Speichern unter ...\" einen anderen Dateinamen.");
        // The record removed: a save of what the open loaded would drop the photos.
        ASSERT_TRUE(QFile::remove(record));
        a.prompt.messages.clear();
        a.saveAgain();
        EXPECT_EQ(a.messages(), "Das Projekt wurde nicht gespeichert. Die Fotos und Anlagen seines Fotoordners \"" +
                                    folder + "\" wurden beim Öffnen nicht geladen; ein Speichern würde sie jetzt aus "
                                    "dem Fotoordner entfernen. Öffnen Sie das Projekt erneut, damit sie geladen "
                                    "werden; sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                    "Dateinamen.");
        EXPECT_TRUE(QFileInfo::exists(folder + "/Full_0001.jpg"));
        test::Inspector again(root);
        again.open(file);
        EXPECT_TRUE(again.photos()->hasPhoto(1));
        again.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
        again.saveAgain();
        EXPECT_EQ(again.messages(), QString());
        EXPECT_EQ(photoFolderOwner(folder, file).owner, Ownership::This);
    }, test::UserA);
}
