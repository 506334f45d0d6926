#include "scanners/ApplicationRemoval.h"

#include "platform/DpkgStatus.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "platform/FileRemoval.h"
#include "scanners/ApplicationKind.h"
#include "scanners/FlatpakList.h"
#include "scanners/PackagedApplications.h"

namespace nuvrel {
namespace {

// The refusals a removal plan may carry. Kept out of the coroutines below:
// GCC 12 cannot build a QStringLiteral inside a coroutine.
QString packageKitMissing()
{
    return QStringLiteral("Install packagekit to remove Debian packages from Nuvrel.");
}

QString packageKitNotStarted(const QString &why)
{
    return QStringLiteral("The package manager could not be started: %1").arg(why);
}

QString noPackageShips(const QString &application)
{
    return QStringLiteral("No installed package ships %1.").arg(application);
}

QString essentialPackage(const QString &package)
{
    return QStringLiteral("%1 is an essential package: the system needs it.").arg(package);
}

QString unknownToPackageKit(const QString &package)
{
    return QStringLiteral("The package manager does not know %1 as installed.").arg(package);
}

QString cannotRemove(const QString &package, const QString &reason)
{
    return QStringLiteral("The package manager cannot remove %1: %2").arg(package, reason);
}

QString takesEssentialAlong(const QString &package, const QString &essential)
{
    return QStringLiteral("Removing %1 would also remove %2, which the system needs.").arg(package, essential);
}

QString notRemoved(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("The package manager did not remove it.") : reason;
}

// Uninstalling may run triggers and remove many files, but must not hang.
constexpr auto kFlatpakUninstallTimeout = std::chrono::minutes(5);

bool uninstallUserFlatpak(const CleanableItem &application, const PlatformServices &services)
{
    // The identifier is the deploy folder's name; the path must be the one
    // the listing gave, so that nothing else is ever uninstalled.
    const QByteArray identifier = fileName(application.path);
    if (!isFlatpakIdentifier(identifier) || application.path != userFlatpakPath(services.locations, identifier)
        || !services.processRunner)
        return false;
    const QByteArray flatpak = findExecutable({"flatpak"}, services.locations);
    if (flatpak.isEmpty())
        return false;
    return services.processRunner
        ->run(flatpak, {"uninstall", "--noninteractive", "--user", identifier}, kFlatpakUninstallTimeout)
        .succeeded();
}

} // namespace

bool canRemoveApplication(const CleanableItem &application)
{
    return applicationKind(application) != ApplicationKind::systemFlatpak;
}

bool removeApplication(const CleanableItem &application, const PlatformServices &services)
{
    switch (applicationKind(application)) {
    case ApplicationKind::bundle:
    case ApplicationKind::appImage:
        return moveToTrash(application.path, services.locations).ok;
    case ApplicationKind::flatpak:
        return uninstallUserFlatpak(application, services);
    case ApplicationKind::systemFlatpak:
    case ApplicationKind::debianPackage:
        return false;
    }
    return false;
}

QCoro::Task<PackageRemovalPlan> planPackageRemoval(CleanableItem application, PlatformServices services)
{
    PackageRemovalPlan plan;
    const std::optional<QByteArray> package = packageOfApplication(application.path, services.locations);
    if (!package) {
        plan.refusal = noPackageShips(application.name);
        co_return plan;
    }
    const QString packageName = QString::fromUtf8(*package);
    const QHash<QByteArray, InstalledPackage> installed = installedPackages(services.locations);
    if (installed.value(*package).essential) {
        plan.refusal = essentialPackage(packageName);
        co_return plan;
    }
    if (!services.packageKit) {
        plan.refusal = packageKitMissing();
        co_return plan;
    }
    // NOTE: named, not braced in the co_await: GCC 12 cannot keep an
    // initializer list alive across the suspension.
    const QStringList names{packageName};
    const PackageKitResult resolved = co_await services.packageKit->resolveInstalled(names);
    if (!resolved.reached) {
        plan.refusal = resolved.missing ? packageKitMissing() : packageKitNotStarted(resolved.error);
        co_return plan;
    }
    for (const PackageKitPackage &found : resolved.packages) {
        if (found.name() == packageName)
            plan.packageIds.append(found.id);
    }
    if (!resolved.succeeded || plan.packageIds.isEmpty()) {
        plan.refusal = unknownToPackageKit(packageName);
        co_return plan;
    }
    const PackageKitResult simulated = co_await services.packageKit->removePackages(plan.packageIds, true);
    if (!simulated.succeeded) {
        plan.refusal = cannotRemove(packageName, simulated.error);
        co_return plan;
    }
    for (const PackageKitPackage &removed : simulated.packages) {
        const QString name = removed.name();
        if (installed.value(name.toUtf8()).essential) {
            plan.refusal = takesEssentialAlong(packageName, name);
            co_return plan;
        }
        if (!plan.packageNames.contains(name))
            plan.packageNames.append(name);
    }
    if (!plan.packageNames.contains(packageName))
        plan.packageNames.prepend(packageName);
    co_return plan;
}

QCoro::Task<QString> removePackages(PackageRemovalPlan plan, PlatformServices services)
{
    if (!plan.refusal.isEmpty() || plan.packageIds.isEmpty())
        co_return plan.refusal;
    if (!services.packageKit)
        co_return packageKitMissing();
    const PackageKitResult removed = co_await services.packageKit->removePackages(plan.packageIds, false);
    if (!removed.reached)
        co_return removed.missing ? packageKitMissing() : packageKitNotStarted(removed.error);
    if (!removed.succeeded)
        co_return notRemoved(removed.error);
    co_return QString();
}

} // namespace nuvrel
