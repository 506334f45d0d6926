#include "platform/VolumeSpace.h"

#include <sys/statvfs.h>

namespace nuvrel {

std::optional<VolumeSpace> volumeSpace(const QByteArray &path)
{
    struct statvfs info
    {};
    if (statvfs(path.constData(), &info) != 0)
        return std::nullopt;
    // f_bavail: what an unprivileged user may still write, as df reports it.
    return VolumeSpace{static_cast<qint64>(info.f_blocks) * static_cast<qint64>(info.f_frsize),
                       static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize)};
}

} // namespace nuvrel
