#include "platform/PlatformServices.h"

#include "platform/DBusNotifier.h"
#include "platform/SystemDesktopServices.h"

namespace nuvrel {

PlatformServices PlatformServices::forCurrentUser()
{
    PlatformServices services;
    services.locations = Locations::forCurrentUser();
    services.preferences = std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath());
    services.notifier = std::make_shared<DBusNotifier>();
    services.processRunner = std::make_shared<SystemProcessRunner>();
    services.desktop = std::make_shared<SystemDesktopServices>(services.processRunner);
    services.clock = std::make_shared<Clock>();
    return services;
}

} // namespace nuvrel
