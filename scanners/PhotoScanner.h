#pragma once

#include "app/model/CleanableItem.h"
#include "platform/PlatformServices.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <functional>

namespace nuvrel {

// Lists the image files of the personal folders and of the photo library's
// imported originals, each labelled with the place it came from.
class PhotoScanner
{
public:
    // Called with 0.0 … 1.0 in increasing order on the scanning thread; the
    // caller hands the value to the main thread.
    using ProgressCallback = std::function<void(double)>;

    struct Source
    {
        QByteArray path;
        QString label;
    };

    explicit PhotoScanner(const PlatformServices &services);

    // Blocks until done; run it on a background task. Largest first.
    QList<CleanableItem> scanPhotos(const ProgressCallback &progress = {}) const;

    // The six personal folders, then the photo library's originals.
    QList<Source> sources() const;
    // Lower-case extensions of the files reported.
    const QSet<QByteArray> &imageExtensions() const { return m_imageExtensions; }

private:
    void collect(const Source &source, bool enterPackages, QList<CleanableItem> &photos) const;

    Locations m_locations;
    QSet<QByteArray> m_imageExtensions;
};

} // namespace nuvrel
