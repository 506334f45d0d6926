#pragma once

#include <QByteArray>
#include <optional>

namespace nuvrel {

// An item named by an absolute path, split for the *at() calls that act on
// it inside its folder.
struct ItemPath
{
    QByteArray folder; // absolute, "/" for an item at the root
    QByteArray name; // one component: never empty, "." or ".."
};

// Nothing for a relative path, for "/" itself and for a path whose last
// component is "." or "..": none of them names an item that may be removed.
std::optional<ItemPath> splitItemPath(QByteArray path);

// Whether path is ancestor itself or lies below it (both absolute, no
// trailing slash).
bool isSameOrInside(const QByteArray &path, const QByteArray &ancestor);

// The path with links and "." / ".." resolved; the path itself when it
// cannot be resolved.
QByteArray resolvedPath(const QByteArray &path);

} // namespace nuvrel
