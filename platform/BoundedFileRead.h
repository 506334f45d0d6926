#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// Why a bounded read gave nothing.
enum class FileReadProblem {
    missing, // nothing there, or a link to nothing
    nullDevice, // /dev/null or a link to it (how systemd masks a unit)
    folder,
    notRegularFile, // a FIFO, socket or device: reading could block or never end
    tooLarge,
    unreadable, // no permission, or an error while reading
};

// The whole content of a regular file of at most maxBytes. A link is followed,
// as a read does; a folder, FIFO, socket or device is refused without
// blocking, and so is a file larger than the cap (also one that grows past it
// while being read). Nothing when the file cannot be read completely; then
// problem, when given, says why.
std::optional<QByteArray> readRegularFile(const QByteArray &path, qint64 maxBytes, FileReadProblem *problem = nullptr);

} // namespace nuvrel
