#include "platform/SystemStatistics.h"

#include "platform/SmallSystemFile.h"

#include <QList>
#include <limits>
#include <unistd.h>

namespace nuvrel {
namespace {

// A meminfo value ("12345 kB") in bytes.
std::optional<qint64> meminfoBytes(const QByteArray &value)
{
    QByteArray number = value.trimmed();
    qint64 unit = 1;
    if (number.endsWith(" kB")) {
        number.chop(3);
        unit = 1024;
    }
    const std::optional<quint64> count = parseUnsigned(number);
    if (!count || *count > quint64(std::numeric_limits<qint64>::max() / unit))
        return std::nullopt;
    return qint64(*count) * unit;
}

} // namespace

std::optional<CpuTicks> readCpuTicks(const Locations &locations)
{
    const std::optional<QByteArray> stat = readSmallSystemFile(locations.inSystem("/proc/stat"), 1024 * 1024);
    if (!stat)
        return std::nullopt;
    const qsizetype lineEnd = stat->indexOf('\n');
    const QByteArray firstLine = lineEnd < 0 ? *stat : stat->left(lineEnd);
    const QList<QByteArray> fields = firstLine.simplified().split(' ');
    if (fields.size() < 5 || fields.first() != "cpu")
        return std::nullopt;

    // user nice system idle [iowait irq softirq ...]; kernels before 2.6 stop
    // after idle.
    quint64 ticks[7] = {};
    for (int i = 0; i < 7 && i + 1 < fields.size(); ++i) {
        const std::optional<quint64> value = parseUnsigned(fields.at(i + 1));
        if (!value)
            return std::nullopt;
        ticks[i] = *value;
    }
    const auto [user, nice, system, idle, iowait, irq, softirq] = ticks;
    return CpuTicks{user, system + irq + softirq, idle + iowait, nice};
}

MemoryStatistics readMemoryStatistics(const Locations &locations)
{
    MemoryStatistics statistics;
    const std::optional<QByteArray> meminfo = readSmallSystemFile(locations.inSystem("/proc/meminfo"));
    if (!meminfo)
        return statistics;

    std::optional<qint64> free, inactive, purgeable;
    for (const QByteArray &line : meminfo->split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        std::optional<qint64> *target = key == "MemTotal" ? &statistics.physicalMemory
            : key == "MemFree"                            ? &free
            : key == "Inactive(file)"                     ? &inactive
            : key == "SReclaimable"                       ? &purgeable
                                                          : nullptr;
        if (target && !*target)
            *target = meminfoBytes(line.mid(colon + 1));
    }

    if (free && inactive && purgeable) {
        const quint64 pageSize = quint64(systemPageSize());
        statistics.pageCounts = MemoryPageCounts{quint64(*free) / pageSize, quint64(*inactive) / pageSize,
                                                 quint64(*purgeable) / pageSize};
    }
    return statistics;
}

qint64 systemPageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? size : 4096;
}

} // namespace nuvrel
