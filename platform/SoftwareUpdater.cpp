#include "platform/SoftwareUpdater.h"

#include "platform/ExecutableLookup.h"

namespace nuvrel {

std::optional<SoftwareUpdater> softwareUpdater(const Locations &locations)
{
    if (const QByteArray gnome = findExecutable({"gnome-software"}, locations); !gnome.isEmpty())
        return SoftwareUpdater{gnome, {"--mode=updates"}};
    if (const QByteArray discover = findExecutable({"plasma-discover"}, locations); !discover.isEmpty())
        return SoftwareUpdater{discover, {"--mode", "update"}};
    return std::nullopt;
}

} // namespace nuvrel
