#pragma once

#include "app/PlanExecutor.h"
#include "app/RemovalPlan.h"
#include "app/model/ScanResults.h"

namespace nuvrel {

// "Found 12 items totaling 3.4 MB"
QString foundMessage(qsizetype count, qint64 bytes);

// The ticked items: regenerable junk first, deleted outright (every item
// when everythingPermanently says so) unless junkToTrash sends it to the
// Trash too; everything else to the Trash.
RemovalPlan cleaningPlan(const ScanResults &results, bool everythingPermanently, bool junkToTrash);

// The results after a clean: the ticked items leave the list whether or not
// their removal worked, and the message tells what was freed and what was
// moved to the Trash.
ScanResults withoutTicked(const ScanResults &results, const PlanReport &report);
// The results as they are, every item kept, with a message that says why
// nothing was removed.
ScanResults withMessage(ScanResults results, const QString &message);

} // namespace nuvrel
