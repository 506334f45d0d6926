#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

namespace nuvrel {

// The home Trash ($XDG_DATA_HOME/Trash) as one finding "Trash" (moderate,
// unticked), made of what emptying it removes, per the Trash
// specification: each item of files/ followed by its info/NAME.trashinfo,
// then each .trashinfo whose item is gone. An item without its .trashinfo
// goes alone; other files in info/ and the Trash's own folders stay. Its
// detail gives the item count and says that emptied items cannot be put
// back. Nothing when the Trash is empty, missing or a link, or no bigger
// than the junk scan's floor.
QList<CleanableItem> trashFindings(const Locations &locations);

} // namespace nuvrel
