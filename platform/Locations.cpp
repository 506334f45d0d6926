#include "platform/Locations.h"

#include <pwd.h>
#include <unistd.h>

namespace nuvrel {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray userHomeDirectory()
{
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return withoutTrailingSlash(QByteArray(entry->pw_dir));
    return withoutTrailingSlash(qgetenv("HOME"));
}

Locations Locations::forCurrentUser()
{
    Locations locations = at(userHomeDirectory());
    // The Trash specification only honours an absolute XDG_DATA_HOME.
    if (const QByteArray dataHome = qgetenv("XDG_DATA_HOME"); dataHome.startsWith('/'))
        locations.dataHome = withoutTrailingSlash(dataHome);
    if (const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME"); cacheHome.startsWith('/'))
        locations.cacheHome = withoutTrailingSlash(cacheHome);
    return locations;
}

Locations Locations::at(const QByteArray &home, const QByteArray &systemRoot)
{
    Locations locations;
    locations.home = withoutTrailingSlash(home);
    locations.systemRoot = withoutTrailingSlash(systemRoot.isEmpty() ? QByteArray("/") : systemRoot);
    locations.dataHome = locations.inHome(".local/share");
    locations.cacheHome = locations.inHome(".cache");
    return locations;
}

QByteArray Locations::inHome(const QByteArray &relative) const
{
    return home + '/' + relative;
}

QByteArray Locations::inSystem(const QByteArray &absolute) const
{
    if (systemRoot == "/")
        return absolute;
    return systemRoot + absolute;
}

} // namespace nuvrel
