#pragma once

#include <QByteArrayView>
#include <QImage>

namespace nuvrel {

// Whether the data starts like a HEIF/HEIC file that libheif can read.
bool looksLikeHeif(QByteArrayView data);

// The primary image of a HEIF file, turned as its rotation and mirroring say,
// scaled so its longer side is at most maxSide (never enlarged). An image of
// more than maxPixels pixels is not decoded: its largest stored preview is
// used instead, if it has one within the limit. A null image when nothing
// can be decoded.
QImage decodeHeifThumbnail(QByteArrayView data, int maxSide, qint64 maxPixels);

} // namespace nuvrel
