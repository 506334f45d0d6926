#pragma once

#include <QImage>
#include <QtGlobal>
#include <bit>
#include <optional>

namespace nuvrel {

// A 64-bit fingerprint of what an image looks like, not of its bytes: copies
// that were resized, recompressed, slightly cropped or brightened differ in
// a few bits, unrelated pictures in about half. The picture is shrunk to
// 32 × 32 grey levels and its lowest 8 × 8 cosine frequencies kept; each bit
// says whether one of them is above their median. The constant term (the
// mean brightness) takes no part. Nothing for a null image.
std::optional<quint64> perceptualHash(const QImage &image);

inline int hammingDistance(quint64 a, quint64 b)
{
    return std::popcount(a ^ b);
}

} // namespace nuvrel
