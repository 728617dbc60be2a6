#pragma once
// Entries a user may leave where the program expects a file of its own: a
// FIFO (opening it waits for a writer), a link to a device that never ends.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace rendal::test {

struct SpecialEntry {
    const char *what;
    std::function<void(const QString &path)> make;
};

// The two that hung or filled the memory before: a FIFO and a link to /dev/zero.
inline const std::vector<SpecialEntry> &specialEntries()
{
    static const std::vector<SpecialEntry> entries = {
        {"a FIFO",
         [](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
         }},
        {"a link to /dev/zero",
         [](const QString &path) {
             QDir().mkpath(QFileInfo(path).absolutePath());
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)) << path.toStdString();
         }},
    };
    return entries;
}

// An entry as it stands, told apart by kind and link target; the content of a
// regular file only, so nothing is ever waited on.
inline QByteArray entryState(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return "<missing>";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISDIR(st.st_mode))
        return "folder";
    if (S_ISLNK(st.st_mode))
        return "link:" + QFile::encodeName(QFile::symLinkTarget(path));
    if (!S_ISREG(st.st_mode))
        return "special";
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? "file:" + f.readAll() : "<unreadable>";
}

} // namespace rendal::test
