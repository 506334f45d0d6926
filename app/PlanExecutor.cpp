#include "app/PlanExecutor.h"

#include "app/PlanGuard.h"
#include "platform/ConfinedItem.h"
#include "platform/FileRemoval.h"
#include "platform/ItemPath.h"
#include "platform/TempEntryCheck.h"

#include <QSet>
#include <algorithm>
#include <unistd.h>

namespace nuvrel {
namespace {

PlanOutcome outcome(const PlanEntry &entry, PlanOutcome::Kind kind, const QString &reason = {})
{
    PlanOutcome result;
    result.entry = entry;
    result.kind = kind;
    result.reason = reason;
    return result;
}

// The shared temporary folder (as the system root names it) that holds the
// entry's scan root, if any.
std::optional<QByteArray> sharedTempFolderOf(const QByteArray &root, const Locations &locations)
{
    for (const char *folder : {"/tmp", "/var/tmp"}) {
        const QByteArray shared = locations.inSystem(folder);
        if (root == shared || resolvedPath(root) == resolvedPath(shared))
            return shared;
    }
    return std::nullopt;
}

// A duplicate goes only while the copy that stays is still there as
// scanned, and is a file of its own rather than another name of this one.
std::optional<QString> keptCopyProblem(const PlanEntry &entry)
{
    if (!entry.keptCopy)
        return std::nullopt;
    const std::optional<FileIdentity> now = FileIdentity::ofPath(*entry.keptCopy);
    if (!now || !entry.keptCopyIdentity || !entry.keptCopyIdentity->matches(*now))
        return QStringLiteral("the copy that stays changed since the scan");
    if (now->device == entry.identity.device && now->inode == entry.identity.inode)
        return QStringLiteral("the copy that stays is the same file");
    return std::nullopt;
}

PlanOutcome carryOut(const PlanEntry &entry, const Locations &locations)
{
    if (const std::optional<QByteArray> shared = sharedTempFolderOf(entry.scanRoot, locations)) {
        // Other programs' live work: checked again, with /proc read afresh,
        // just before the entry goes.
        if (entry.identity.owner != ::getuid())
            return outcome(entry, PlanOutcome::Kind::skipped, QStringLiteral("belongs to another user"));
        const QByteArray inShared = *shared + entry.path.mid(entry.scanRoot.size());
        if (const std::optional<QString> why = reasonToKeepTempEntry(inShared, *shared, locations,
                                                                     QDateTime::currentDateTimeUtc()))
            return outcome(entry, PlanOutcome::Kind::skipped, *why);
    }
    if (const std::optional<QString> problem = keptCopyProblem(entry))
        return outcome(entry, PlanOutcome::Kind::skipped, *problem);

    const RemovalTarget target{entry.path, entry.scanRoot, entry.identity};
    const bool toTrash = entry.action == PlanEntry::Action::trash;
    const RemovalResult result = toTrash ? moveToTrash(target, locations) : deletePermanently(target, locations);
    switch (result.status) {
    case RemovalStatus::done: {
        PlanOutcome done = outcome(entry, toTrash ? PlanOutcome::Kind::trashed : PlanOutcome::Kind::removed);
        done.freed = result.bytesRemoved;
        done.trashFolder = result.trashFolder;
        done.trashName = result.trashName;
        return done;
    }
    case RemovalStatus::gone:
        return outcome(entry, PlanOutcome::Kind::gone);
    case RemovalStatus::changed:
    case RemovalStatus::refused:
        return outcome(entry, PlanOutcome::Kind::skipped, result.error);
    case RemovalStatus::failed:
        break;
    }
    PlanOutcome failed = outcome(entry, PlanOutcome::Kind::failed, result.error);
    failed.freed = result.bytesRemoved; // a folder emptied in part still freed that much
    return failed;
}

// The indexes of the entries, those inside other entries first, the
// deepest first, in plan order otherwise.
QList<qsizetype> innermostFirst(const QList<PlanEntry> &entries)
{
    QSet<QByteArray> paths;
    for (const PlanEntry &entry : entries)
        paths.insert(entry.path);
    QList<std::pair<int, qsizetype>> nested;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray &path = entries[i].path;
        int holders = 0;
        for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1))
            holders += paths.contains(path.left(slash)) ? 1 : 0;
        nested.append({holders, i});
    }
    std::stable_sort(nested.begin(), nested.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<qsizetype> ordered;
    for (const auto &[holders, index] : nested)
        ordered.append(index);
    return ordered;
}

} // namespace

int PlanReport::count(PlanOutcome::Kind kind) const
{
    return int(
        std::count_if(outcomes.begin(), outcomes.end(), [kind](const PlanOutcome &o) { return o.kind == kind; }));
}

qint64 PlanReport::released() const
{
    qint64 total = freed;
    for (const PlanOutcome &outcome : outcomes) {
        if (outcome.kind == PlanOutcome::Kind::trashed)
            total += outcome.entry.size;
    }
    return total;
}

bool PlanReport::succeeded() const
{
    return notStarted.isEmpty() && count(PlanOutcome::Kind::skipped) == 0 && count(PlanOutcome::Kind::failed) == 0;
}

QString notRemovedNote(const PlanReport &report)
{
    QString firstReason;
    int count = int(report.notStarted.size());
    for (const PlanOutcome &outcome : report.outcomes) {
        if (outcome.kind != PlanOutcome::Kind::skipped && outcome.kind != PlanOutcome::Kind::failed)
            continue;
        ++count;
        if (firstReason.isEmpty())
            firstReason = outcome.reason;
    }
    if (count == 0)
        return QString();
    QString note = QStringLiteral(" \u2014 %1 not removed").arg(count);
    return firstReason.isEmpty() ? note : note + QStringLiteral(": ") + firstReason;
}

QString outcomeName(PlanOutcome::Kind kind)
{
    switch (kind) {
    case PlanOutcome::Kind::removed:
        return QStringLiteral("removed");
    case PlanOutcome::Kind::trashed:
        return QStringLiteral("trashed");
    case PlanOutcome::Kind::gone:
        return QStringLiteral("gone");
    case PlanOutcome::Kind::skipped:
        return QStringLiteral("skipped");
    case PlanOutcome::Kind::failed:
        break;
    }
    return QStringLiteral("failed");
}

PlanReport executePlan(const RemovalPlan &plan, const Locations &locations, const PlanProgress &progress,
                       const std::atomic_bool *stop, PlanRecorder *recorder)
{
    PlanReport report;
    const QHash<qsizetype, QString> refused = refusedEntries(plan);
    const QList<qsizetype> ordered = innermostFirst(plan.entries);
    const int total = int(ordered.size());
    bool recordFailed = false;
    for (int i = 0; i < total; ++i) {
        const auto why = refused.constFind(ordered[i]);
        if ((stop && stop->load()) || recordFailed || (recorder && why == refused.cend() && !recorder->ready())) {
            for (qsizetype k = i; k < total; ++k)
                report.notStarted.append(plan.entries[ordered[k]]);
            break;
        }
        const PlanEntry &entry = plan.entries[ordered[i]];
        PlanOutcome done = why != refused.cend() ? outcome(entry, PlanOutcome::Kind::skipped, *why)
                                                 : carryOut(entry, locations);
        report.freed += done.freed;
        recordFailed = recorder && !recorder->record(done);
        report.outcomes.append(std::move(done));
        if (progress)
            progress(i + 1, total);
    }
    return report;
}

} // namespace nuvrel
