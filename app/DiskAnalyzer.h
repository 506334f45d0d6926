#pragma once

#include "platform/Locations.h"

#include <utility>

namespace nuvrel {

// Size of the volume that holds the home folder.
class DiskAnalyzer
{
public:
    explicit DiskAnalyzer(Locations locations) : m_locations(std::move(locations)) {}

    // (total, available) in bytes; (0, 0) when the volume cannot be read.
    std::pair<qint64, qint64> getDiskSpace() const;

private:
    Locations m_locations;
};

} // namespace nuvrel
