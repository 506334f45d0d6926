#include "app/BatteryState.h"

namespace nuvrel {

using namespace std::chrono_literals;

BatteryState::BatteryState(Locations locations, QObject *parent) : QObject(parent), m_locations(std::move(locations))
{
    refresh();
    // A child timer can never outlive the state it refreshes.
    m_timer = new QTimer(this);
    m_timer->setInterval(5s);
    connect(m_timer, &QTimer::timeout, this, &BatteryState::refresh);
    m_timer->start();
}

void BatteryState::refresh()
{
    const BatteryReading next = readBattery(m_locations, m_reading);
    if (next == m_reading)
        return;
    m_reading = next;
    emit changed();
}

} // namespace nuvrel
