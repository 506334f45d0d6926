#include "app/PlanGuard.h"

#include "app/ScannedRoots.h"
#include "platform/FileInfo.h"
#include "platform/IdentifiedPaths.h"

#include <QSet>

namespace nuvrel {
namespace {

using Inode = std::pair<dev_t, ino_t>;

// Whether path is an entry's path or lies below one.
bool isInPlan(const QByteArray &path, const QSet<QByteArray> &entryPaths)
{
    if (entryPaths.contains(path))
        return true;
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
        if (entryPaths.contains(path.left(slash)))
            return true;
    }
    return entryPaths.contains(QByteArray("/"));
}

// The group an entry belongs to: its own, or for plans without groups the
// entries that name the same copy as staying. Empty outside duplicates.
QString groupKey(const PlanEntry &entry)
{
    if (!entry.group.isEmpty())
        return QStringLiteral("group:") + entry.group;
    if (entry.keptCopy)
        return QStringLiteral("kept:") + QString::fromLatin1(entry.keptCopy->toBase64());
    return QString();
}

} // namespace

QHash<qsizetype, QString> refusedEntries(const RemovalPlan &plan, const RemovalLimits &limits,
                                         const Locations &locations)
{
    QHash<qsizetype, QString> refused;
    const QList<QByteArray> roots = scannedRoots(locations);
    const IdentifiedPaths references(plan.referenceFolders + limits.referenceFolders);
    QSet<QByteArray> entryPaths;
    QSet<Inode> removedFiles;
    QHash<QString, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < plan.entries.size(); ++i) {
        const PlanEntry &entry = plan.entries[i];
        entryPaths.insert(entry.path);
        removedFiles.insert({entry.identity.device, entry.identity.inode});
        if (const QString key = groupKey(entry); !key.isEmpty())
            groups[key].append(i);
        if (const std::optional<QString> why = planRootRefusal(entry.scanRoot, roots))
            refused.insert(i, *why);
        else if (references.coversOrHolds(entry.path))
            refused.insert(i, QStringLiteral("in a reference folder"));
    }
    for (const QList<qsizetype> &members : std::as_const(groups)) {
        bool keeps = false;
        for (const qsizetype i : members) {
            const PlanEntry &entry = plan.entries[i];
            if (!entry.keptCopy || !entry.keptCopyIdentity) {
                refused.insert(i, QStringLiteral("a duplicate without the copy that stays"));
                continue;
            }
            keeps = keeps
                || (!isInPlan(*entry.keptCopy, entryPaths)
                    && !removedFiles.contains({entry.keptCopyIdentity->device, entry.keptCopyIdentity->inode}));
        }
        const bool anyRefused = std::any_of(members.cbegin(), members.cend(),
                                            [&refused](qsizetype i) { return refused.contains(i); });
        if (keeps && !anyRefused)
            continue;
        const QString reason = keeps ? QStringLiteral("another copy of its group is refused")
                                     : QStringLiteral("no copy of its group would stay");
        for (const qsizetype i : members) {
            if (!refused.contains(i))
                refused.insert(i, reason);
        }
    }
    return refused;
}

std::optional<QString> foreignScanRoot(const RemovalPlan &plan, const Locations &locations)
{
    const QList<QByteArray> roots = scannedRoots(locations);
    for (const PlanEntry &entry : plan.entries) {
        if (const std::optional<QString> why = planRootRefusal(entry.scanRoot, roots))
            return QStringLiteral("%1: its scan root %2 is %3")
                .arg(displayName(entry.path), displayName(entry.scanRoot), *why);
    }
    return std::nullopt;
}

} // namespace nuvrel
