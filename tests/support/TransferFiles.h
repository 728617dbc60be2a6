#pragma once
// What the transfer tests write and look at: files, folders and their
// entries, as a user would find them on a stick or in a photo root.
#include "project/TransferMark.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::test {

inline void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// A folder with files, each given as "relative/path=content".
inline void makeFolder(const QString &folder, const QStringList &files)
{
    for (const QString &l : files)
        writeFile(folder + '/' + l.section('=', 0, 0), l.section('=', 1).toUtf8());
}

// Every file below a folder as "relative/path=content", sorted; a project
// folder's record of its project file (which names an inode) left aside.
inline QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (it.fileName() == QLatin1String(".~rendal-projektdatei"))
            continue;
        out << QDir(folder).relativeFilePath(f) + "=" + QString::fromUtf8(readFile(f));
    }
    out.sort();
    return out;
}

// Every entry below a folder (folders and hidden ones too) by its relative path, sorted.
inline QStringList entries(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Every file below a folder with its bytes, hidden ones and the record too,
// and every folder: what "byte for byte" compares. Links are not followed.
inline QStringList everything(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QFileInfo info(f);
        out << QDir(folder).relativeFilePath(f) +
                   (info.isSymLink() ? "->" + info.symLinkTarget()
                    : info.isDir()   ? QString("/")
                                     : "=" + QString::fromLatin1(readFile(f).toBase64()));
    }
    out.sort();
    return out;
}

inline void freshFolder(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
}

// The entries a user sees in a folder, and all of them.
inline QStringList visible(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}
inline QStringList all(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The entries of `folder` named as a transfer's.
inline QStringList transferEntries(const QString &folder)
{
    QStringList out;
    QString name;
    for (const QString &e : all(folder))
        if (transfer::isTemporary(e, &name))
            out << e;
    return out;
}

// The step of a run (counted as its seam is asked) whose path ends so.
inline int stepAt(const QStringList &asked, const QString &ending)
{
    for (int n = 1; n <= asked.size(); ++n)
        if (asked[n - 1].endsWith(ending))
            return n;
    return 0;
}

// Waits until the file system of `entry` gives a file made now a later
// birth time than `entry`'s own: a folder made from then on is younger.
inline void waitUntilYoungerThan(const QString &entry)
{
    struct statx made {}, now {};
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(entry).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &made), 0);
    ASSERT_TRUE(made.stx_mask & STATX_BTIME) << "the file system keeps no birth times";
    const auto later = [&] {
        return now.stx_btime.tv_sec > made.stx_btime.tv_sec ||
               (now.stx_btime.tv_sec == made.stx_btime.tv_sec && now.stx_btime.tv_nsec > made.stx_btime.tv_nsec);
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        const int fd = ::open(QFile::encodeName(QFileInfo(entry).absolutePath()).constData(), O_TMPFILE | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &now), 0);
        ::close(fd);
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        if (!later())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!later());
}

} // namespace rendal::test
