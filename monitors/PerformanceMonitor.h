#pragma once

#include "platform/PlatformServices.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace nuvrel {

// Placeholder until the performance monitor is built.
class PerformanceMonitor : public QObject
{
    Q_OBJECT

public:
    explicit PerformanceMonitor(const PlatformServices &services, QObject *parent = nullptr)
        : QObject(parent), m_locations(services.locations) { }

    void update() { }
    // The start-up sampling timer; never stopped.
    QPointer<QTimer> timer;

private:
    Locations m_locations;
};

} // namespace nuvrel
