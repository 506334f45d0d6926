#include "platform/PowerSupply.h"

#include "platform/SmallSystemFile.h"

#include <algorithm>
#include <dirent.h>
#include <limits>

namespace nuvrel {
namespace {

QByteArray attribute(const QByteArray &supply, const char *name)
{
    return readSmallSystemFile(supply + '/' + name, 4096).value_or(QByteArray()).trimmed();
}

std::optional<quint64> numericAttribute(const QByteArray &supply, const char *name)
{
    return parseUnsigned(attribute(supply, name));
}

std::optional<int> asInt(std::optional<quint64> value)
{
    if (!value || *value > quint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(*value);
}

// A capacity in mAh from charge_<kind> (µAh), or from energy_<kind> (µWh) at
// the battery's minimum design voltage (µV).
std::optional<int> capacityInMilliampHours(const QByteArray &supply, const QByteArray &kind)
{
    if (const std::optional<quint64> charge = numericAttribute(supply, ("charge_" + kind).constData()))
        return asInt(*charge / 1000);
    const std::optional<quint64> energy = numericAttribute(supply, ("energy_" + kind).constData());
    const std::optional<quint64> voltage = numericAttribute(supply, "voltage_min_design");
    if (!energy || !voltage || *voltage == 0 || *energy > std::numeric_limits<quint64>::max() / 1000)
        return std::nullopt;
    return asInt(*energy * 1000 / *voltage);
}

std::optional<QByteArray> internalBatteryPath(const Locations &locations)
{
    for (const PowerSupplyEntry &supply : powerSupplies(locations)) {
        if (supply.type == "Battery" && (supply.scope.isEmpty() || supply.scope == "System"))
            return supply.path;
    }
    return std::nullopt;
}

} // namespace

QList<PowerSupplyEntry> powerSupplies(const Locations &locations)
{
    const QByteArray folder = locations.inSystem("/sys/class/power_supply");
    QList<QByteArray> names;
    if (DIR *listing = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());

    // The entries are links into the device tree; reading through them is
    // what the kernel intends. An entry that is no supply has no type.
    QList<PowerSupplyEntry> supplies;
    for (const QByteArray &name : names) {
        PowerSupplyEntry supply;
        supply.name = name;
        supply.path = folder + '/' + name;
        supply.type = attribute(supply.path, "type");
        supply.scope = attribute(supply.path, "scope");
        supplies.append(supply);
    }
    return supplies;
}

std::optional<PowerSourceDescription> readPowerSource(const Locations &locations)
{
    const std::optional<QByteArray> battery = internalBatteryPath(locations);
    if (!battery)
        return std::nullopt;
    PowerSourceDescription description;
    description.currentCapacity = asInt(numericAttribute(*battery, "capacity"));
    if (const QByteArray status = attribute(*battery, "status"); !status.isEmpty())
        description.isCharging = status == "Charging";
    return description;
}

std::optional<BatteryRegistryEntry> readBatteryRegistry(const Locations &locations)
{
    const std::optional<QByteArray> battery = internalBatteryPath(locations);
    if (!battery)
        return std::nullopt;
    BatteryRegistryEntry entry;
    entry.cycleCount = asInt(numericAttribute(*battery, "cycle_count"));
    entry.designCapacity = capacityInMilliampHours(*battery, "full_design");
    entry.rawMaxCapacity = capacityInMilliampHours(*battery, "full");
    return entry;
}

QList<DeviceBattery> deviceBatteries(const Locations &locations)
{
    QList<DeviceBattery> batteries;
    for (const PowerSupplyEntry &supply : powerSupplies(locations)) {
        if (supply.scope != "Device")
            continue;
        if (const std::optional<int> percent = asInt(numericAttribute(supply.path, "capacity")))
            batteries.append({attribute(supply.path, "model_name"), *percent});
    }
    return batteries;
}

} // namespace nuvrel
