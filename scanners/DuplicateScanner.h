#pragma once

#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class DuplicateScanner
{
public:
    explicit DuplicateScanner(const PlatformServices &services) : m_locations(services.locations) { }

private:
    Locations m_locations;
};

} // namespace nuvrel
