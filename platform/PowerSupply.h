#pragma once

#include "platform/Locations.h"

#include <QList>
#include <optional>

namespace nuvrel {

// One entry of /sys/class/power_supply.
struct PowerSupplyEntry
{
    QByteArray path;
    QByteArray name;
    QByteArray type; // "Battery", "Mains", "USB", …
    QByteArray scope; // "System", "Device", or empty when the driver gives none
};

// Every power supply, ordered by name; empty when there is no such folder.
QList<PowerSupplyEntry> powerSupplies(const Locations &locations);

// The charge reading of the internal battery. A value that is missing or not
// a number is absent.
struct PowerSourceDescription
{
    std::optional<int> currentCapacity; // percent
    int maxCapacity = 100; // the kernel always reports percent
    std::optional<bool> isCharging;
};

// The wear reading of the internal battery, capacities in mAh. A value that
// is missing or not a number is absent. Linux reports no rated cycle count.
struct BatteryRegistryEntry
{
    std::optional<int> cycleCount;
    std::optional<int> designCapacity;
    std::optional<int> rawMaxCapacity;
};

// The internal battery is the first supply of type Battery whose scope is
// absent or System; a peripheral's battery (scope Device) is not it.
// Nothing when there is no internal battery.
std::optional<PowerSourceDescription> readPowerSource(const Locations &locations);
std::optional<BatteryRegistryEntry> readBatteryRegistry(const Locations &locations);

// The battery of a peripheral (a supply whose scope is Device), such as a
// wireless mouse or keyboard.
struct DeviceBattery
{
    QByteArray modelName; // empty when the driver gives none
    int percent = 0;
};

// Every peripheral battery that reports its charge as a whole number, in the
// order of powerSupplies; one without a readable charge is left out.
QList<DeviceBattery> deviceBatteries(const Locations &locations);

} // namespace nuvrel
