#include "platform/FileCatalog.h"

#include "platform/FreedMemory.h"
#include "platform/ParallelWalk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <span>
#include <sys/stat.h>
#include <sys/stat.h>

namespace nuvrel {

namespace {

using File = FileCatalog::File;

struct FoundFolder
{
    quint32 pathEnd; // in the walk's paths; starts where the previous one ends
    quint32 orderEnd; // in the walk's orders, likewise
    quint16 root;
};

// Small tables of the few values many files share: devices, owners.
template<typename T>
quint16 indexIn(std::vector<T> &table, T value)
{
    const auto it = std::find(table.begin(), table.end(), value);
    if (it != table.end())
        return quint16(it - table.begin());
    table.push_back(value);
    return quint16(table.size() - 1);
}

qint64 nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// What one worker found; only folders holding a file are kept.
class CatalogVisitor : public FolderVisitor
{
public:
    explicit CatalogVisitor(const FileSearch &search) : m_search(search) {}

    void enter(const WalkFolder &folder) override
    {
        m_folder = &folder;
        m_folderIndex = -1;
    }

    bool visit(const WalkFolder &folder, const char *name, unsigned char type, quint32 position) override
    {
        if (m_search.skipHidden && name[0] == '.')
            return false;
        if (type == DT_DIR)
            return mayEnter(name);
        if (type != DT_REG && type != DT_UNKNOWN)
            return false; // links, devices, pipes, sockets: never examined
        struct stat st = {};
        if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false; // vanished or unreadable: passed over
        if (S_ISDIR(st.st_mode))
            return mayEnter(name);
        if (!S_ISREG(st.st_mode) || st.st_size < m_search.minimumSize)
            return false;
        files.push_back({st.st_size, quint64(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                         currentFolder(), names.add(name, std::strlen(name)), indexIn(devices, st.st_dev),
                         indexIn(owners, st.st_uid), position});
        return false;
    }

    std::deque<File> files; // grows by blocks: never copied while the walk runs
    std::vector<FoundFolder> folders;
    NameArena names;
    std::string paths;
    std::vector<quint32> orders;
    std::vector<dev_t> devices;
    std::vector<uid_t> owners;

private:
    bool mayEnter(const char *name) const
    {
        return !(m_search.skipPackageContents
                 && isPackageName(QByteArray::fromRawData(name, qsizetype(std::strlen(name)))));
    }

    quint32 currentFolder()
    {
        if (m_folderIndex < 0) {
            m_folderIndex = qsizetype(folders.size());
            paths.append(m_folder->path.constData(), size_t(m_folder->path.size()));
            orders.insert(orders.end(), m_folder->order.begin(), m_folder->order.end());
            folders.push_back({quint32(paths.size()), quint32(orders.size()), quint16(m_folder->slot)});
        }
        return quint32(m_folderIndex);
    }

    const FileSearch &m_search;
    const WalkFolder *m_folder = nullptr;
    qsizetype m_folderIndex = -1;
};

constexpr size_t kFilesBetweenReturns = 32 * 1024;

// Every worker's findings under one numbering.
struct Found
{
    std::vector<File> files;
    std::vector<FoundFolder> folders;
    NameArena names;
    std::string paths;
    std::vector<quint32> orders;
    std::vector<dev_t> devices;
    std::vector<uid_t> owners;

    void add(CatalogVisitor &visitor)
    {
        const auto folderBase = quint32(folders.size());
        const quint32 nameBase = names.append(std::move(visitor.names));
        const auto pathBase = quint32(paths.size());
        const auto orderBase = quint32(orders.size());
        std::vector<quint16> deviceIndex, ownerIndex;
        for (dev_t device : visitor.devices)
            deviceIndex.push_back(indexIn(devices, device));
        for (uid_t owner : visitor.owners)
            ownerIndex.push_back(indexIn(owners, owner));
        for (size_t moved = 1; !visitor.files.empty(); visitor.files.pop_front(), ++moved) {
            // The blocks given up belong to the worker's pool, which this
            // thread does not reuse: hand them back as the copy proceeds, so
            // the files are never held twice.
            if (moved % kFilesBetweenReturns == 0)
                returnFreedMemory();
            File file = visitor.files.front();
            file.folder += folderBase;
            file.name += nameBase;
            file.device = deviceIndex[file.device];
            file.owner = ownerIndex[file.owner];
            files.push_back(file);
        }
        for (const FoundFolder &folder : visitor.folders)
            folders.push_back({folder.pathEnd + pathBase, folder.orderEnd + orderBase, folder.root});
        paths += visitor.paths;
        orders.insert(orders.end(), visitor.orders.begin(), visitor.orders.end());
        visitor.folders = {}; // no longer needed: make room for the next
        visitor.paths = {};
        visitor.orders = {};
    }

    std::span<const quint32> orderOf(quint32 folder) const
    {
        const quint32 begin = folder == 0 ? 0 : folders[folder - 1].orderEnd;
        return {orders.data() + begin, folders[folder].orderEnd - begin};
    }

    // Where a single walk meets a file: its folder's listing positions from
    // the root, then its own.
    bool walkedBefore(const File &a, const File &b) const
    {
        if (a.folder == b.folder)
            return a.position < b.position;
        const std::span<const quint32> first = orderOf(a.folder);
        const std::span<const quint32> second = orderOf(b.folder);
        const size_t length = std::min(first.size(), second.size()) + 1;
        for (size_t k = 0; k < length; ++k) {
            const quint32 x = k < first.size() ? first[k] : a.position;
            const quint32 y = k < second.size() ? second[k] : b.position;
            if (x != y)
                return x < y;
        }
        return first.size() < second.size();
    }
};

} // namespace

quint32 NameArena::add(const char *name, size_t length)
{
    if (m_used + length + 1 > kBlockSize) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_used = 0;
    }
    const quint32 handle = quint32((m_blocks.size() - 1) << kBlockBits) | m_used;
    std::memcpy(m_blocks.back().get() + m_used, name, length);
    m_blocks.back()[m_used + length] = 0;
    m_used += quint32(length + 1);
    return handle;
}

quint32 NameArena::append(NameArena &&other)
{
    const auto base = quint32(m_blocks.size() << kBlockBits);
    for (auto &block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_used = other.m_used;
    other.m_blocks.clear();
    other.m_used = kBlockSize;
    return base;
}

class CatalogBuilder
{
public:
    // Sorts and thins the found files in place: the catalogue takes over the
    // walk's buffers rather than copying them.
    static FileCatalog build(Found &found, const QList<QByteArray> &roots)
    {
        std::sort(found.files.begin(), found.files.end(),
                  [&](const File &a, const File &b) { return found.walkedBefore(a, b); });
        const std::vector<bool> repeated = repeatedIdentities(found.files);
        size_t kept = 0;
        for (size_t i = 0; i < found.files.size(); ++i) {
            if (!repeated[i])
                found.files[kept++] = found.files[i];
        }
        found.files.resize(kept);
        found.files.shrink_to_fit();

        FileCatalog catalog;
        catalog.m_files = std::move(found.files);
        catalog.m_names = std::move(found.names);
        catalog.m_folderPaths = std::move(found.paths);
        catalog.m_folderEnds.reserve(found.folders.size());
        catalog.m_folderRoots.reserve(found.folders.size());
        for (const FoundFolder &folder : found.folders) {
            catalog.m_folderEnds.push_back(folder.pathEnd);
            catalog.m_folderRoots.push_back(folder.root);
        }
        catalog.m_devices = std::move(found.devices);
        catalog.m_owners = std::move(found.owners);
        catalog.m_roots = roots;
        return catalog;
    }

private:
    // Files (in walk order) whose device and inode an earlier file has.
    static std::vector<bool> repeatedIdentities(const std::vector<File> &files)
    {
        std::vector<quint32> byIdentity(files.size());
        std::iota(byIdentity.begin(), byIdentity.end(), 0u);
        std::stable_sort(byIdentity.begin(), byIdentity.end(), [&](quint32 a, quint32 b) {
            return std::tie(files[a].device, files[a].inode) < std::tie(files[b].device, files[b].inode);
        });
        std::vector<bool> repeated(files.size(), false);
        for (size_t k = 1; k < byIdentity.size(); ++k) {
            const File &previous = files[byIdentity[k - 1]];
            const File &file = files[byIdentity[k]];
            repeated[byIdentity[k]] = file.device == previous.device && file.inode == previous.inode;
        }
        return repeated;
    }
};

FileCatalog FileCatalog::collect(const QList<QByteArray> &roots, const FileSearch &search)
{
    std::vector<WalkFolder> folders;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const int fd = openRootFolder(roots[i]);
        if (fd < 0)
            continue;
        QByteArray path = roots[i];
        while (path.endsWith('/'))
            path.chop(1); // "/" becomes "", so its children read "/name"
        folders.push_back(WalkFolder{fd, path, {quint32(i)}, 0, int(i)});
    }
    std::deque<CatalogVisitor> visitors; // they hold their places: the walk keeps pointers to them
    for (int i = 0; i < walkWorkerCount(); ++i)
        visitors.emplace_back(search);
    std::vector<FolderVisitor *> workers;
    for (CatalogVisitor &visitor : visitors)
        workers.push_back(&visitor);
    parallelWalk(std::move(folders), workers, {.keepPaths = true, .keepOrder = true});

    Found found;
    size_t total = 0;
    for (const CatalogVisitor &visitor : visitors)
        total += visitor.files.size();
    found.files.reserve(total);
    for (CatalogVisitor &visitor : visitors)
        found.add(visitor);
    FileCatalog catalog = CatalogBuilder::build(found, roots);
    returnFreedMemory();
    return catalog;
}

QByteArray FileCatalog::path(qsizetype i) const
{
    const File &file = m_files[size_t(i)];
    const quint32 begin = file.folder == 0 ? 0 : m_folderEnds[file.folder - 1];
    const QByteArrayView folder(m_folderPaths.data() + begin, m_folderEnds[file.folder] - begin);
    const QByteArrayView fileName(m_names.at(file.name));
    QByteArray path;
    path.reserve(folder.size() + 1 + fileName.size());
    path.append(folder).append('/').append(fileName);
    return path;
}

FileCatalog FileCatalog::subset(std::span<const quint32> files) const
{
    FileCatalog part;
    part.m_files.reserve(files.size());
    for (quint32 i : files) {
        File file = m_files[i];
        const char *name = m_names.at(file.name);
        file.name = part.m_names.add(name, std::strlen(name));
        part.m_files.push_back(file);
    }
    part.m_folderPaths = m_folderPaths;
    part.m_folderEnds = m_folderEnds;
    part.m_folderRoots = m_folderRoots;
    part.m_devices = m_devices;
    part.m_owners = m_owners;
    part.m_roots = m_roots;
    return part;
}

const QByteArray &FileCatalog::root(qsizetype i) const
{
    return m_roots[m_folderRoots[m_files[size_t(i)].folder]];
}

FileIdentity FileCatalog::identity(qsizetype i) const
{
    const File &file = m_files[size_t(i)];
    FileIdentity identity;
    identity.device = m_devices[file.device];
    identity.inode = ino_t(file.inode);
    identity.type = EntryType::regular;
    identity.owner = m_owners[file.owner];
    identity.size = file.size;
    identity.modifiedNs = file.modifiedNs;
    identity.changedNs = file.changedNs;
    return identity;
}

FileStamp FileCatalog::stamp(qsizetype i) const
{
    const File &file = m_files[size_t(i)];
    return {m_devices[file.device], ino_t(file.inode), file.size, file.modifiedNs, file.changedNs};
}

std::optional<FileStamp> regularFileStamp(const QByteArray &path)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{st.st_dev, st.st_ino, qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

} // namespace nuvrel
