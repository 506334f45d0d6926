#pragma once

#include <QByteArrayView>
#include <optional>

namespace nuvrel {

// Whether a JPEG stream runs from its start marker to its end-of-image marker
// with every segment whole. The decoder fills a cut-off image with grey and
// calls it a success; this tells such a file from a sound one. Data after the
// end marker (appended videos, maker trailers) does not matter.
bool isCompleteJpeg(QByteArrayView data);

// What the segments before the image data say.
struct JpegHeader
{
    // Progressive (and other multi-scan) images are decoded whole: the
    // decoder keeps every coefficient until the last scan, whatever size is
    // asked for.
    bool progressive = false;
    // APPn and comment segments (EXIF, XMP, ICC profiles …), which the
    // decoder keeps in memory.
    qint64 metadataBytes = 0;
};

// The header of a JPEG stream, up to its first scan; nothing when the data
// does not reach a frame header and a scan.
std::optional<JpegHeader> readJpegHeader(QByteArrayView data);

// Whether the data starts like a JPEG stream.
bool looksLikeJpeg(QByteArrayView data);

} // namespace nuvrel
