#include "platform/DirectoryWalk.h"
#include "platform/ParallelWalk.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace nuvrel {
namespace {

QDateTime timeFrom(const statx_timestamp &ts)
{
    return QDateTime::fromMSecsSinceEpoch(ts.tv_sec * 1000 + ts.tv_nsec / 1'000'000, Qt::UTC);
}

// statx rather than stat: it says when a file system keeps no access time.
std::optional<FileInfo> describe(int dirFd, const char *name)
{
    struct statx stx
    {};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_INO | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_UID;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &stx) != 0)
        return std::nullopt;
    FileInfo info;
    info.type = S_ISREG(stx.stx_mode) ? EntryType::regular
        : S_ISDIR(stx.stx_mode)       ? EntryType::directory
        : S_ISLNK(stx.stx_mode)       ? EntryType::symlink
                                      : EntryType::other;
    info.size = qint64(stx.stx_size);
    if (stx.stx_mask & STATX_MTIME) {
        info.modified = timeFrom(stx.stx_mtime);
        info.modifiedNs = stx.stx_mtime.tv_sec * 1'000'000'000 + stx.stx_mtime.tv_nsec;
    }
    if (stx.stx_mask & STATX_CTIME) {
        info.changed = timeFrom(stx.stx_ctime);
        info.changedNs = stx.stx_ctime.tv_sec * 1'000'000'000 + stx.stx_ctime.tv_nsec;
    }
    info.owner = stx.stx_uid;
    if (stx.stx_mask & STATX_ATIME)
        info.accessed = timeFrom(stx.stx_atime);
    info.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    info.inode = stx.stx_ino;
    return info;
}

struct Found
{
    std::vector<quint32> order; // where a single walk would have met it
    WalkEntry entry;
};

class FileVisitor : public FolderVisitor
{
public:
    explicit FileVisitor(const FileSearch &search) : m_search(search) {}

    bool visit(const WalkFolder &folder, const char *name, unsigned char type, quint32 position) override
    {
        if (m_search.skipHidden && name[0] == '.')
            return false;
        std::optional<FileInfo> info;
        if (type == DT_UNKNOWN) {
            info = describe(folder.fd, name);
            if (!info)
                return false;
            type = info->isDirectory() ? DT_DIR : info->isRegular() ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            return !(m_search.skipPackageContents
                     && isPackageName(QByteArray::fromRawData(name, qsizetype(std::strlen(name)))));
        if (type != DT_REG)
            return false; // links, devices, pipes, sockets: never examined further
        if (m_search.acceptName && !m_search.acceptName(name))
            return false;
        if (!info)
            info = describe(folder.fd, name);
        if (!info || !info->isRegular() || info->size < m_search.minimumSize)
            return false;
        Found found;
        found.order.reserve(folder.order.size() + 1);
        found.order = folder.order;
        found.order.push_back(position);
        found.entry.name = QByteArray(name);
        found.entry.path = folder.path + '/' + found.entry.name;
        found.entry.info = *info;
        found.entry.depth = folder.depth + 1;
        m_found.push_back(std::move(found));
        return false;
    }

    std::vector<Found> &found() { return m_found; }

private:
    const FileSearch &m_search;
    std::vector<Found> m_found;
};

} // namespace

QList<WalkEntry> findFiles(const QList<QByteArray> &roots, const FileSearch &search)
{
    std::vector<WalkFolder> folders;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const int fd = openRootFolder(roots[i]);
        if (fd < 0)
            continue;
        QByteArray path = roots[i];
        while (path.endsWith('/'))
            path.chop(1); // "/" becomes "", so its children read "/name"
        folders.push_back(WalkFolder{fd, path, {quint32(i)}, 0, 0});
    }
    std::vector<FileVisitor> visitors(size_t(walkWorkerCount()), FileVisitor{search});
    std::vector<FolderVisitor *> workers;
    for (FileVisitor &visitor : visitors)
        workers.push_back(&visitor);
    parallelWalk(std::move(folders), workers, {.keepPaths = true, .keepOrder = true});

    std::vector<Found> all;
    for (FileVisitor &visitor : visitors)
        std::move(visitor.found().begin(), visitor.found().end(), std::back_inserter(all));
    std::sort(all.begin(), all.end(), [](const Found &a, const Found &b) { return a.order < b.order; });
    QList<WalkEntry> entries;
    entries.reserve(qsizetype(all.size()));
    for (Found &found : all)
        entries.append(std::move(found.entry));
    return entries;
}

} // namespace nuvrel
