#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace nuvrel {

// One package that a PackageKit transaction reported.
struct PackageKitPackage
{
    uint info = 0; // PackageKit's info enumeration (installed, removing, …)
    QString id; // "name;version;architecture;data"
    QString summary;

    QString name() const { return id.section(QLatin1Char(';'), 0, 0); }
};

// How a transaction ended.
struct PackageKitResult
{
    // False when no PackageKit daemon answered: then missing tells whether
    // none is installed (or there is no system bus), and error why one that
    // is installed could not be started.
    bool reached = false;
    bool missing = true;
    bool succeeded = false;
    QList<PackageKitPackage> packages;
    // PackageKit's own words when it refused or failed.
    QString error;
};

// The package manager's service on the system bus (org.freedesktop.PackageKit).
// Each operation is one transaction: CreateTransaction, then the method on
// the transaction, whose Package signals are collected until Finished. The
// daemon asks the user for authorisation itself (polkit) when needed.
class PackageKit
{
public:
    // On the system bus, connected at the first transaction: a run that never
    // asks the package manager never connects.
    PackageKit() = default;
    explicit PackageKit(const QDBusConnection &bus);

    // The installed packages of these names (Resolve with the installed filter).
    QCoro::Task<PackageKitResult> resolveInstalled(const QStringList &names) const;
    // RemovePackages with the packages that depend on them (allow_deps). With
    // simulate, nothing is removed and the packages are the full list that
    // the removal would take away.
    QCoro::Task<PackageKitResult> removePackages(const QStringList &packageIds, bool simulate) const;

    // How long a transaction may take before it counts as failed.
    void setTransactionTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    // By value: a coroutine outlives the caller's temporaries.
    QCoro::Task<PackageKitResult> transaction(QString method, QVariantList arguments) const;

    std::optional<QDBusConnection> m_bus; // nothing: the system bus
    std::chrono::milliseconds m_timeout{std::chrono::minutes(10)};
};

} // namespace nuvrel
