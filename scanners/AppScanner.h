#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QList>

namespace nuvrel {

// Lists the installed applications with the space each takes: application
// bundles (folders named *.app), AppImage files, Flatpak applications and the
// desktop applications of Debian packages.
class AppScanner
{
public:
    explicit AppScanner(const PlatformServices &services);

    // Blocks until done; run it on a background task. Largest first; a path
    // is listed once even when roots overlap.
    QList<CleanableItem> scanApplications() const;

    // /Applications and /System/Applications under the system root, and the
    // home's Applications folder, in scanning order.
    QList<QByteArray> roots() const;
    // The bundles below folder, at any depth outside other bundles, in walk
    // order. Hidden entries are passed over.
    QList<CleanableItem> listApplications(const QByteArray &folder) const;
    // Sum of the apparent sizes of everything below the bundle (files,
    // folders and links, hidden ones included).
    static qint64 bundleSize(const QByteArray &path);
    // bundleSize of each path, several bundles at a time.
    static QList<qint64> bundleSizes(const QList<QByteArray> &paths);

    // ~/Applications, ~/.local/bin, /opt and the folders right inside /opt
    // (under the system root), in scanning order.
    QList<QByteArray> appImageFolders() const;
    // The AppImage files (name ending in ".AppImage", any letter case)
    // directly in folder, in listing order. Links and hidden files are
    // passed over.
    static QList<CleanableItem> listAppImages(const QByteArray &folder);
    // The Flatpak applications, as the flatpak tool lists them; none when
    // the tool is not installed or fails.
    QList<CleanableItem> listFlatpaks() const;

private:
    Locations m_locations;
    std::shared_ptr<ProcessRunner> m_processRunner;
};

} // namespace nuvrel
