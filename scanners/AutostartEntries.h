#pragma once

#include "platform/Locations.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// Files larger than this are not autostart entries we read.
constexpr qint64 maxAutostartFileBytes = 8 * 1024 * 1024;

// One program that the desktop session or systemd starts without being asked.
struct AutostartEntry
{
    QByteArray path; // the desktop entry, unit file, drop-in or .wants link
    QString label;
    // Where the program is on the reviewed system, wrappers such as `sh -c`
    // or `env` looked through; a bare command name that no search folder
    // holds stays as it is. Nothing when none is named.
    std::optional<QString> program;
    // The command as written (%h of a user unit filled in): what the
    // review remembers this entry runs.
    QStringList command;
    // Set when the file could not be read or parsed: why. Such a file may
    // still start something, so it is never passed over.
    std::optional<QString> problem;
};

// XDG autostart entries (~/.config/autostart, then /etc/xdg/autostart) and
// systemd service units (~/.config/systemd/user, then /etc/systemd/system),
// each folder in listing order, with the drop-ins (NAME.service.d/*.conf)
// of those folders applied and the units their *.wants folders link to.
// Entries that start nothing are left out: Hidden ones, those that no desktop
// of the session starts (OnlyShowIn, NotShowIn, X-GNOME-Autostart-enabled;
// with no session, those that no desktop would start), system entries that a
// user entry of the same file name overrides, masked units (links to
// /dev/null), dangling links and folders.
QList<AutostartEntry> autostartEntries(const Locations &locations, const QStringList &desktops = {});

} // namespace nuvrel
