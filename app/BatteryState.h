#pragma once

#include "app/BatteryReading.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace nuvrel {

// The battery's figures as the screens follow them: read at start and every
// 5 s for the life of the owner.
class BatteryState : public QObject
{
    Q_OBJECT
    // -1 when there is no battery.
    Q_PROPERTY(int level READ level NOTIFY changed)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY changed)
    Q_PROPERTY(int cycleCount READ cycleCount NOTIFY changed)
    Q_PROPERTY(int maxCycles READ maxCycles NOTIFY changed)
    Q_PROPERTY(int designCapacity READ designCapacity NOTIFY changed)
    Q_PROPERTY(int currentMaxCapacity READ currentMaxCapacity NOTIFY changed)
    Q_PROPERTY(double healthPercent READ healthPercent NOTIFY changed)
    Q_PROPERTY(nuvrel::BatteryHealth::Rating healthRating READ healthRating NOTIFY changed)

public:
    BatteryState(Locations locations, QObject *parent);

    const BatteryReading &reading() const { return m_reading; }
    int level() const { return m_reading.level; }
    bool isCharging() const { return m_reading.isCharging; }
    int cycleCount() const { return m_reading.cycleCount; }
    int maxCycles() const { return m_reading.maxCycles; }
    int designCapacity() const { return m_reading.designCapacity; }
    int currentMaxCapacity() const { return m_reading.currentMaxCapacity; }
    double healthPercent() const { return m_reading.healthPercent; }
    BatteryHealthRating healthRating() const { return m_reading.healthRating; }
    QTimer *timer() const { return m_timer; }

    // Reads the figures again; notifies only when one of them changed.
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    Locations m_locations;
    BatteryReading m_reading;
    QPointer<QTimer> m_timer;
};

} // namespace nuvrel
