#pragma once

#include "app/model/CleanableItem.h"
#include "platform/Locations.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>

namespace nuvrel {

// Where the desktop's application menu finds the applications of Debian
// packages: one .desktop file each.
constexpr QByteArrayView packagedApplicationsFolder = "/usr/share/applications";

// The desktop applications of installed Debian packages: each desktop entry
// directly in /usr/share/applications (under the system root) that shows in
// the menu (Type=Application, neither NoDisplay nor Hidden) and that an
// installed package ships. The item's path is the desktop entry, its size the
// package's Installed-Size, its detail "Debian package", its icon the entry's
// Icon. Entries no installed package ships are passed over: they belong to
// nobody the package manager knows.
QList<CleanableItem> listPackagedApplications(const Locations &locations);

// The installed package that ships the desktop entry at path (a path as the
// listing gives it); nothing when none does.
std::optional<QByteArray> packageOfApplication(const QByteArray &path, const Locations &locations);

// The Icon of each Flatpak application's exported desktop entry, by
// application identifier, from the per-user and the system installation's
// exports (the per-user one wins).
QHash<QByteArray, QString> flatpakIcons(const Locations &locations);

} // namespace nuvrel
