#pragma once

#include <QByteArray>
#include <QImage>

namespace nuvrel {

// A thumbnail of the image file at path: decoded directly at reduced size
// where the format allows it, turned as its orientation tag says, the longer
// side at most maxSide pixels (small images are not enlarged). A null image
// when the file is not a regular file, not a complete image in a known format
// (HEIC included), or claims more pixels than can be decoded safely.
QImage makeThumbnail(const QByteArray &path, int maxSide);

} // namespace nuvrel
