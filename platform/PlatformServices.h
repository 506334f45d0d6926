#pragma once

#include "platform/Clock.h"
#include "platform/DesktopServices.h"
#include "platform/Locations.h"
#include "platform/Notifier.h"
#include "platform/PackageKit.h"
#include "platform/PreferencesStore.h"
#include "platform/ProcessRunner.h"

#include <memory>

namespace nuvrel {

// Everything the core needs from the system, in one place so that tests and
// the command-line tool can swap any part for a fixture or a recorder.
struct PlatformServices
{
    Locations locations;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<Notifier> notifier;
    std::shared_ptr<DesktopServices> desktop;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<ProcessRunner> processRunner;
    // The package manager's service; null where there is none to ask.
    std::shared_ptr<PackageKit> packageKit;

    // The real services of the current user.
    static PlatformServices forCurrentUser();
    // The real services, with the given locations and settings file.
    static PlatformServices at(const Locations &locations, const QString &preferencesFile);
};

} // namespace nuvrel
