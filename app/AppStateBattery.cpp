#include "app/AppState.h"
#include "app/BatteryHealth.h"
#include "platform/PowerSupply.h"

#include <algorithm>

namespace nuvrel {

void AppState::refreshBattery()
{
    const std::optional<PowerSourceDescription> source = readPowerSource(m_services.locations);
    if (!source) {
        // No battery: the screens read -1 as "none"; the rest stays as it was.
        setBatteryLevel(-1);
        return;
    }
    const qint64 current = source->currentCapacity.value_or(0);
    const qint64 maximum = source->maxCapacity;
    setBatteryLevel(int(current * 100 / std::max<qint64>(maximum, 1)));
    assign(m_batteryIsCharging, source->isCharging.value_or(false), &AppState::batteryIsChargingChanged);
    refreshBatteryHealth();
}

void AppState::refreshBatteryHealth()
{
    const std::optional<BatteryRegistryEntry> entry = readBatteryRegistry(m_services.locations);
    if (!entry)
        return;
    assign(m_batteryCycleCount, entry->cycleCount.value_or(0), &AppState::batteryCycleCountChanged);
    // Linux reports no rated cycle count: rate against 1000 cycles.
    assign(m_batteryMaxCycles, 1000, &AppState::batteryMaxCyclesChanged);
    assign(m_batteryDesignCapacity, entry->designCapacity.value_or(0), &AppState::batteryDesignCapacityChanged);
    assign(m_batteryCurrentMaxCapacity, entry->rawMaxCapacity.value_or(0), &AppState::batteryCurrentMaxCapacityChanged);
    // Without a design capacity the previous percentage stands.
    if (m_batteryDesignCapacity >= 1) {
        const double health = double(m_batteryCurrentMaxCapacity) / double(m_batteryDesignCapacity) * 100;
        assign(m_batteryHealthPercent, health, &AppState::batteryHealthPercentChanged);
    }
    const double cycleRatio = double(m_batteryCycleCount) / double(std::max(m_batteryMaxCycles, 1));
    assign(m_batteryHealthRating, rateBatteryHealth(m_batteryHealthPercent, cycleRatio),
           &AppState::batteryHealthRatingChanged);
}

} // namespace nuvrel
