#include "platform/LinuxSystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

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
    const QString key = extension.toLower();
    std::lock_guard lock(programsMutex_);
    auto known = programs_.constFind(key);
    if (known == programs_.constEnd())
        known = programs_.insert(key, findProgramFor(extension));
    return *known;
}

QString LinuxSystem::findProgramFor(const QString &extension)
{
    QString desktop = associatedDesktopFile(mimeFor(extension));
    if (!desktop.isEmpty())
        return desktop.endsWith(".desktop") ? desktop.chopped(8) : desktop;
    // Without a desktop association an office suite on the path still opens the file.
    const QString e = extension.toLower();
    if (e == ".docx" || e == ".doc") {
        for (const char *p : {"libreoffice", "soffice", "lowriter"})
            if (!QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
                return QString::fromLatin1(p);
    }
    return QString();
}

bool LinuxSystem::openWithAssociatedProgram(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool LinuxSystem::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString LinuxSystem::programFolder() const
{
    return QCoreApplication::applicationDirPath() + '/';
}

} // namespace rendal
