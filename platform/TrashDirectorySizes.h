#pragma once

#include "platform/Locations.h"

#include <QByteArray>

namespace nuvrel {

// After an item of the home Trash's files/ is removed for good: drops the
// item's line from the Trash's directorysizes (the Trash specification's
// cache of folder sizes, "SIZE MTIME NAME" with NAME percent-encoded),
// rewritten atomically. Lines of items still there, and lines that cannot
// be read, are kept. Nothing happens for other paths, or when the Trash
// has no directorysizes.
void forgetTrashedFolderSize(const QByteArray &removedPath, const Locations &locations);

} // namespace nuvrel
