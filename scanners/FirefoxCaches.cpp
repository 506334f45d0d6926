#include "scanners/FirefoxCaches.h"

#include "platform/FileInfo.h"
#include "platform/ItemPath.h"
#include "scanners/AppCacheFinding.h"
#include "scanners/ApplicationNames.h"
#include "scanners/FirefoxProfiles.h"

#include <algorithm>

namespace nuvrel {
namespace {

bool isRealFolder(const QByteArray &path)
{
    const std::optional<FileInfo> info = fileInfo(path);
    return info && info->isDirectory();
}

// Each site's Cache API storage; the rest of a site's storage (IndexedDB,
// local storage) is the user's data and stays.
QList<QByteArray> siteCacheFolders(const QByteArray &profile)
{
    QList<QByteArray> folders;
    const QByteArray sites = profile + "/storage/default";
    if (!isRealFolder(profile + "/storage") || !isRealFolder(sites))
        return folders;
    QList<QByteArray> names = directoryChildren(sites);
    std::sort(names.begin(), names.end());
    for (const QByteArray &site : names) {
        if (isRealFolder(sites + '/' + site))
            folders.append(sites + '/' + site + "/cache");
    }
    return folders;
}

} // namespace

QString firefoxName(const ApplicationNames &names, QString *icon)
{
    const std::optional<KnownApplication> known = names.findAny({"firefox-esr", "firefox", "org.mozilla.firefox"});
    if (icon)
        *icon = known ? known->icon : QString();
    return known ? known->name : QStringLiteral("Firefox");
}

QList<QByteArray> firefoxLockLinks(const Locations &locations)
{
    QList<QByteArray> locks;
    for (const QByteArray &firefox : firefoxFolders(locations)) {
        for (const QByteArray &profile : firefoxProfileFolders(firefox, locations))
            locks.append(profile + "/lock");
    }
    return locks;
}

QList<CleanableItem> firefoxCacheFindings(const Locations &locations, const ApplicationNames &names)
{
    QString icon;
    const QString name = firefoxName(names, &icon);
    QList<CleanableItem> items;
    const auto offer = [&](const QByteArray &path, const QByteArray &scanRoot, const AppCacheKind &kind,
                           const QList<QByteArray> &locks) {
        if (std::optional<CleanableItem> item = appCacheFinding(path, scanRoot, kind, {name, locks}, name)) {
            item->iconName = icon;
            items.append(*item);
        }
    };
    for (const QByteArray &firefox : firefoxFolders(locations)) {
        QList<QByteArray> locks;
        for (const QByteArray &profile : firefoxProfileFolders(firefox, locations)) {
            locks.append(profile + "/lock");
            // A profile outside the Firefox folder is its own scan root.
            const QByteArray root = isSameOrInside(profile, firefox) ? firefox : profile;
            if (!isRealFolder(profile))
                continue;
            for (const QByteArray &cache : siteCacheFolders(profile))
                offer(cache, root, {Category::cache, SafetyLevel::moderate, offlineSiteCopiesDetail()},
                      {profile + "/lock"});
            offer(profile + "/minidumps", root, {Category::logs, SafetyLevel::safe, crashReportsDetail()},
                  {profile + "/lock"});
        }
        if (isRealFolder(firefox + "/Crash Reports")) {
            for (const char *reports : {"/Crash Reports/pending", "/Crash Reports/submitted"})
                offer(firefox + reports, firefox, {Category::logs, SafetyLevel::safe, crashReportsDetail()}, locks);
        }
    }
    return items;
}

} // namespace nuvrel
