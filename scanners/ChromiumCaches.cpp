#include "scanners/ChromiumCaches.h"

#include "platform/FileInfo.h"
#include "scanners/AppCacheFinding.h"
#include "scanners/ApplicationNames.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {
namespace {

// Folders only Chromium's engine makes; "Cache" alone is too common a name.
constexpr const char *kLayoutMarkers[] = {
    "Code Cache",  "GPUCache",  "Service Worker",    "Cache/Cache_Data", "GrShaderCache",
    "ShaderCache", "DawnCache", "DawnGraphiteCache", "DawnWebGPUCache",
};

struct Offered
{
    const char *relative;
    enum { cache, offline, crashes } kind;
};

constexpr Offered kOffered[] = {
    {"Cache", Offered::cache},
    {"Code Cache", Offered::cache},
    {"GPUCache", Offered::cache},
    {"DawnCache", Offered::cache},
    {"DawnGraphiteCache", Offered::cache},
    {"DawnWebGPUCache", Offered::cache},
    {"GrShaderCache", Offered::cache},
    {"ShaderCache", Offered::cache},
    {"Service Worker/ScriptCache", Offered::cache},
    {"CachedData", Offered::cache},
    {"CachedExtensionVSIXs", Offered::cache},
    {"CachedProfilesData", Offered::cache},
    {"Service Worker/CacheStorage", Offered::offline},
    {"Crashpad/completed", Offered::crashes},
    {"Crash Reports/completed", Offered::crashes},
    {"Crash Reports/pending", Offered::crashes},
};

bool isRealFolder(const QByteArray &path)
{
    const std::optional<FileInfo> info = fileInfo(path);
    return info && info->isDirectory();
}

bool isProfileName(const QByteArray &name)
{
    if (name == "Default")
        return true;
    if (!name.startsWith("Profile ") || name.size() == 8)
        return false;
    return std::all_of(name.begin() + 8, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether every folder on the way from base down to relative is a real one.
bool isRealFolderBelow(const QByteArray &base, const QByteArray &relative)
{
    QByteArray path = base;
    for (const QByteArray &part : relative.split('/')) {
        path += '/' + part;
        if (!isRealFolder(path))
            return false;
    }
    return true;
}

std::optional<ChromiumFolder> chromiumFolderAt(const QByteArray &path, const QByteArray &scanRoot,
                                               const QByteArray &flatpakId)
{
    if (!isRealFolder(path))
        return std::nullopt;
    ChromiumFolder folder{path, scanRoot, flatpakId, {path}};
    QList<QByteArray> children = directoryChildren(path);
    std::sort(children.begin(), children.end());
    for (const QByteArray &name : children) {
        if (isProfileName(name) && isRealFolder(path + '/' + name))
            folder.profiles.append(path + '/' + name);
    }
    QSet<QByteArray> markers;
    for (const QByteArray &profile : folder.profiles) {
        for (const char *marker : kLayoutMarkers) {
            if (isRealFolderBelow(profile, marker))
                markers.insert(marker);
        }
    }
    if (markers.size() < 2)
        return std::nullopt;
    return folder;
}

} // namespace

QList<ChromiumFolder> chromiumFolders(const QByteArray &configFolder, const QByteArray &flatpakId)
{
    QList<ChromiumFolder> found;
    QList<QByteArray> names = directoryChildren(configFolder);
    std::sort(names.begin(), names.end());
    for (const QByteArray &name : names) {
        const QByteArray path = configFolder + '/' + name;
        if (std::optional<ChromiumFolder> folder = chromiumFolderAt(path, configFolder, flatpakId)) {
            found.append(*folder);
            continue;
        }
        if (!isRealFolder(path))
            continue;
        QList<QByteArray> inner = directoryChildren(path);
        std::sort(inner.begin(), inner.end());
        for (const QByteArray &innerName : inner) {
            if (std::optional<ChromiumFolder> folder = chromiumFolderAt(path + '/' + innerName, configFolder,
                                                                        flatpakId))
                found.append(*folder);
        }
    }
    return found;
}

QList<ChromiumFolder> homeChromiumFolders(const Locations &locations)
{
    QList<ChromiumFolder> found = chromiumFolders(locations.configHome);
    const QByteArray flatpakApps = locations.inHome(".var/app");
    QList<QByteArray> ids = directoryChildren(flatpakApps);
    std::sort(ids.begin(), ids.end());
    for (const QByteArray &id : ids) {
        const QByteArray app = flatpakApps + '/' + id;
        if (isRealFolder(app) && isRealFolder(app + "/config"))
            found += chromiumFolders(app + "/config", id);
    }
    return found;
}

QList<CleanableItem> chromiumCacheFindings(const ChromiumFolder &folder, const ApplicationNames &names,
                                           const QDateTime &now)
{
    std::optional<KnownApplication> known;
    if (!folder.flatpakId.isEmpty())
        known = names.find(folder.flatpakId);
    if (!known)
        known = names.find(fileName(folder.path));
    const QString name = known ? known->name : displayName(fileName(folder.path));
    const InUseCheck check{known ? known->name : name, {folder.path + "/SingletonLock"}};
    const QString icon = known ? known->icon : QString();

    QList<CleanableItem> items;
    const auto offer = [&](const QByteArray &path, const AppCacheKind &kind) {
        if (std::optional<CleanableItem> item = appCacheFinding(path, folder.scanRoot, kind, check, name)) {
            item->iconName = icon;
            items.append(*item);
        }
    };
    for (const QByteArray &profile : folder.profiles) {
        for (const Offered &offered : kOffered) {
            const QByteArray relative(offered.relative);
            // A link on the way would lead out of the application's folder.
            if (relative.contains('/') && !isRealFolder(profile + '/' + relative.left(relative.indexOf('/'))))
                continue;
            switch (offered.kind) {
            case Offered::cache:
                offer(profile + '/' + relative, {Category::cache, SafetyLevel::safe, applicationCachesDetail()});
                break;
            case Offered::offline:
                offer(profile + '/' + relative, {Category::cache, SafetyLevel::moderate, offlineSiteCopiesDetail()});
                break;
            case Offered::crashes:
                offer(profile + '/' + relative, {Category::logs, SafetyLevel::safe, crashReportsDetail()});
                break;
            }
        }
        if (isRealFolder(profile + "/logs")) {
            for (const QByteArray &entry : oldLogEntries(profile + "/logs", now))
                offer(entry, {Category::logs, SafetyLevel::safe, oldLogsDetail()});
        }
    }
    return items;
}

} // namespace nuvrel
