#include "scanners/AppScanner.h"

#include "platform/DirectoryWalk.h"
#include "scanners/ParallelFor.h"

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
        item.category = Category::application;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        applications.append(item);
        // Applications inside an application are part of it.
        return WalkAction::skipDescendants;
    });
    QList<QByteArray> paths;
    for (const CleanableItem &application : applications)
        paths.append(application.path);
    const QList<qint64> sizes = bundleSizes(paths);
    for (qsizetype i = 0; i < applications.size(); ++i)
        applications[i].size = sizes[i];
    return applications;
}

qint64 AppScanner::bundleSize(const QByteArray &path)
{
    return totalApparentSize(path);
}

QList<qint64> AppScanner::bundleSizes(const QList<QByteArray> &paths)
{
    QList<qint64> sizes(paths.size(), 0);
    forEachInParallel(
        paths.size(), 4, [] { return 0; }, [&](qsizetype i, int) { sizes[i] = bundleSize(paths[i]); });
    return sizes;
}

} // namespace nuvrel
