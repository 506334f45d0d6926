#pragma once

#include "platform/Locations.h"

#include <QList>

namespace nuvrel {

// The Firefox folders of the home that exist, in this order: ~/.mozilla/firefox,
// $XDG_CONFIG_HOME/mozilla/firefox (where newer releases make new profiles)
// and the same two inside the Flatpak's ~/.var/app/org.mozilla.firefox.
QList<QByteArray> firefoxFolders(const Locations &locations);

// The profile folders of one Firefox folder: those profiles.ini lists (a
// relative path that stays inside the folder, or an absolute one looked up
// under the system root), then the installations' default profiles from
// installs.ini, each once; every folder there when profiles.ini lists none.
QList<QByteArray> firefoxProfileFolders(const QByteArray &firefoxFolder, const Locations &locations);

} // namespace nuvrel
