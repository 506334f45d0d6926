/*
 * Samples the process table and the processors' tick counters, every 2 s while active, and
 * publishes two lists of at most kShown entries: the busiest processes by processor share and the
 * largest by resident memory. A process's share is the growth of its ticks divided by the growth
 * of the processors' total ticks since the last sample, so update keeps the previous per-process
 * ticks and total between calls. Each list is compared with the one already published and notifies
 * only when it differs.
 */
#include "monitors/TopProcesses.h"

#include "platform/SystemStatistics.h"

#include <algorithm>

namespace nuvrel {
namespace {

using namespace std::chrono_literals;

// The share is rounded to one decimal: 12.345 becomes 123.45, rounds to 123, then 12.3.
QVariantMap entryFor(const ProcessUsage &process, double cpu)
{
    return {{QStringLiteral("pid"), process.pid},
            {QStringLiteral("name"), process.name},
            {QStringLiteral("cpu"), std::round(cpu * 10) / 10},
            {QStringLiteral("memory"), process.residentBytes}};
}

} // namespace

TopProcesses::TopProcesses(const PlatformServices &services, QObject *parent)
    : QObject(parent), m_locations(services.locations)
{
    // The timer is set up here but only setActive starts it.
    m_timer.setInterval(2s);
    connect(&m_timer, &QTimer::timeout, this, &TopProcesses::update);
}

void TopProcesses::setActive(bool active)
{
    if (active == isActive())
        return;
    if (active) {
        // Samples at once, so the lists fill without waiting for the first 2 s tick.
        update();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit activeChanged();
}

void TopProcesses::update()
{
    const QList<ProcessUsage> processes = readProcessUsage(m_locations);
    const std::optional<CpuTicks> ticks = readCpuTicks(m_locations);
    const std::optional<quint64> total = ticks ? std::optional(ticks->user + ticks->system + ticks->idle + ticks->nice)
                                               : std::nullopt;
    // Zero on the first sample, when the counters cannot be read, or when the total did not grow;
    // every process is then skipped below and byCpu comes out empty.
    const quint64 elapsed = total && m_previousTotal && *total > *m_previousTotal ? *total - *m_previousTotal : 0;

    QList<std::pair<double, qsizetype>> shares;
    QHash<std::pair<qint64, QString>, quint64> current;
    for (qsizetype i = 0; i < processes.size(); ++i) {
        const ProcessUsage &process = processes[i];
        const std::pair key{process.pid, process.name};
        current.insert(key, process.cpuTicks);
        const auto before = m_previousTicks.constFind(key);
        // A process not in the last sample, or whose ticks went down, gets no share, which also
        // keeps the unsigned subtraction below from wrapping.
        if (elapsed == 0 || before == m_previousTicks.cend() || process.cpuTicks < *before)
            continue;
        // For example, 30 ticks over an elapsed 200 gives 15 %; the share is capped at 100.
        shares.append({std::min(100.0, double(process.cpuTicks - *before) / double(elapsed) * 100), i});
    }
    // Replaced whole, so processes that have exited are forgotten.
    m_previousTicks = std::move(current);
    m_previousTotal = total;

    // The busiest first; of equal shares the lower pid, so that the list
    // does not reorder itself between samples for nothing.
    std::sort(shares.begin(), shares.end(), [&processes](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : processes[a.second].pid < processes[b.second].pid;
    });
    QVariantList byCpu;
    for (const auto &[share, index] : shares.mid(0, kShown))
        byCpu.append(entryFor(processes[index], share));

    // Every process is ranked here, including those with no processor share yet.
    QList<qsizetype> order(processes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&processes](qsizetype a, qsizetype b) {
        const ProcessUsage &x = processes[a];
        const ProcessUsage &y = processes[b];
        return x.residentBytes != y.residentBytes ? x.residentBytes > y.residentBytes : x.pid < y.pid;
    });
    QVariantList byMemory;
    for (const qsizetype index : order.mid(0, kShown)) {
        const auto share = std::find_if(shares.cbegin(), shares.cend(),
                                        [index](const auto &s) { return s.second == index; });
        // A process that has no share this sample shows 0 for cpu.
        byMemory.append(entryFor(processes[index], share == shares.cend() ? 0 : share->first));
    }

    if (byCpu != m_byCpu) {
        m_byCpu = byCpu;
        emit byCpuChanged();
    }
    if (byMemory != m_byMemory) {
        m_byMemory = byMemory;
        emit byMemoryChanged();
    }
}

} // namespace nuvrel
