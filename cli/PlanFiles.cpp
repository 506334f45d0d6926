#include "cli/PlanFiles.h"

#include "app/JsonPath.h"
#include "app/RemovalJournal.h"
#include "app/model/ByteCount.h"
#include "cli/TextTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileInfo.h"
#include "platform/TerminationSignals.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel::cli {

OptionSpec planOutOption()
{
    return {"--plan-out", "FILE",
            QStringLiteral("write what would be done to a plan file for \"nuvrel-cli apply\"; changes nothing")};
}

RemovalPlan trashPlan(const QList<CleanableItem> &items)
{
    RemovalPlan plan;
    for (const CleanableItem &item : items) {
        if (std::optional<PlanEntry> entry = planEntryFor(item, PlanEntry::Action::trash))
            plan.entries.append(*entry);
    }
    return plan;
}

RemovalPlan similarPhotosPlan(const QList<SimilarPhotoGroup> &groups)
{
    RemovalPlan plan;
    for (const SimilarPhotoGroup &group : groups) {
        const qsizetype kept = group.bestIndex();
        if (kept < 0 || !group.photos[kept].item.identity)
            continue;
        for (qsizetype i = 0; i < group.photos.size(); ++i) {
            std::optional<PlanEntry> entry = i == kept ? std::nullopt
                                                       : planEntryFor(group.photos[i].item, PlanEntry::Action::trash);
            if (!entry)
                continue;
            entry->keptCopy = group.photos[kept].item.path;
            entry->keptCopyIdentity = group.photos[kept].item.identity;
            plan.entries.append(*entry);
        }
    }
    return plan;
}

int writePlanFile(CommandContext &context, const RemovalPlan &plan, const QByteArray &file)
{
    if (!writeFileAtomically(file, QJsonDocument(planToJson(plan)).toJson(QJsonDocument::Indented))) {
        context.err << "Could not write the plan to " << terminalPath(file) << '\n';
        return exitFailure;
    }
    context.err << "Wrote a plan of " << plan.entries.size() << " items ("
                << formatByteCount(plan.totalSize(), ByteCountStyle::file) << ") to " << terminalPath(file)
                << "; nothing was changed.\n";
    return exitSuccess;
}

std::optional<PlanReport> runRecordedPlan(CommandContext &context, const RemovalPlan &plan, const QString &source,
                                          bool &stopped)
{
    // The journal is opened just before the first item goes: a run that
    // reaches none leaves it as it was.
    RecordedRemoval journal(context.services.locations, source, context.services.clock->now());
    std::atomic_bool stop{false};
    PlanReport report;
    {
        const DeferredTermination deferred(stop);
        report = executePlan(plan, context.services.locations,
                             RemovalLimits::inForce(context.services.preferences.get()), {}, &stop, &journal);
    }
    stopped = stop;
    if (journal.error().isEmpty())
        return report;
    if (report.count(PlanOutcome::Kind::removed) + report.count(PlanOutcome::Kind::trashed) == 0) {
        context.err << source << ": " << RemovalJournal::unwritableMessage(journal.error()) << '\n';
        return std::nullopt;
    }
    context.err << source << ": the Recently Removed journal could not be written (" << journal.error()
                << "); what was not started was left untouched\n";
    return report;
}

int reportPlanRun(CommandContext &context, const PlanReport &report)
{
    const int status = report.succeeded() ? exitSuccess : exitFailure;
    if (context.json) {
        QJsonArray outcomes;
        for (const PlanOutcome &outcome : report.outcomes) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), outcome.entry.path);
            object.insert(QStringLiteral("action"), actionName(outcome.entry.action));
            object.insert(QStringLiteral("outcome"), outcomeName(outcome.kind));
            object.insert(QStringLiteral("freed"), outcome.freed);
            object.insert(QStringLiteral("size"), outcome.size);
            if (outcome.heldOpen > 0)
                object.insert(QStringLiteral("heldOpen"), outcome.heldOpen);
            if (!outcome.reason.isEmpty())
                object.insert(QStringLiteral("reason"), outcome.reason);
            if (!outcome.trashName.isEmpty())
                insertPath(object, QStringLiteral("trashedAs"), outcome.trashFolder + "/files/" + outcome.trashName);
            outcomes.append(object);
        }
        QJsonArray notStarted;
        for (const PlanEntry &entry : report.notStarted) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), entry.path);
            notStarted.append(object);
        }
        QJsonObject object;
        object.insert(QStringLiteral("outcomes"), outcomes);
        object.insert(QStringLiteral("freed"), report.freed);
        object.insert(QStringLiteral("notStarted"), notStarted);
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return status;
    }
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("Outcome"), QStringLiteral("Action"), QStringLiteral("Size"),
                     QStringLiteral("Path"), QStringLiteral("Reason")},
                    {Align::left, Align::left, Align::right, Align::left, Align::left});
    for (const PlanOutcome &outcome : report.outcomes) {
        // Only what went has a size, measured as it went.
        const bool went = outcome.kind == PlanOutcome::Kind::removed || outcome.kind == PlanOutcome::Kind::trashed;
        table.addRow({outcomeName(outcome.kind), actionName(outcome.entry.action),
                      went ? formatByteCount(outcome.size, ByteCountStyle::file) : QString(), outcome.entry.path,
                      outcome.reason});
    }
    context.out << table.render() << '\n'
                << "Freed " << formatByteCount(report.freed, ByteCountStyle::file) << ": "
                << report.count(PlanOutcome::Kind::removed) << " removed, " << report.count(PlanOutcome::Kind::trashed)
                << " moved to the Trash, " << report.count(PlanOutcome::Kind::gone) << " already gone, "
                << report.count(PlanOutcome::Kind::skipped) << " skipped, " << report.count(PlanOutcome::Kind::failed)
                << " failed\n";
    if (const qint64 held = report.heldOpen())
        context.out << formatByteCount(held, ByteCountStyle::file) << " more is " << heldOpenText() << '\n';
    if (!report.notStarted.isEmpty())
        context.out << report.notStarted.size() << " items were not started and are untouched\n";
    return status;
}

} // namespace nuvrel::cli
