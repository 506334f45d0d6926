#pragma once

#include "platform/Locations.h"

#include <optional>

namespace nuvrel {

// Cumulative processor ticks of all processors since boot, from the "cpu"
// line of /proc/stat. Interrupt time counts as system time and I/O wait as
// idle time.
struct CpuTicks
{
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;

    friend bool operator==(const CpuTicks &, const CpuTicks &) = default;
};

// Page counts of memory that can be handed out without swapping, from
// /proc/meminfo: free pages, inactive file pages and reclaimable slab pages.
struct MemoryPageCounts
{
    quint64 free = 0;
    quint64 inactive = 0;
    quint64 purgeable = 0;
};

struct MemoryStatistics
{
    std::optional<qint64> physicalMemory; // bytes (MemTotal)
    std::optional<MemoryPageCounts> pageCounts; // nothing when a counter is missing or unreadable
};

// Nothing when the file is missing or its cpu line is malformed.
std::optional<CpuTicks> readCpuTicks(const Locations &locations);
MemoryStatistics readMemoryStatistics(const Locations &locations);
// Bytes per memory page.
qint64 systemPageSize();

} // namespace nuvrel
