#pragma once

#include "app/RemovalLimits.h"
#include "app/RemovalPlan.h"
#include "platform/Locations.h"

#include <QHash>

namespace nuvrel {

// What a plan must not do however it was written or edited, decided before
// any entry runs: act below a scan root that none of Nuvrel's scans starts
// from, touch a reference folder (the plan's or those in force, known by
// identity) or an entry holding one, or leave a group of duplicates without a
// copy. A group keeps a copy when one of the copies its entries name as
// staying is in no entry, inside no entry, and is no other name of a file an
// entry removes (same device and inode). When one entry of a group is
// refused, the whole group's entries are. Returns the refused entries'
// indexes with the reason.
QHash<qsizetype, QString> refusedEntries(const RemovalPlan &plan, const RemovalLimits &limits,
                                         const Locations &locations);

// The first entry whose scan root none of Nuvrel's scans starts from, as a
// message naming it; nothing when every root is one. A plan file with such
// an entry is refused whole.
std::optional<QString> foreignScanRoot(const RemovalPlan &plan, const Locations &locations);

} // namespace nuvrel
