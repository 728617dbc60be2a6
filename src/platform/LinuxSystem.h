#pragma once
#include "platform/System.h"

#include <QByteArray>
#include <QHash>
#include <chrono>
#include <mutex>

namespace rendal {

// A mount as the kernel's mount table lists it.
struct MountEntry {
    QByteArray mountPoint;
    QByteArray type;    // "vfat", "nfs4", "fuse.sshfs"
    QByteArray source;  // the device ("/dev/sdb1") or the share ("server:/export")
    bool readOnly = false;
};

// The mounts of a table in the form of /proc/self/mountinfo, a mount over
// another one in its place.
QList<MountEntry> mountTable(const QByteArray &mountInfo);

// The removable and network volumes among `mounts`, each looked at on a
// thread of its own that nobody waits for longer than `wait` (lookAt): a
// volume that has not answered by then is listed as not answering, and one
// still not answering an earlier look is not asked again nor waited for.
// One that answers that it is not ready is left out; one this user may not
// use is listed as not usable.
QList<Volume> transferVolumesOf(const QList<MountEntry> &mounts, std::chrono::milliseconds wait);

// The running Linux desktop. It counts as a supported system of the newest kind.
class LinuxSystem : public System {
public:
    QString osName() const override;
    OsFamily osFamily() const override { return OsFamily::Modern; }
    QString specialFolder(int csidl) const override;
    bool isAdministrator() const override;
    bool hasProgramFor(const QString &extension) const override;
    QString programNameFor(const QString &extension) const override;
    bool openWithAssociatedProgram(const QString &path, std::function<void()> failedLater = {}) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    QString programFolder() const override;
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // From the kernel's mount table; see transferVolumesOf.
    QList<Volume> transferVolumes() const override;

private:
    // The program for a document type: its name and how it is started (the
    // desktop entry's Exec arguments, or an office suite on the path).
    struct Opener {
        QString name;
        QStringList exec;
    };
    static Opener findOpenerFor(const QString &extension);
    Opener openerFor(const QString &extension) const;
    // The desktop's program for a document type, asked once per run: each
    // question starts xdg-mime, which takes a good part of a second.
    mutable std::mutex programsMutex_;
    mutable QHash<QString, Opener> programs_;
};

} // namespace rendal
