#include "scanners/AppScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/ExecutableLookup.h"
#include "platform/FileInfo.h"
#include "scanners/ApplicationKind.h"
#include "scanners/FlatpakList.h"
#include "scanners/PackagedApplications.h"
#include "scanners/ParallelFor.h"

#include <QSet>
#include <algorithm>

namespace nuvrel {
namespace {

constexpr auto kFlatpakListTimeout = std::chrono::seconds(30);
constexpr QByteArrayView kAppImageExtension = ".AppImage";

CleanableItem applicationItem(const QByteArray &path, const QString &name, qint64 size, ApplicationKind kind)
{
    CleanableItem item;
    item.path = path;
    item.name = name;
    item.size = size;
    item.category = Category::application;
    item.isSelected = false;
    item.safetyLevel = SafetyLevel::safe;
    item.detail = applicationDetail(kind);
    return item;
}

bool isAppImageName(const QByteArray &name)
{
    return name.size() > kAppImageExtension.size() && !name.startsWith('.')
        && name.right(kAppImageExtension.size()).compare(kAppImageExtension, Qt::CaseInsensitive) == 0;
}

} // namespace

AppScanner::AppScanner(const PlatformServices &services)
    : m_locations(services.locations), m_processRunner(services.processRunner)
{}

QList<QByteArray> AppScanner::roots() const
{
    return {m_locations.inSystem("/Applications"), m_locations.inHome("Applications"),
            m_locations.inSystem("/System/Applications")};
}

QList<CleanableItem> AppScanner::scanApplications() const
{
    QList<CleanableItem> applications;
    QSet<QByteArray> seen;
    const auto add = [&](const QList<CleanableItem> &found) {
        for (const CleanableItem &application : found) {
            if (!seen.contains(application.path)) {
                seen.insert(application.path);
                applications.append(application);
            }
        }
    };
    for (const QByteArray &root : roots())
        add(listApplications(root));
    for (const QByteArray &folder : appImageFolders())
        add(listAppImages(folder));
    add(listFlatpaks());
    add(listPackagedApplications(m_locations));
    std::stable_sort(applications.begin(), applications.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return applications;
}

QList<CleanableItem> AppScanner::listApplications(const QByteArray &folder) const
{
    QList<CleanableItem> applications;
    walkDirectory(folder, {.skipHidden = true, .skipPackageContents = false}, [&](const WalkEntry &entry) {
        // Only a folder is a bundle: a file or a link that merely bears the
        // name is not an application, and moving a link would free nothing.
        if (!entry.info.isDirectory() || !entry.name.endsWith(".app"))
            return WalkAction::proceed;
        applications.append(
            applicationItem(entry.path, displayName(entry.name.chopped(4)), 0, ApplicationKind::bundle));
        // Applications inside an application are part of it.
        return WalkAction::skipDescendants;
    });
    QList<QByteArray> paths;
    for (const CleanableItem &application : applications)
        paths.append(application.path);
    const QList<qint64> sizes = bundleSizes(paths);
    for (qsizetype i = 0; i < applications.size(); ++i)
        applications[i].size = sizes[i];
    return applications;
}

qint64 AppScanner::bundleSize(const QByteArray &path)
{
    return totalApparentSize(path);
}

QList<qint64> AppScanner::bundleSizes(const QList<QByteArray> &paths)
{
    QList<qint64> sizes(paths.size(), 0);
    forEachInParallel(
        paths.size(), 4, [] { return 0; }, [&](qsizetype i, int) { sizes[i] = bundleSize(paths[i]); });
    return sizes;
}

QList<QByteArray> AppScanner::appImageFolders() const
{
    const QByteArray opt = m_locations.inSystem("/opt");
    QList<QByteArray> folders{m_locations.inHome("Applications"), m_locations.inHome(".local/bin"), opt};
    QList<QByteArray> vendors = directoryChildren(opt);
    std::sort(vendors.begin(), vendors.end());
    for (const QByteArray &vendor : vendors) {
        if (vendor.startsWith('.'))
            continue;
        // A link may lead anywhere; only real folders of /opt are looked in.
        const QByteArray folder = opt + '/' + vendor;
        if (const std::optional<FileInfo> info = fileInfo(folder); info && info->isDirectory())
            folders.append(folder);
    }
    return folders;
}

QList<CleanableItem> AppScanner::listAppImages(const QByteArray &folder)
{
    QList<CleanableItem> applications;
    for (const QByteArray &name : directoryChildren(folder)) {
        if (!isAppImageName(name))
            continue;
        const QByteArray path = folder + '/' + name;
        // A link is not the application: trashing it would free nothing, and
        // its target's size is not the link's.
        const std::optional<FileInfo> info = fileInfo(path);
        if (!info || !info->isRegular())
            continue;
        applications.append(applicationItem(path, displayName(name.chopped(kAppImageExtension.size())), info->size,
                                            ApplicationKind::appImage));
    }
    return applications;
}

QList<CleanableItem> AppScanner::listFlatpaks() const
{
    if (!m_processRunner)
        return {};
    const QByteArray flatpak = findExecutable({"flatpak"}, m_locations);
    if (flatpak.isEmpty())
        return {};
    const ProcessResult result = m_processRunner->run(flatpak, flatpakListArguments(), kFlatpakListTimeout);
    if (!result.succeeded())
        return {};
    QList<CleanableItem> applications;
    const QHash<QByteArray, QString> icons = flatpakIcons(m_locations);
    for (const FlatpakApplication &flatpakApp : parseFlatpakList(result.standardOutput)) {
        const QByteArray path = flatpakApp.perUser ? userFlatpakPath(m_locations, flatpakApp.identifier)
                                                   : systemFlatpakPath(m_locations, flatpakApp.identifier);
        const ApplicationKind kind = flatpakApp.perUser ? ApplicationKind::flatpak : ApplicationKind::systemFlatpak;
        CleanableItem item = applicationItem(path, flatpakApp.name, flatpakApp.size, kind);
        item.iconName = icons.value(flatpakApp.identifier);
        applications.append(item);
    }
    return applications;
}

} // namespace nuvrel
