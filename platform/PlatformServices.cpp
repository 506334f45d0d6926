#include "platform/PlatformServices.h"

#include "platform/DBusNotifier.h"
#include "platform/DeferredNotifier.h"
#include "platform/SystemDesktopServices.h"

namespace nuvrel {

PlatformServices PlatformServices::forCurrentUser()
{
    return at(Locations::forCurrentUser(), PreferencesStore::defaultFilePath());
}

PlatformServices PlatformServices::at(const Locations &locations, const QString &preferencesFile)
{
    PlatformServices services;
    services.locations = locations;
    services.preferences = std::make_shared<PreferencesStore>(preferencesFile);
    services.notifier = std::make_shared<DeferredNotifier>([] { return std::make_unique<DBusNotifier>(); });
    services.processRunner = std::make_shared<SystemProcessRunner>();
    services.desktop = std::make_shared<SystemDesktopServices>(services.processRunner);
    services.clock = std::make_shared<Clock>();
    services.packageKit = std::make_shared<PackageKit>();
    return services;
}

} // namespace nuvrel
