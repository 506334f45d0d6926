#include "app/BatteryReading.h"
#include "platform/PowerSupply.h"

#include <algorithm>

namespace nuvrel {

BatteryReading readBattery(const Locations &locations, const BatteryReading &previous)
{
    BatteryReading reading = previous;
    const std::optional<PowerSourceDescription> source = readPowerSource(locations);
    if (!source) {
        reading.level = -1;
        return reading;
    }
    const qint64 current = source->currentCapacity.value_or(0);
    const qint64 maximum = source->maxCapacity;
    reading.level = int(current * 100 / std::max<qint64>(maximum, 1));
    reading.isCharging = source->isCharging.value_or(false);

    const std::optional<BatteryRegistryEntry> entry = readBatteryRegistry(locations);
    if (!entry)
        return reading;
    reading.cycleCount = entry->cycleCount.value_or(0);
    // Linux reports no rated cycle count: rate against 1000 cycles.
    reading.maxCycles = 1000;
    reading.designCapacity = entry->designCapacity.value_or(0);
    reading.currentMaxCapacity = entry->rawMaxCapacity.value_or(0);
    if (reading.designCapacity >= 1)
        reading.healthPercent = double(reading.currentMaxCapacity) / double(reading.designCapacity) * 100;
    const double cycleRatio = double(reading.cycleCount) / double(std::max(reading.maxCycles, 1));
    reading.healthRating = rateBatteryHealth(reading.healthPercent, cycleRatio);
    return reading;
}

} // namespace nuvrel
