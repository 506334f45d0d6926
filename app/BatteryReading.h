#pragma once

#include "app/BatteryHealth.h"
#include "platform/Locations.h"

namespace nuvrel {

// The battery's figures at one moment. level is -1 when there is no battery.
struct BatteryReading
{
    int level = -1;
    bool isCharging = false;
    int cycleCount = 0;
    int maxCycles = 1000;
    int designCapacity = 0;
    int currentMaxCapacity = 0;
    double healthPercent = 100.0;
    BatteryHealthRating healthRating = BatteryHealthRating::excellent;

    friend bool operator==(const BatteryReading &, const BatteryReading &) = default;
};

// Reads the power source and the battery registry under locations. A figure
// that cannot be read keeps its value from previous: without a battery only
// the level changes (to -1), and without a design capacity the health
// percentage stands.
BatteryReading readBattery(const Locations &locations, const BatteryReading &previous = {});

} // namespace nuvrel
