#include "platform/OwnFolders.h"

#include "platform/FileInfo.h"

namespace nuvrel {
namespace {

bool isInside(const QByteArray &path, const QByteArray &folder)
{
    return path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/';
}

} // namespace

QList<QByteArray> nuvrelOwnFolders(const Locations &locations)
{
    QList<QByteArray> bases{locations.inHome(".cache"), locations.inHome(".local/share"), locations.dataHome,
                            locations.inHome(".config")};
    // Only inside this home: a fixture home must not reach the real one.
    for (const char *variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        QByteArray base = qgetenv(variable);
        while (base.size() > 1 && base.endsWith('/'))
            base.chop(1);
        if (isInside(base, locations.home))
            bases.append(base);
    }
    QList<QByteArray> folders;
    for (const QByteArray &base : std::as_const(bases)) {
        for (const QByteArray &name : directoryChildren(base)) {
            const QByteArray path = base + '/' + name;
            if (name.toLower().startsWith("nuvrel") && !folders.contains(path))
                folders.append(path);
        }
    }
    return folders;
}

bool touchesAnyOf(const QByteArray &path, const QList<QByteArray> &folders)
{
    for (const QByteArray &folder : folders) {
        if (path == folder || isInside(path, folder) || isInside(folder, path))
            return true;
    }
    return false;
}

} // namespace nuvrel
