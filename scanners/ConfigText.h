#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace nuvrel {

// The text of a small configuration file (a desktop entry, a unit file):
// nothing when it is not valid UTF-8 or holds a NUL byte, which marks a
// binary or damaged file that the system's own readers refuse as well.
std::optional<QString> configText(const QByteArray &bytes);

} // namespace nuvrel
