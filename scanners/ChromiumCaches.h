#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

#include <QDateTime>

namespace nuvrel {

class ApplicationNames;

// A folder with Chromium's layout: a Chromium-family browser's or an
// Electron application's settings folder.
struct ChromiumFolder
{
    QByteArray path;
    QByteArray scanRoot; // the settings folder it was found in
    QByteArray flatpakId; // the Flatpak application it belongs to, if any
    // Where its caches are: the folder itself and its profiles ("Default",
    // "Profile 1", …).
    QList<QByteArray> profiles;
};

// The folders with Chromium's layout directly inside configFolder or one
// level further down (~/.config/BraveSoftware/Brave-Browser). The layout
// decides: at least two of Chromium's own cache folders ("Code Cache",
// "GPUCache", "Service Worker", "Cache/Cache_Data", the shader and Dawn
// caches) in the folder or its profiles; no file is read. Links are passed
// over, at every level.
QList<ChromiumFolder> chromiumFolders(const QByteArray &configFolder, const QByteArray &flatpakId = {});

// Every Chromium-layout folder of the home: in $XDG_CONFIG_HOME and in each
// Flatpak application's config folder.
QList<ChromiumFolder> homeChromiumFolders(const Locations &locations);

// The regenerable folders of one such folder, per profile: the HTTP, code,
// GPU, shader and Dawn caches, the service workers' script cache, VS Code's
// CachedData, CachedExtensionVSIXs and CachedProfilesData (ticked); the
// service workers' CacheStorage (moderate, unticked); crash dumps in
// "Crashpad/completed" and "Crash Reports" (ticked); entries of "logs" older
// than a week (ticked). Nothing else: cookies, storage, history, sessions,
// logins, the user's settings and the application's code stay. Each is
// named after the application and checked against its SingletonLock.
QList<CleanableItem> chromiumCacheFindings(const ChromiumFolder &folder, const ApplicationNames &names,
                                           const QDateTime &now);

} // namespace nuvrel
