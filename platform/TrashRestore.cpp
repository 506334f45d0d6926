#include "platform/TrashRestore.h"

#include "platform/ItemPath.h"
#include "platform/StatInfo.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

PutBackResult result(PutBackStatus status, const QString &error = {})
{
    return PutBackResult{status, error};
}

// A name in a Trash is one path component.
bool isPlainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// The last component of path and what is above it.
std::pair<QByteArray, QByteArray> splitLast(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {slash <= 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Whether an open folder is the top of its mount ("/" included).
bool isMountTop(int fd)
{
    const UniqueFd up(::openat(fd, "..", kFolderFlags));
    struct stat here = {};
    struct stat above = {};
    if (!up.isValid() || ::fstat(fd, &here) != 0 || ::fstat(up.get(), &above) != 0)
        return false;
    if (here.st_dev == above.st_dev && here.st_ino == above.st_ino)
        return true;
    const quint64 mount = mountIdOf(fd);
    const quint64 upMount = mountIdOf(up.get());
    return here.st_dev != above.st_dev || (mount != 0 && upMount != 0 && mount != upMount);
}

// Where a mount's Trash folder sits: the mount's top and the parts below it
// (".Trash-UID", or ".Trash" and "UID"). Nothing for any other folder.
std::optional<std::pair<QByteArray, QList<QByteArray>>> mountTrashParts(const QByteArray &folder)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const auto [parent, name] = splitLast(folder);
    if (name == ".Trash-" + uid)
        return std::pair{parent, QList<QByteArray>{name}};
    const auto [grandparent, parentName] = splitLast(parent);
    if (name == uid && parentName == ".Trash" && parent != "/")
        return std::pair{grandparent, QList<QByteArray>{parentName, name}};
    return std::nullopt;
}

// Opens each part below the open folder without following a link.
UniqueFd openParts(int fd, const QList<QByteArray> &parts)
{
    UniqueFd current(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray &part : parts) {
        if (!current.isValid())
            break;
        current = UniqueFd(::openat(current.get(), part.constData(), kFolderFlags | O_NOFOLLOW));
    }
    return current;
}

// Opens folder, at or below root, from root one component at a time
// without following a link, making missing folders on the way.
UniqueFd openOrMakeBelow(const QByteArray &root, const QByteArray &folder)
{
    UniqueFd current(::open(root.constData(), kFolderFlags));
    const QByteArray below = folder.mid(root == "/" ? 1 : root.size() + 1);
    for (const QByteArray &part : below.split('/')) {
        if (!current.isValid() || part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            errno = EXDEV;
            return UniqueFd();
        }
        if (::mkdirat(current.get(), part.constData(), 0777) != 0 && errno != EEXIST)
            return UniqueFd();
        current = UniqueFd(::openat(current.get(), part.constData(), kFolderFlags | O_NOFOLLOW));
    }
    return current;
}

} // namespace

bool isStillInTrash(const QByteArray &trashFolder, const QByteArray &name)
{
    if (!isPlainName(name))
        return false;
    struct stat st = {};
    const QByteArray path = trashFolder + "/files/" + name;
    return ::fstatat(AT_FDCWD, path.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isTrashFolder(const QByteArray &folder)
{
    if (!folder.startsWith('/') || folder.contains('\0') || folder.endsWith('/'))
        return false;
    QByteArray top;
    QList<QByteArray> parts;
    if (const auto mountTrash = mountTrashParts(folder)) {
        std::tie(top, parts) = *mountTrash;
    } else {
        const auto [parent, name] = splitLast(folder);
        if (name != "Trash")
            return false;
        top = parent;
        parts = {name};
    }
    const bool onMount = parts.first() != "Trash";
    const UniqueFd topFd(::open(top.constData(), kFolderFlags));
    if (!topFd.isValid() || (onMount && !isMountTop(topFd.get())))
        return false;
    const UniqueFd trash = openParts(topFd.get(), parts);
    return trash.isValid() && openParts(trash.get(), {"files"}).isValid() && openParts(trash.get(), {"info"}).isValid();
}

bool isOnAbsentDrive(const QByteArray &trashFolder)
{
    const auto mountTrash = mountTrashParts(trashFolder);
    struct stat st = {};
    if (!mountTrash || ::lstat(trashFolder.constData(), &st) == 0)
        return false;
    const UniqueFd top(::open(mountTrash->first.constData(), kFolderFlags));
    return !top.isValid() || !isMountTop(top.get());
}

PutBackResult putBackFromTrash(const QByteArray &trashFolder, const QByteArray &name, const QByteArray &originalPath,
                               const QByteArray &root)
{
    if (!isPlainName(name) || !originalPath.startsWith('/') || originalPath.contains('\0'))
        return result(PutBackStatus::failed, QStringLiteral("not a Trash entry"));
    if (!isTrashFolder(trashFolder))
        return result(PutBackStatus::failed, QStringLiteral("its recorded Trash is not a Trash folder"));
    const UniqueFd files(::open((trashFolder + "/files").constData(), kFolderFlags | O_NOFOLLOW));
    struct stat st = {};
    if (!files.isValid() || ::fstatat(files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (files.isValid() && errno != ENOENT)
            return result(PutBackStatus::failed, errorText(errno));
        return result(PutBackStatus::emptied, QStringLiteral("no longer in the Trash"));
    }

    const auto [folder, leaf] = splitLast(originalPath);
    if (!isPlainName(leaf) || !isSameOrInside(folder, root))
        return result(PutBackStatus::failed, QStringLiteral("not a Trash entry"));
    const UniqueFd parent = openOrMakeBelow(root, folder);
    if (!parent.isValid()) {
        if (errno == ELOOP || errno == ENOTDIR)
            return result(PutBackStatus::failed, QStringLiteral("a link now stands on the way to its original place"));
        return result(PutBackStatus::failed, errorText(errno));
    }
    // NOTE: RENAME_NOREPLACE makes the check and the move one step: a file
    // that appears at the original path meanwhile is never replaced.
    if (::renameat2(files.get(), name.constData(), parent.get(), leaf.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return result(PutBackStatus::taken, QStringLiteral("something else now stands at its original place"));
        if (errno == ENOENT)
            return result(PutBackStatus::emptied, QStringLiteral("no longer in the Trash"));
        if (errno == EXDEV)
            return result(PutBackStatus::failed, QStringLiteral("its original place is now on another drive"));
        return result(PutBackStatus::failed, errorText(errno));
    }
    const QByteArray info = trashFolder + "/info/" + name + ".trashinfo";
    ::unlink(info.constData());
    return result(PutBackStatus::restored);
}

} // namespace nuvrel
