#pragma once

#include <QByteArrayView>
#include <QImage>

namespace nuvrel {

// Whether the data starts like a HEIF/HEIC file that libheif can read.
bool looksLikeHeif(QByteArrayView data);

// The primary image of a HEIF file, turned as its rotation and mirroring say,
// scaled so its longer side is at most maxSide (never enlarged). A null image
// when it cannot be decoded or has more than maxPixels pixels.
QImage decodeHeifThumbnail(QByteArrayView data, int maxSide, qint64 maxPixels);

} // namespace nuvrel
