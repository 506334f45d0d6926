#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class CacheScanner
{
public:
    explicit CacheScanner(const PlatformServices &services) : m_locations(services.locations) { }

    QList<CleanableItem> scanJunk() const { return {}; }

private:
    Locations m_locations;
};

} // namespace nuvrel
