#include "scanners/PhotoFacts.h"

#include "platform/RegularFile.h"
#include "scanners/ExifTags.h"

#include <QBuffer>
#include <QImageReader>

namespace nuvrel {
namespace {

// JPEG keeps its metadata (at most 64 KiB a segment, a few segments) and its
// frame header near the start; so do PNG, GIF and WebP.
constexpr qint64 kHeadBytes = 1024 * 1024;
// TIFF may keep its header anywhere: such files are read whole up to this.
constexpr qint64 kMaxWholeRead = 64LL * 1024 * 1024;

QSize shownSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize stored = reader.size();
    if (!stored.isValid())
        return {};
    return reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

} // namespace

PhotoFacts readPhotoFacts(const QByteArray &path)
{
    const RegularFile file(path);
    if (!file.isOpen())
        return {};
    QByteArray head(std::min(file.size(), kHeadBytes), Qt::Uninitialized);
    const qint64 read = file.readAt(head.data(), head.size(), 0);
    if (read <= 0)
        return {};
    head.truncate(read);
    PhotoFacts facts;
    facts.resolution = shownSize(head);
    if (!facts.resolution.isValid() && file.size() > read && file.size() <= kMaxWholeRead) {
        if (const std::optional<QByteArray> whole = file.readAll(kMaxWholeRead))
            facts.resolution = shownSize(*whole);
    }
    if (const std::optional<ExifTags> exif = readJpegExif(head)) {
        facts.taken = exif->taken;
        facts.camera = exif->camera();
    }
    return facts;
}

} // namespace nuvrel
