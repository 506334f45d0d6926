#include "scanners/CacheScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"
#include "platform/ItemPath.h"
#include "platform/OwnFolders.h"
#include "platform/ScanRoots.h"
#include "platform/TempEntryCheck.h"
#include "scanners/AppCacheFinding.h"
#include "scanners/ApplicationNames.h"
#include "scanners/CacheOwners.h"
#include "scanners/FirefoxCaches.h"
#include "scanners/ThumbnailFindings.h"
#include "scanners/TrashContents.h"

#include <algorithm>

namespace nuvrel {
namespace {

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

CleanableItem finding(const ScanTarget &target, const QByteArray &path, const QString &name, qint64 size,
                      const QByteArray &scanRoot)
{
    return junkFinding(path, scanRoot, name, size, {target.category, target.safetyLevel, target.detail});
}

} // namespace

QList<CleanableItem> CacheScanner::scanJunk() const
{
    QList<ScanTarget> targets;
    for (const ScanTarget &target : junkTargets(m_locations)) {
        if (target.requiresExistence && !isDirectoryPath(target.path))
            continue;
        if (const std::optional<QString> why = scanRootRefusal(target.path, m_locations)) {
            tellPassedOverRoot(target.path, *why);
            continue;
        }
        targets.append(target);
    }
    const QList<WholeFolderTarget> wholeFolders = wholeFolderTargets(m_locations);
    // Each folder belongs to its most specific row: an entry that is, or
    // holds, the folder of another row is left to that row, so that row's
    // safety and tick hold and no byte is counted twice.
    QList<QByteArray> rowFolders;
    for (const ScanTarget &target : targets)
        rowFolders.append(target.path);
    for (const WholeFolderTarget &whole : wholeFolders)
        rowFolders.append(whole.target.path);
    // The thumbnail cache is split by whether the pictures still exist.
    rowFolders.append(m_locations.inHome(".cache/thumbnails"));

    QList<CleanableItem> items;
    for (const ScanTarget &target : targets)
        items += scanTarget(target, rowFolders);
    for (const WholeFolderTarget &whole : wholeFolders) {
        if (isDirectoryPath(whole.target.path))
            items += scanWholeFolder(whole, m_locations.inHome(".var/app"));
    }
    const ApplicationNames names(m_locations);
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
    QList<ChromiumFolder> chromium = homeChromiumFolders(m_locations);
    chromium.removeIf([this](const ChromiumFolder &folder) {
        const std::optional<QString> why = scanRootRefusal(folder.scanRoot, m_locations);
        if (why)
            tellPassedOverRoot(folder.scanRoot, *why);
        return why.has_value();
    });
    attributeHomeCaches(items, m_locations, names, chromium);
    for (const ChromiumFolder &folder : chromium)
        items += chromiumCacheFindings(folder, names, now);
    for (CleanableItem &item :
         firefoxCacheFindings(m_locations, names) + thumbnailFindings(m_locations) + trashFindings(m_locations)) {
        if (!scanRootRefusal(item.scanRoot, m_locations))
            items.append(std::move(item));
    }
    untickFindingsInUse(items, m_locations);
    // Nuvrel's own caches are in use while it runs.
    const QList<QByteArray> ownFolders = nuvrelOwnFolders(m_locations);
    items.removeIf([&ownFolders](const CleanableItem &item) { return touchesAnyOf(item.path, ownFolders); });
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return items;
}

QList<CleanableItem> CacheScanner::scanTarget(const ScanTarget &target, const QList<QByteArray> &rowFolders) const
{
    QList<CleanableItem> items;
    // Every child is measured in one walk on all cores, not one walk each.
    const std::optional<QList<ChildSize>> children = measureChildren(target.path);
    if (!children)
        return items;
    // Shared temporary folders hold other users' files and other programs'
    // live work: only this user's entries that nothing uses and that have
    // aged out are offered. Configuration and /proc are read once per folder.
    std::optional<TempEntryCheck> tempCheck;
    const QDateTime now = m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
    for (const ChildSize &child : *children) {
        if (child.size <= kSizeFloor)
            continue;
        const QByteArray path = joinPath(target.path, child.name);
        const bool holdsAnotherRow = std::any_of(rowFolders.begin(), rowFolders.end(), [&](const QByteArray &row) {
            return row != target.path && isSameOrInside(row, path);
        });
        if (holdsAnotherRow)
            continue;
        if (target.category == Category::temp) {
            if (!tempCheck)
                tempCheck.emplace(m_locations);
            if (!fileInfo(path) || tempCheck->reasonToKeep(path, target.path, now))
                continue;
        }
        items.append(finding(target, path, displayName(child.name), child.size, target.path));
    }
    return items;
}

QList<CleanableItem> CacheScanner::scanWholeFolder(const WholeFolderTarget &whole, const QByteArray &scanRoot)
{
    const ScanTarget &target = whole.target;
    // The finding is the folder itself: a link in its place would be
    // measured by its target and yet only the link would be deleted.
    const std::optional<FileInfo> folder = fileInfo(target.path);
    if (!folder || !folder->isDirectory())
        return {};
    const qint64 size = sizeOfItem(target.path);
    if (size <= kSizeFloor)
        return {};
    return {finding(target, target.path, whole.name, size, scanRoot)};
}

qint64 CacheScanner::sizeOfItem(const QByteArray &path)
{
    return totalApparentSize(path);
}

} // namespace nuvrel
