#include "platform/FileCatalog.h"

#include "platform/ParallelWalk.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <numeric>
#include <span>
#include <sys/stat.h>

namespace nuvrel {

namespace {

struct FoundFile
{
    qint64 size;
    dev_t device;
    ino_t inode;
    quint32 folder; // index in the walk's folders
    quint32 position; // in the folder's listing
    quint32 name; // offset in the walk's names
};

struct FoundFolder
{
    quint32 pathEnd; // in the walk's paths; starts where the previous one ends
    quint32 orderEnd; // in the walk's orders, likewise
};

// What one worker found; only folders holding a file are kept.
class CatalogVisitor : public FolderVisitor
{
public:
    explicit CatalogVisitor(const FileSearch &search) : m_search(search) { }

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
        struct stat st {};
        if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false; // vanished or unreadable: passed over
        if (S_ISDIR(st.st_mode))
            return mayEnter(name);
        if (!S_ISREG(st.st_mode) || st.st_size < m_search.minimumSize)
            return false;
        files.push_back({st.st_size, st.st_dev, st.st_ino, currentFolder(), position, quint32(names.size())});
        names.append(name, std::strlen(name) + 1);
        return false;
    }

    std::vector<FoundFile> files;
    std::vector<FoundFolder> folders;
    std::string names;
    std::string paths;
    std::vector<quint32> orders;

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
            folders.push_back({quint32(paths.size()), quint32(orders.size())});
        }
        return quint32(m_folderIndex);
    }

    const FileSearch &m_search;
    const WalkFolder *m_folder = nullptr;
    qsizetype m_folderIndex = -1;
};

// Every worker's findings under one numbering.
struct Found
{
    std::vector<FoundFile> files;
    std::vector<FoundFolder> folders;
    std::string names;
    std::string paths;
    std::vector<quint32> orders;

    void add(CatalogVisitor &visitor)
    {
        const auto folderBase = quint32(folders.size());
        const auto nameBase = quint32(names.size());
        const auto pathBase = quint32(paths.size());
        const auto orderBase = quint32(orders.size());
        for (FoundFile file : visitor.files) {
            file.folder += folderBase;
            file.name += nameBase;
            files.push_back(file);
        }
        for (const FoundFolder &folder : visitor.folders)
            folders.push_back({folder.pathEnd + pathBase, folder.orderEnd + orderBase});
        names += visitor.names;
        paths += visitor.paths;
        orders.insert(orders.end(), visitor.orders.begin(), visitor.orders.end());
        visitor.files = {}; // no longer needed: make room for the next
        visitor.folders = {};
        visitor.names = {};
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
    bool walkedBefore(const FoundFile &a, const FoundFile &b) const
    {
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

class CatalogBuilder
{
public:
    static FileCatalog build(Found &found)
    {
        std::sort(found.files.begin(), found.files.end(),
                  [&](const FoundFile &a, const FoundFile &b) { return found.walkedBefore(a, b); });
        const std::vector<bool> repeated = repeatedIdentities(found.files);

        FileCatalog catalog;
        catalog.m_folderPaths = std::move(found.paths);
        catalog.m_folderEnds.reserve(found.folders.size());
        for (const FoundFolder &folder : found.folders)
            catalog.m_folderEnds.push_back(folder.pathEnd);
        catalog.m_files.reserve(found.files.size());
        for (size_t i = 0; i < found.files.size(); ++i) {
            if (repeated[i])
                continue;
            const FoundFile &file = found.files[i];
            const char *name = found.names.data() + file.name;
            catalog.m_files.push_back({file.size, file.folder, quint32(catalog.m_names.size())});
            catalog.m_names.append(name, std::strlen(name) + 1);
        }
        return catalog;
    }

private:
    // Files (in walk order) whose device and inode an earlier file has.
    static std::vector<bool> repeatedIdentities(const std::vector<FoundFile> &files)
    {
        std::vector<quint32> byIdentity(files.size());
        std::iota(byIdentity.begin(), byIdentity.end(), 0u);
        std::stable_sort(byIdentity.begin(), byIdentity.end(), [&](quint32 a, quint32 b) {
            return std::tie(files[a].device, files[a].inode) < std::tie(files[b].device, files[b].inode);
        });
        std::vector<bool> repeated(files.size(), false);
        for (size_t k = 1; k < byIdentity.size(); ++k) {
            const FoundFile &previous = files[byIdentity[k - 1]];
            const FoundFile &file = files[byIdentity[k]];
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
        folders.push_back(WalkFolder{fd, path, {quint32(i)}, 0, 0});
    }
    std::vector<CatalogVisitor> visitors(size_t(walkWorkerCount()), CatalogVisitor{search});
    std::vector<FolderVisitor *> workers;
    for (CatalogVisitor &visitor : visitors)
        workers.push_back(&visitor);
    parallelWalk(std::move(folders), workers, {.keepPaths = true, .keepOrder = true});

    Found found;
    for (CatalogVisitor &visitor : visitors)
        found.add(visitor);
    return CatalogBuilder::build(found);
}

QByteArray FileCatalog::path(qsizetype i) const
{
    const File &file = m_files[size_t(i)];
    const quint32 begin = file.folder == 0 ? 0 : m_folderEnds[file.folder - 1];
    const QByteArrayView folder(m_folderPaths.data() + begin, m_folderEnds[file.folder] - begin);
    const QByteArrayView fileName(m_names.data() + file.name);
    QByteArray path;
    path.reserve(folder.size() + 1 + fileName.size());
    path.append(folder).append('/').append(fileName);
    return path;
}

} // namespace nuvrel
