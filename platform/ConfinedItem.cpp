#include "platform/ConfinedItem.h"

#include "platform/ItemPath.h"
#include "platform/ScanRoots.h"
#include "platform/StatInfo.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

ConfinedItem ended(ConfinedItem::Status status, const QString &reason)
{
    ConfinedItem item;
    item.status = status;
    item.reason = reason;
    return item;
}

ConfinedItem endedByErrno(int error)
{
    if (error == ENOENT)
        return ended(ConfinedItem::Status::gone, errorText(error));
    // A link or a file where a folder was, or another mount on the way.
    if (error == ELOOP || error == ENOTDIR || error == EXDEV)
        return ended(ConfinedItem::Status::changed, changedSinceScanText());
    return ended(ConfinedItem::Status::failed, errorText(error));
}

// The folders from root to the item's folder, one at a time: what openat2
// does in one call, for kernels without it and for paths longer than it takes.
int openStepByStep(int rootFd, const QList<QByteArray> &components, int &error)
{
    struct stat rootStat = {};
    if (::fstat(rootFd, &rootStat) != 0) {
        error = errno;
        return -1;
    }
    const quint64 rootMount = mountIdOf(rootFd);
    UniqueFd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &component : components) {
        UniqueFd next(::openat(current.get(), component.constData(), kFolderFlags | O_NOFOLLOW));
        struct stat st = {};
        if (!next.isValid()) {
            error = errno;
            return -1;
        }
        const quint64 mount = mountIdOf(next.get());
        if (::fstat(next.get(), &st) != 0 || st.st_dev != rootStat.st_dev
            || (mount != 0 && rootMount != 0 && mount != rootMount)) {
            error = EXDEV;
            return -1;
        }
        current = std::move(next);
    }
    return current.release();
}

int openBelow(int rootFd, const QList<QByteArray> &components, int &error)
{
    if (components.isEmpty())
        return ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    const QByteArray relative = components.join('/');
    if (relative.size() < PATH_MAX) {
        open_how how{};
        how.flags = kFolderFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, rootFd, relative.constData(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        if (errno != ENOSYS && errno != ENAMETOOLONG && errno != E2BIG && errno != EAGAIN) {
            error = errno;
            return -1;
        }
    }
    return openStepByStep(rootFd, components, error);
}

} // namespace

QString changedSinceScanText()
{
    return QStringLiteral("changed since the scan");
}

QByteArray pathOfOpenFolder(int fd)
{
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0 || buffer[0] != '/')
        return QByteArray();
    return QByteArray(buffer, n);
}

ConfinedItem openConfinedItem(const QByteArray &scanRoot, const QByteArray &path,
                              const std::optional<FileIdentity> &expected, const Locations &locations)
{
    const std::optional<ItemPath> item = splitItemPath(path);
    if (!item)
        return ended(ConfinedItem::Status::refused, QStringLiteral("Not an item that may be removed"));

    QByteArray root = scanRoot;
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    QList<QByteArray> components;
    if (root.isEmpty()) {
        root = item->folder;
    } else {
        if (!root.startsWith('/') || !isSameOrInside(item->folder, root))
            return ended(ConfinedItem::Status::refused, QStringLiteral("Outside the folder that was scanned"));
        const QByteArray below = item->folder.mid(root == "/" ? 1 : root.size() + 1);
        for (const QByteArray &component : below.split('/')) {
            if (component.isEmpty() || component == ".")
                continue;
            if (component == "..")
                return ended(ConfinedItem::Status::refused, QStringLiteral("Outside the folder that was scanned"));
            components.append(component);
        }
        if (const std::optional<QString> why = scanRootRefusal(root, locations))
            return ended(ConfinedItem::Status::refused, QStringLiteral("Passed over: %1").arg(*why));
    }

    const UniqueFd rootFd(::open(root.constData(), kFolderFlags));
    if (!rootFd.isValid())
        return endedByErrno(errno);
    int error = 0;
    UniqueFd folder(openBelow(rootFd.get(), components, error));
    if (!folder.isValid())
        return endedByErrno(error);

    ConfinedItem opened;
    if (::fstatat(folder.get(), item->name.constData(), &opened.now, AT_SYMLINK_NOFOLLOW) != 0)
        return endedByErrno(errno);
    if (expected && !expected->matches(FileIdentity::fromStat(opened.now)))
        return ended(ConfinedItem::Status::changed, changedSinceScanText());
    QByteArray folderPath = pathOfOpenFolder(folder.get());
    if (folderPath.isEmpty())
        folderPath = item->folder;
    opened.realPath = (folderPath == "/" ? QByteArray() : folderPath) + '/' + item->name;
    opened.status = ConfinedItem::Status::opened;
    opened.folder = std::move(folder);
    opened.name = item->name;
    return opened;
}

} // namespace nuvrel
