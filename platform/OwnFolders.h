#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QList>

namespace nuvrel {

// Nuvrel's own cache, data and settings folders as they are now: every
// entry whose name starts with "nuvrel" (in any letter case: Qt names them
// after the organisation and the application, "Nuvrel", and after the
// command-line tool, "nuvrel-cli") directly inside the home's .cache,
// .local/share and .config, the data home, and $XDG_CACHE_HOME,
// $XDG_DATA_HOME and $XDG_CONFIG_HOME where they lie inside the home. The
// running application keeps its shader and QML caches there: removing them
// under it breaks it.
QList<QByteArray> nuvrelOwnFolders(const Locations &locations);

// Whether path is one of the folders, lies inside one, or holds one.
bool touchesAnyOf(const QByteArray &path, const QList<QByteArray> &folders);

} // namespace nuvrel
