#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// The contents of a small regular file such as a /proc or /sys reading.
// Nothing when it cannot be opened, is not a regular file (a FIFO would block
// the caller forever) or is larger than limit.
std::optional<QByteArray> readSmallSystemFile(const QByteArray &path, qsizetype limit = 256 * 1024);

// A decimal number that fills the whole text apart from surrounding white
// space; nothing for anything else, a sign included.
std::optional<quint64> parseUnsigned(const QByteArray &text);

} // namespace nuvrel
