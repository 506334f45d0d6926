#include "scanners/ThumbnailSource.h"

#include <QtEndian>

namespace nuvrel {
namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> thumbnailUri(const QByteArray &png)
{
    if (!png.startsWith(QByteArrayView(kSignature, 8)))
        return std::nullopt;
    qsizetype at = 8;
    // Each chunk: length, type, data, CRC.
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArrayView type(png.constData() + at + 4, 4);
        if (length > quint32(png.size() - at - 12))
            return std::nullopt; // cut short
        const QByteArrayView data(png.constData() + at + 8, length);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "tEXt" && data.startsWith(QByteArrayView("Thumb::URI\0", 11)))
            return data.sliced(11).toByteArray();
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

std::optional<QByteArray> localPathOfUri(const QByteArray &uri)
{
    QByteArray rest;
    if (uri.startsWith("file:///"))
        rest = uri.mid(7);
    else if (uri.startsWith("file://localhost/"))
        rest = uri.mid(16);
    else
        return std::nullopt;
    QByteArray path;
    path.reserve(rest.size());
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '?' || c == '#')
            return std::nullopt; // no file URI of a thumbnail has these
        if (c != '%') {
            path += c;
            continue;
        }
        const int high = i + 2 < rest.size() ? hexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += char(high * 16 + low);
        i += 2;
    }
    return path;
}

} // namespace nuvrel
