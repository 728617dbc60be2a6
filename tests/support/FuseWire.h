#pragma once
// The wire of a FUSE file system served by this test process: the first
// answer, an entry's attributes, and the writing of an answer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <linux/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::test {

// The answer to the kernel's first question, for the version it speaks.
inline fuse_init_out fuseInitAnswer(const char *body, size_t size, uint32_t maxWrite, fuse_init_in *asked = nullptr)
{
    fuse_init_in init{};
    std::memcpy(&init, body, std::min(sizeof init, size));
    if (asked)
        *asked = init;
    fuse_init_out answer{};
    answer.major = FUSE_KERNEL_VERSION;
    answer.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
    answer.max_readahead = init.max_readahead;
    answer.max_background = 16;
    answer.congestion_threshold = 12;
    answer.max_write = maxWrite;
    answer.time_gran = 1;
    return answer;
}

// An entry's attributes as the kernel wants them, from what the backing
// folder holds.
inline fuse_attr fuseAttr(const struct stat &st)
{
    fuse_attr attr{};
    attr.ino = st.st_ino;
    attr.size = uint64_t(st.st_size);
    attr.blocks = uint64_t(st.st_blocks);
    attr.atime = uint64_t(st.st_atim.tv_sec);
    attr.mtime = uint64_t(st.st_mtim.tv_sec);
    attr.ctime = uint64_t(st.st_ctim.tv_sec);
    attr.atimensec = uint32_t(st.st_atim.tv_nsec);
    attr.mtimensec = uint32_t(st.st_mtim.tv_nsec);
    attr.ctimensec = uint32_t(st.st_ctim.tv_nsec);
    attr.mode = st.st_mode;
    attr.nlink = uint32_t(st.st_nlink);
    attr.uid = st.st_uid;
    attr.gid = st.st_gid;
    attr.rdev = uint32_t(st.st_rdev);
    attr.blksize = uint32_t(st.st_blksize);
    return attr;
}

// Writes one answer to the kernel: the header, then the body in up to two
// parts. An answer to a question the kernel no longer waits for (its thread
// was interrupted, the connection cut) is refused: nothing to do.
inline void fuseReply(int device, uint64_t unique, int error, const void *body = nullptr, size_t size = 0,
                      const void *more = nullptr, size_t moreSize = 0)
{
    std::vector<char> out(sizeof(fuse_out_header) + size + moreSize);
    fuse_out_header header{};
    header.len = uint32_t(out.size());
    header.error = -error;
    header.unique = unique;
    std::memcpy(out.data(), &header, sizeof header);
    if (size)
        std::memcpy(out.data() + sizeof header, body, size);
    if (moreSize)
        std::memcpy(out.data() + sizeof header + size, more, moreSize);
    (void)!::write(device, out.data(), out.size());
}

} // namespace rendal::test
