#include "scanners/AppScanner.h"

#include "platform/DirectoryWalk.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {

AppScanner::AppScanner(const PlatformServices &services) : m_locations(services.locations) { }

QList<QByteArray> AppScanner::roots() const
{
    return {m_locations.inSystem("/Applications"), m_locations.inHome("Applications"),
            m_locations.inSystem("/System/Applications")};
}

QList<CleanableItem> AppScanner::scanApplications() const
{
    QList<CleanableItem> applications;
    QSet<QByteArray> seen;
    for (const QByteArray &root : roots()) {
        for (const CleanableItem &application : listApplications(root)) {
            if (!seen.contains(application.path)) {
                seen.insert(application.path);
                applications.append(application);
            }
        }
    }
    std::stable_sort(applications.begin(), applications.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return applications;
}

QList<CleanableItem> AppScanner::listApplications(const QByteArray &folder) const
{
    QList<CleanableItem> applications;
    walkDirectory(folder, {.skipHidden = true, .skipPackageContents = false}, [&](const WalkEntry &entry) {
        // Only a folder is a bundle: a file or a link that merely bears the
        // name is not an application, and moving a link would free nothing.
        if (!entry.info.isDirectory() || !entry.name.endsWith(".app"))
            return WalkAction::proceed;
        CleanableItem item;
        item.path = entry.path;
        item.name = displayName(entry.name.chopped(4));
        item.size = bundleSize(entry.path);
        item.category = Category::application;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        applications.append(item);
        // Applications inside an application are part of it.
        return WalkAction::skipDescendants;
    });
    return applications;
}

qint64 AppScanner::bundleSize(const QByteArray &path)
{
    return totalApparentSize(path);
}

} // namespace nuvrel
