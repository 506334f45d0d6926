#include "app/PlanGuard.h"

#include "app/ExclusionList.h"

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

QHash<qsizetype, QString> refusedEntries(const RemovalPlan &plan)
{
    QHash<qsizetype, QString> refused;
    QSet<QByteArray> entryPaths;
    QSet<Inode> removedFiles;
    QHash<QString, QList<qsizetype>> groups;
    for (qsizetype i = 0; i < plan.entries.size(); ++i) {
        const PlanEntry &entry = plan.entries[i];
        entryPaths.insert(entry.path);
        removedFiles.insert({entry.identity.device, entry.identity.inode});
        if (const QString key = groupKey(entry); !key.isEmpty())
            groups[key].append(i);
        for (const QByteArray &folder : plan.referenceFolders) {
            if (ExclusionList::isWithin(entry.path, folder) || ExclusionList::isWithin(folder, entry.path)) {
                refused.insert(i, QStringLiteral("in a reference folder"));
                break;
            }
        }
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

} // namespace nuvrel
