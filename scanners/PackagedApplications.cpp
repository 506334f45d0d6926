#include "scanners/PackagedApplications.h"

#include "platform/BoundedFileRead.h"
#include "platform/DpkgStatus.h"
#include "platform/FileInfo.h"
#include "platform/PackagedFiles.h"
#include "scanners/ApplicationKind.h"
#include "scanners/DesktopEntry.h"

#include <algorithm>

namespace nuvrel {
namespace {

// Desktop entries are a few KiB; anything far larger is not one.
constexpr qint64 maxDesktopEntryBytes = 256 * 1024;

// The entry at path when it is one the application menu shows.
std::optional<DesktopEntry> menuEntry(const QByteArray &path)
{
    const std::optional<QByteArray> bytes = readRegularFile(path, maxDesktopEntryBytes);
    if (!bytes)
        return std::nullopt;
    std::optional<DesktopEntry> entry = parseDesktopEntry(*bytes);
    if (!entry || entry->type != QLatin1String("Application") || entry->noDisplay || entry->hidden
        || entry->name.trimmed().isEmpty())
        return std::nullopt;
    return entry;
}

// The desktop entries directly in folder, sorted by name, hidden ones left out.
QList<QByteArray> desktopEntryNames(const QByteArray &folder)
{
    QList<QByteArray> names = directoryChildren(folder);
    names.removeIf([](const QByteArray &name) { return name.startsWith('.') || !name.endsWith(".desktop"); });
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QList<CleanableItem> listPackagedApplications(const Locations &locations)
{
    const QByteArray listedFolder(packagedApplicationsFolder.data(), packagedApplicationsFolder.size());
    const QByteArray folder = locations.inSystem(listedFolder);
    QList<std::pair<QByteArray, DesktopEntry>> entries; // listed path, entry
    QSet<QByteArray> listedPaths;
    for (const QByteArray &name : desktopEntryNames(folder)) {
        const QByteArray listed = listedFolder + '/' + name;
        if (std::optional<DesktopEntry> entry = menuEntry(folder + '/' + name)) {
            entries.append({listed, *entry});
            listedPaths.insert(listed);
        }
    }
    if (entries.isEmpty())
        return {};

    const QHash<QByteArray, QByteArray> owners = owningPackages(listedPaths, locations);
    const QHash<QByteArray, InstalledPackage> installed = installedPackages(locations);
    QList<CleanableItem> applications;
    for (const auto &[listed, entry] : std::as_const(entries)) {
        const auto owner = owners.constFind(listed);
        if (owner == owners.cend())
            continue;
        const auto package = installed.constFind(*owner);
        if (package == installed.cend())
            continue;
        CleanableItem item;
        item.path = locations.inSystem(listed);
        item.name = entry.name.trimmed();
        item.size = package->installedBytes;
        item.category = Category::application;
        item.safetyLevel = SafetyLevel::safe;
        item.detail = applicationDetail(ApplicationKind::debianPackage);
        item.iconName = entry.icon;
        applications.append(item);
    }
    return applications;
}

std::optional<QByteArray> packageOfApplication(const QByteArray &path, const Locations &locations)
{
    const QByteArray listedFolder(packagedApplicationsFolder.data(), packagedApplicationsFolder.size());
    const QByteArray prefix = locations.inSystem(listedFolder) + '/';
    if (!path.startsWith(prefix) || path.indexOf('/', prefix.size()) >= 0)
        return std::nullopt;
    const QByteArray listed = listedFolder + '/' + path.mid(prefix.size());
    const QHash<QByteArray, QByteArray> owners = owningPackages({listed}, locations);
    if (const auto owner = owners.constFind(listed); owner != owners.cend())
        return *owner;
    return std::nullopt;
}

QHash<QByteArray, QString> flatpakIcons(const Locations &locations)
{
    QHash<QByteArray, QString> icons;
    for (const QByteArray &exports : {locations.dataHome + "/flatpak/exports/share/applications",
                                      locations.inSystem("/var/lib/flatpak/exports/share/applications")}) {
        for (const QByteArray &name : desktopEntryNames(exports)) {
            const QByteArray identifier = name.chopped(8);
            if (icons.contains(identifier))
                continue;
            const std::optional<DesktopEntry> entry = menuEntry(exports + '/' + name);
            if (entry && !entry->icon.isEmpty())
                icons.insert(identifier, entry->icon);
        }
    }
    return icons;
}

} // namespace nuvrel
