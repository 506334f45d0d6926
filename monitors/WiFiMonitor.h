#pragma once

#include "platform/PlatformServices.h"


#include <QObject>

namespace nuvrel {

// Placeholder until the monitor is built.
class WiFiMonitor : public QObject
{
    Q_OBJECT

public:
    explicit WiFiMonitor(const PlatformServices &services, QObject *parent = nullptr)
        : QObject(parent), m_locations(services.locations) { }

    void startMonitoring() { }

private:
    Locations m_locations;
};

} // namespace nuvrel
