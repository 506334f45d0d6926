#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

struct VolumeSpace
{
    qint64 total = 0;
    qint64 available = 0; // what an unprivileged user may still write
};

// The volume that holds path; nothing when it cannot be queried.
std::optional<VolumeSpace> volumeSpace(const QByteArray &path);

} // namespace nuvrel
