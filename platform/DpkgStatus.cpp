#include "platform/DpkgStatus.h"

#include "platform/BoundedFileRead.h"

#include <limits>

namespace nuvrel {
namespace {

// The database of a desktop with thousands of packages is a few MB.
constexpr qint64 maxStatusBytes = 256 * 1024 * 1024;
constexpr qint64 maxInstalledKiB = std::numeric_limits<qint64>::max() / 1024;

void addIfInstalled(QHash<QByteArray, InstalledPackage> &packages, const InstalledPackage &package,
                    const QByteArray &status)
{
    if (package.name.isEmpty() || !status.endsWith(" installed") || packages.contains(package.name))
        return;
    packages.insert(package.name, package);
}

} // namespace

QHash<QByteArray, InstalledPackage> parseDpkgStatus(const QByteArray &status)
{
    QHash<QByteArray, InstalledPackage> packages;
    InstalledPackage package;
    QByteArray state;
    for (const QByteArray &line : status.split('\n')) {
        if (line.trimmed().isEmpty()) {
            addIfInstalled(packages, package, state);
            package = {};
            state.clear();
            continue;
        }
        // Continuation lines belong to a multi-line field (Description, Conffiles).
        if (line.startsWith(' ') || line.startsWith('\t'))
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray field = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (field == "Package") {
            package.name = value;
        } else if (field == "Status") {
            state = value;
        } else if (field == "Installed-Size") {
            bool ok = false;
            const qint64 kib = value.toLongLong(&ok);
            package.installedBytes = ok && kib >= 0 && kib <= maxInstalledKiB ? kib * 1024 : 0;
        } else if (field == "Essential") {
            package.essential = package.essential || value == "yes";
        } else if (field == "Priority") {
            package.essential = package.essential || value == "required";
        }
    }
    addIfInstalled(packages, package, state);
    return packages;
}

QHash<QByteArray, InstalledPackage> installedPackages(const Locations &locations)
{
    const std::optional<QByteArray> status = readRegularFile(locations.inSystem("/var/lib/dpkg/status"),
                                                             maxStatusBytes);
    return status ? parseDpkgStatus(*status) : QHash<QByteArray, InstalledPackage>{};
}

} // namespace nuvrel
