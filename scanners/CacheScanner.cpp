#include "scanners/CacheScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"

#include <algorithm>

namespace nuvrel {
namespace {

QByteArray joinPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

QList<CleanableItem> CacheScanner::scanJunk() const
{
    QList<CleanableItem> items;
    for (const ScanTarget &target : junkTargets(m_locations)) {
        if (target.requiresExistence && !isDirectoryPath(target.path))
            continue;
        items += scanTarget(target);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return items;
}

QList<CleanableItem> CacheScanner::scanTarget(const ScanTarget &target) const
{
    QList<CleanableItem> items;
    // Every child is measured in one walk on all cores, not one walk each.
    const std::optional<QList<ChildSize>> children = measureChildren(target.path);
    if (!children)
        return items;
    for (const ChildSize &child : *children) {
        if (child.size <= kSizeFloor)
            continue;
        CleanableItem item;
        item.path = joinPath(target.path, child.name);
        item.name = displayName(child.name);
        item.size = child.size;
        item.category = target.category;
        item.safetyLevel = target.safetyLevel;
        item.detail = target.detail;
        item.isSelected = target.safetyLevel == SafetyLevel::safe;
        items.append(item);
    }
    return items;
}

qint64 CacheScanner::sizeOfItem(const QByteArray &path)
{
    return totalApparentSize(path);
}

} // namespace nuvrel
