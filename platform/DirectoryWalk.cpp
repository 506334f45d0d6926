#include "platform/DirectoryWalk.h"
#include "platform/ScanStop.h"

#include "platform/ParallelWalk.h"
#include "platform/StatInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace nuvrel {
namespace {

// Below this depth each level keeps its folder open while its children are
// walked; deeper levels close it and come back through "..", so a very deep
// tree never runs out of descriptors.
constexpr int kOpenDepthLimit = 96;

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class Walker
{
public:
    Walker(const WalkOptions &options, const std::function<WalkAction(const WalkEntry &)> &visit)
        : m_options(options), m_visit(visit)
    {}

    void walkRoot(const QByteArray &root)
    {
        const int fd = openRootFolder(root);
        if (fd < 0)
            return;
        struct stat st = {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return;
        }
        m_rootDevice = st.st_dev;
        m_rootMount = mountIdOf(fd);
        QByteArray prefix = root;
        if (!prefix.endsWith('/'))
            prefix += '/';
        walkFolder(fd, prefix, 1);
        ::close(fd);
    }

private:
    // Returns the descriptor of the folder after the walk: the same one, or a
    // reopened one when it had to be closed; -1 when the way back is lost.
    int walkFolder(int fd, const QByteArray &prefix, int depth)
    {
        std::vector<QByteArray> names = readNames(fd);
        for (const QByteArray &name : names) {
            if (scanStopRequested())
                break;
            if (m_options.skipHidden && name.startsWith('.'))
                continue;
            std::optional<FileInfo> info = statAt(fd, name.constData());
            if (!info)
                continue; // vanished or unreadable: passed over
            WalkEntry entry;
            entry.path = prefix + name;
            entry.name = name;
            entry.info = *info;
            entry.depth = depth;
            entry.isPackage = info->isDirectory() && isPackageName(name);
            const WalkAction action = m_visit(entry);
            if (!info->isDirectory() || action == WalkAction::skipDescendants)
                continue;
            if (entry.isPackage && m_options.skipPackageContents)
                continue;
            if (info->device != m_rootDevice)
                continue; // another file system mounted here
            fd = descend(fd, entry, depth);
            if (fd < 0)
                return -1;
        }
        return fd;
    }

    int descend(int parentFd, const WalkEntry &entry, int depth)
    {
        const int childFd = ::openat(parentFd, entry.name.constData(), kDirectoryFlags);
        if (childFd < 0)
            return parentFd;
        struct stat st = {};
        // The folder must still be the one just reported (not swapped for a
        // link or another folder), and on the root's mount (bind mounts share
        // st_dev).
        const bool same = ::fstat(childFd, &st) == 0 && st.st_dev == entry.info.device && st.st_ino == entry.info.inode
            && (m_rootMount == 0 || mountIdOf(childFd) == m_rootMount);
        if (!same) {
            ::close(childFd);
            return parentFd;
        }
        const QByteArray childPrefix = entry.path + '/';
        if (depth < kOpenDepthLimit) {
            const int after = walkFolder(childFd, childPrefix, depth + 1);
            if (after >= 0)
                ::close(after);
            return parentFd;
        }
        struct stat parentStat = {};
        if (::fstat(parentFd, &parentStat) != 0) {
            ::close(childFd);
            return parentFd;
        }
        ::close(parentFd);
        const int after = walkFolder(childFd, childPrefix, depth + 1);
        if (after < 0)
            return -1;
        const int back = ::openat(after, "..", kDirectoryFlags);
        ::close(after);
        struct stat backStat = {};
        if (back < 0 || ::fstat(back, &backStat) != 0 || backStat.st_dev != parentStat.st_dev
            || backStat.st_ino != parentStat.st_ino) {
            if (back >= 0)
                ::close(back);
            return -1; // the tree moved under us: stop this branch
        }
        return back;
    }

    static std::vector<QByteArray> readNames(int fd)
    {
        std::vector<QByteArray> names;
        const int dupFd = ::dup(fd);
        if (dupFd < 0)
            return names;
        DIR *dir = ::fdopendir(dupFd);
        if (!dir) {
            ::close(dupFd);
            return names;
        }
        ::rewinddir(dir);
        while (const dirent *entry = ::readdir(dir)) {
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            names.emplace_back(name);
        }
        ::closedir(dir);
        return names;
    }

    const WalkOptions &m_options;
    const std::function<WalkAction(const WalkEntry &)> &m_visit;
    dev_t m_rootDevice = 0;
    quint64 m_rootMount = 0;
};

} // namespace

void walkDirectory(const QByteArray &root, const WalkOptions &options,
                   const std::function<WalkAction(const WalkEntry &)> &visit)
{
    Walker(options, visit).walkRoot(root);
}

} // namespace nuvrel
