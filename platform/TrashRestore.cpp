#include "platform/TrashRestore.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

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

// Opens the folder at path, making the missing ones above it first.
UniqueFd openOrMakeParents(const QByteArray &path)
{
    UniqueFd fd(::open(path.constData(), kFolderFlags));
    if (fd.isValid() || errno != ENOENT)
        return fd;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return fd;
    const UniqueFd up = openOrMakeParents(path.left(slash));
    if (!up.isValid())
        return UniqueFd();
    const QByteArray name = path.mid(slash + 1);
    if (::mkdirat(up.get(), name.constData(), 0777) != 0 && errno != EEXIST)
        return UniqueFd();
    return UniqueFd(::openat(up.get(), name.constData(), kFolderFlags | O_NOFOLLOW));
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

PutBackResult putBackFromTrash(const QByteArray &trashFolder, const QByteArray &name, const QByteArray &originalPath)
{
    if (!isPlainName(name) || !originalPath.startsWith('/') || originalPath.contains('\0'))
        return result(PutBackStatus::failed, QStringLiteral("not a Trash entry"));
    const UniqueFd files(::open((trashFolder + "/files").constData(), kFolderFlags | O_NOFOLLOW));
    struct stat st = {};
    if (!files.isValid() || ::fstatat(files.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (files.isValid() && errno != ENOENT)
            return result(PutBackStatus::failed, errorText(errno));
        return result(PutBackStatus::emptied, QStringLiteral("no longer in the Trash"));
    }

    const qsizetype slash = originalPath.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : originalPath.left(slash);
    const QByteArray leaf = originalPath.mid(slash + 1);
    if (!isPlainName(leaf))
        return result(PutBackStatus::failed, QStringLiteral("not a Trash entry"));
    const UniqueFd parent = openOrMakeParents(folder);
    if (!parent.isValid())
        return result(PutBackStatus::failed, errorText(errno));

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
