#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// The whole content of a regular file of at most maxBytes. A link is followed,
// as a read does; a folder, FIFO, socket or device is refused without
// blocking, and so is a file larger than the cap (also one that grows past it
// while being read). Nothing when the file cannot be read completely.
std::optional<QByteArray> readRegularFile(const QByteArray &path, qint64 maxBytes);

} // namespace nuvrel
