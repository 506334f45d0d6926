#include "app/DiskAnalyzer.h"

#include "platform/VolumeSpace.h"

namespace nuvrel {

std::pair<qint64, qint64> DiskAnalyzer::getDiskSpace() const
{
    const std::optional<VolumeSpace> space = volumeSpace(m_locations.home);
    if (!space)
        return {0, 0};
    return {space->total, space->available};
}

} // namespace nuvrel
