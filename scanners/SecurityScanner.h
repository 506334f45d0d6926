#pragma once

#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class SecurityScanner
{
public:
    explicit SecurityScanner(const PlatformServices &services) : m_locations(services.locations) { }

private:
    Locations m_locations;
};

} // namespace nuvrel
