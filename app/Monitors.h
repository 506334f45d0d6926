#pragma once

#include "app/BatteryState.h"
#include "app/DiskSpace.h"
#include "monitors/NotificationMonitor.h"
#include "monitors/PerformanceMonitor.h"
#include "monitors/TopProcesses.h"
#include "monitors/WiFiMonitor.h"
#include "platform/PlatformServices.h"

#include <QObject>
#include <memory>

namespace nuvrel {

// What runs in the background for the whole process: the disk figures, the
// battery, performance samples, Wi-Fi and the notification checks.
class Monitors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(nuvrel::DiskSpace *disk READ disk CONSTANT)
    Q_PROPERTY(nuvrel::BatteryState *battery READ battery CONSTANT)
    Q_PROPERTY(nuvrel::PerformanceMonitor *performance READ performance CONSTANT)
    Q_PROPERTY(nuvrel::TopProcesses *topProcesses READ topProcesses CONSTANT)
    Q_PROPERTY(nuvrel::WiFiMonitor *wifi READ wifi CONSTANT)
    Q_PROPERTY(nuvrel::NotificationMonitor *notifications READ notifications CONSTANT)

public:
    Monitors(const PlatformServices &services, QObject *parent);
    ~Monitors() override;

    DiskSpace *disk() const { return m_disk; }
    BatteryState *battery() const { return m_battery; }
    PerformanceMonitor *performance() const { return m_performance.get(); }
    // Sampled only while the Performance screen shows it.
    TopProcesses *topProcesses() const { return m_topProcesses.get(); }
    WiFiMonitor *wifi() const { return m_wifi.get(); }
    NotificationMonitor *notifications() const { return m_notifications.get(); }

    // Disk figures now and every 30 s; the battery, once and every 5 s; one
    // performance sample now and every 2 s; then Wi-Fi and the notification
    // checks.
    void start();

private:
    PlatformServices m_services;
    std::unique_ptr<PerformanceMonitor> m_performance;
    std::unique_ptr<TopProcesses> m_topProcesses;
    std::unique_ptr<WiFiMonitor> m_wifi;
    std::unique_ptr<NotificationMonitor> m_notifications;
    DiskSpace *m_disk;
    BatteryState *m_battery = nullptr;
};

} // namespace nuvrel
