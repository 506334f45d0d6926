#pragma once

#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class CacheScanner
{
public:
    explicit CacheScanner(const PlatformServices &services) : m_locations(services.locations) { }

private:
    Locations m_locations;
};

} // namespace nuvrel
