#include "platform/DirectoryWalk.h"
#include "platform/ParallelWalk.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr size_t kSubfoldersPerBatch = 128;

// Adds up the apparent size of every entry, per slot (one slot per folder
// being measured); each worker keeps its own sums.
class SizeVisitor : public FolderVisitor
{
public:
    explicit SizeVisitor(size_t slotCount) : m_totals(slotCount, 0) {}

    bool visit(const WalkFolder &folder, const char *name, unsigned char, quint32) override
    {
        struct stat st = {};
        if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false; // vanished: it no longer takes space
        m_totals[size_t(folder.slot)] += st.st_size;
        return S_ISDIR(st.st_mode);
    }

    const std::vector<qint64> &totals() const { return m_totals; }

private:
    std::vector<qint64> m_totals;
};

// What lies below each folder, by slot.
std::vector<qint64> sizesBelow(std::vector<WalkFolder> folders, size_t slotCount)
{
    std::vector<SizeVisitor> visitors(size_t(walkWorkerCount()), SizeVisitor{slotCount});
    std::vector<FolderVisitor *> workers;
    for (SizeVisitor &visitor : visitors)
        workers.push_back(&visitor);
    parallelWalk(std::move(folders), workers, {});
    std::vector<qint64> totals(slotCount, 0);
    for (const SizeVisitor &visitor : visitors) {
        for (size_t i = 0; i < slotCount; ++i)
            totals[i] += visitor.totals()[i];
    }
    return totals;
}

} // namespace

qint64 totalApparentSize(const QByteArray &path)
{
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return st.st_size;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    return sizesBelow({WalkFolder{fd, {}, {}, 0, 0}}, 1).front();
}

std::optional<QList<ChildSize>> measureChildren(const QByteArray &folder)
{
    const int fd = openRootFolder(folder);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    QList<ChildSize> children;
    std::vector<int> subfolders; // indexes of the children to walk
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        ChildSize child{QByteArray(name), 0};
        struct stat st = {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                subfolders.push_back(int(children.size()));
            else
                child.size = st.st_size;
        }
        children.append(child);
    }
    // Opened a batch at a time: a folder with thousands of subfolders must
    // not run out of descriptors.
    for (size_t first = 0; first < subfolders.size(); first += kSubfoldersPerBatch) {
        std::vector<WalkFolder> batch;
        for (size_t i = first; i < std::min(subfolders.size(), first + kSubfoldersPerBatch); ++i) {
            const int index = subfolders[i];
            if (const int childFd = openSubfolder(fd, children[index].name.constData()); childFd >= 0)
                batch.push_back(WalkFolder{childFd, {}, {}, 0, index});
        }
        const std::vector<qint64> below = sizesBelow(std::move(batch), size_t(children.size()));
        for (size_t i = first; i < std::min(subfolders.size(), first + kSubfoldersPerBatch); ++i)
            children[subfolders[i]].size = below[size_t(subfolders[i])];
    }
    ::closedir(dir);
    return children;
}

} // namespace nuvrel
