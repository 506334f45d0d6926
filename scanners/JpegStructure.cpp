#include "scanners/JpegStructure.h"

#include <cstring>

namespace nuvrel {
namespace {

constexpr uchar kMarker = 0xFF;
constexpr uchar kStartOfScan = 0xDA;
constexpr uchar kEndOfImage = 0xD9;

bool isRestartMarker(uchar code)
{
    return code >= 0xD0 && code <= 0xD7;
}

// Markers that stand alone, without a length field.
bool hasNoLength(uchar code)
{
    return isRestartMarker(code) || code == 0x01;
}

bool isFrameHeader(uchar code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool isProgressiveFrame(uchar code)
{
    return code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
}

bool isMetadata(uchar code)
{
    return (code >= 0xE0 && code <= 0xEF) || code == 0xFE;
}

} // namespace

std::optional<JpegHeader> readJpegHeader(QByteArrayView data)
{
    if (!looksLikeJpeg(data))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    JpegHeader header;
    bool seenFrame = false;
    qsizetype pos = 2;
    for (;;) {
        if (pos >= size || bytes[pos] != kMarker)
            return std::nullopt;
        while (pos < size && bytes[pos] == kMarker)
            ++pos;
        if (pos >= size)
            return std::nullopt;
        const uchar code = bytes[pos++];
        if (hasNoLength(code))
            continue;
        if (code == kEndOfImage || pos + 2 > size)
            return std::nullopt;
        const qsizetype length = (qsizetype(bytes[pos]) << 8) | bytes[pos + 1];
        if (length < 2 || pos + length > size)
            return std::nullopt;
        if (code == kStartOfScan)
            return seenFrame ? std::optional(header) : std::nullopt;
        if (isFrameHeader(code)) {
            seenFrame = true;
            header.progressive = header.progressive || isProgressiveFrame(code);
        } else if (isMetadata(code)) {
            header.metadataBytes += length;
        }
        pos += length;
    }
}

bool looksLikeJpeg(QByteArrayView data)
{
    return data.size() >= 3 && uchar(data[0]) == kMarker && uchar(data[1]) == 0xD8 && uchar(data[2]) == kMarker;
}

bool isCompleteJpeg(QByteArrayView data)
{
    if (!looksLikeJpeg(data))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.data());
    const qsizetype size = data.size();
    qsizetype pos = 2;
    for (;;) {
        if (pos >= size || bytes[pos] != kMarker)
            return false;
        while (pos < size && bytes[pos] == kMarker) // fill bytes
            ++pos;
        if (pos >= size)
            return false;
        const uchar code = bytes[pos++];
        if (code == kEndOfImage)
            return true;
        if (hasNoLength(code))
            continue;
        if (pos + 2 > size)
            return false;
        const qsizetype length = (qsizetype(bytes[pos]) << 8) | bytes[pos + 1];
        if (length < 2 || pos + length > size)
            return false;
        pos += length;
        if (code != kStartOfScan)
            continue;
        // Entropy-coded data: a 0xFF in it is followed by 0x00 (a stuffed
        // byte) or a restart marker; anything else is the next marker.
        for (;;) {
            const void *found = std::memchr(bytes + pos, kMarker, size_t(size - pos));
            if (!found)
                return false;
            pos = static_cast<const uchar *>(found) - bytes;
            if (pos + 1 >= size)
                return false;
            const uchar next = bytes[pos + 1];
            if (next == 0x00 || isRestartMarker(next)) {
                pos += 2;
            } else if (next == kMarker) {
                ++pos;
            } else {
                break;
            }
        }
    }
}

} // namespace nuvrel
