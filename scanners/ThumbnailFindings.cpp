#include "scanners/ThumbnailFindings.h"

#include "platform/FileInfo.h"
#include "platform/RegularFile.h"
#include "scanners/AppCacheFinding.h"
#include "scanners/CacheScanner.h"
#include "scanners/ThumbnailSource.h"

#include <algorithm>

namespace nuvrel {
namespace {

// The URI comes before the image data, near the start.
constexpr qint64 kHeadBytes = 64 * 1024;

bool isRealFolder(const QByteArray &path)
{
    const std::optional<FileInfo> info = fileInfo(path);
    return info && info->isDirectory();
}

// Whether the thumbnail's source file is known to be gone: its folder is
// there and it is not.
bool sourceIsGone(RegularFile &thumbnail)
{
    QByteArray head(kHeadBytes, Qt::Uninitialized);
    const qint64 read = thumbnail.readAt(head.data(), kHeadBytes, 0);
    if (read <= 0)
        return false;
    head.truncate(read);
    const std::optional<QByteArray> uri = thumbnailUri(head);
    const std::optional<QByteArray> source = uri ? localPathOfUri(*uri) : std::nullopt;
    if (!source || !source->startsWith('/') || source->endsWith('/'))
        return false;
    const QByteArray folder = source->left(std::max<qsizetype>(1, source->lastIndexOf('/')));
    return !fileInfo(*source) && isRealFolder(folder);
}

CleanableItem thumbnailRow(const QByteArray &root, const QString &name, bool ticked)
{
    CleanableItem item = junkFinding(root, root, name, 0,
                                     {Category::cache, SafetyLevel::safe, applicationCachesDetail()});
    item.isSelected = ticked;
    return item;
}

} // namespace

QList<CleanableItem> thumbnailFindings(const Locations &locations)
{
    const QByteArray root = locations.inHome(".cache/thumbnails");
    if (!isRealFolder(root))
        return {};
    CleanableItem gone = thumbnailRow(root, QStringLiteral("Thumbnails of deleted files"), true);
    CleanableItem rest = thumbnailRow(root, QStringLiteral("Thumbnails"), false);
    QList<QByteArray> sizes = directoryChildren(root);
    std::sort(sizes.begin(), sizes.end());
    for (const QByteArray &size : sizes) {
        const QByteArray folder = root + '/' + size;
        if (!isRealFolder(folder))
            continue;
        QList<QByteArray> names = directoryChildren(folder);
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : names) {
            const QByteArray path = folder + '/' + name;
            RegularFile thumbnail(path); // links and anything but files are refused
            if (!thumbnail.isOpen())
                continue;
            CleanableItem &row = sourceIsGone(thumbnail) ? gone : rest;
            row.parts.append({path, thumbnail.identity(), thumbnail.size()});
            row.size += thumbnail.size();
        }
    }
    QList<CleanableItem> rows;
    for (const CleanableItem &row : {gone, rest}) {
        if (row.size > CacheScanner::kSizeFloor)
            rows.append(row);
    }
    return rows;
}

} // namespace nuvrel
