#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

namespace nuvrel {

// Finds large files in the user's personal folders. Holds nothing between
// calls, so two searches may run at the same time.
class FileScanner
{
public:
    explicit FileScanner(const PlatformServices &services) : m_locations(services.locations) {}

    // Regular files of at least minimumSize bytes, largest first (equal sizes
    // in the order found). Hidden entries and package contents are left out.
    // Blocks while it walks: callers run it on a background task.
    QList<CleanableItem> findLargeFiles(qint64 minimumSize) const;

private:
    Locations m_locations;
};

} // namespace nuvrel
