#pragma once

#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class PhotoScanner
{
public:
    explicit PhotoScanner(const PlatformServices &services) : m_locations(services.locations) { }

private:
    Locations m_locations;
};

} // namespace nuvrel
