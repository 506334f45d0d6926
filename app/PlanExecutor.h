#pragma once

#include "app/RemovalLimits.h"
#include "app/RemovalPlan.h"
#include "platform/Locations.h"

#include <atomic>
#include <functional>

namespace nuvrel {

struct PlanOutcome
{
    enum class Kind { removed, trashed, gone, skipped, failed };

    PlanEntry entry;
    Kind kind = Kind::failed;
    QString reason; // why skipped or failed
    qint64 freed = 0; // bytes whose last link went
    // The item's size as it went, measured then: what was moved to the
    // Trash or unlinked, whatever the plan said.
    qint64 size = 0;
    // Bytes unlinked that a running program still holds open: they are
    // freed when it ends, and are not in freed.
    qint64 heldOpen = 0;
    // Where a trashed item went: the Trash folder and its name in files/.
    QByteArray trashFolder;
    QByteArray trashName;
};

struct PlanReport
{
    QList<PlanOutcome> outcomes;
    qint64 freed = 0;
    // Entries never started because the run was stopped.
    QList<PlanEntry> notStarted;

    int count(PlanOutcome::Kind kind) const;
    // What left the user's folders: bytes unlinked, plus the sizes of the
    // items moved to the Trash, as a screen's "Freed" counts them.
    qint64 released() const;
    // Bytes removed that running programs still hold open.
    qint64 heldOpen() const;
    // Nothing skipped, nothing failed, nothing left out.
    bool succeeded() const;
};

// Appended to a result message when something was not removed: how many,
// and the first reason (" — 2 not removed: changed since the scan");
// empty when everything went.
QString notRemovedNote(const PlanReport &report);

// "removed", "trashed", "gone", "skipped", "failed".
QString outcomeName(PlanOutcome::Kind kind);

// Called after each entry, with how many are done and how many there are.
using PlanProgress = std::function<void(int done, int total)>;
// Records a run as it goes (the Recently Removed journal): ready() is
// asked just before an entry is carried out, removing() once every check
// passed and the entry is about to go (to trashName in the Trash folder
// trashFolder, or for good when both are empty), and record() is given its
// outcome before the next one starts. False from ready() or record() stops
// the run there, the rest left not started; false from removing() keeps
// the entry where it is, and the run stops after it.
class PlanRecorder
{
public:
    virtual ~PlanRecorder() = default;
    virtual bool ready() = 0;
    virtual bool removing(const PlanEntry &entry, const QByteArray &trashFolder, const QByteArray &trashName) = 0;
    virtual bool record(const PlanOutcome &outcome) = 0;
};

// What a report says of bytes that a running program still holds.
QString heldOpenText();
// Appended to a result message when removed files are still held open
// (" — 24 MB more is freed when the programs using it end"); empty otherwise.
QString heldOpenNote(const PlanReport &report);

// Carries out exactly the plan, one entry at a time: each is reached from
// its scan root without links or mounts and must still be what was scanned;
// an entry inside another entry goes first, so that its bytes and outcome
// are its own. Entries of the shared temporary folders must still be the
// user's own. Entries the plan must not carry out (PlanGuard.h) are skipped
// with the reason, and so is, just before it would go, an entry that the
// exclusions in limits cover or that holds one of them. A duplicate goes
// only while it is byte for byte the copy that stays. A stop lets the
// current entry finish and leaves the rest.
PlanReport executePlan(const RemovalPlan &plan, const Locations &locations, const RemovalLimits &limits,
                       const PlanProgress &progress = {}, const std::atomic_bool *stop = nullptr,
                       PlanRecorder *recorder = nullptr);

} // namespace nuvrel
