#include "scanners/AppCacheFinding.h"

#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"
#include "scanners/CacheScanner.h"

namespace nuvrel {
namespace {

constexpr qint64 kLogAgeDays = 7;

} // namespace

QString applicationCachesDetail()
{
    return QStringLiteral("Application caches \u2014 regenerated automatically");
}

QString offlineSiteCopiesDetail()
{
    return QStringLiteral("Offline copies of web sites: they come back on the next visit");
}

QString crashReportsDetail()
{
    return QStringLiteral("Crash reports");
}

QString oldLogsDetail()
{
    return QStringLiteral("Old log files");
}

CleanableItem junkFinding(const QByteArray &path, const QByteArray &scanRoot, const QString &name, qint64 size,
                          const AppCacheKind &kind)
{
    CleanableItem item;
    item.path = path;
    item.scanRoot = scanRoot;
    item.identity = FileIdentity::ofPath(path);
    item.name = name;
    item.size = size;
    item.category = kind.category;
    item.safetyLevel = kind.safetyLevel;
    item.detail = kind.detail;
    item.isSelected = kind.safetyLevel == SafetyLevel::safe;
    return item;
}

std::optional<CleanableItem> appCacheFinding(const QByteArray &path, const QByteArray &scanRoot,
                                             const AppCacheKind &kind, const InUseCheck &check, const QString &name)
{
    // A link would be measured by what it points to, yet only the link would go.
    const std::optional<FileInfo> info = fileInfo(path);
    if (!info || !(info->isDirectory() || info->isRegular()))
        return std::nullopt;
    const qint64 size = CacheScanner::sizeOfItem(path);
    if (size <= CacheScanner::kSizeFloor)
        return std::nullopt;
    CleanableItem item = junkFinding(path, scanRoot, name, size, kind);
    item.inUse = check;
    return item;
}

QList<QByteArray> oldLogEntries(const QByteArray &logsFolder, const QDateTime &now)
{
    const QDateTime cutoff = now.addDays(-kLogAgeDays);
    QList<QByteArray> old;
    for (const QByteArray &name : directoryChildren(logsFolder)) {
        const QByteArray path = logsFolder + '/' + name;
        const std::optional<FileInfo> info = fileInfo(path);
        if (!info || info->modified >= cutoff)
            continue;
        // A log folder counts by the newest thing written in it.
        bool recent = false;
        if (info->isDirectory()) {
            walkDirectory(path, {}, [&](const WalkEntry &entry) {
                recent = recent || entry.info.modified >= cutoff;
                return recent ? WalkAction::skipDescendants : WalkAction::proceed;
            });
        }
        if (!recent)
            old.append(path);
    }
    return old;
}

} // namespace nuvrel
