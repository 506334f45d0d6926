#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

namespace nuvrel {

// The shared thumbnail cache (~/.cache/thumbnails) as two findings made of
// its thumbnails, those directly inside each size folder (normal, large,
// …): "Thumbnails of deleted files" (ticked), whose Thumb::URI names a
// local file that is gone from a folder that is still there; and
// "Thumbnails", the rest (unticked: they spare the file browser the work
// of making them again). A thumbnail whose source cannot be told (no URI, a
// URI that is not a local file or is badly encoded, a folder that is not
// there, as on a drive that is not mounted) belongs to the rest. Either is
// left out when it is no bigger than the junk scan's floor. Links, and
// anything but files, are neither read nor offered.
QList<CleanableItem> thumbnailFindings(const Locations &locations);

} // namespace nuvrel
