#pragma once

#include "app/model/CleanableItem.h"

#include <QDateTime>

namespace nuvrel {

// What an application's folder of regenerable data is offered as.
struct AppCacheKind
{
    Category category = Category::cache;
    SafetyLevel safetyLevel = SafetyLevel::safe;
    QString detail;
};

QString applicationCachesDetail();
QString offlineSiteCopiesDetail();
QString crashReportsDetail();
QString oldLogsDetail();

// A junk finding of the entry at path as scanned now, ticked when safe.
CleanableItem junkFinding(const QByteArray &path, const QByteArray &scanRoot, const QString &name, qint64 size,
                          const AppCacheKind &kind);

// The entry at path (a folder, or a file) as one finding of the application
// check names, ticked when safe; nothing when it is a link or anything but a
// file or folder, or no bigger than the junk scan's floor.
std::optional<CleanableItem> appCacheFinding(const QByteArray &path, const QByteArray &scanRoot,
                                             const AppCacheKind &kind, const InUseCheck &check, const QString &name);

// The entries of a logs folder that nothing was written to for a week.
QList<QByteArray> oldLogEntries(const QByteArray &logsFolder, const QDateTime &now);

} // namespace nuvrel
