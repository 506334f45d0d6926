#include "platform/FileIdentity.h"

namespace nuvrel {

FileIdentity FileIdentity::fromStat(const struct stat &st)
{
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.type = S_ISREG(st.st_mode) ? EntryType::regular
        : S_ISDIR(st.st_mode)           ? EntryType::directory
        : S_ISLNK(st.st_mode)           ? EntryType::symlink
                                        : EntryType::other;
    identity.owner = st.st_uid;
    identity.size = st.st_size;
    identity.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    identity.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return identity;
}

FileIdentity FileIdentity::fromInfo(const FileInfo &info)
{
    return {info.device, info.inode, info.type, info.owner, info.size, info.modifiedNs, info.changedNs};
}

std::optional<FileIdentity> FileIdentity::ofPath(const QByteArray &path)
{
    struct stat st = {};
    if (path.isEmpty() || ::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return fromStat(st);
}

bool FileIdentity::matches(const FileIdentity &now) const
{
    if (device != now.device || inode != now.inode || type != now.type || owner != now.owner)
        return false;
    // A folder's size and time change whenever something inside does.
    if (type != EntryType::regular)
        return true;
    return size == now.size && modifiedNs == now.modifiedNs && (changedNs == 0 || changedNs == now.changedNs);
}

} // namespace nuvrel
