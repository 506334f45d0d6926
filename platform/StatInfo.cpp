#include "platform/StatInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace nuvrel {
namespace {

QDateTime timeFrom(const struct timespec &ts)
{
    // UTC avoids a time-zone lookup per entry; callers compare instants.
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000, Qt::UTC);
}

EntryType typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryType::regular;
    if (S_ISDIR(mode))
        return EntryType::directory;
    if (S_ISLNK(mode))
        return EntryType::symlink;
    return EntryType::other;
}

} // namespace

FileInfo fileInfoFromStat(const struct stat &st)
{
    FileInfo info;
    info.type = typeOf(st.st_mode);
    info.size = st.st_size;
    info.modified = timeFrom(st.st_mtim);
    info.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    info.accessed = timeFrom(st.st_atim);
    info.changed = timeFrom(st.st_ctim);
    info.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.owner = st.st_uid;
    return info;
}

std::optional<FileInfo> statAt(int dirFd, const char *name)
{
    struct stat st = {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return fileInfoFromStat(st);
}

quint64 mountIdOf(int fd)
{
#ifdef STATX_MNT_ID
    struct statx stx
    {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &stx) == 0 && (stx.stx_mask & STATX_MNT_ID))
        return stx.stx_mnt_id;
#else
    Q_UNUSED(fd);
#endif
    return 0;
}

} // namespace nuvrel
