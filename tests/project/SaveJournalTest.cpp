// The journal of a cut save is a file another user of the office group may
// have written: whatever it asks, the next open, save or export of the
// project does only what the save itself would have done, on the save's own
// files, and keeps the journal where it asks for more.
#include "project/ProjectFolder.h"
#include "project/SaveJournal.h"
#include "project/Transfer.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;

namespace {

const QString Journal = QStringLiteral(".~rendal-speichern");

// As a save writes its files: the last change of each is a write.
void write(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes); }

// Runs `body` as `user` in a child that the body kills with SIGKILL, as the
// system ends a program: nothing unwinds, no destructor undoes.
void killedAs(const test::OrdinaryUser &user, const std::function<void()> &body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ASSERT_TRUE(test::aloneInTheProcess());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (test::runningAsRoot() &&
            (::setgroups(1, &user.gid) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(3);
        ::umask(022);
        body();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not killed: " << status;
}

// A seam that kills the program the `nth` time `path` is asked for.
project::FileSeam killAt(const QString &path, int nth)
{
    return [path, nth, asked = 0](const QString &p) mutable -> QString {
        if (p == path && ++asked == nth)
            ::kill(::getpid(), SIGKILL);
        return {};
    };
}

QByteArray sha(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

QByteArray idOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' ' +
           QByteArray::number(qint64(st.st_size)) + ' ' +
           QByteArray::number(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}

QByteArray field(const QByteArray &raw) { return raw.toPercentEncoding(); }

// An office: a shared group folder with the photo root and the projects, and
// the inspector A's own home beside it, which nobody else may enter.
struct Office {
    QTemporaryDir dir;
    QString shared = dir.filePath("Buero");
    QString root = shared + "/Fotos/";
    QString projects = shared + "/Projekte";
    QString file = projects + "/Anlage.vrx";
    QString folder = root + "Anlage.vrx";
    QString home = dir.filePath("HeimA");
    QString other = projects + "/Zweit.vrx";
    QString rootOnly = dir.filePath("nur-root.txt");

    explicit Office(bool sticky)
    {
        for (const QString &f : {shared, shared + "/Fotos", projects}) {
            EXPECT_TRUE(QDir().mkpath(f));
            test::shareWithGroup(f, dir.path());
        }
        if (sticky)
            ::chmod(QFile::encodeName(shared + "/Fotos").constData(), 03775);
        QDir().mkpath(home);
        write(home + "/wichtig.txt", "A's Notiz zu Hause");
        write(rootOnly, "nur für root");
        ::chmod(QFile::encodeName(rootOnly).constData(), 0600);
        test::handOver(home, test::UserA);
        ::chmod(QFile::encodeName(home).constData(), 0700);
        test::asOrdinaryUser([&] {
            test::Inspector a(root);
            a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            a.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
            a.saveAs(other);
            a.saveAs(file);
            EXPECT_EQ(a.messages(), QString());
            write(folder + "/notiz.txt", "A's Notiz im Fotoordner");
            if (sticky)
                ::chmod(QFile::encodeName(folder).constData(), 03775);
        }, test::UserA);
    }

    // What no repair of this project may change: A's files in and outside
    // the shared folder, the other project, root's file.
    std::map<QString, std::map<QString, QByteArray>> untouchable() const
    {
        std::map<QString, std::map<QString, QByteArray>> all;
        for (const QString &path : {home, other, rootOnly, folder + "/notiz.txt", folder + "/Full_0002.jpg",
                                    folder + "/Print_0002.jpg"})
            all[path] = test::snapshot(path);
        return all;
    }

    // A's save of a changed photo 1 and a new photo 3, killed at the commit
    // (the project file's second look) or right after it.
    void cutSave(bool afterCommit)
    {
        killedAs(test::UserA, [&] {
            test::Inspector a(root);
            a.open(file);
            a.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
            a.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
            a.shared().project.fileSeam =
                afterCommit ? killAt(folder + "/Print_0001.jpg", 2) : killAt(file, 2);
            a.saveAgain();
        });
    }
};

// B, of A's group, replaces the journal with his own text.
void journalOfB(const QString &folder, const QByteArray &text)
{
    test::asOrdinaryUser([&] {
        const QString temp = folder + "/.~rendal-bbbbbbbbbbbbbbbb.tmp";
        write(temp, text);
        EXPECT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(folder + '/' + Journal).constData()),
                  0)
            << "B could not write the journal";
    }, test::UserB);
}

enum class Meets { Open, Save, Export };

struct Attack {
    const char *name;
    bool sticky;
    bool afterCommit;
    // What B puts into the folder first, as B.
    std::function<void(const Office &)> prepare;
    // The journal as B leaves it, from A's genuine one (empty where A's save
    // went through); none where B does not replace it.
    std::function<QByteArray(const Office &, const QByteArray &genuine)> edit;
    bool journalStays;  // the journal asks for more than the save would do
};

QByteArray withLine(const QByteArray &journal, const QByteArray &line) { return journal + line + '\n'; }

QByteArray withProjectTemporary(const QByteArray &journal, const QByteArray &temp)
{
    QList<QByteArray> lines = journal.split('\n');
    QList<QByteArray> head = lines[1].split(' ');
    head[2] = field(temp);
    lines[1] = head.join(' ');
    return lines.join('\n');
}

// A journal B writes anew where A left none: it claims the project file as
// it stands now as its new file.
QByteArray journalFor(const Office &o, const QByteArrayList &steps)
{
    QByteArray text = "rendal-speichern 2\nprojekt " + field("../../Projekte/Anlage.vrx") +
                      " .~rendal-Anlage.vrx-bbbbbbbbbbbbbbbb.tmp\nalt -\nneu 1 1 0 0 " +
                      sha(test::content(o.file)) + '\n';
    for (const QByteArray &step : steps)
        text += step + '\n';
    return text;
}

} // namespace

TEST(SaveJournal, WhatAnotherUserWritesIntoItActsOnTheSavesOwnFilesAlone)
{
    const std::vector<Attack> attacks = {
        {"removal of A's note", false, true, nullptr,
         [](const Office &o, const QByteArray &j) {
             return withLine(j, "entfernen notiz.txt " + idOf(o.folder + "/notiz.txt"));
         },
         false},
        {"A's note as a rename's target", false, true,
         [](const Office &o) { write(o.folder + "/.~rendal-cccccccccccccccc.tmp", "B's Text"); },
         [](const Office &, const QByteArray &j) {
             return withLine(j, "umbenennen .~rendal-cccccccccccccccc.tmp notiz.txt");
         },
         true},
        {"a home file through a NUL in the project's temporary", false, false, nullptr,
         [](const Office &o, const QByteArray &j) {
             return withProjectTemporary(j, QFile::encodeName(o.home) + "/wichtig.txt" + QByteArray(1, '\0') +
                                                "/.~rendal-aaaaaaaaaaaaaaaa.tmp");
         },
         true},
        {"the opened project file as its own temporary", false, false, nullptr,
         [](const Office &, const QByteArray &j) { return withProjectTemporary(j, "Anlage.vrx"); }, true},
        {"a home file moved in through a link in the pattern", false, true,
         [](const Office &o) {
             ::symlink(QFile::encodeName(o.home).constData(), QFile::encodeName(o.folder + "/.~rendal-L").constData());
         },
         [](const Office &, const QByteArray &j) {
             return withLine(j, "umbenennen .~rendal-L/wichtig.txt Full_0003.jpg");
         },
         true},
        {"names above the folder and absolute", false, true, nullptr,
         [](const Office &o, const QByteArray &j) {
             return withLine(withLine(j, "entfernen ../Projekte/Zweit.vrx " + idOf(o.other)),
                             "entfernen " + field(QFile::encodeName(o.rootOnly)) + ' ' + idOf(o.rootOnly));
         },
         true},
        {"removal of A's note written into A's own journal", false, true,
         [](const Office &o) {
             // The journal is A's alone: B cannot write into it, where it
             // would stay A's and count as A's word.
             QFile journal(o.folder + '/' + Journal);
             if (journal.open(QIODevice::WriteOnly | QIODevice::Append))
                 journal.write("entfernen notiz.txt " + idOf(o.folder + "/notiz.txt") + '\n');
         },
         nullptr, false},
        {"a sticky folder: B's journal against A's copies", true, true,
         [](const Office &o) { write(o.folder + "/.~rendal-dddddddddddddddd.tmp", "B's Foto"); },
         [](const Office &o, const QByteArray &) {
             return journalFor(o, {"umbenennen .~rendal-dddddddddddddddd.tmp Full_0002.jpg",
                                   "entfernen Print_0002.jpg " + idOf(o.folder + "/Print_0002.jpg")});
         },
         true},
    };
    for (const Attack &attack : attacks)
        for (const Meets meets : {Meets::Open, Meets::Save, Meets::Export}) {
            SCOPED_TRACE(std::string(attack.name) + (meets == Meets::Open ? ", open" : meets == Meets::Save ? ", save" : ", export"));
            Office o(attack.sticky);
            if (!attack.sticky)
                o.cutSave(attack.afterCommit);
            const QByteArray genuine = test::content(o.folder + '/' + Journal);
            if (attack.prepare)
                test::asOrdinaryUser([&] { attack.prepare(o); }, test::UserB);
            if (attack.edit)
                journalOfB(o.folder, attack.edit(o, genuine));
            const auto before = o.untouchable();
            const QByteArray projectBefore = test::content(o.file);
            // A's stick, as the export window leaves it before it exports.
            const QString stick = o.dir.filePath("Stick/RendalTransfer");
            if (meets == Meets::Export) {
                QDir().mkpath(stick + "/Fotos");
                QDir().mkpath(stick + "/Projekte");
                test::handOver(o.dir.filePath("Stick"), test::UserA);
            }
            const auto meet = [&] {
                if (meets == Meets::Export) {
                    exportProjects({o.file}, o.root, stick, {});
                    return;
                }
                test::Inspector a(o.root);
                a.open(o.file);
                if (meets == Meets::Save) {
                    a.prompt.messages.clear();
                    a.saveAgain();
                }
                // Checked here, in the child that plays A.
                if (attack.journalStays) {
                    EXPECT_TRUE(a.messages().contains(Journal)) << a.messages().toStdString();
                }
            };
            test::asOrdinaryUser(meet, test::UserA);
            EXPECT_EQ(o.untouchable(), before);
            EXPECT_FALSE(test::content(o.file).isEmpty());
            if (!attack.afterCommit && !attack.sticky) {
                EXPECT_EQ(test::content(o.file), projectBefore);
            }
            EXPECT_EQ(QFileInfo::exists(o.folder + '/' + Journal), attack.journalStays);
        }
}

// Root meets a journal that names a file only root may remove: root's open
// does not remove it either.
TEST(SaveJournal, RootsOpenRemovesNothingAJournalNamesOutsideTheSave)
{
    Office o(false);
    o.cutSave(false);
    const QByteArray genuine = test::content(o.folder + '/' + Journal);
    journalOfB(o.folder, withProjectTemporary(genuine, QFile::encodeName(o.rootOnly) + QByteArray(1, '\0') +
                                                           "/.~rendal-aaaaaaaaaaaaaaaa.tmp"));
    const auto before = o.untouchable();
    test::Inspector reader(o.root);
    reader.open(o.file);
    EXPECT_EQ(o.untouchable(), before);
    EXPECT_TRUE(reader.messages().contains(Journal));
    // The NUL is shown by its code, never cut into the message.
    EXPECT_TRUE(reader.messages().contains("nur-root.txt%00/.~rendal-")) << reader.messages().toStdString();
    EXPECT_FALSE(reader.messages().contains(QChar(0)));
}

namespace {

// A project saved with two photos, in one user's own folders.
struct Saved : test::Inspector {
    QString file = tmp.filePath(QStringLiteral("Anlage.vrx"));
    QString projectFolder = folder(QStringLiteral("Anlage.vrx"));

    Saved()
    {
        photos()->setPhoto(1, test::colouredPhoto(Qt::red));
        photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
        saveAs(file);
        EXPECT_EQ(messages(), QString());
    }
};

} // namespace

// An entry that would stop one of the save's renames after its commit (a
// folder under a new photo's name, under the journal's or the record's) is
// found before anything is written: the save writes nothing and names it.
TEST(SaveJournal, AnEntryInTheWayOfTheSaveIsNamedBeforeAnythingIsWritten)
{
    for (const QString name : {"Full_0003.jpg", ".~rendal-speichern", ".~rendal-projektdatei"}) {
        SCOPED_TRACE(name.toStdString());
        Saved t;
        QFile::remove(t.projectFolder + '/' + name);
        ASSERT_TRUE(QDir().mkdir(t.projectFolder + '/' + name));
        const QByteArray oldFile = test::content(t.file);
        const auto oldFolder = test::snapshot(t.projectFolder);
        t.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
        t.prompt.messages.clear();
        t.saveAgain();
        EXPECT_TRUE(t.messages().startsWith("Das Projekt wurde nicht gespeichert.")) << t.messages().toStdString();
        EXPECT_TRUE(t.messages().contains(name + '"')) << t.messages().toStdString();
        EXPECT_TRUE(t.messages().contains("ein Ordner")) << t.messages().toStdString();
        EXPECT_EQ(test::content(t.file), oldFile);
        EXPECT_EQ(test::snapshot(t.projectFolder), oldFolder);
        EXPECT_EQ(test::entriesOf(t.tmp.path()), (QStringList{"Anlage.vrx", "Fotos"}));
    }
}

// A step after the commit that fails is named with its reason; the journal
// keeps it, and the next open puts the copy in place.
TEST(SaveJournal, AStepAfterTheCommitThatFailsIsNamedAndDoneByTheNextOpen)
{
    Saved t;
    t.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
    const QString refused = t.projectFolder + "/Print_0003.jpg";
    t.shared().project.fileSeam = [&, asked = 0](const QString &path) mutable -> QString {
        return path == refused && ++asked == 2 ? QStringLiteral("Zugriff verweigert") : QString();
    };
    t.prompt.messages.clear();
    t.saveAgain();
    EXPECT_TRUE(t.messages().startsWith("Das Projekt wurde gespeichert, aber diese Dateien")) << t.messages().toStdString();
    EXPECT_TRUE(t.messages().contains("Print_0003.jpg (Zugriff verweigert)")) << t.messages().toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_TRUE(QFileInfo::exists(t.projectFolder + '/' + Journal));

    test::Inspector reader(t.shared().paths.photoRoot);
    reader.open(t.file);
    EXPECT_EQ(reader.messages(), QString());
    ASSERT_TRUE(reader.photos()->hasPhoto(3));
    EXPECT_EQ(reader.photos()->photos.at(2).encoded, t.photos()->photos.at(2).encoded);
    EXPECT_EQ(test::entriesOf(t.projectFolder), test::namedByProject(test::content(t.file), {}));
}

namespace {

// The entries a save leaves beside a project file and in the photo root,
// hidden ones too (a temporary, a lock file).
QStringList hiddenIn(const QString &folder) { return test::entriesOf(folder).filter(QRegularExpression("^\\.")); }

// A project folder's entries with A's note beside the project's files.
QStringList withNote(QStringList names)
{
    names << "notiz.txt";
    names.sort();
    return names;
}

// A save of the office's that must write nothing: the project file, its
// photo folder and the photo root as they were, nothing beside the file but
// the projects' lock files, which stay in a photo root that is another
// user's.
void writesNothing(const Office &o, const QString &file, const QString &folder, const std::function<void()> &save)
{
    const QByteArray fileBefore = test::content(file);
    const auto folderBefore = test::snapshot(folder);
    const QStringList projectsBefore = test::entriesOf(o.projects);
    save();
    EXPECT_EQ(test::content(file), fileBefore);
    EXPECT_EQ(test::snapshot(folder), folderBefore);
    EXPECT_EQ(test::entriesOf(o.projects), projectsBefore);
    EXPECT_EQ(hiddenIn(o.root).filter(QRegularExpression("^(?!\\..*\\.vrx\\.~sperre$)")), QStringList());
}

void changeAndSave(test::Inspector &p, const QString &firm)
{
    p.main()->AuftraggeberFirmaEdit->setText(firm);
    p.prompt.messages.clear();
    p.saveAgain();
}

} // namespace

// In a photo folder with the sticky bit only a file's owner, the folder's
// owner and an administrator may replace or remove a file. A save that would
// have to change another user's file there writes nothing, says whose the
// files are and who may change them, and leaves nothing that stands in the
// way of the next save, of either user.
TEST(SaveJournal, InAStickyPhotoFolderASaveIsWholeOrWritesNothingAndHindersNoLaterSave)
{
    Office o(true);  // A's "Anlage.vrx", its photo folder A's, with the sticky bit
    const QString neu = o.projects + "/Neu.vrx";
    const QString neuFolder = o.root + "Neu.vrx";
    const auto refusedBy = [](const QString &folder, const QString &owner, const QStringList &names) {
        return [=](const QString &said) {
            EXPECT_TRUE(said.startsWith("Das Projekt wurde nicht gespeichert. In den Fotoordner \"" + folder +
                                        "\" kann nicht geschrieben werden. Das Speichern müsste Dateien eines "
                                        "anderen Benutzers ersetzen oder löschen: "))
                << said.toStdString();
            for (const QString &name : names)
                EXPECT_TRUE(said.contains(name)) << name.toStdString() << " in " << said.toStdString();
            EXPECT_TRUE(said.contains("dem Benutzer mit der Nummer " + owner + "). Der Fotoordner gehört dem "
                                      "Benutzer mit der Nummer " + owner + "; in ihm können nur der Besitzer einer "
                                      "Datei, der Besitzer des Ordners und ein Administrator Dateien ersetzen oder "
                                      "löschen. Es wurde nichts verändert."))
                << said.toStdString();
            EXPECT_TRUE(said.contains("\"Projekt Speichern unter ...\"")) << said.toStdString();
            EXPECT_FALSE(said.contains(Journal)) << said.toStdString();
        };
    };
    // B replaces photo 1 and drops photo 2 of A's project: every file that
    // save would replace or remove is A's.
    writesNothing(o, o.file, o.folder, [&] {
        test::asOrdinaryUser([&] {
            test::Inspector b(o.root);
            b.open(o.file);
            b.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
            b.photos()->RemoveClick(2);
            changeAndSave(b, "Firma B");
            refusedBy(o.folder, "47001",
                      {".~rendal-projektdatei", "Print_0001.jpg", "Full_0001.jpg", "Print_0002.jpg",
                       "Full_0002.jpg"})(b.messages());
            // As the inspector knows them, the file names after.
            EXPECT_TRUE(b.messages().contains(
                "ersetzen oder löschen: die Datei, die festhält, zu welcher Projektdatei der Fotoordner gehört "
                "(.~rendal-projektdatei), Foto 1 \"Lage der Anlage\" (Print_0001.jpg), Foto 1 \"Lage der Anlage\" "
                "(Full_0001.jpg), ein Foto, das das Projekt "
                "nicht mehr enthält (Print_0002.jpg), ein Foto, das das Projekt nicht mehr enthält (Full_0002.jpg) "
                "(gehören dem Benutzer mit der Nummer 47001)"))
                << b.messages().toStdString();
        }, test::UserB);
    });
    // Under a name of B's own the project saves whole, into a folder of B's.
    test::asOrdinaryUser([&] {
        test::Inspector b(o.root);
        b.open(o.file);
        b.saveAs(neu);
        EXPECT_EQ(b.messages(), QString());
        ASSERT_EQ(::chmod(QFile::encodeName(neuFolder).constData(), 03775), 0);
    }, test::UserB);
    EXPECT_EQ(test::entriesOf(neuFolder), test::namedByProject(test::content(neu), {}));

    // A's next save of his project is not hindered; his save of B's is refused.
    test::asOrdinaryUser([&] {
        test::Inspector a(o.root);
        a.open(o.file);
        changeAndSave(a, "Firma A");
        EXPECT_EQ(a.messages(), QString());
        EXPECT_TRUE(test::content(o.file).contains("Firma A"));
    }, test::UserA);
    EXPECT_EQ(test::entriesOf(o.folder), withNote(test::namedByProject(test::content(o.file), {})));
    writesNothing(o, neu, neuFolder, [&] {
        test::asOrdinaryUser([&] {
            test::Inspector a(o.root);
            a.open(neu);
            changeAndSave(a, "Firma A");
            refusedBy(neuFolder, "47002", {".~rendal-projektdatei", "Print_0001.jpg"})(a.messages());
        }, test::UserA);
    });

    // B's next saves: his own project goes through, A's is refused as before.
    writesNothing(o, o.file, o.folder, [&] {
        test::asOrdinaryUser([&] {
            test::Inspector b(o.root);
            b.open(neu);
            changeAndSave(b, "Firma B2");
            EXPECT_EQ(b.messages(), QString());
            b.open(o.file);
            changeAndSave(b, "Firma B3");
            refusedBy(o.folder, "47001", {".~rendal-projektdatei", "Print_0001.jpg"})(b.messages());
        }, test::UserB);
    });
    EXPECT_TRUE(test::content(neu).contains("Firma B2"));

    // An administrator may change every file: root's save goes through whole,
    // and A, whose folder it is, saves after it.
    {
        test::Inspector admin(o.root);
        admin.open(o.file);
        admin.photos()->setPhoto(1, test::colouredPhoto(Qt::yellow));
        changeAndSave(admin, "Firma Admin");
        EXPECT_EQ(admin.messages(), QString());
    }
    EXPECT_EQ(test::entriesOf(o.folder), withNote(test::namedByProject(test::content(o.file), {})));
    test::asOrdinaryUser([&] {
        test::Inspector a(o.root);
        a.open(o.file);
        changeAndSave(a, "Firma A2");
        EXPECT_EQ(a.messages(), QString());
    }, test::UserA);
    EXPECT_TRUE(test::content(o.file).contains("Firma A2"));
    EXPECT_EQ(test::entriesOf(o.folder), withNote(test::namedByProject(test::content(o.file), {})));
}

// An entry under a name the save needs (here the journal's) that the saver
// may not move in a photo folder with the sticky bit: the message names whose
// it is and who may move it, instead of asking the saver to.
TEST(SaveJournal, AnEntryInTheWayThatOnlyItsOwnerMayMoveNamesItsOwner)
{
    Office o(true);
    test::asOrdinaryUser([&] { ASSERT_TRUE(QDir().mkdir(o.folder + '/' + Journal)); }, test::UserA);
    const QString said = "Das Projekt wurde nicht gespeichert. In den Fotoordner \"" + o.folder + "\" kann \"" +
                         Journal + "\" nicht geschrieben werden. Der Name ist belegt: An dieser Stelle steht ein Ordner; "
                         "der Eintrag wurde nicht verändert. ";
    struct Row {
        const char *who;
        test::OrdinaryUser user;
        QString then;
    };
    const std::vector<Row> rows = {
        {"A, whose folder it is", test::UserA, "Bitte verschieben oder umbenennen Sie ihn."},
        {"B", test::UserB,
         "Der Eintrag gehört dem Benutzer mit der Nummer 47001; in diesem Fotoordner können nur dieser Benutzer, "
         "der Besitzer des Ordners und ein Administrator ihn verschieben oder löschen."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.who);
        writesNothing(o, o.file, o.folder, [&] {
            test::asOrdinaryUser([&] {
                test::Inspector p(o.root);
                p.open(o.file);
                changeAndSave(p, "Firma");
                EXPECT_EQ(p.messages(), said + row.then);
            }, row.user);
        });
    }
}

// Where the project file's own folder has the sticky bit and the file is
// another user's, the save says so before it writes anything.
TEST(SaveJournal, InAStickyProjectsFolderAnotherUsersProjectFileIsNamedBeforeAnythingIsWritten)
{
    Office o(false);
    ASSERT_EQ(::chmod(QFile::encodeName(o.projects).constData(), 03775), 0);
    writesNothing(o, o.file, o.folder, [&] {
        test::asOrdinaryUser([&] {
            test::Inspector b(o.root);
            b.open(o.file);
            changeAndSave(b, "Firma B");
            EXPECT_EQ(b.messages(),
                      "Das Projekt wurde nicht gespeichert. Im Ordner \"" + o.projects + "\" kann die Projektdatei "
                      "\"Anlage.vrx\" nicht geschrieben werden. Das Speichern müsste die Projektdatei eines anderen "
                      "Benutzers ersetzen: Sie gehört dem Benutzer mit der Nummer 47001, der Ordner dem Benutzer "
                      "\"root\"; in ihm können nur der Besitzer einer Datei, der Besitzer des Ordners und ein "
                      "Administrator Dateien ersetzen oder löschen. Es wurde nichts verändert. Bitte lassen Sie das "
                      "Projekt von einem dieser Benutzer speichern, oder wählen Sie mit \"Projekt Speichern unter "
                      "...\" einen anderen Dateinamen.");
        }, test::UserB);
    });
}

// The project file's temporary a journal names is read, for its checksum,
// only where its size is the one the journal gives: a large file under that
// name is not read whole at every open.
TEST(SaveJournal, TheProjectTemporaryIsReadOnlyWhereItsSizeIsTheJournals)
{
    struct Row {
        const char *what;
        QByteArray added;  // to the bytes the save wrote
        bool read;
    };
    const std::vector<Row> rows = {
        {"the journal's size, the file written anew", "", true},
        {"another size", QByteArray(4096, 'x'), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o(false);
        o.cutSave(false);  // killed at its commit: the journal names the temporary and its checksum
        const QStringList temps = test::entriesOf(o.projects).filter(".~rendal-Anlage.vrx-");
        ASSERT_EQ(temps.size(), 1);
        const QString temp = o.projects + '/' + temps.first();
        const QByteArray bytes = test::content(temp) + row.added;
        ASSERT_TRUE(QFile::remove(temp));
        write(temp, bytes);
        const QByteArray projectBefore = test::content(o.file);

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(temp).constData(), IN_OPEN | IN_ACCESS), 0);
        {
            test::Inspector reader(o.root);
            reader.open(o.file);
            EXPECT_EQ(reader.messages(), QString());
        }
        bool read = false;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(events + at);
                read = read || (e->mask & (IN_OPEN | IN_ACCESS));
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        ::close(watch);
        EXPECT_EQ(read, row.read);
        // Either way the cut save is undone: the project stays as it was.
        EXPECT_EQ(test::content(o.file), projectBefore);
        EXPECT_FALSE(QFileInfo::exists(o.folder + '/' + Journal));
        EXPECT_EQ(test::entriesOf(o.projects).filter(".~rendal-"), QStringList());
    }
}

// Whether the writer of a journal may write a folder: a user with an account
// counts by the groups the system lists for him, not by the journal's group.
// Any account of the system other than root will do; the test users have none.
TEST(SaveJournal, AJournalWritersGroupsComeFromHisAccount)
{
    ::setpwent();
    const passwd *pw = nullptr;
    while ((pw = ::getpwent()) && pw->pw_uid == 0) {
    }
    ASSERT_NE(pw, nullptr) << "no account but root";
    const uid_t uid = pw->pw_uid;
    const gid_t his = pw->pw_gid;
    ::endpwent();
    const gid_t notHis = 47999;
    struct stat folder {};
    folder.st_uid = 0;
    folder.st_mode = S_IFDIR | 0770;
    struct Row {
        const char *what;
        gid_t folderGroup, journalGroup;
        bool mayWrite;
    };
    const std::vector<Row> rows = {
        {"his own group's folder, a journal of another group", his, notHis, true},
        {"another group's folder, a journal of that group", notHis, notHis, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        folder.st_gid = row.folderGroup;
        EXPECT_EQ(project::repair::mayWrite(uid, row.journalGroup, folder), row.mayWrite);
    }
}

// A journal its group may write counts only where that group may write the
// folder too: otherwise a member who may not write the folder could have
// written the steps it asks.
TEST(SaveJournal, AGroupWritableJournalCountsOnlyWhereThatGroupMayWriteTheFolder)
{
    struct Row {
        const char *what;
        mode_t folderMode, journalMode;
        bool counts;
    };
    const std::vector<Row> rows = {
        {"a journal only its owner writes", 0755, 0644, true},
        {"a group-writable journal, the group may not write the folder", 0755, 0664, false},
        {"a group-writable journal, the group may write the folder", 0775, 0664, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Anlage.vrx");
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), row.folderMode), 0);
        write(folder + "/Full_0001.jpg", "Foto");
        const project::OpenFolder opened(folder);
        struct stat journal = opened.st(), target {};
        journal.st_mode = S_IFREG | row.journalMode;
        ASSERT_TRUE(opened.look("Full_0001.jpg", &target));
        const project::FileSeam none;
        const project::repair::Steps steps(none, &journal);
        EXPECT_EQ(steps.mayTouch(opened, target), row.counts);
    }
}

// A's save in a photo folder with the sticky bit, killed before its commit
// or at a step after it; B, of A's group, then opens and saves A's project.
// Only A (the folder's owner, an administrator) may settle that save there:
// B is told so, naming A, never with the text for an edited journal, and
// B's open shows each photo of the save its project file comes from, or
// none in that slot, never another save's photo under its caption. A's own
// open then settles the save.
TEST(SaveJournal, AnotherUsersOpenOfACutSaveInAStickyFolderNamesItsOwnerAndShowsOneSave)
{
    const struct Row {
        const char *what;
        const char *killedAt;  // the name in the folder (or the project file) asked the second time
        bool committed;
    } rows[] = {
        {"before the commit", nullptr, false},
        {"at the first step after it", "Print_0001.jpg", true},
        {"with photo 1 in place, photo 3 not", "Full_0003.jpg", true},
        {"at the record", ".~rendal-projektdatei", true},
    };
    const std::map<int, QColor> before{{1, Qt::red}, {2, Qt::blue}}, after{{1, Qt::green}, {2, Qt::blue}, {3, Qt::yellow}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o(true);
        killedAs(test::UserA, [&] {
            test::Inspector a(o.root);
            a.open(o.file);
            a.photos()->setPhoto(1, test::colouredPhoto(Qt::green));
            a.photos()->setPhoto(3, test::colouredPhoto(Qt::yellow));
            a.shared().project.fileSeam = killAt(row.killedAt ? o.folder + '/' + row.killedAt : o.file, 2);
            a.saveAgain();
        });
        ASSERT_TRUE(QFileInfo::exists(o.folder + '/' + Journal));
        const QByteArray file = test::content(o.file);
        const auto folder = test::snapshot(o.folder);
        const std::map<int, QColor> &shown = row.committed ? after : before;
        const auto saysWhose = [](const QString &said) {
            EXPECT_TRUE(said.contains("eines abgebrochenen Speicherns des Benutzers mit der Nummer 47001. In diesem "
                                      "Fotoordner kann nur dieser Benutzer (oder ein Administrator) das Speichern zu "
                                      "Ende führen oder zurücknehmen"))
                << said.toStdString();
            EXPECT_FALSE(said.contains("Schritte verlangt")) << said.toStdString();
        };
        test::asOrdinaryUser([&] {
            test::Inspector b(o.root);
            b.open(o.file);
            saysWhose(b.messages());
            for (int k = 1; k <= 3; ++k) {
                if (!b.photos()->hasPhoto(k))
                    continue;
                ASSERT_TRUE(shown.contains(k)) << "photo " << k;
                EXPECT_EQ(b.photos()->photos.at(size_t(k - 1)).encoded, test::colouredPhoto(shown.at(k)).encoded)
                    << "photo " << k;
            }
            EXPECT_TRUE(b.photos()->hasPhoto(2));
            changeAndSave(b, "Firma B");
            EXPECT_TRUE(b.messages().startsWith("Das Projekt wurde nicht gespeichert. Im Fotoordner"))
                << b.messages().toStdString();
            saysWhose(b.messages());
        }, test::UserB);
        EXPECT_EQ(test::content(o.file), file);
        EXPECT_EQ(test::snapshot(o.folder), folder);

        test::asOrdinaryUser([&] {
            test::Inspector a(o.root);
            a.open(o.file);
            EXPECT_EQ(a.messages(), QString());
            for (const auto &[k, colour] : shown)
                EXPECT_EQ(a.photos()->photos.at(size_t(k - 1)).encoded, test::colouredPhoto(colour).encoded)
                    << "photo " << k;
        }, test::UserA);
        EXPECT_FALSE(QFileInfo::exists(o.folder + '/' + Journal));
    }
}

// After this program opened the project, photo 1's copy was replaced while
// the project file stayed as it was: by hand, or by the repair of a journal
// B wrote (which may take the steps B could take himself). The save's
// question names the photo and when its copy was replaced, and no program,
// for none need have saved; "Nein" leaves the folder as it is.
TEST(SaveJournal, ACopyReplacedWithoutASaveIsNamedByItsOwnTimeNotAsAnotherProgramsSave)
{
    for (const bool byJournal : {false, true}) {
        SCOPED_TRACE(byJournal ? "a journal of B's" : "by hand");
        Office o(false);
        test::Inspector a(o.root);
        a.open(o.file);
        ASSERT_EQ(a.messages(), QString());
        const QString copy = o.folder + "/Full_0001.jpg";
        const QByteArray theirs = test::colouredPhoto(Qt::black).encoded;
        test::asOrdinaryUser([&] {
            const QString temp = o.folder + "/.~rendal-dddddddddddddddd.tmp";
            write(temp, theirs);
            if (byJournal)
                journalOfB(o.folder, journalFor(o, {"umbenennen .~rendal-dddddddddddddddd.tmp Full_0001.jpg"}));
            else
                ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(copy).constData()), 0);
        }, test::UserB);
        a.main()->AuftraggeberFirmaEdit->setText("Firma A");
        a.prompt.messages.clear();
        a.saveAgain();
        ASSERT_EQ(test::content(copy), theirs);
        ASSERT_GE(a.prompt.messages.size(), 1u);
        const QString question = a.prompt.messages.front().text;
        EXPECT_TRUE(question.startsWith("Im Fotoordner \"" + o.folder + "\" wurden Fotos oder Anlagen ersetzt, nachdem "
                                        "dieses Programm das Projekt \"" + o.file + "\" geöffnet oder gespeichert "
                                        "hat; die Projektdatei ist unverändert."))
            << question.toStdString();
        EXPECT_TRUE(question.contains("Foto 1 \"Lage der Anlage\" (ersetzt am " +
                                      QFileInfo(copy).lastModified().toString("dd.MM.yyyy HH:mm:ss") + "): " + copy))
            << question.toStdString();
        EXPECT_FALSE(question.contains("Programm gespeichert")) << question.toStdString();
        EXPECT_EQ(test::content(copy), theirs);
        EXPECT_FALSE(test::content(o.file).contains("Firma A"));
    }
}

// B, of A's group, leaves a journal of his own in A's photo folder (not
// sticky): it counts, with B's rights, and keeps A's save out. A is told
// whose journal it is and that the cut save is B's, and every step of it the
// program does not take is named in words: the file, what it asks for, and
// why not.
TEST(SaveJournal, AColleaguesJournalIsNamedAsHisAndEachOfItsStepsCanBeRead)
{
    Office o(false);
    journalOfB(o.folder, "rendal-speichern 2\nprojekt " + field("../../Projekte/Anlage.vrx") +
                             " -\nalt -\numbenennen notiz.txt Full_0001.jpg\nirgendwas\n");
    const auto folder = test::snapshot(o.folder);
    test::asOrdinaryUser([&] {
        test::Inspector a(o.root);
        a.open(o.file);
        changeAndSave(a, "Firma A");
        const QString said = a.messages();
        EXPECT_TRUE(said.contains("Das Projekt wurde nicht gespeichert. Im Fotoordner")) << said.toStdString();
        EXPECT_TRUE(said.contains("das Schritte verlangt, die dieses Programm nicht ausführt: die Zeile \"irgendwas\", "
                                  "die dieses Programm nicht kennt; \"notiz.txt\" soll entfernt werden (das ist kein "
                                  "Name einer Zwischendatei dieses Programms); die Zwischendatei \"-\" der Projektdatei "
                                  "soll entfernt werden (das ist kein Name einer Zwischendatei dieses Programms für die "
                                  "Projektdatei)."))
            << said.toStdString();
        EXPECT_TRUE(said.contains("Das Protokoll gehört dem Benutzer mit der Nummer 47002: das abgebrochene Speichern "
                                  "ist das dieses Benutzers."))
            << said.toStdString();
        EXPECT_FALSE(said.contains("\"-\" soll entfernt werden")) << said.toStdString();
    }, test::UserA);
    EXPECT_FALSE(test::content(o.file).contains("Firma A"));
    EXPECT_EQ(test::snapshot(o.folder), folder);
}
