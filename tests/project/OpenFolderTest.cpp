/*
 * These tests run OpenFolder on a real temporary tree and check the outcome by path, independently
 * of the class. One puts symbolic links where a folder and a file are expected. The other swaps
 * folders under a name, so that a path lookup and an already opened folder give different answers.
 */
#include "project/OpenFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using rendal::project::OpenFolder;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open leaves only this helper, because ASSERT_TRUE returns from the enclosing
    // function; the calling test is marked failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// A link put under a name of the opened folder leads nowhere: each step
// meets the link itself, and what it points to stays as it was.
TEST(OpenFolder, ALinkUnderANameIsNeverFollowed)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("Fotos/Anlage.vrx")) && QDir().mkpath(tmp.filePath("anderswo")));
    write(tmp.filePath("anderswo/Datei"), "fremd");
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath("anderswo")).constData(),
                        QFile::encodeName(tmp.filePath("Fotos/Link.vrx")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath("anderswo/Datei")).constData(),
                        QFile::encodeName(tmp.filePath("Fotos/Anlage.vrx/Bild.jpg")).constData()), 0);
    const OpenFolder root(tmp.filePath("Fotos"));
    ASSERT_TRUE(root.ok());

    EXPECT_FALSE(OpenFolder(root, QStringLiteral("Link.vrx")).ok());
    EXPECT_TRUE(OpenFolder(root, QStringLiteral("Anlage.vrx")).ok());
    struct stat st {};
    ASSERT_TRUE(root.look(QStringLiteral("Link.vrx"), &st));
    // Holds only if look() reports the link itself; following it would report the directory
    // "anderswo".
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    const OpenFolder folder(root, QStringLiteral("Anlage.vrx"));
    // Filled beforehand so that the check below shows a refused read empties the buffer.
    QByteArray bytes = "vorher";
    EXPECT_FALSE(folder.read(QStringLiteral("Bild.jpg"), 1024, &bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(folder.remove(QStringLiteral("Bild.jpg")));
    EXPECT_TRUE(QFile::exists(tmp.filePath("anderswo/Datei")));
}

// Once opened, the steps stay with the folder opened, also where another
// folder takes its name meanwhile.
TEST(OpenFolder, StepsStayWithTheFolderOpenedWhenItsNameIsTaken)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("Anlage.vrx")));
    const OpenFolder root(tmp.path());
    const OpenFolder folder(root, QStringLiteral("Anlage.vrx"));
    // Taken before the rename, so both handles must lead to the folder later called "beiseite":
    // the file is created through one and listed through the other.
    const OpenFolder second = folder.again();
    ASSERT_TRUE(folder.ok() && second.ok());
    ASSERT_TRUE(root.rename(QStringLiteral("Anlage.vrx"), QStringLiteral("beiseite")));
    ASSERT_TRUE(root.makeFolder(QStringLiteral("Anlage.vrx"), 0755));

    const int fd = second.open(QStringLiteral("neu"), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(QFile::exists(tmp.filePath("beiseite/neu")));
    // The new folder is still empty, and a plain POSIX rename may replace an empty directory, so
    // the refusal below is a real test.
    EXPECT_FALSE(QFile::exists(tmp.filePath("Anlage.vrx/neu")));
    QStringList names;
    int err = 0;
    ASSERT_TRUE(folder.names(&names, &err));
    EXPECT_EQ(names, QStringList{QStringLiteral("neu")});
    // Never replaces what stands under the new name.
    EXPECT_FALSE(root.renameWithoutReplacing(QStringLiteral("beiseite"), QStringLiteral("Anlage.vrx")));
    EXPECT_TRUE(QFile::exists(tmp.filePath("beiseite/neu")));
}
