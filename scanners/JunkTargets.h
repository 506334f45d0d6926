#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

namespace nuvrel {

// A folder the junk scan walks; everything it finds there gets the target's
// category, safety level and detail.
struct ScanTarget
{
    QByteArray path;
    Category category = Category::cache;
    SafetyLevel safetyLevel = SafetyLevel::safe;
    QString detail;
    // Walked only when the path is a folder; otherwise a failed listing
    // simply yields nothing.
    bool requiresExistence = false;
};

// A folder that is one finding as a whole, under the given name, rather
// than one finding per entry inside it.
struct WholeFolderTarget
{
    ScanTarget target;
    QString name;
};

// The junk scan's folders, in scan order, built afresh for every scan (the
// developer rows depend on what is on disk now).
QList<ScanTarget> junkTargets(const Locations &locations);
// Scanned after the junk targets: the cache of each Flatpak application,
// in the order of the applications' identifiers.
QList<WholeFolderTarget> wholeFolderTargets(const Locations &locations);

} // namespace nuvrel
