#pragma once

#include <QByteArrayView>

namespace nuvrel {

// Whether a JPEG stream runs from its start marker to its end-of-image marker
// with every segment whole. The decoder fills a cut-off image with grey and
// calls it a success; this tells such a file from a sound one. Data after the
// end marker (appended videos, maker trailers) does not matter.
bool isCompleteJpeg(QByteArrayView data);

// Whether the data starts like a JPEG stream.
bool looksLikeJpeg(QByteArrayView data);

} // namespace nuvrel
