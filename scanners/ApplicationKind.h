#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

namespace nuvrel {

// How an application came onto the system, which decides how it is removed.
// An application item carries its kind as its detail text, the words the
// Applications screen shows.
enum class ApplicationKind {
    bundle, // a *.app folder: moved to the Trash
    appImage, // a single *.AppImage file: moved to the Trash
    flatpak, // per-user Flatpak installation: uninstalled by flatpak
    systemFlatpak, // system-wide Flatpak installation: not removed by us
    debianPackage, // an installed Debian package: removed through PackageKit
};

QString applicationDetail(ApplicationKind kind);
ApplicationKind applicationKind(const CleanableItem &application);

// Where flatpak deploys an application of each installation; the folder is
// named after the application's identifier.
QByteArray userFlatpakPath(const Locations &locations, const QByteArray &identifier);
QByteArray systemFlatpakPath(const Locations &locations, const QByteArray &identifier);

} // namespace nuvrel
