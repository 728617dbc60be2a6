/*
 * Turns stat results into identities and fingerprints that can be compared later. The helpers in
 * the inner namespace work on an opened folder or a FileId already taken; the outer functions
 * start from a path and hand over to them. A file that cannot be looked at yields an empty value,
 * not an error.
 */
#include "project/FileIdentities.h"

#include "project/ProjectFolder.h"
#include "project/ProjektSpeichern.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace rendal::project::saving {

FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    if (!S_ISREG(st.st_mode))
        return id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // One count of nanoseconds: 5 s and 20 ns give 5000000020.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

FileIdentity fileIdentityIn(const OpenFolder &folder, const QString &name)
{
    struct stat st {};
    return folder.look(name, &st) ? identityOf(st) : FileIdentity();
}

std::map<QString, FileIdentity> copyFiles(const OpenFolder &folder, const QStringList &attachments)
{
    std::map<QString, FileIdentity> files;
    // A missing or non-regular file still gets its entry, with an empty identity; a repeated name
    // keeps one.
    for (const QString &name : attachments)
        files[name] = fileIdentityIn(folder, name);
    return files;
}

FileFingerprint fingerprintAs(const QString &file, const FileId &id, const QByteArray &bytes)
{
    FileFingerprint f;
    f.path = file;
    f.device = id.device;
    f.inode = id.inode;
    f.size = id.size;
    f.modifiedNs = id.modifiedNs;
    // Hashes the bytes handed in, not the file on disk, so the caller must pass those that belong
    // to `id`.
    f.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return f;
}

} // namespace rendal::project::saving

namespace rendal::project {

FileIdentity fileIdentity(const QString &path)
{
    struct stat st {};
    // lstat does not follow a link in the last component, so a link gives an empty identity.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? saving::identityOf(st) : FileIdentity();
}

FileFingerprint fingerprintOf(const QString &path, const QByteArray &bytes)
{
    const QString file = projectFileBehind(path, nullptr);
    struct stat st {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return FileFingerprint();
    return saving::fingerprintAs(file,
                                 FileId{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec},
                                 bytes);
}

std::map<QString, FileIdentity> attachmentCopyFiles(const QString &folder, const QByteArray &projectFile)
{
    return saving::copyFiles(OpenFolder(folder), copiesNamedBy(projectFile).attachments);
}

} // namespace rendal::project
