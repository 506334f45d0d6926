#include "scanners/ImageThumbnail.h"

#include "platform/RegularFile.h"
#include "scanners/HeifImage.h"
#include "scanners/JpegStructure.h"

#include <QBuffer>
#include <QImageReader>

namespace nuvrel {
namespace {

// Larger files are not images anyone photographed.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;
// Formats that shrink while decoding (JPEG) never hold the full image; the
// others do, at four bytes a pixel. Beyond these an image that claims
// enormous dimensions is refused before any pixel is decoded.
constexpr qint64 kMaxPixelsScaledDecode = 160'000'000;
constexpr qint64 kMaxPixelsFullDecode = 32'000'000;
// HEIF is always decoded whole; 48-megapixel phone pictures must pass.
constexpr qint64 kMaxPixelsHeif = 50'000'000;

QSize fittedSize(QSize size, int maxSide)
{
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage decodeWithQt(const QByteArray &content, int maxSide)
{
    if (looksLikeJpeg(content) && !isCompleteJpeg(content))
        return {};
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size is that of the stored pixels, before any turn.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    const qint64 pixels = qint64(stored.width()) * stored.height();
    const bool shrinksWhileDecoding = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (pixels > (shrinksWhileDecoding ? kMaxPixelsScaledDecode : kMaxPixelsFullDecode))
        return {};
    reader.setScaledSize(fittedSize(stored, maxSide));
    return reader.read();
}

} // namespace

QImage makeThumbnail(const QByteArray &path, int maxSide)
{
    if (maxSide <= 0)
        return {};
    const RegularFile file(path);
    if (!file.isOpen() || file.size() == 0)
        return {};
    const std::optional<QByteArray> content = file.readAll(kMaxFileSize);
    if (!content)
        return {};
    if (looksLikeHeif(*content))
        return decodeHeifThumbnail(*content, maxSide, kMaxPixelsHeif);
    return decodeWithQt(*content, maxSide);
}

} // namespace nuvrel
