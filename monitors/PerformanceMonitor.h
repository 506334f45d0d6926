#pragma once

#include "platform/PlatformServices.h"
#include "platform/SystemStatistics.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

namespace nuvrel {

// "Normal" up to 50 % of memory used, "Medium" up to 80 %, "High" above.
QString memoryPressureFor(double memoryPercent);

// Live sampler of processor load and memory use. Lives on the main thread;
// every field notifies only when a sample really changes it.
class PerformanceMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double cpuUsage READ cpuUsage NOTIFY cpuUsageChanged)
    Q_PROPERTY(double memoryUsage READ memoryUsage NOTIFY memoryUsageChanged)
    Q_PROPERTY(qint64 memoryUsed READ memoryUsed NOTIFY memoryUsedChanged)
    Q_PROPERTY(qint64 memoryTotal READ memoryTotal NOTIFY memoryTotalChanged)
    Q_PROPERTY(QString memoryPressure READ memoryPressure NOTIFY memoryPressureChanged)
    Q_PROPERTY(QTimer *timer READ timer NOTIFY timerChanged)

public:
    explicit PerformanceMonitor(const PlatformServices &services, QObject *parent = nullptr);

    double cpuUsage() const { return m_cpuUsage; }
    double memoryUsage() const { return m_memoryUsage; }
    qint64 memoryUsed() const { return m_memoryUsed; }
    qint64 memoryTotal() const { return m_memoryTotal; }
    QString memoryPressure() const { return m_memoryPressure; }
    // The timer of the most recent startMonitoring; null after stopMonitoring.
    QTimer *timer() const { return m_timer; }
    // The counters of the last successful processor sample.
    const std::optional<CpuTicks> &previousCPUInfo() const { return m_previousCPUInfo; }

    // Samples now, then every 2 s. A timer started earlier keeps running: the
    // start-up timer samples for the whole run while screens start and stop
    // their own.
    Q_INVOKABLE void startMonitoring();
    // Stops only the timer of the most recent startMonitoring.
    Q_INVOKABLE void stopMonitoring();
    // Takes one processor and one memory sample and publishes them.
    Q_INVOKABLE void update();

signals:
    void cpuUsageChanged();
    void memoryUsageChanged();
    void memoryUsedChanged();
    void memoryTotalChanged();
    void memoryPressureChanged();
    void timerChanged();
    void previousCPUInfoChanged();

private:
    struct MemorySample
    {
        double percent = 0;
        qint64 used = 0;
        qint64 total = 0;
    };

    double sampleCPUUsage();
    MemorySample sampleMemory() const;
    template<typename T>
    void assign(T &field, const T &value, void (PerformanceMonitor::*changed)());

    Locations m_locations;
    double m_cpuUsage = 0;
    double m_memoryUsage = 0;
    qint64 m_memoryUsed = 0;
    qint64 m_memoryTotal = 0;
    QString m_memoryPressure = QStringLiteral("Normal");
    QPointer<QTimer> m_timer;
    std::optional<CpuTicks> m_previousCPUInfo;
};

} // namespace nuvrel
