#include "scanners/TrashContents.h"

#include "platform/FileInfo.h"
#include "scanners/AppCacheFinding.h"
#include "scanners/CacheScanner.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {
namespace {

bool isRealFolder(const QByteArray &path)
{
    const std::optional<FileInfo> info = fileInfo(path);
    return info && info->isDirectory();
}

} // namespace

QList<CleanableItem> trashFindings(const Locations &locations)
{
    const QByteArray trash = locations.dataHome + "/Trash";
    if (!isRealFolder(trash) || !isRealFolder(trash + "/files"))
        return {};
    CleanableItem item = junkFinding(trash, trash, QStringLiteral("Trash"), 0,
                                     {Category::temp, SafetyLevel::moderate, QString()});
    item.emptiesTrash = true;
    const auto add = [&item](const QByteArray &path, qint64 size) {
        if (const std::optional<FileIdentity> identity = FileIdentity::ofPath(path)) {
            item.parts.append({path, *identity, size});
            item.size += size;
        }
    };
    const bool hasInfo = isRealFolder(trash + "/info");
    QList<QByteArray> names = directoryChildren(trash + "/files");
    std::sort(names.begin(), names.end());
    QSet<QByteArray> described;
    int count = 0;
    for (const QByteArray &name : names) {
        const QByteArray path = trash + "/files/" + name;
        add(path, CacheScanner::sizeOfItem(path));
        ++count;
        const QByteArray info = trash + "/info/" + name + ".trashinfo";
        const std::optional<FileInfo> infoFile = hasInfo ? fileInfo(info) : std::nullopt;
        if (infoFile && infoFile->isRegular()) {
            add(info, infoFile->size);
            described.insert(name + ".trashinfo");
        }
    }
    if (hasInfo) {
        QList<QByteArray> infos = directoryChildren(trash + "/info");
        std::sort(infos.begin(), infos.end());
        for (const QByteArray &name : infos) {
            const std::optional<FileInfo> info = fileInfo(trash + "/info/" + name);
            // A description of an item that is gone describes nothing.
            if (name.endsWith(".trashinfo") && !described.contains(name) && info && info->isRegular())
                add(trash + "/info/" + name, info->size);
        }
    }
    if (item.size <= CacheScanner::kSizeFloor)
        return {};
    item.detail = QStringLiteral("%1 %2 \u2014 emptied items cannot be put back")
                      .arg(count)
                      .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    return {item};
}

} // namespace nuvrel
