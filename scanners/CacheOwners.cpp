#include "scanners/CacheOwners.h"

#include "platform/FileInfo.h"
#include "scanners/ApplicationNames.h"
#include "scanners/FirefoxCaches.h"

#include <algorithm>

namespace nuvrel {
namespace {

// The first component of path below root: the application's own folder.
QByteArray topFolderName(const QByteArray &path, const QByteArray &root)
{
    return path.mid(root.size() + 1).split('/').first();
}

} // namespace

void attributeHomeCaches(QList<CleanableItem> &items, const Locations &locations, const ApplicationNames &names,
                         const QList<ChromiumFolder> &chromiumFolders)
{
    const QByteArray cache = locations.inHome(".cache");
    const QByteArray flatpakApps = locations.inHome(".var/app");
    const QList<QByteArray> firefoxLocks = firefoxLockLinks(locations);
    QString firefoxIcon;
    const QString firefox = firefoxName(names, &firefoxIcon);
    for (CleanableItem &item : items) {
        const bool inCache = item.scanRoot == cache;
        const bool flatpakCache = item.scanRoot == flatpakApps && item.path.endsWith("/cache");
        if (!inCache && !flatpakCache)
            continue;
        const QByteArray folder = topFolderName(item.path, item.scanRoot);
        std::optional<KnownApplication> known = names.find(folder);
        InUseCheck check;
        if (folder == "mozilla" || folder == "org.mozilla.firefox") {
            known = KnownApplication{firefox, firefoxIcon};
            check.lockLinks = firefoxLocks;
        }
        for (const ChromiumFolder &chromium : chromiumFolders) {
            const bool sameApplication = inCache ? chromium.flatpakId.isEmpty()
                    && topFolderName(chromium.path, chromium.scanRoot).compare(folder, Qt::CaseInsensitive) == 0
                                                 : chromium.flatpakId == folder;
            if (sameApplication)
                check.lockLinks.append(chromium.path + "/SingletonLock");
        }
        if (known) {
            item.name = known->name;
            item.iconName = known->icon;
            check.application = known->name;
        }
        item.inUse = check;
    }
}

void untickFindingsInUse(QList<CleanableItem> &items, const Locations &locations)
{
    if (std::none_of(items.cbegin(), items.cend(), [](const CleanableItem &item) { return item.inUse.has_value(); }))
        return;
    const PathsInUse paths = PathsInUse::read(locations);
    for (CleanableItem &item : items) {
        if (!item.inUse)
            continue;
        if (const std::optional<QString> why = reasonInUse(item.path, *item.inUse, paths, locations)) {
            item.isSelected = false;
            item.detail = *why;
        }
    }
}

} // namespace nuvrel
