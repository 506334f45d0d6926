#include "app/ScannedRoots.h"

#include "platform/PlatformServices.h"
#include "platform/ScanRoots.h"
#include "scanners/ChromiumCaches.h"
#include "scanners/FirefoxProfiles.h"
#include "scanners/JunkTargets.h"
#include "scanners/PhotoScanner.h"

namespace nuvrel {

QList<QByteArray> scannedRoots(const Locations &locations)
{
    QList<QByteArray> roots;
    for (const ScanTarget &target : junkTargets(locations))
        roots.append(target.path);
    // Each Flatpak application's cache is one finding below this root.
    roots.append(locations.inHome(".var/app"));
    roots.append(locations.inHome(".cache/thumbnails"));
    for (const ChromiumFolder &folder : homeChromiumFolders(locations))
        roots.append(folder.scanRoot);
    for (const QByteArray &firefox : firefoxFolders(locations)) {
        roots.append(firefox);
        roots += firefoxProfileFolders(firefox, locations);
    }
    PlatformServices services;
    services.locations = locations;
    for (const PhotoScanner::Source &source : PhotoScanner(services).sources())
        roots.append(source.path);
    roots.append(locations.dataHome + "/Trash");
    return roots;
}

std::optional<QString> planRootRefusal(const QByteArray &root, const QList<QByteArray> &roots)
{
    // No root: a finding made in this process confines its last component
    // only; a plan file always names one (PlanFiles refuses it otherwise).
    if (root.isEmpty() || roots.contains(root))
        return std::nullopt;
    return QStringLiteral("not a folder Nuvrel scans");
}

} // namespace nuvrel
