#pragma once

#include "platform/Locations.h"

#include <QByteArray>
#include <QHash>

namespace nuvrel {

// One installed package as dpkg's status database records it.
struct InstalledPackage
{
    QByteArray name;
    qint64 installedBytes = 0; // Installed-Size (KiB) × 1024
    // Essential: yes, or Priority: required: the system needs it, and a
    // removal would take it apart.
    bool essential = false;
};

// The packages dpkg counts as installed (Status ending in "installed"), by
// name, from /var/lib/dpkg/status under the system root. Empty when the
// database cannot be read; a damaged stanza is passed over.
QHash<QByteArray, InstalledPackage> installedPackages(const Locations &locations);

// The same from the database's text.
QHash<QByteArray, InstalledPackage> parseDpkgStatus(const QByteArray &status);

} // namespace nuvrel
