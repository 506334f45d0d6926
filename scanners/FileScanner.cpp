#include "scanners/FileScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/ItemPath.h"
#include "platform/ScanRoots.h"
#include "platform/UserFolders.h"
#include "platform/MountOptions.h"

#include <algorithm>

namespace nuvrel {

QList<CleanableItem> FileScanner::findLargeFiles(qint64 minimumSize) const
{
    QList<QByteArray> folders;
    for (const PersonalFolder &folder : personalFolders(m_locations)) {
        if (folder.kind != "Pictures") // photos have a scan of their own
            folders.append(folder.path);
    }
    const QList<QByteArray> roots = admittedScanRoots(folders, m_locations);
    const FileSearch search{.minimumSize = minimumSize, .skipHidden = true, .skipPackageContents = true};
    // Read once per search: on a noatime mount the access date says nothing
    // about use, and a file must not look unused for that.
    const AccessDateMounts mounts = AccessDateMounts::read(m_locations);
    QList<CleanableItem> items;
    for (const WalkEntry &file : findFiles(roots, search)) {
        CleanableItem item;
        item.path = file.path;
        item.identity = FileIdentity::fromInfo(file.info);
        for (const QByteArray &root : roots) {
            if (isSameOrInside(file.path, root))
                item.scanRoot = root;
        }
        item.name = displayName(file.name);
        item.size = file.info.size;
        item.category = Category::largeFile;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        if (file.info.accessed.isValid() && mounts.recordsAccessAt(file.path, file.info.device))
            item.lastAccessed = file.info.accessed;
        items.append(item);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return items;
}

} // namespace nuvrel
