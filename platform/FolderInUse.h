#pragma once

#include "platform/Locations.h"
#include "platform/PathsInUse.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

// How to tell that an application's folder is in use: a process has a file
// in it open or mapped, or the application holds one of its lock links.
struct InUseCheck
{
    QString application; // the name a person knows ("Chromium"); empty when unknown
    // Links an application makes while it runs: Chromium's SingletonLock
    // ("HOST-PID"), Firefox's lock ("ADDRESS:+PID").
    QList<QByteArray> lockLinks;

    friend bool operator==(const InUseCheck &, const InUseCheck &) = default;
};

// Whether a lock link names a process that runs now: its PID is listed in
// /proc under the system root. A Chromium lock of another host cannot be
// checked from here and counts as held; a missing link, an entry that is
// not a link, or a PID that is not running is not held.
bool isLockHeld(const QByteArray &lockLink, const Locations &locations);

// Why the folder (or file) at path must not be removed now: "Quit Chromium
// to clean this" (or "in use by a running program" for an unknown
// application) when in use, or when /proc could not be read whole; nothing
// when it may go.
std::optional<QString> reasonInUse(const QByteArray &path, const InUseCheck &check, const PathsInUse &paths,
                                   const Locations &locations);
// The same with /proc read now: for the moment just before removal.
std::optional<QString> reasonInUseNow(const QByteArray &path, const InUseCheck &check, const Locations &locations);

} // namespace nuvrel
