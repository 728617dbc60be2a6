#pragma once
// A folder mounted as a volume of its own: a FUSE file system served by this
// test process over a folder of its own, which holds what is written. It can
// keep no owners, as FAT, exFAT or NTFS through a driver in user space show
// it (every entry has the owner, group and rights the volume was mounted
// with; a change of rights or owner is taken without a word and changes
// nothing; no hard or symbolic links), and it can refuse to write a file of
// one name, as a full disk would at that write. It is mounted with the type
// `type` ("fuse.fat" names no file system the program knows, so that only
// what it shows tells). Needs root, as the tests run on the build machines.
#include "support/FuseServer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::test {

// What every entry shows where the volume keeps no owners: `uid` and `gid`
// (as mounted for that user), `folderMode` and `fileMode` (the rights of the
// mount's mask).
struct NoOwners {
    uid_t uid;
    gid_t gid;
    mode_t folderMode, fileMode;
};

class FuseFolder : FuseServer {
public:
    // A volume that keeps no owners.
    explicit FuseFolder(NoOwners shown, const char *type = "fuse.fat") : noOwners_(true), shown_(shown) { begin(type); }
    // A volume that keeps them, and where a write into a file named
    // `failWrites` fails for want of room.
    explicit FuseFolder(const std::string &failWrites) : failWrites_(failWrites) { begin("fuse.fat"); }
    // A volume that keeps owners, but shows every folder below its root as
    // the user `uid`'s, as if another had put his at once where one was made.
    struct FoldersOf {
        uid_t uid;
    };
    explicit FuseFolder(FoldersOf folders) : foldersOf_(folders.uid) { begin("fuse.fat"); }
    ~FuseFolder() override { finish(); }

    using FuseServer::mounted;
    QString mountPoint() const { return dir_.path(); }

private:
    void begin(const char *type)
    {
        struct stat root {};
        ::lstat(QFile::encodeName(backing_.path()).constData(), &root);
        rootIno_ = root.st_ino;
        paths_[FUSE_ROOT_ID] = std::string();
        start(mountPoint(), type, 0, QStringLiteral("user_id=0,group_id=0,default_permissions,allow_other"));
    }

    std::string real(uint64_t node) const { return QFile::encodeName(backing_.path()).toStdString() + paths_.at(node); }

    // What an entry shows: its size and times, the mount's owner and rights.
    fuse_attr attrOf(uint64_t node, const struct stat &st) const
    {
        fuse_attr a = fuseAttr(st);
        a.ino = node;
        a.mode = !noOwners_             ? st.st_mode
                 : S_ISDIR(st.st_mode) ? (S_IFDIR | shown_.folderMode)
                                       : (S_IFREG | shown_.fileMode);
        a.uid = noOwners_                                        ? shown_.uid
                : foldersOf_ && S_ISDIR(st.st_mode) && node != FUSE_ROOT_ID ? foldersOf_
                                                                        : st.st_uid;
        a.gid = noOwners_ ? shown_.gid : st.st_gid;
        a.rdev = 0;
        a.blksize = 4096;
        return a;
    }

    // The node of the entry `path` (relative, "/name/..."), made known.
    bool entry(const std::string &path, fuse_entry_out *out)
    {
        struct stat st {};
        if (::lstat((QFile::encodeName(backing_.path()).toStdString() + path).c_str(), &st) != 0)
            return false;
        const uint64_t node = st.st_ino == rootIno_ ? FUSE_ROOT_ID : uint64_t(st.st_ino) + 1;
        paths_[node] = path;
        *out = fuse_entry_out{};
        out->nodeid = node;
        out->attr = attrOf(node, st);
        return true;
    }

    void replyEntry(uint64_t unique, const std::string &path)
    {
        fuse_entry_out out{};
        if (entry(path, &out))
            reply(unique, out);
        else
            reply(unique, errno);
    }

    // A new entry is its maker's, where the volume keeps owners.
    void owned(const std::string &full, const fuse_in_header &in) const
    {
        if (!noOwners_)
            ::lchown(full.c_str(), in.uid, in.gid);
    }
    bool fails(const std::string &path) const
    {
        return !failWrites_.empty() && path.size() > failWrites_.size() &&
               path.compare(path.size() - failWrites_.size() - 1, std::string::npos, '/' + failWrites_) == 0;
    }

    // After a rename, the nodes below the old path stand below the new one.
    void moved(const std::string &from, const std::string &to)
    {
        for (auto &[node, path] : paths_)
            if (path == from || path.rfind(from + '/', 0) == 0)
                path = to + path.substr(from.size());
    }

    void handle(const fuse_in_header &in, const char *body, size_t size) override
    {
        const auto known = [&](uint64_t node) { return paths_.count(node) > 0; };
        if (in.opcode != FUSE_INIT && in.opcode != FUSE_FORGET && in.opcode != FUSE_BATCH_FORGET &&
            in.opcode != FUSE_INTERRUPT && in.opcode != FUSE_DESTROY && in.opcode != FUSE_STATFS && !known(in.nodeid)) {
            reply(in.unique, ENOENT);
            return;
        }
        switch (in.opcode) {
        case FUSE_INIT:
            replyInit(in.unique, body, size, 1 << 20);
            break;
        case FUSE_LOOKUP:
            replyEntry(in.unique, paths_[in.nodeid] + '/' + body);
            break;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
        case FUSE_DESTROY:
            break;  // no answer expected
        case FUSE_GETATTR:
        case FUSE_SETATTR: {
            const std::string path = real(in.nodeid);
            if (in.opcode == FUSE_SETATTR) {
                // Where the volume keeps no owners, owner and rights stay
                // what the mount says, without a word.
                fuse_setattr_in set{};
                std::memcpy(&set, body, std::min(sizeof set, size));
                if (!noOwners_ && (set.valid & FATTR_MODE))
                    ::chmod(path.c_str(), set.mode & 07777);
                if (!noOwners_ && (set.valid & (FATTR_UID | FATTR_GID)))
                    ::lchown(path.c_str(), (set.valid & FATTR_UID) ? set.uid : uid_t(-1),
                             (set.valid & FATTR_GID) ? set.gid : gid_t(-1));
                if ((set.valid & FATTR_SIZE) && ::truncate(path.c_str(), off_t(set.size)) != 0) {
                    reply(in.unique, errno);
                    break;
                }
                if (set.valid & (FATTR_ATIME | FATTR_MTIME | FATTR_ATIME_NOW | FATTR_MTIME_NOW)) {
                    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
                    if (set.valid & FATTR_ATIME_NOW)
                        times[0].tv_nsec = UTIME_NOW;
                    else if (set.valid & FATTR_ATIME)
                        times[0] = {time_t(set.atime), long(set.atimensec)};
                    if (set.valid & FATTR_MTIME_NOW)
                        times[1].tv_nsec = UTIME_NOW;
                    else if (set.valid & FATTR_MTIME)
                        times[1] = {time_t(set.mtime), long(set.mtimensec)};
                    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
                }
            }
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) {
                reply(in.unique, errno);
                break;
            }
            fuse_attr_out out{};
            out.attr = attrOf(in.nodeid, st);
            reply(in.unique, out);
            break;
        }
        case FUSE_MKDIR: {
            fuse_mkdir_in make{};
            std::memcpy(&make, body, sizeof make);
            const std::string path = paths_[in.nodeid] + '/' + (body + sizeof make);
            const std::string full = QFile::encodeName(backing_.path()).toStdString() + path;
            if (::mkdir(full.c_str(), noOwners_ ? 0700 : make.mode & ~make.umask & 07777) != 0) {
                reply(in.unique, errno);
                break;
            }
            owned(full, in);
            replyEntry(in.unique, path);
            break;
        }
        case FUSE_UNLINK:
        case FUSE_RMDIR: {
            const std::string path = real(in.nodeid) + '/' + body;
            const int done = in.opcode == FUSE_UNLINK ? ::unlink(path.c_str()) : ::rmdir(path.c_str());
            reply(in.unique, done == 0 ? 0 : errno);
            break;
        }
        case FUSE_RENAME:
        case FUSE_RENAME2: {
            uint64_t newdir = 0;
            unsigned flags = 0;
            const char *names = body;
            if (in.opcode == FUSE_RENAME) {
                fuse_rename_in r{};
                std::memcpy(&r, body, sizeof r);
                newdir = r.newdir;
                names += sizeof r;
            } else {
                fuse_rename2_in r{};
                std::memcpy(&r, body, sizeof r);
                newdir = r.newdir;
                flags = r.flags;
                names += sizeof r;
            }
            if (!known(newdir) || (flags & ~unsigned(RENAME_NOREPLACE))) {
                reply(in.unique, known(newdir) ? EINVAL : ENOENT);
                break;
            }
            const std::string from = paths_[in.nodeid] + '/' + names;
            const std::string to = paths_[newdir] + '/' + (names + std::strlen(names) + 1);
            const std::string base = QFile::encodeName(backing_.path()).toStdString();
            if (::renameat2(AT_FDCWD, (base + from).c_str(), AT_FDCWD, (base + to).c_str(), flags) != 0) {
                reply(in.unique, errno);
                break;
            }
            moved(from, to);
            reply(in.unique, 0);
            break;
        }
        case FUSE_OPEN: {
            fuse_open_in open{};
            std::memcpy(&open, body, std::min(sizeof open, size));
            const std::string path = real(in.nodeid);
            const int fd = ::open(path.c_str(), int(open.flags & ~unsigned(O_CREAT | O_EXCL | O_NOCTTY)) | O_CLOEXEC);
            fuse_open_out out{};
            out.fh = uint64_t(fd);
            if (fd < 0) {
                reply(in.unique, errno);
                break;
            }
            failing_[out.fh] = fails(path);
            reply(in.unique, out);
            break;
        }
        case FUSE_CREATE: {
            fuse_create_in create{};
            std::memcpy(&create, body, sizeof create);
            const std::string path = paths_[in.nodeid] + '/' + (body + sizeof create);
            const std::string full = QFile::encodeName(backing_.path()).toStdString() + path;
            const int fd = ::open(full.c_str(), int(create.flags) | O_CREAT | O_CLOEXEC,
                                  noOwners_ ? 0600 : create.mode & ~create.umask & 07777);
            if (fd >= 0) {
                owned(full, in);
                failing_[uint64_t(fd)] = fails(path);
            }
            struct {
                fuse_entry_out entry;
                fuse_open_out open;
            } out{};
            if (fd < 0 || !entry(path, &out.entry)) {
                reply(in.unique, errno);
                if (fd >= 0)
                    ::close(fd);
                break;
            }
            out.open.fh = uint64_t(fd);
            reply(in.unique, out);
            break;
        }
        case FUSE_READ: {
            fuse_read_in read{};
            std::memcpy(&read, body, std::min(sizeof read, size));
            std::vector<char> data(read.size);
            const ssize_t got = ::pread(int(read.fh), data.data(), data.size(), off_t(read.offset));
            reply(in.unique, got < 0 ? errno : 0, data.data(), got < 0 ? 0 : size_t(got));
            break;
        }
        case FUSE_WRITE: {
            fuse_write_in write{};
            std::memcpy(&write, body, sizeof write);
            errno = ENOSPC;
            const ssize_t put = failing_[write.fh] ? -1
                                                   : ::pwrite(int(write.fh), body + sizeof write, write.size,
                                                              off_t(write.offset));
            fuse_write_out out{};
            out.size = uint32_t(std::max<ssize_t>(put, 0));
            if (put < 0)
                reply(in.unique, errno);
            else
                reply(in.unique, out);
            break;
        }
        case FUSE_RELEASE: {
            fuse_release_in release{};
            std::memcpy(&release, body, std::min(sizeof release, size));
            ::close(int(release.fh));
            reply(in.unique, 0);
            break;
        }
        case FUSE_FSYNC: {
            fuse_fsync_in sync{};
            std::memcpy(&sync, body, std::min(sizeof sync, size));
            reply(in.unique, ::fsync(int(sync.fh)) == 0 ? 0 : errno);
            break;
        }
        case FUSE_FLUSH:
        case FUSE_FSYNCDIR:
        case FUSE_RELEASEDIR:
        case FUSE_ACCESS:
            reply(in.unique, 0);
            break;
        case FUSE_OPENDIR: {
            fuse_open_out out{};
            reply(in.unique, out);
            break;
        }
        case FUSE_READDIR: {
            fuse_read_in read{};
            std::memcpy(&read, body, std::min(sizeof read, size));
            std::vector<std::string> names;
            if (DIR *dir = ::opendir(real(in.nodeid).c_str())) {
                while (const dirent *d = ::readdir(dir))
                    names.emplace_back(d->d_name);
                ::closedir(dir);
            }
            std::sort(names.begin(), names.end());
            std::vector<char> out;
            for (size_t i = size_t(read.offset); i < names.size(); ++i) {
                const size_t length = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + names[i].size());
                if (out.size() + length > read.size)
                    break;
                std::vector<char> one(length, 0);
                fuse_dirent d{};
                d.ino = 0xffffffff;  // looked up by name
                d.off = i + 1;
                d.namelen = uint32_t(names[i].size());
                d.type = DT_UNKNOWN;
                std::memcpy(one.data(), &d, FUSE_NAME_OFFSET);
                std::memcpy(one.data() + FUSE_NAME_OFFSET, names[i].data(), names[i].size());
                out.insert(out.end(), one.begin(), one.end());
            }
            reply(in.unique, 0, out.data(), out.size());
            break;
        }
        case FUSE_STATFS:
            replyStatfs(in.unique, 1 << 20);
            break;
        case FUSE_LINK:
        case FUSE_SYMLINK:
        case FUSE_MKNOD:
            reply(in.unique, EPERM);  // no links on such a volume
            break;
        default:
            reply(in.unique, ENOSYS);
            break;
        }
    }

    QTemporaryDir backing_, dir_;
    bool noOwners_ = false;
    NoOwners shown_{};
    std::string failWrites_;
    uid_t foldersOf_ = 0;
    std::map<uint64_t, bool> failing_;  // open files whose writes fail, by their handle
    ino_t rootIno_ = 0;
    std::map<uint64_t, std::string> paths_;
};

} // namespace rendal::test
