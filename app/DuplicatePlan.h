#pragma once

#include "app/KeepRules.h"
#include "app/RemovalPlan.h"

namespace nuvrel {

// The plan that moves the ticked copies of the groups to the Trash. Each
// entry names its group and the copy that stays: of the unticked copies, the
// one the rules prefer. A group without an unticked copy the scan could
// recognise gives no entry, and a copy inside a reference folder is never
// one; nor is a file of a similar-name group, which is no copy. The plan
// carries the reference folders.
RemovalPlan duplicatesPlan(const QList<DuplicateGroup> &groups, const KeepRules &rules,
                           const QList<QByteArray> &referenceFolders);

} // namespace nuvrel
