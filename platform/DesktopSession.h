#pragma once

#include <QStringList>

namespace nuvrel {

// The desktops of the running session as $XDG_CURRENT_DESKTOP names them
// ("GNOME", "KDE", …), in order; empty outside a desktop session.
QStringList currentDesktops();

} // namespace nuvrel
