#include "scanners/FileScanner.h"

#include "platform/DirectoryWalk.h"

#include <algorithm>

namespace nuvrel {

QList<CleanableItem> FileScanner::findLargeFiles(qint64 minimumSize) const
{
    const QList<QByteArray> roots{m_locations.inHome("Downloads"), m_locations.inHome("Documents"),
                                  m_locations.inHome("Desktop"), m_locations.inHome("Movies"),
                                  m_locations.inHome("Music")};
    const FileSearch search{.minimumSize = minimumSize, .skipHidden = true, .skipPackageContents = true};
    QList<CleanableItem> items;
    for (const WalkEntry &file : findFiles(roots, search)) {
        CleanableItem item;
        item.path = file.path;
        item.name = displayName(file.name);
        item.size = file.info.size;
        item.category = Category::largeFile;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        if (file.info.accessed.isValid())
            item.lastAccessed = file.info.accessed;
        items.append(item);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return items;
}

} // namespace nuvrel
