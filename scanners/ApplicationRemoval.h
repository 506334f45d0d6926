#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

#include <QCoroTask>
#include <QStringList>

namespace nuvrel {

// Whether Nuvrel can remove this application: a system-wide Flatpak
// installation belongs to the administrator and is left alone.
bool canRemoveApplication(const CleanableItem &application);

// Removes one application of the application list the way its kind needs:
// a bundle or an AppImage goes to the Trash, a per-user Flatpak application
// is uninstalled by flatpak. Blocks until done. True when it is gone; on
// failure it stays where it was. A Debian package is not removed here (see
// removePackagedApplication).
bool removeApplication(const CleanableItem &application, const PlatformServices &services);

// What removing the Debian package of an application would take away, as
// the package manager itself says before anything happens.
struct PackageRemovalPlan
{
    QStringList packageIds; // what the removal is asked for
    QStringList packageNames; // everything it would remove, dependants included
    // Not empty when the removal is refused, and why.
    QString refusal;
};

// Finds the package that ships the application's desktop entry and asks
// PackageKit to simulate its removal. Refused: no package ships the entry,
// the package (or one the removal would take along) is essential to the
// system, PackageKit is not there, or the simulation failed.
QCoro::Task<PackageRemovalPlan> planPackageRemoval(CleanableItem application, PlatformServices services);

// Carries out a plan that was not refused; empty on success, else the
// package manager's reason.
QCoro::Task<QString> removePackages(PackageRemovalPlan plan, PlatformServices services);

} // namespace nuvrel
