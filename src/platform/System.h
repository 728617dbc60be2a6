#pragma once
// Facts and actions of the operating system, behind one interface so that
// tests can pretend to be another machine.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace rendal {

// The settings folders are chosen by the kind of system (see settings rules).
enum class OsFamily { WindowsXP, Modern, Unsupported };

// CSIDL numbers the program asks for.
enum Csidl : int { CSIDL_APPDATA = 26, CSIDL_COMMON_APPDATA = 35, CSIDL_COMMON_DOCUMENTS = 46 };

// A mounted volume that can carry transfer data: a removable or network one.
struct Volume {
    QString displayName;  // label of the volume; empty when it has none
    QString mountPoint;   // its root folder
    bool writable = false;
    bool network = false;
    // False where the volume did not answer in a moment when asked (a share
    // whose server is down): it is listed, but nothing can be done with it.
    bool answering = true;
    // False where this user may not use the volume (another user's FUSE
    // mount without "allow_other"): it is listed, but cannot be chosen.
    bool usable = true;
    // How messages name it: the label, else the mount point.
    QString shownName() const { return displayName.isEmpty() ? mountPoint : displayName; }
};

class System {
public:
    virtual ~System() = default;
    // Human-readable name of the running system (about box).
    virtual QString osName() const = 0;
    virtual OsFamily osFamily() const = 0;
    // Path of a special folder without a closing separator; empty for an unknown number.
    virtual QString specialFolder(int csidl) const = 0;
    virtual bool isAdministrator() const = 0;
    // Whether some program opens files with this ending (".docx", ".pdf").
    virtual bool hasProgramFor(const QString &extension) const = 0;
    // Name of that program for display; empty when none.
    virtual QString programNameFor(const QString &extension) const = 0;
    // Opens a file with the program found for its ending (the one
    // programNameFor names), without waiting for it. False when nothing could
    // be started. An opener that starts and reports its failure later calls
    // `failedLater` then, on the user-interface thread.
    virtual bool openWithAssociatedProgram(const QString &path, std::function<void()> failedLater = {}) = 0;
    // Starts a program without waiting for it, in `workingFolder` when one is given; false when it did not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments,
                              const QString &workingFolder = QString()) = 0;
    // Folder of the program file, ending with "/".
    virtual QString programFolder() const = 0;
    virtual QDateTime now() const = 0;
    // The ready removable and network volumes, asked afresh at each call, and
    // those that did not answer in a moment. Never waits longer than that moment.
    virtual QList<Volume> transferVolumes() const = 0;
    QDate today() const { return now().date(); }
};

} // namespace rendal
