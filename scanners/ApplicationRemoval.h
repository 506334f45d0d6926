#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

namespace nuvrel {

// Whether Nuvrel can remove this application: a system-wide Flatpak
// installation belongs to the administrator and is left alone.
bool canRemoveApplication(const CleanableItem &application);

// Removes one application of the application list the way its kind needs:
// a bundle or an AppImage goes to the Trash, a per-user Flatpak application
// is uninstalled by flatpak. Blocks until done. True when it is gone; on
// failure it stays where it was.
bool removeApplication(const CleanableItem &application, const PlatformServices &services);

} // namespace nuvrel
