#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"
#include "scanners/JunkTargets.h"

namespace nuvrel {

// Finds regenerable junk: every sizeable entry directly inside the junk
// targets. Holds nothing between scans, so scans may run at the same time.
class CacheScanner
{
public:
    explicit CacheScanner(const PlatformServices &services) : m_locations(services.locations), m_clock(services.clock)
    {}

    // All findings, largest first (equal sizes in the order found), leaving
    // out Nuvrel's own folders and whatever holds one. Blocks while it
    // walks: callers run it on a background task.
    QList<CleanableItem> scanJunk() const;
    // The findings of one target, in the folder's listing order; none when
    // the folder cannot be listed. Entries that are or hold another row's
    // folder are that row's. In a shared temporary folder only the entries
    // TempEntryCheck lets go are findings.
    QList<CleanableItem> scanTarget(const ScanTarget &target, const QList<QByteArray> &rowFolders = {}) const;
    // Apparent size of a file, or of everything below a folder; 0 when the
    // path is missing or unreadable. Links are measured, not followed.
    static qint64 sizeOfItem(const QByteArray &path);

    // Entries of this size or less are not worth reporting.
    static constexpr qint64 kSizeFloor = 1'000'000;

    // The folder itself as one finding when it is over the floor; nothing
    // when it is not a folder (a link there is not followed).
    static QList<CleanableItem> scanWholeFolder(const WholeFolderTarget &whole, const QByteArray &scanRoot);

private:
    Locations m_locations;
    // Ages temporary files; the system clock when none is given.
    std::shared_ptr<Clock> m_clock;
};

} // namespace nuvrel
