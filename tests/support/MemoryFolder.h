#pragma once
// A temporary folder in memory for a test that runs a transfer many times:
// a tmpfs mounted over it (as root, as the tests run on the build machines),
// so that the transfer's flushes do not wait for a disk.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

namespace rendal::test {

struct MemoryFolder {
    QTemporaryDir dir;
    bool mounted = ::mount("rendal-test", QFile::encodeName(dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=64m,mode=0755") == 0;
    ~MemoryFolder()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
};

} // namespace rendal::test
