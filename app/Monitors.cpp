#include "app/Monitors.h"

namespace nuvrel {

Monitors::Monitors(const PlatformServices &services, QObject *parent)
    : QObject(parent), m_services(services), m_performance(std::make_unique<PerformanceMonitor>(services)),
      m_topProcesses(std::make_unique<TopProcesses>(services)), m_wifi(std::make_unique<WiFiMonitor>(services)),
      m_notifications(std::make_unique<NotificationMonitor>(services)), m_disk(new DiskSpace(services.locations, this))
{}

Monitors::~Monitors() = default;

void Monitors::start()
{
    m_disk->start();
    m_battery = new BatteryState(m_services.locations, this);
    m_performance->startMonitoring();
    m_wifi->startMonitoring();
    m_notifications->startMonitoring(m_performance.get());
}

} // namespace nuvrel
