#include "platform/FolderInUse.h"

#include "platform/FileInfo.h"
#include "platform/ItemPath.h"
#include "platform/SmallSystemFile.h"

#include <climits>
#include <unistd.h>

namespace nuvrel {
namespace {

std::optional<QByteArray> linkTarget(const QByteArray &link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return std::nullopt;
    return QByteArray(target, length);
}

QByteArray hostName(const Locations &locations)
{
    return readSmallSystemFile(locations.inSystem("/proc/sys/kernel/hostname")).value_or(QByteArray()).trimmed();
}

} // namespace

bool isLockHeld(const QByteArray &lockLink, const Locations &locations)
{
    const std::optional<QByteArray> target = linkTarget(lockLink);
    if (!target)
        return false;
    // Firefox writes "ADDRESS:+PID"; Chromium "HOST-PID", and a host name may
    // hold "-" itself.
    const qsizetype plus = target->lastIndexOf(":+");
    const qsizetype dash = target->lastIndexOf('-');
    const qsizetype split = plus >= 0 ? plus + 2 : dash + 1;
    const std::optional<quint64> pid = parseUnsigned(target->mid(split));
    if (split <= 0 || !pid)
        return true; // a lock of a shape not known: the application may hold it
    if (plus < 0 && target->left(dash) != hostName(locations))
        return true;
    return *pid > 0 && pathExists(locations.inSystem("/proc/" + QByteArray::number(*pid)));
}

std::optional<QString> reasonInUse(const QByteArray &path, const InUseCheck &check, const PathsInUse &paths,
                                   const Locations &locations)
{
    const QString inUse = check.application.isEmpty() ? QStringLiteral("in use by a running program")
                                                      : QStringLiteral("Quit %1 to clean this").arg(check.application);
    for (const QByteArray &lock : check.lockLinks) {
        if (isLockHeld(lock, locations))
            return inUse;
    }
    if (!paths.isComplete())
        return QStringLiteral("could not check whether a running program uses it");
    // The kernel reports real paths.
    if (paths.isInUse(path) || paths.isInUse(resolvedPath(path)))
        return inUse;
    return std::nullopt;
}

std::optional<QString> reasonInUseNow(const QByteArray &path, const InUseCheck &check, const Locations &locations)
{
    return reasonInUse(path, check, PathsInUse::read(locations), locations);
}

} // namespace nuvrel
