#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

namespace nuvrel {

class ApplicationNames;

// Firefox's regenerable data beside its disk cache in ~/.cache/mozilla, in
// every Firefox folder of the home: per profile, each site's offline copies
// (storage/default/SITE/cache, moderate and unticked) and crash dumps
// (minidumps); per Firefox folder, its crash reports ("Crash Reports/pending"
// and "submitted"). Named after the installed Firefox and checked against
// the profiles' lock links.
QList<CleanableItem> firefoxCacheFindings(const Locations &locations, const ApplicationNames &names);

// The lock links of every Firefox profile of the home: Firefox holds one
// while it runs that profile.
QList<QByteArray> firefoxLockLinks(const Locations &locations);

// The application a person knows as Firefox: the installed Firefox ESR or
// Firefox, by its desktop entry; "Firefox" when none is found.
QString firefoxName(const ApplicationNames &names, QString *icon = nullptr);

} // namespace nuvrel
