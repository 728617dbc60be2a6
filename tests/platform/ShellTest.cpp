#include "platform/ui/ScriptedPrompt.h"
#include "platform/Shell.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SpecialFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct ShellTest : ::testing::Test {
    QTemporaryDir tmp;
    ScriptedPrompt prompt;
    QString p(const QString &rel) const { return tmp.filePath(rel); }
    void SetUp() override
    {
        writeFile(p("A/RUDErazoderoz/a.pdf"), "a");
        writeFile(p("A/RUDErazoderoz/sub/b.pdf"), "b");
    }
};

} // namespace

TEST_F(ShellTest, CopyIntoExistingFolderAddsTheLastName)
{
    QDir().mkpath(p("B"));
    EXPECT_TRUE(copyDir(p("A/RUDErazoderoz"), p("B/"), prompt));
    EXPECT_EQ(readFile(p("B/RUDErazoderoz/a.pdf")), "a");
    EXPECT_EQ(readFile(p("B/RUDErazoderoz/sub/b.pdf")), "b");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ShellTest, CopyIntoMissingFolderMakesItTheCopy)
{
    EXPECT_TRUE(copyDir(p("A/RUDErazoderoz"), p("C/Skizzen"), prompt));
    EXPECT_EQ(readFile(p("C/Skizzen/a.pdf")), "a");
    EXPECT_EQ(readFile(p("C/Skizzen/sub/b.pdf")), "b");
}

TEST_F(ShellTest, AsksBeforeReplacing)
{
    writeFile(p("B/RUDErazoderoz/a.pdf"), "alt");
    writeFile(p("B/RUDErazoderoz/sub/b.pdf"), "alt");
    prompt.answers = {MsgButton::No, MsgButton::Yes};
    EXPECT_TRUE(copyDir(p("A/RUDErazoderoz"), p("B"), prompt));
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_TRUE(prompt.messages[0].text.contains("bereits vorhanden"));
    // one kept, one replaced (order of the two files is the folder's order)
    const QByteArray a = readFile(p("B/RUDErazoderoz/a.pdf")), b = readFile(p("B/RUDErazoderoz/sub/b.pdf"));
    EXPECT_TRUE((a == "alt" && b == "b") || (a == "a" && b == "alt"));

    prompt.answers = {MsgButton::Cancel};
    EXPECT_FALSE(copyDir(p("A/RUDErazoderoz"), p("B"), prompt));
}

TEST_F(ShellTest, CopyRefusesItselfAndMissingSource)
{
    EXPECT_FALSE(copyDir(p("A"), p("A/RUDErazoderoz"), prompt));
    EXPECT_FALSE(copyDir(p("fehlt"), p("B"), prompt));
    EXPECT_FALSE(copyDir(QString(), p("B"), prompt));
}

TEST_F(ShellTest, DeleteRemovesTreeButNeverARootOrALinkTarget)
{
    writeFile(p("keep/k.txt"), "k");
    QFile::link(p("keep"), p("A/RUDErazoderoz/link"));
    EXPECT_TRUE(deleteDir(p("A/RUDErazoderoz")));
    EXPECT_FALSE(QFileInfo::exists(p("A/RUDErazoderoz")));
    EXPECT_EQ(readFile(p("keep/k.txt")), "k");

    EXPECT_FALSE(deleteDir("/"));
    EXPECT_FALSE(deleteDir("//"));
    EXPECT_FALSE(deleteDir(""));
    EXPECT_FALSE(deleteDir("relative/path"));
    EXPECT_TRUE(QDir("/").exists());

    writeFile(p("single.txt"), "x");
    EXPECT_TRUE(deleteDir(p("single.txt")));
    EXPECT_FALSE(QFileInfo::exists(p("single.txt")));
}

TEST_F(ShellTest, TreeCopyReportsBytesInsideLargeFilesAndNeverReplacesWithoutPrompt)
{
    writeFile(p("A/RUDErazoderoz/gross.bin"), QByteArray(10 << 20, 'x'));
    writeFile(p("B/RUDErazoderoz/a.pdf"), "alt");
    TreeCopyOptions options;
    qint64 bytes = 0;
    int calls = 0;
    options.copied = [&](qint64 n) { bytes += n; ++calls; };
    const TreeCopyResult r = copyTree(p("A/RUDErazoderoz"), p("B/RUDErazoderoz"), options);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString("\"%1\" konnte nicht geschrieben werden: ein Eintrag dieses Namens ist bereits vorhanden")
                           .arg(p("B/RUDErazoderoz/a.pdf")));
    EXPECT_EQ(readFile(p("B/RUDErazoderoz/a.pdf")), "alt");
    EXPECT_EQ(readFile(p("B/RUDErazoderoz/gross.bin")).size(), 10 << 20);
    EXPECT_EQ(bytes, (10 << 20) + 1);  // b.pdf arrives too
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ShellTest, TreeCopySkipsLinksOnRequestAndStopsOnCancel)
{
    QFile::link(p("A/RUDErazoderoz/a.pdf"), p("A/RUDErazoderoz/verweis.pdf"));
    TreeCopyOptions options;
    options.skipLinks = true;
    TreeCopyResult r = copyTree(p("A/RUDErazoderoz"), p("B"), options);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.skipped, QStringList{p("A/RUDErazoderoz/verweis.pdf")});
    EXPECT_FALSE(QFileInfo(p("B/verweis.pdf")).exists() || QFileInfo(p("B/verweis.pdf")).isSymLink());

    std::atomic<bool> cancel{true};
    options.cancel = &cancel;
    r = copyTree(p("A/RUDErazoderoz"), p("C"), options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(QFileInfo::exists(p("C")));
}

// A FIFO or a link to /dev/zero on either side of a file copy is refused at
// once with its reason; the entry stays as it stands and nothing is made.
TEST_F(ShellTest, AFileCopyNeverOpensWhatIsNoRegularFile)
{
    for (const test::SpecialEntry &entry : test::specialEntries()) {
        SCOPED_TRACE(entry.what);
        const QString special = p(QStringLiteral("%1/Vorlage.docx").arg(QString::fromLatin1(entry.what)));
        entry.make(special);
        const QByteArray before = test::entryState(special);
        {
            test::Deadline deadline(std::chrono::milliseconds(2000), {special});
            QString reason;
            EXPECT_FALSE(copyFileReplacing(special, p("Kopie.docx"), &reason));
            EXPECT_EQ(reason, "keine gewöhnliche Datei");
            reason.clear();
            EXPECT_FALSE(copyFileReplacing(p("A/RUDErazoderoz/a.pdf"), special, &reason));
            EXPECT_EQ(reason, "keine gewöhnliche Datei");
            EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
        }
        EXPECT_EQ(test::entryState(special), before);
        EXPECT_FALSE(QFileInfo::exists(p("Kopie.docx")));
    }
}

// The copy that keeps a file before it is replaced: what it reaches through a
// link is copied, with its time; whatever stands under the new name already
// stays as it is, a link to nothing included.
TEST_F(ShellTest, ACopyToANewNameNeverReplacesWhatStandsThere)
{
    const QString source = p("A/RUDErazoderoz/a.pdf");
    const QDateTime edited(QDate(2024, 1, 1), QTime(8, 0));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(edited, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(QFile::link(source, p("verweis.pdf")));

    QString reason;
    ASSERT_TRUE(copyFileToNewName(p("verweis.pdf"), p("neu.pdf"), &reason)) << reason.toStdString();
    EXPECT_EQ(test::entryState(p("neu.pdf")), "file:a");
    EXPECT_EQ(QFileInfo(p("neu.pdf")).lastModified(), edited);

    struct Case {
        const char *what, *name;
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"a file", "datei.pdf", [](const QString &path) { writeFile(path, "eigene"); }},
        {"a link to nothing", "leer.pdf", [this](const QString &path) { QFile::link(p("fehlt.pdf"), path); }},
        {"a link to a file", "zeiger.pdf",
         [this](const QString &path) {
             writeFile(p("ziel.pdf"), "ziel");
             QFile::link(p("ziel.pdf"), path);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = p(QString::fromLatin1(c.name));
        c.make(target);
        const QByteArray before = test::entryState(target);
        reason.clear();
        EXPECT_FALSE(copyFileToNewName(source, target, &reason));
        EXPECT_EQ(reason, "ein Eintrag dieses Namens ist bereits vorhanden");
        EXPECT_EQ(test::entryState(target), before);
        EXPECT_FALSE(QFileInfo::exists(p("fehlt.pdf")));
    }
    EXPECT_EQ(test::entryState(p("ziel.pdf")), "file:ziel");
}

// One rule for a new file's rights, played by a user with a group of his own
// who is also in an office's group, under umask 022. A file of the program's
// takes its folder's group and its right to read, never group write,
// whatever file it replaces; a file the user keeps (the project file, a
// settings file) keeps the group and group rights of the file it replaces.
// The rest comes from the replaced file, but no file hands on set-id bits or
// others' right to write.
TEST(NewFileRights, TheFolderOrTheReplacedFileGivesTheRightsNeverSetIdBitsNorOthersWrite)
{
    if (!test::canPlayTwoUsers())
        GTEST_SKIP() << "only root can give a folder the office's group";
    enum Folder { SharedSetgid, SharedPlain, Own };
    const gid_t office = test::SharedGroup, own = test::UserC.gid, others = test::UserD.gid;
    struct Row {
        Folder folder;
        int old;  // the replaced file's mode, -1 where none stands
        gid_t oldGroup;
        // The new file's mode and group by each rule.
        mode_t ownerWrites, keeps;
        gid_t folderGroup, keepsGroup;
    };
    const std::vector<Row> rows = {
        {SharedSetgid, 0666, own, 0644, 0664, office, own},
        {SharedSetgid, 04755, own, 0745, 0755, office, own},
        {SharedSetgid, 02775, own, 0745, 0775, office, own},
        {SharedSetgid, 0600, own, 0640, 0600, office, own},
        {SharedSetgid, -1, 0, 0644, 0664, office, office},
        {SharedPlain, 0666, own, 0644, 0664, office, own},
        {SharedPlain, 06775, own, 0745, 0775, office, own},
        {SharedPlain, 0600, office, 0640, 0600, office, office},
        {SharedPlain, -1, 0, 0644, 0664, office, office},
        // A group this user is not in: the file keeps his own, with his usual group rights.
        {SharedPlain, 0660, others, 0640, 0640, office, own},
        {Own, 0666, own, 0644, 0664, own, own},
        {Own, 04755, own, 0745, 0755, own, own},
        {Own, 02775, own, 0745, 0775, own, own},
        {Own, 0600, own, 0640, 0600, own, own},
        {Own, -1, 0, 0644, 0644, own, own},
    };
    QTemporaryDir tmp;
    test::handOver(tmp.path(), test::UserC);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    std::vector<QString> folders;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString folder = tmp.filePath(QString::number(i));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QByteArray name = QFile::encodeName(folder);
        const bool shared = row.folder != Own;
        ASSERT_EQ(::chown(name.constData(), shared ? 0 : test::UserC.uid, shared ? office : own), 0);
        ASSERT_EQ(::chmod(name.constData(), row.folder == SharedSetgid ? 02775 : shared ? 0775 : 0755), 0);
        if (row.old >= 0) {
            const QByteArray old = QFile::encodeName(folder + "/Alt.txt");
            writeFile(folder + "/Alt.txt", "alt");
            // The mode after the group: a change of group clears set-id bits.
            const uid_t owner = row.oldGroup == others ? test::UserD.uid : test::UserC.uid;
            ASSERT_EQ(::chown(old.constData(), owner, row.oldGroup), 0);
            ASSERT_EQ(::chmod(old.constData(), mode_t(row.old)), 0);
        }
        folders.push_back(folder);
    }
    test::asOrdinaryUser([&] {
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            SCOPED_TRACE(testing::Message() << "folder " << row.folder << ", old mode 0" << std::oct << row.old);
            const QString replaced = folders[i] + "/Alt.txt";
            const auto made = [&](NewFileRights rights, const char *name) {
                int err = 0;
                const int fd = createOwnFile(folders[i] + '/' + name, replaced, &err, rights);
                EXPECT_GE(fd, 0) << err;
                struct stat st {};
                EXPECT_EQ(::fstat(fd, &st), 0);
                ::close(fd);
                return std::pair(st.st_mode & 07777, st.st_gid);
            };
            EXPECT_EQ(made(NewFileRights::OwnerWritesOnly, "Eigen"), std::pair(row.ownerWrites, row.folderGroup));
            EXPECT_EQ(made(NewFileRights::KeepsItsRights, "Behalten"), std::pair(row.keeps, row.keepsGroup));
            // A file the user keeps, written anew in place, the same way.
            if (row.old >= 0 && row.oldGroup != others) {
                QString reason;
                EXPECT_TRUE(replaceRegularFile(replaced, "neu", &reason)) << reason.toStdString();
                struct stat st {};
                EXPECT_EQ(::stat(QFile::encodeName(replaced).constData(), &st), 0);
                EXPECT_EQ(std::pair(st.st_mode & 07777, st.st_gid), std::pair(row.keeps, row.keepsGroup));
            }
        }
    }, test::UserC);
}

// Every reason a step on the disk fails with is said in German words, also
// that of a file system that cannot make folders at all (a FUSE or network
// file system answers "not implemented"); a number the program does not
// know is named as an unexpected error, with the number for a technician.
TEST(GermanReason, SaysWhyInWords)
{
    const struct {
        int error;
        const char *reason;
    } cases[] = {
        {ENOSYS, "das Laufwerk unterstützt diesen Vorgang nicht"},
        {EOPNOTSUPP, "das Laufwerk unterstützt diesen Vorgang nicht"},
        {ETIMEDOUT, "der Server der Netzfreigabe ist nicht erreichbar"},
        {ESTALE, "der Eintrag auf der Netzfreigabe ist nicht mehr gültig"},
        {ENOSPC, "kein Platz mehr auf dem Datenträger"},
        {EACCES, "Zugriff verweigert"},
        {4095, "unerwarteter Fehler des Betriebssystems (Fehlernummer 4095)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(germanReason(c.error), QString::fromUtf8(c.reason)) << c.error;
}
