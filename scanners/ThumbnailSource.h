#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// The Thumb::URI text of a thumbnail PNG (the freedesktop.org thumbnail
// specification): the file the thumbnail shows. Read from the tEXt chunks
// before the image data; nothing when the bytes are not a PNG or carry none.
std::optional<QByteArray> thumbnailUri(const QByteArray &png);

// The local path of a file:// URI ("file:///a%20b" → "/a b"; a "localhost"
// host is allowed). Nothing for another scheme or host, a relative path,
// bad percent-encoding, or an encoded NUL.
std::optional<QByteArray> localPathOfUri(const QByteArray &uri);

} // namespace nuvrel
