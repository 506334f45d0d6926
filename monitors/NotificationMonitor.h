#pragma once

#include "platform/PlatformServices.h"
#include "monitors/PerformanceMonitor.h"

#include <QObject>

namespace nuvrel {

// Placeholder until the monitor is built.
class NotificationMonitor : public QObject
{
    Q_OBJECT

public:
    explicit NotificationMonitor(const PlatformServices &services, QObject *parent = nullptr)
        : QObject(parent), m_locations(services.locations) { }

    void startMonitoring(PerformanceMonitor *) { }

private:
    Locations m_locations;
};

} // namespace nuvrel
