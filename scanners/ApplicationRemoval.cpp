#include "scanners/ApplicationRemoval.h"

#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "platform/FileRemoval.h"
#include "scanners/ApplicationKind.h"
#include "scanners/FlatpakList.h"

namespace nuvrel {
namespace {

// Uninstalling may run triggers and remove many files, but must not hang.
constexpr auto kFlatpakUninstallTimeout = std::chrono::minutes(5);

bool uninstallUserFlatpak(const CleanableItem &application, const PlatformServices &services)
{
    // The identifier is the deploy folder's name; the path must be the one
    // the listing gave, so that nothing else is ever uninstalled.
    const QByteArray identifier = fileName(application.path);
    if (!isFlatpakIdentifier(identifier) || application.path != userFlatpakPath(services.locations, identifier)
        || !services.processRunner)
        return false;
    const QByteArray flatpak = findExecutable({"flatpak"}, services.locations);
    if (flatpak.isEmpty())
        return false;
    return services.processRunner
        ->run(flatpak, {"uninstall", "--noninteractive", "--user", identifier}, kFlatpakUninstallTimeout)
        .succeeded();
}

} // namespace

bool canRemoveApplication(const CleanableItem &application)
{
    return applicationKind(application) != ApplicationKind::systemFlatpak;
}

bool removeApplication(const CleanableItem &application, const PlatformServices &services)
{
    switch (applicationKind(application)) {
    case ApplicationKind::bundle:
    case ApplicationKind::appImage:
        return moveToTrash(application.path, services.locations).ok;
    case ApplicationKind::flatpak:
        return uninstallUserFlatpak(application, services);
    case ApplicationKind::systemFlatpak:
        return false;
    }
    return false;
}

} // namespace nuvrel
