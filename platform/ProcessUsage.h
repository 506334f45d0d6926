#pragma once

#include "platform/Locations.h"

#include <QList>
#include <QString>

namespace nuvrel {

// What one running process has used, from /proc/PID/stat and statm.
struct ProcessUsage
{
    qint64 pid = 0;
    QString name; // the kernel's name of the process (comm), at most 15 bytes
    quint64 cpuTicks = 0; // user and system time since it started
    qint64 residentBytes = 0;

    friend bool operator==(const ProcessUsage &, const ProcessUsage &) = default;
};

// Every process that could be read, in no particular order. A process that
// ends while it is read, or whose files do not parse, is left out; kernel
// threads (no memory of their own) are left out too.
QList<ProcessUsage> readProcessUsage(const Locations &locations);

// One /proc/PID/stat line: its name and ticks; nothing when it does not
// parse. The name may hold spaces and parentheses of its own.
std::optional<std::pair<QString, quint64>> parseProcessStat(const QByteArray &stat);

} // namespace nuvrel
