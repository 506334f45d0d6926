#include "app/DuplicatePlan.h"

#include "app/ReferenceFolders.h"

namespace nuvrel {

RemovalPlan duplicatesPlan(const QList<DuplicateGroup> &groups, const KeepRules &rules,
                           const QList<QByteArray> &referenceFolders)
{
    RemovalPlan plan;
    plan.referenceFolders = referenceFolders;
    for (const DuplicateGroup &group : groups) {
        // Files of a similar name hold other content: none of them is a copy
        // that another keeps.
        if (group.matchType != DuplicateMatchType::exact)
            continue;
        QList<CleanableItem> staying;
        QList<CleanableItem> going;
        for (const CleanableItem &item : group.items) {
            if (item.isSelected && !ReferenceFolders::holds(referenceFolders, item.path))
                going.append(item);
            else if (item.identity)
                staying.append(item);
        }
        if (staying.isEmpty())
            continue;
        const CleanableItem &kept = staying[keeperIndex(staying, rules, referenceFolders)];
        for (const CleanableItem &item : std::as_const(going)) {
            std::optional<PlanEntry> entry = planEntryFor(item, PlanEntry::Action::trash);
            if (!entry)
                continue;
            entry->keptCopy = kept.path;
            entry->keptCopyIdentity = kept.identity;
            entry->group = group.id;
            plan.entries.append(std::move(*entry));
        }
    }
    return plan;
}

} // namespace nuvrel
