#include "platform/ItemPath.h"

#include <cstdlib>

namespace nuvrel {

std::optional<ItemPath> splitItemPath(QByteArray path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    ItemPath item;
    item.name = path.mid(slash + 1);
    item.folder = slash == 0 ? QByteArray("/") : path.left(slash);
    if (item.name.isEmpty() || item.name == "." || item.name == "..")
        return std::nullopt;
    return item;
}

bool isSameOrInside(const QByteArray &path, const QByteArray &ancestor)
{
    if (ancestor == "/")
        return path.startsWith('/');
    return path == ancestor || (path.startsWith(ancestor) && path.at(ancestor.size()) == '/');
}

QByteArray resolvedPath(const QByteArray &path)
{
    char *resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

} // namespace nuvrel
