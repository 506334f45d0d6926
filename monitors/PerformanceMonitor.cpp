#include "monitors/PerformanceMonitor.h"

#include <algorithm>

namespace nuvrel {

using namespace std::chrono_literals;

QString memoryPressureFor(double memoryPercent)
{
    if (memoryPercent > 80)
        return QStringLiteral("High");
    if (memoryPercent > 50)
        return QStringLiteral("Medium");
    return QStringLiteral("Normal");
}

PerformanceMonitor::PerformanceMonitor(const PlatformServices &services, QObject *parent)
    : QObject(parent), m_locations(services.locations)
{}

template<typename T>
void PerformanceMonitor::assign(T &field, const T &value, void (PerformanceMonitor::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void PerformanceMonitor::startMonitoring()
{
    update();
    // A child of the monitor, so a tick can never reach a destroyed monitor.
    auto *sampler = new QTimer(this);
    sampler->setInterval(2s);
    connect(sampler, &QTimer::timeout, this, &PerformanceMonitor::update);
    sampler->start();
    QPointer<QTimer> replacement(sampler);
    assign(m_timer, replacement, &PerformanceMonitor::timerChanged);
}

void PerformanceMonitor::stopMonitoring()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Later: stopMonitoring may run inside that timer's own tick.
    m_timer->deleteLater();
    assign(m_timer, QPointer<QTimer>(), &PerformanceMonitor::timerChanged);
}

void PerformanceMonitor::update()
{
    const double cpu = sampleCPUUsage();
    const MemorySample memory = sampleMemory();
    assign(m_cpuUsage, cpu, &PerformanceMonitor::cpuUsageChanged);
    assign(m_memoryUsage, memory.percent, &PerformanceMonitor::memoryUsageChanged);
    assign(m_memoryUsed, memory.used, &PerformanceMonitor::memoryUsedChanged);
    assign(m_memoryTotal, memory.total, &PerformanceMonitor::memoryTotalChanged);
    assign(m_memoryPressure, memoryPressureFor(memory.percent), &PerformanceMonitor::memoryPressureChanged);
}

double PerformanceMonitor::sampleCPUUsage()
{
    const std::optional<CpuTicks> current = readCpuTicks(m_locations);
    if (!current)
        return 0; // the previous counters stay, so the next sample spans the gap

    double busy = 0;
    double total = 0;
    const auto user = double(current->user), system = double(current->system), idle = double(current->idle),
               nice = double(current->nice);
    if (!m_previousCPUInfo) {
        // First sample: the average since boot.
        busy = user + system + nice;
        total = user + system + idle + nice;
    } else {
        const double dUser = user - double(m_previousCPUInfo->user);
        const double dSystem = system - double(m_previousCPUInfo->system);
        const double dIdle = idle - double(m_previousCPUInfo->idle);
        const double dNice = nice - double(m_previousCPUInfo->nice);
        busy = dUser + dSystem + dNice;
        total = dUser + dSystem + dIdle + dNice;
    }
    assign(m_previousCPUInfo, current, &PerformanceMonitor::previousCPUInfoChanged);
    if (total <= 0)
        return 0; // no ticks elapsed
    // Linux lets a counter step back now and then (I/O wait does); a share
    // outside 0–100 % would be nonsense.
    return std::clamp(busy / total * 100, 0.0, 100.0);
}

PerformanceMonitor::MemorySample PerformanceMonitor::sampleMemory() const
{
    const MemoryStatistics statistics = readMemoryStatistics(m_locations);
    MemorySample sample;
    sample.total = statistics.physicalMemory.value_or(0);
    if (!statistics.pageCounts || sample.total <= 0)
        return sample;

    // Each count times the page size on its own. Counters that add up to more
    // than the memory there is are unreadable.
    const quint64 pageSize = quint64(systemPageSize());
    const MemoryPageCounts &pages = *statistics.pageCounts;
    quint64 available = 0;
    for (const quint64 count : {pages.free, pages.inactive, pages.purgeable}) {
        if (count > (quint64(sample.total) - available) / pageSize)
            return sample;
        available += count * pageSize;
    }
    sample.used = sample.total - qint64(available);
    sample.percent = double(sample.used) / double(sample.total) * 100;
    return sample;
}

} // namespace nuvrel
