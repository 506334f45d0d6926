#include "platform/PlaceAccess.h"

#include "platform/FileInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace nuvrel {

bool isDeniedToUs(const QByteArray &path)
{
    if (path.isEmpty() || ::access(path.constData(), F_OK) != 0)
        return errno == EACCES;
    // O_NONBLOCK so that a FIFO in the place cannot hold the review up.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

std::optional<QList<QByteArray>> folderNames(const QByteArray &path, bool *denied)
{
    if (denied)
        *denied = false;
    if (path.isEmpty() || !isDirectoryPath(path))
        return std::nullopt;
    if (isDeniedToUs(path)) {
        if (denied)
            *denied = true;
        return std::nullopt;
    }
    return directoryChildren(path);
}

QByteArray currentUserName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry && entry->pw_name ? QByteArray(entry->pw_name) : QByteArray();
}

} // namespace nuvrel
