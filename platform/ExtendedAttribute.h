#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// The value of one extended attribute of the entry at path itself (a link is
// not followed), at most maxBytes long. Nothing when the entry has no such
// attribute, the file system keeps none, or the value is longer.
std::optional<QByteArray> extendedAttribute(const QByteArray &path, const char *name, qsizetype maxBytes = 4096);

} // namespace nuvrel
