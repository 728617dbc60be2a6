#include "platform/LinuxSystem.h"

#include "platform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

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

} // namespace

QList<Volume> LinuxSystem::transferVolumes() const
{
    QList<Volume> volumes;
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString root = s.rootPath();
        const bool network = isNetworkFileSystem(s.fileSystemType());
        const bool removable = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))
                               || root.startsWith(QLatin1String("/mnt/")) || isRemovableDevice(s.device());
        if (!network && !removable)
            continue;
        Volume v;
        v.displayName = s.name();
        v.mountPoint = root;
        v.writable = !s.isReadOnly();
        v.network = network;
        volumes << v;
    }
    return volumes;
}

} // namespace rendal
