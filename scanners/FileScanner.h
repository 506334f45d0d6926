#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

namespace nuvrel {

// Placeholder until the scanner is built.
class FileScanner
{
public:
    explicit FileScanner(const PlatformServices &services) : m_locations(services.locations) { }

    QList<CleanableItem> findLargeFiles(qint64) const { return {}; }

private:
    Locations m_locations;
};

} // namespace nuvrel
