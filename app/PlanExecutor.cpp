#include "app/PlanExecutor.h"

#include "app/PlanGuard.h"
#include "app/model/ByteCount.h"
#include "platform/ConfinedItem.h"
#include "platform/FileRemoval.h"
#include "platform/FolderInUse.h"
#include "platform/IdentifiedPaths.h"
#include "platform/ItemPath.h"
#include "platform/PathsInUse.h"
#include "platform/SameContent.h"
#include "platform/TempEntryCheck.h"
#include "platform/TrashDirectorySizes.h"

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
// scanned, is a file of its own rather than another name of this one, and
// holds, byte for byte, what this one holds now: neither a file rewritten in
// place with its size and time put back, nor a digest the cache was given,
// may send the only copy of some content to the Trash.
std::optional<QString> keptCopyProblem(const PlanEntry &entry, const Locations &locations)
{
    if (!entry.keptCopy)
        return std::nullopt;
    const RegularFile kept(*entry.keptCopy);
    if (!kept.isOpen() || !entry.keptCopyIdentity || !entry.keptCopyIdentity->matches(kept.identity()))
        return QStringLiteral("the copy that stays changed since the scan");
    if (kept.identity().device == entry.identity.device && kept.identity().inode == entry.identity.inode)
        return QStringLiteral("the copy that stays is the same file");
    // Opened as the removal will open it, but judged here: a copy that
    // changed in any way is no longer known to be a copy.
    const ConfinedItem item = openConfinedItem(entry.scanRoot, entry.path, std::nullopt, locations);
    if (!item.isOpen())
        return std::nullopt; // the removal finds it as it is and says so
    const RegularFile copy(item.folder.get(), item.name);
    if (!copy.isOpen())
        return std::nullopt; // not a file any more: the removal says it changed
    if (!entry.identity.matches(copy.identity()))
        return QStringLiteral("no longer the same as the copy that stays");
    switch (compareContents(copy, kept)) {
    case ContentComparison::same:
        return std::nullopt;
    case ContentComparison::different:
        return QStringLiteral("no longer the same as the copy that stays");
    case ContentComparison::unreadable:
        break;
    }
    return QStringLiteral("could not be compared with the copy that stays");
}

// The bytes of the files at or below path that a running program holds
// open: unlinking them frees nothing until it closes them.
qint64 bytesHeldOpen(const QByteArray &path, const PathsInUse &inUse)
{
    const std::optional<ItemPath> item = splitItemPath(path);
    if (!item)
        return 0;
    const QByteArray folder = resolvedPath(item->folder);
    qint64 held = 0;
    for (const QByteArray &open : inUse.inUseAt((folder == "/" ? QByteArray() : folder) + '/' + item->name)) {
        const std::optional<FileInfo> info = fileInfo(open);
        if (info && info->isRegular())
            held += info->size;
    }
    return held;
}

PlanOutcome carryOut(const PlanEntry &entry, const Locations &locations, PlanRecorder *recorder)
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
    if (const std::optional<QString> problem = keptCopyProblem(entry, locations))
        return outcome(entry, PlanOutcome::Kind::skipped, *problem);
    if (const std::optional<QString> why = entry.inUse ? reasonInUseNow(entry.path, *entry.inUse, locations)
                                                       : std::nullopt)
        return outcome(entry, PlanOutcome::Kind::skipped, *why);

    const RemovalTarget target{entry.path, entry.scanRoot, entry.identity};
    const bool toTrash = entry.action == PlanEntry::Action::trash;
    // Written down before anything moves, so that a kill at any moment
    // leaves a record of what went.
    bool recorded = true;
    const auto record = [&](const QByteArray &trashFolder, const QByteArray &trashName) {
        recorded = !recorder || recorder->removing(entry, trashFolder, trashName);
        return recorded;
    };
    RemovalResult result;
    if (toTrash)
        result = moveToTrash(target, locations, record);
    else if (record({}, {}))
        result = deletePermanently(target, locations);
    if (!recorded)
        return outcome(entry, PlanOutcome::Kind::failed,
                       QStringLiteral("the Recently Removed journal cannot be written"));
    switch (result.status) {
    case RemovalStatus::done: {
        forgetTrashedFolderSize(entry.path, locations);
        PlanOutcome done = outcome(entry, toTrash ? PlanOutcome::Kind::trashed : PlanOutcome::Kind::removed);
        done.freed = result.bytesRemoved;
        done.size = result.itemSize;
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
    failed.size = result.itemSize;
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
            total += outcome.size;
    }
    return total;
}

qint64 PlanReport::heldOpen() const
{
    qint64 total = 0;
    for (const PlanOutcome &outcome : outcomes)
        total += outcome.heldOpen;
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

QString heldOpenNote(const PlanReport &report)
{
    const qint64 held = report.heldOpen();
    if (held == 0)
        return QString();
    return QStringLiteral(" \u2014 %1 more is freed when the programs using it end")
        .arg(formatByteCount(held, ByteCountStyle::file));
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

QString heldOpenText()
{
    return QStringLiteral("freed when the program using it ends");
}

PlanReport executePlan(const RemovalPlan &plan, const Locations &locations, const RemovalLimits &limits,
                       const PlanProgress &progress, const std::atomic_bool *stop, PlanRecorder *recorder)
{
    PlanReport report;
    const QHash<qsizetype, QString> refused = refusedEntries(plan, limits, locations);
    const IdentifiedPaths excluded(limits.excluded);
    // What programs hold open, read once when the first entry is deleted.
    std::optional<PathsInUse> inUse;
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
        // The folders on the way are looked at afresh for every entry.
        excluded.forgetFolders();
        qint64 held = 0;
        PlanOutcome done;
        if (why != refused.cend()) {
            done = outcome(entry, PlanOutcome::Kind::skipped, *why);
        } else if (excluded.coversOrHolds(entry.path)) {
            done = outcome(entry, PlanOutcome::Kind::skipped, QStringLiteral("excluded"));
        } else {
            if (entry.action == PlanEntry::Action::remove) {
                if (!inUse)
                    inUse = PathsInUse::read(locations);
                held = bytesHeldOpen(entry.path, *inUse);
            }
            done = carryOut(entry, locations, recorder);
        }
        if (held > 0 && done.kind == PlanOutcome::Kind::removed) {
            done.heldOpen = std::min(held, done.freed);
            done.freed -= done.heldOpen;
            done.reason = heldOpenText();
        }
        report.freed += done.freed;
        recordFailed = recorder && !recorder->record(done);
        report.outcomes.append(std::move(done));
        if (progress)
            progress(i + 1, total);
    }
    return report;
}

} // namespace nuvrel
