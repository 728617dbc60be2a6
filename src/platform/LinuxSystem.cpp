#include "platform/LinuxSystem.h"

#include "platform/DesktopEntry.h"
#include "platform/FolderProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include <grp.h>
#include <unistd.h>

namespace rendal {
namespace {

QString envFolder(const char *var, const QString &fallbackBelowHome)
{
    const QString v = qEnvironmentVariable(var);
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return QDir::cleanPath(v);
    return QDir::cleanPath(QDir::homePath() + '/' + fallbackBelowHome);
}

// Desktop files that handle a MIME type, from the desktop's own association lists.
QString mimeFor(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == ".docx")
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    if (e == ".doc")
        return QStringLiteral("application/msword");
    if (e == ".pdf")
        return QStringLiteral("application/pdf");
    if (e == ".html" || e == ".htm")
        return QStringLiteral("text/html");
    return QString();
}

QString associatedDesktopFile(const QString &mime)
{
    if (mime.isEmpty())
        return QString();
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (p.waitForFinished(3000) && p.exitCode() == 0) {
        const QString f = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        if (!f.isEmpty())
            return f;
    }
    return QString();
}

} // namespace

QString LinuxSystem::osName() const
{
    return QSysInfo::prettyProductName();
}

QString LinuxSystem::specialFolder(int csidl) const
{
    switch (csidl) {
    case CSIDL_APPDATA:
        return envFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    case CSIDL_COMMON_APPDATA:
        return envFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    case CSIDL_COMMON_DOCUMENTS: {
        const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir::cleanPath(d.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : d);
    }
    default:
        return QString();
    }
}

bool LinuxSystem::isAdministrator() const
{
    if (geteuid() == 0)
        return true;
    gid_t groups[256];
    const int n = getgroups(256, groups);
    for (int i = 0; i < n; ++i) {
        if (const group *g = getgrgid(groups[i])) {
            const QString name = QString::fromLocal8Bit(g->gr_name);
            if (name == "sudo" || name == "wheel" || name == "admin")
                return true;
        }
    }
    return false;
}

bool LinuxSystem::hasProgramFor(const QString &extension) const
{
    return !programNameFor(extension).isEmpty();
}

QString LinuxSystem::programNameFor(const QString &extension) const
{
    return openerFor(extension).name;
}

LinuxSystem::Opener LinuxSystem::openerFor(const QString &extension) const
{
    const QString key = extension.toLower();
    std::lock_guard lock(programsMutex_);
    auto known = programs_.constFind(key);
    if (known == programs_.constEnd())
        known = programs_.insert(key, findOpenerFor(extension));
    return *known;
}

LinuxSystem::Opener LinuxSystem::findOpenerFor(const QString &extension)
{
    const QString desktop = associatedDesktopFile(mimeFor(extension));
    if (!desktop.isEmpty()) {
        QFile entry(desktopEntryPath(desktop));
        const QStringList exec = entry.open(QIODevice::ReadOnly)
                                     ? desktopExecArguments(QString::fromUtf8(entry.readAll()))
                                     : QStringList();
        return {desktop.endsWith(".desktop") ? desktop.chopped(8) : desktop, exec};
    }
    // Without a desktop association an office suite on the path still opens the file.
    const QString e = extension.toLower();
    if (e == ".docx" || e == ".doc") {
        for (const char *p : {"libreoffice", "soffice", "lowriter"}) {
            const QString program = QStandardPaths::findExecutable(QString::fromLatin1(p));
            if (!program.isEmpty())
                return {QString::fromLatin1(p), {program}};
        }
    }
    return {};
}

bool LinuxSystem::openWithAssociatedProgram(const QString &path, std::function<void()> failedLater)
{
    // The program found for the document type (the one the about box names)
    // gets the file itself: whether it starts is known at once.
    const QStringList command = commandForFile(openerFor('.' + QFileInfo(path).suffix()).exec, path);
    if (!command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1)))
        return true;
    // Otherwise the desktop's opener decides. Some desktops' openers wait for
    // the program they start, so its exit code is taken when it comes, never
    // waited for; the process is left to run on when the program ends.
    auto *opener = new QProcess;
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failedLater](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && failedLater)
                             failedLater();
                         opener->deleteLater();
                     });
    opener->start(QStringLiteral("xdg-open"), {path});
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return false;
    }
    return true;
}

bool LinuxSystem::startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

QString LinuxSystem::programFolder() const
{
    return QCoreApplication::applicationDirPath() + '/';
}

namespace {

bool isNetworkFileSystem(const QByteArray &type)
{
    static const QList<QByteArray> kinds = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs",
                                            "9p", "afs", "fuse.davfs2", "davfs", "fuse.rclone", "ncpfs"};
    return kinds.contains(type);
}

// A block device the kernel flags as removable (a USB stick, a card reader);
// a partition carries the flag on its disk.
bool isRemovableDevice(const QByteArray &device)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString block = QStringLiteral("/sys/class/block/") + QString::fromLocal8Bit(device.mid(5));
    const QString real = QFileInfo(block).canonicalFilePath();
    for (const QString &dir : {real, QFileInfo(real).path()}) {
        QFile flag(dir + QStringLiteral("/removable"));
        if (!dir.isEmpty() && flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

// A field of the mount table with the kernel's octal escapes ("\040" for a
// space) undone.
QByteArray unescapedField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char c : digits)
                ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(digits.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Volume labels by the device they name, from the links udev keeps; the
// names carry "\x20" for a space. Reading them touches no mounted volume.
QHash<QString, QString> labelsByDevice()
{
    QHash<QString, QString> labels;
    const QFileInfoList links = QDir(QStringLiteral("/dev/disk/by-label"))
                                    .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links) {
        const QByteArray name = QFile::encodeName(link.fileName());
        QByteArray label;
        for (qsizetype i = 0; i < name.size(); ++i) {
            bool ok = false;
            if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                const int c = name.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    label += char(c);
                    i += 3;
                }
            }
            if (!ok)
                label += name[i];
        }
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty())
            labels.insert(device, QString::fromUtf8(label));
    }
    return labels;
}

} // namespace

QList<MountEntry> mountTable(const QByteArray &mountInfo)
{
    // Each line: id, parent, device number, root, mount point, options,
    // optional fields up to "-", then type, source and the file system's options.
    QList<MountEntry> mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-", 6);
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size())
            continue;
        MountEntry m;
        m.mountPoint = unescapedField(fields[4]);
        m.type = unescapedField(fields[dash + 1]);
        m.source = unescapedField(fields[dash + 2]);
        const QList<QByteArray> options =
            fields[5].split(',') + (dash + 3 < fields.size() ? fields[dash + 3].split(',') : QList<QByteArray>{});
        m.readOnly = options.contains("ro");
        // A mount over another one hides it: the later entry is what the folder shows.
        mounts.removeIf([&m](const MountEntry &earlier) { return earlier.mountPoint == m.mountPoint; });
        mounts << m;
    }
    return mounts;
}

QList<Volume> transferVolumesOf(const QList<MountEntry> &mounts, std::chrono::milliseconds wait)
{
    struct Candidate {
        MountEntry mount;
        bool network;
    };
    QList<Candidate> candidates;
    for (const MountEntry &m : mounts) {
        // An automount point mounts its share when asked: the share, once
        // mounted, has its own entry.
        if (m.type == "autofs")
            continue;
        const bool network = isNetworkFileSystem(m.type);
        const bool removable = m.mountPoint.startsWith("/media/") || m.mountPoint.startsWith("/run/media/")
                               || m.mountPoint.startsWith("/mnt/") || isRemovableDevice(m.source);
        if (network || removable)
            candidates.append({m, network});
    }
    const QHash<QString, QString> labels = candidates.isEmpty() ? QHash<QString, QString>() : labelsByDevice();
    QStringList points;
    for (const Candidate &c : candidates)
        points << QFile::decodeName(c.mount.mountPoint);
    const QList<PlaceLook> looks = lookAt(points, wait);
    QList<Volume> volumes;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Candidate &c = candidates[i];
        const PlaceLook &look = looks[i];
        // A volume that answers that it is not ready, as one not mounted; one
        // this user may not use (another user's FUSE mount) is shown, so that
        // the user knows where it went, but is never chosen.
        const bool refused = look.refused();
        if (look.answered && look.error != 0 && !refused)
            continue;
        Volume v;
        v.mountPoint = points[i];
        if (c.mount.source.startsWith("/dev/"))
            v.displayName = labels.value(QFileInfo(QFile::decodeName(c.mount.source)).canonicalFilePath());
        v.writable = !c.mount.readOnly && !(look.answered && look.readOnly);
        v.network = c.network;
        v.answering = look.answered;
        v.usable = !refused;
        volumes << v;
    }
    return volumes;
}

QList<Volume> LinuxSystem::transferVolumes() const
{
    // The kernel's table of mounts is read without asking any file system.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return transferVolumesOf(mountTable(table.readAll()), AnswerWait);
}

} // namespace rendal
