#pragma once

#include "app/RemovalJournal.h"

#include <atomic>
#include <optional>

namespace nuvrel {

// Where a recorded item is now.
enum class JournalItemState {
    inTrash, // can be put back
    putBack, // returned by Put Back
    emptied, // the Trash no longer holds it
    notConnected, // its Trash is on a drive that is not connected now
    deleted, // deleted permanently: not restorable
};

JournalItemState journalItemState(const JournalItem &item);
// "In the Trash", "Put back", "Emptied from the Trash", "On a drive that is
// not connected", "Deleted permanently — not restorable"
QString journalItemStateText(JournalItemState state);

struct PutBackOutcome
{
    enum class Kind { restored, taken, emptied, notRestorable, alreadyBack, failed };

    JournalItem item;
    Kind kind = Kind::failed;
    QString reason; // why it stayed where it is
};

// "restored", "taken", "emptied", "notRestorable", "alreadyBack", "failed"
QString putBackKindName(PutBackOutcome::Kind kind);

// Puts back the trashed items of the recorded session sessionId (only the
// one at onlyPath when given), outer folders before what was inside them,
// never over anything that now stands at an original path, only from a
// Trash folder, and never through a link on the way to the original place.
// Each item is marked in the journal before it moves and again once it is
// back, so that a kill at any moment leaves every record true. A stop lets
// the current item finish and leaves the rest out of the outcomes. Nothing
// when there is no such session.
std::optional<QList<PutBackOutcome>> putBack(const Locations &locations, const QString &sessionId,
                                             const std::optional<QByteArray> &onlyPath = std::nullopt,
                                             const std::atomic_bool *stop = nullptr);

// "Put back 3 items" with, when some stayed, " — 1 not put back: …".
QString putBackMessage(const QList<PutBackOutcome> &outcomes);

} // namespace nuvrel
