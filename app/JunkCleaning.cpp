#include "app/JunkCleaning.h"
#include "app/CleaningRules.h"
#include "app/model/ByteCount.h"

namespace nuvrel {
namespace {

// Only deleted bytes leave the disk; what went to the Trash is still on it,
// so it is told apart: "Freed 2 MB", "Moved 24 MB to the Trash", or both.
QString freedMessage(const PlanReport &report)
{
    const qint64 moved = report.released() - report.freed;
    QString message;
    if (moved == 0 || report.freed > 0)
        message = QStringLiteral("Freed ") + formatByteCount(report.freed, ByteCountStyle::file);
    if (moved > 0) {
        message += message.isEmpty() ? QStringLiteral("Moved ") : QStringLiteral(" and moved ");
        message += formatByteCount(moved, ByteCountStyle::file) + QStringLiteral(" to the Trash");
    }
    return message + notRemovedNote(report) + heldOpenNote(report);
}

} // namespace

QString foundMessage(qsizetype count, qint64 bytes)
{
    return QStringLiteral("Found %1 items totaling %2").arg(count).arg(formatByteCount(bytes, ByteCountStyle::file));
}

ScanResults withoutTicked(const ScanResults &results, const PlanReport &report)
{
    ScanResults remaining;
    for (const CleanableItem &item : results.items) {
        if (!item.isSelected)
            remaining.items.append(item);
    }
    remaining.totalSize = totalSize(remaining.items);
    remaining.itemCount = int(remaining.items.size());
    remaining.message = freedMessage(report);
    remaining.messageKind = ScanResults::MessageKind::cleaned;
    return remaining;
}

ScanResults withMessage(ScanResults results, const QString &message)
{
    results.message = message;
    results.messageKind = ScanResults::MessageKind::stopped;
    return results;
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
