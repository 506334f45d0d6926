#pragma once

#include "platform/Locations.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

// Files larger than this are not autostart entries we read.
constexpr qint64 maxAutostartFileBytes = 8 * 1024 * 1024;

// One program that the desktop session or systemd starts without being asked.
struct AutostartEntry
{
    QByteArray path; // the desktop entry or unit file
    QString label;
    // Where the program is on the reviewed system; a bare command name that
    // no search folder holds stays as it is. Nothing when none is named.
    std::optional<QString> program;
};

// XDG autostart entries (~/.config/autostart, then /etc/xdg/autostart) and
// systemd service units (~/.config/systemd/user, then /etc/systemd/system),
// each folder in listing order. Entries marked Hidden and system entries
// that a user entry of the same file name overrides start nothing and are
// left out; so are files that cannot be read or are not entries at all (a
// masked unit, a link to /dev/null, is one of those).
QList<AutostartEntry> autostartEntries(const Locations &locations);

} // namespace nuvrel
