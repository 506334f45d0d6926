#pragma once

#include "app/RemovalPlan.h"

#include <QHash>

namespace nuvrel {

// What a plan must not do however it was written or edited, decided before
// any entry runs: touch a reference folder (or an entry holding one), or
// leave a group of duplicates without a copy. A group keeps a copy when one
// of the copies its entries name as staying is in no entry, inside no entry,
// and is no other name of a file an entry removes (same device and inode).
// When one entry of a group is refused, the whole group's entries are.
// Returns the refused entries' indexes with the reason.
QHash<qsizetype, QString> refusedEntries(const RemovalPlan &plan);

} // namespace nuvrel
