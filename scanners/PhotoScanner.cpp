#include "scanners/PhotoScanner.h"

#include "platform/DirectoryWalk.h"
#include "platform/FileInfo.h"
#include "platform/ScanRoots.h"
#include "platform/UserFolders.h"

#include <algorithm>

namespace nuvrel {
namespace {

QByteArray lowerCaseExtension(const QByteArray &name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QByteArray() : name.mid(dot + 1).toLower();
}

} // namespace

PhotoScanner::PhotoScanner(const PlatformServices &services)
    : m_locations(services.locations), m_imageExtensions{"heic", "jpg", "jpeg", "png", "gif", "webp",
                                                         "tiff", "bmp", "raw",  "cr2", "nef", "arw"}
{}

QList<PhotoScanner::Source> PhotoScanner::sources() const
{
    QList<Source> sources;
    // Each named as the user sees it: "Bilder", not "Pictures".
    for (const PersonalFolder &folder : personalFolders(m_locations))
        sources.append({folder.path, displayName(fileName(folder.path))});
    sources.append(
        {m_locations.inHome("Pictures/Photos Library.photoslibrary/originals"), QStringLiteral("Photos App")});
    return sources;
}

QList<CleanableItem> PhotoScanner::scanPhotos(const ProgressCallback &progress) const
{
    const auto report = [&progress](double value) {
        if (progress)
            progress(value);
    };
    const QList<Source> all = sources();
    // The folders, then the library: one step each.
    const qsizetype folders = all.size() - 1;
    QList<CleanableItem> photos;
    for (qsizetype i = 0; i < folders; ++i) {
        report(double(i) / double(all.size()));
        collect(all[i], false, photos);
    }
    report(double(folders) / double(all.size()));
    // The library is a package, closed to the folder walks above: its
    // originals are reached only here, so no file is reported twice.
    const Source &library = all[folders];
    if (pathExists(library.path))
        collect(library, true, photos);
    report(1.0);
    std::stable_sort(photos.begin(), photos.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.size > b.size; });
    return photos;
}

void PhotoScanner::collect(const Source &source, bool enterPackages, QList<CleanableItem> &photos) const
{
    if (admittedScanRoots({source.path}, m_locations).isEmpty())
        return;
    // The same walk as the large-file scan, so a personal folder linked to
    // another disk is seen alike by every scan.
    const FileSearch search{.minimumSize = 0,
                            .skipHidden = true,
                            .skipPackageContents = !enterPackages,
                            .acceptName = [this](const char *name) {
                                return m_imageExtensions.contains(lowerCaseExtension(QByteArray(name)));
                            }};
    for (const WalkEntry &entry : findFiles({source.path}, search)) {
        CleanableItem item;
        item.path = entry.path;
        item.scanRoot = source.path;
        item.identity = FileIdentity::fromInfo(entry.info);
        item.name = displayName(entry.name);
        item.size = entry.info.size;
        item.category = Category::photo;
        item.isSelected = false;
        item.safetyLevel = SafetyLevel::safe;
        item.detail = source.label;
        photos.append(item);
    }
}

} // namespace nuvrel
