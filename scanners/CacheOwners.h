#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"
#include "scanners/ChromiumCaches.h"

namespace nuvrel {

class ApplicationNames;

// Names each finding directly inside ~/.cache, and each Flatpak
// application's cache, after the installed application it belongs to (its
// folder name otherwise), and gives it the check that tells whether a
// running program uses it: the application's lock links where Nuvrel knows
// them (Firefox's for ~/.cache/mozilla, the SingletonLock of a Chromium
// folder of the same name in ~/.config).
void attributeHomeCaches(QList<CleanableItem> &items, const Locations &locations, const ApplicationNames &names,
                         const QList<ChromiumFolder> &chromiumFolders);

// Unticks every finding with an in-use check that fails now, with the reason
// as its detail ("Quit Chromium to clean this"). Reads /proc once.
void untickFindingsInUse(QList<CleanableItem> &items, const Locations &locations);

} // namespace nuvrel
