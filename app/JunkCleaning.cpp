#include "app/JunkCleaning.h"
#include "app/CleaningRules.h"
#include "app/model/ByteCount.h"

namespace nuvrel {
namespace {

QString freedMessage(const PlanReport &report, bool junkToTrash)
{
    QString message = QStringLiteral("Freed ") + formatByteCount(report.released(), ByteCountStyle::file);
    message += notRemovedNote(report);
    if (junkToTrash)
        message += QStringLiteral(" (junk moved to the Trash: it can be put back)");
    return message;
}

} // namespace

QString foundMessage(qsizetype count, qint64 bytes)
{
    return QStringLiteral("Found %1 items totaling %2").arg(count).arg(formatByteCount(bytes, ByteCountStyle::file));
}

ScanResults withoutTicked(const ScanResults &results, const PlanReport &report, bool junkToTrash)
{
    ScanResults remaining;
    for (const CleanableItem &item : results.items) {
        if (!item.isSelected)
            remaining.items.append(item);
    }
    remaining.totalSize = totalSize(remaining.items);
    remaining.itemCount = int(remaining.items.size());
    remaining.message = freedMessage(report, junkToTrash);
    remaining.messageKind = ScanResults::MessageKind::cleaned;
    return remaining;
}

RemovalPlan cleaningPlan(const ScanResults &results, bool everythingPermanently, bool junkToTrash)
{
    RemovalPlan plan;
    for (const bool permanentPass : {true, false}) {
        for (const CleanableItem &item : results.items) {
            const bool permanently = item.emptiesTrash
                || (!junkToTrash && (everythingPermanently || isPermanentDeletionCategory(item.category)));
            if (!item.isSelected || permanently != permanentPass)
                continue;
            plan.entries += planEntriesFor(item, permanently ? PlanEntry::Action::remove : PlanEntry::Action::trash);
        }
    }
    return plan;
}

} // namespace nuvrel
