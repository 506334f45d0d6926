#include "scanners/ImageThumbnail.h"

#include "platform/RegularFile.h"
#include "scanners/HeifImage.h"
#include "scanners/JpegStructure.h"

#include <QBuffer>
#include <QImageReader>

namespace nuvrel {
namespace {

// Larger files are not images anyone photographed; the file is held in
// memory while it is decoded.
constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;
// What one decode may hold, in pixels of four bytes, once the reader's size
// hint is applied: formats that shrink while decoding (baseline JPEG) hold
// only the reduced image, the others (progressive JPEG among them) the whole
// one. Beyond this an image is refused before any pixel is decoded.
constexpr qint64 kMaxDecodedPixels = 32'000'000;
// What a baseline JPEG may claim at all.
constexpr qint64 kMaxPixelsScaledDecode = 160'000'000;
// EXIF, XMP and the like are a few hundred kilobytes at most in a photo; the
// decoder keeps them all in memory.
constexpr qint64 kMaxJpegMetadataBytes = 16LL * 1024 * 1024;
// HEIF is always decoded whole, and libheif holds about ten bytes a pixel
// while it decodes; larger pictures (48-megapixel phone pictures among
// them) are shown from the preview they carry.
constexpr qint64 kMaxPixelsHeif = 24'000'000;

QSize fittedSize(QSize size, int maxSide)
{
    if (size.width() <= maxSide && size.height() <= maxSide)
        return size;
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The factor by which the JPEG decoder shrinks while decoding to reach
// target: a power of two up to 8, as Qt's reader chooses it.
int jpegScaleDenominator(QSize stored, QSize target)
{
    const int ratio = std::min(stored.width() / std::max(1, target.width()),
                               stored.height() / std::max(1, target.height()));
    return ratio >= 8 ? 8 : ratio >= 4 ? 4 : ratio >= 2 ? 2 : 1;
}

QImage decodeWithQt(const QByteArray &content, int maxSide)
{
    std::optional<JpegHeader> jpeg;
    if (looksLikeJpeg(content)) {
        jpeg = readJpegHeader(content);
        if (!jpeg || !isCompleteJpeg(content) || jpeg->metadataBytes > kMaxJpegMetadataBytes)
            return {};
    }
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
    const QSize target = fittedSize(stored, maxSide);
    const bool shrinksWhileDecoding = jpeg && !jpeg->progressive && reader.supportsOption(QImageIOHandler::ScaledSize);
    const int denominator = shrinksWhileDecoding ? jpegScaleDenominator(stored, target) : 1;
    if (pixels > kMaxPixelsScaledDecode || pixels / (qint64(denominator) * denominator) > kMaxDecodedPixels)
        return {};
    reader.setScaledSize(target);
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
