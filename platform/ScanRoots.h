#pragma once

#include "platform/Locations.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvrel {

// Whether path is, or is inside, a folder of the system (/usr, /etc, /var
// but /var/tmp, /opt, …), as a link's target is judged below.
bool isSystemFolder(const QByteArray &path, const Locations &locations);

// Why a scan root must not be walked, or nothing when it may. A root that is
// a symbolic link is followed only when what it leads to is none of: "/",
// the home or a folder holding it, a personal folder or a folder holding one
// (other than the root itself), or a system folder. A cache moved to another
// disk through a link is walked; a cache linked to the home is not.
std::optional<QString> scanRootRefusal(const QByteArray &root, const Locations &locations);

// The roots that may be walked, in order; each one passed over is told to
// the handler below.
QList<QByteArray> admittedScanRoots(const QList<QByteArray> &roots, const Locations &locations);

// Where passed-over roots are told. The command-line tool prints them on
// stderr; the app, which logs nothing, sets none. Safe from any thread.
using PassedOverRootHandler = void (*)(const QByteArray &root, const QString &reason);
void setPassedOverRootHandler(PassedOverRootHandler handler);
void tellPassedOverRoot(const QByteArray &root, const QString &reason);

} // namespace nuvrel
